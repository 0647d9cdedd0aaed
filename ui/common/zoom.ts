// Zoom rules shared by the shell and the page view.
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
