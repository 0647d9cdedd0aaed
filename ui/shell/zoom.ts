// The page zoom the shell holds: read once at start, clamped on every change.
import { PREF_KEYS, parseStoredZoom, readPref, writePref } from "./preferences";

export type ZoomMode = "fixed" | "width" | "page";

export const ZOOM_STEP = 0.1;
export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 2;

/** Not a finite number → 1; otherwise rounded to two decimals and kept within 0.5 … 2. */
export function clampZoom(zoom: number): number {
  if (!Number.isFinite(zoom)) return 1;
  const rounded = Math.round(zoom * 100) / 100;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, rounded));
}

/** The zoom stored last, unclamped (see parseStoredZoom). */
export function restoredZoom(): number {
  return parseStoredZoom(readPref(PREF_KEYS.zoom));
}

export function storeZoom(zoom: number): void {
  writePref(PREF_KEYS.zoom, JSON.stringify(zoom));
}
