// Restores the window's size and position at start and saves them once the
// window has stayed still for 300 ms. Only with the host; failures are ignored.
import type { WindowGeometryRequest } from "../host/host";
import { getWindowGeometry, onWindowGeometryChanged, setWindowGeometry } from "../host/host";
import { PREF_KEYS, parseWindowState, readPref, writePref } from "./preferences";

export const SAVE_DELAY_MS = 300;

export async function restoreWindowPlacement(): Promise<void> {
  const state = parseWindowState(readPref(PREF_KEYS.window));
  if (!state) return;
  const args: WindowGeometryRequest = { width: Math.round(state.width), height: Math.round(state.height) };
  if (state.position) {
    args.x = Math.round(state.position.x);
    args.y = Math.round(state.position.y);
  }
  await setWindowGeometry(args).catch(() => undefined);
}

/** Starts saving after moves and resizes; answers the function that stops (and drops a pending save). */
export function trackWindowPlacement(): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const save = async () => {
    timer = undefined;
    try {
      const geometry = await getWindowGeometry();
      const { width, height, x, y } = geometry;
      writePref(PREF_KEYS.window, JSON.stringify({ width, height, x, y }));
    } catch {
      // The next move saves again.
    }
  };
  const stopListening = onWindowGeometryChanged(() => {
    clearTimeout(timer);
    timer = setTimeout(() => void save(), SAVE_DELAY_MS);
  });
  return () => {
    stopListening();
    clearTimeout(timer);
  };
}
