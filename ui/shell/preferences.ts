// The UI's preferences: short texts in local storage under fixed keys. Reads
// never fail (a missing, unreadable or invalid value gives the default) and
// writes ignore failure, so a storage that refuses access changes nothing else.

/** Every storage key the UI layer uses; the owning modules read and write their own. */
export const PREF_KEYS = {
  appearance: "zorel.appearance", // light | dark | system; default system
  palette: "zorel.palette", // a palette id; default quendra
  zoom: "zorel.zoom", // JSON number; default 1
  window: "zorel.window", // JSON {width, height, x, y}; default none
  ocrAuto: "zorel.ocr.auto", // "1" | "0"; default off
  tipsSeen: "zorel.tips.seen", // "1"; default not seen
  grammarAid: "zorel.grammarAid", // "1" | "0"; default on
  harperConfig: "zorel.harper.config", // JSON object rule → on/off; default none
  harperIgnored: "zorel.harper.ignored", // the checker's exported ignore list; default none
  botsSeenAt: "pryn.bots.seenAt", // ms since 1970 as decimal text; default first use
  botsHold: "pryn.bots.hold", // "1" | "0"; default off
  accountSync: "halvex.account.pryn-write", // JSON {localChangedAt, lastSync}; default zeros
} as const;

/** The stored text, or null when it is missing or storage refuses access. */
export function readPref(key: string): string | null {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Stores a text; a storage failure is ignored. */
export function writePref(key: string, value: string): void {
  try {
    globalThis.localStorage.setItem(key, value);
  } catch {
    // Preferences are a convenience: losing one must not stop the user.
  }
}

/** A "1"/"0" flag with its default for anything else. */
export function readFlag(key: string, fallback: boolean): boolean {
  const raw = readPref(key);
  if (raw === "1") return true;
  if (raw === "0") return false;
  return fallback;
}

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
