// Zoom arithmetic of the page view: fits, wheel zoom and the percent field.
import { clampZoom } from "../../common/zoom";

export const RULER_SIZE = 22;
/** The page area's padding: top, sides, bottom (pixels). */
export const SCROLL_PADDING = { top: 28, side: 24, bottom: 48 } as const;

export interface Viewport {
  width: number;
  height: number;
}

/** The zoom at which the page's width (and the ruler, when shown) fills the page area. */
export function fitWidthZoom(viewport: Viewport, pageWidthInches: number, rulers: boolean): number {
  const room = Math.max(1, viewport.width - 2 * SCROLL_PADDING.side);
  return clampZoom(room / (pageWidthInches * 96 + rulerExtent(rulers)));
}

/** The zoom at which one whole page fits the page area. */
export function fitPageZoom(viewport: Viewport, page: { width: number; height: number }, rulers: boolean): number {
  const room = Math.max(1, viewport.height - SCROLL_PADDING.top - SCROLL_PADDING.bottom);
  return clampZoom(Math.min(fitWidthZoom(viewport, page.width, rulers), room / (page.height * 96 + rulerExtent(rulers))));
}

function rulerExtent(rulers: boolean): number {
  return rulers ? RULER_SIZE : 0;
}

/** Ctrl + wheel: the zoom scales exponentially with the wheel's movement. */
export function wheelZoom(zoom: number, deltaY: number): number {
  return clampZoom(zoom * Math.exp(-0.01 * deltaY));
}

/** What the percent field keeps of typed text: digits and dots only. */
export function percentFieldText(typed: string): string {
  return typed.replace(/[^0-9.]/g, "");
}

/** The zoom a left percent field asks for, or null when its text is not a number. */
export function zoomFromPercentText(text: string): number | null {
  const trimmed = text.replace(/%/g, "").trim();
  if (!/^(\d+\.?\d*|\.\d+)$/.test(trimmed)) return null;
  return clampZoom(Number(trimmed) / 100);
}

export type ZoomKey = "in" | "out" | "reset";

/** The zoom step a key press asks for (Ctrl or Cmd, no Alt), or null. */
export function zoomKeyFor(event: { key: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean }): ZoomKey | null {
  if ((!event.ctrlKey && !event.metaKey) || event.altKey) return null;
  if (event.key === "+" || event.key === "=") return "in";
  if (event.key === "-" || event.key === "_") return "out";
  if (event.key === "0") return "reset";
  return null;
}
