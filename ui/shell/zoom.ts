// The page zoom the shell holds: read once at start, clamped on every change.
import { PREF_KEYS, parseStoredZoom, readPref, writePref } from "./preferences";

/** The zoom stored last, unclamped (see parseStoredZoom). */
export function restoredZoom(): number {
  return parseStoredZoom(readPref(PREF_KEYS.zoom));
}

export function storeZoom(zoom: number): void {
  writePref(PREF_KEYS.zoom, JSON.stringify(zoom));
}
