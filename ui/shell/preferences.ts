// The shell's readings of stored preferences (zoom, window placement); the
// keys and the plain read and write live in ui/common/preferences.ts.

export { PREF_KEYS, readFlag, readPref, writePref } from "../common/preferences";

function parseJson(raw: string | null): unknown {
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined;
  }
}

/**
 * The stored zoom: a finite JSON number, or an object whose `zoom` field is a
 * finite number; anything else gives 1. The value is not clamped here.
 */
export function parseStoredZoom(raw: string | null): number {
  const value = parseJson(raw);
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (value && typeof value === "object") {
    const zoom = (value as { zoom?: unknown }).zoom;
    if (typeof zoom === "number" && Number.isFinite(zoom)) return zoom;
  }
  return 1;
}

export interface WindowState {
  width: number;
  height: number;
  /** Present only when both coordinates are finite numbers. */
  position?: { x: number; y: number };
}

export const MIN_RESTORED_WIDTH = 400;
export const MIN_RESTORED_HEIGHT = 300;

/**
 * The stored window placement worth restoring, or null when it is missing,
 * malformed, or smaller than 400 × 300.
 */
export function parseWindowState(raw: string | null): WindowState | null {
  const value = parseJson(raw);
  if (!value || typeof value !== "object") return null;
  const { width, height, x, y } = value as Record<string, unknown>;
  if (typeof width !== "number" || typeof height !== "number") return null;
  if (!(width >= MIN_RESTORED_WIDTH) || !(height >= MIN_RESTORED_HEIGHT)) return null;
  if (!Number.isFinite(width) || !Number.isFinite(height)) return null;
  const state: WindowState = { width, height };
  if (typeof x === "number" && typeof y === "number" && Number.isFinite(x) && Number.isFinite(y)) {
    state.position = { x, y };
  }
  return state;
}
