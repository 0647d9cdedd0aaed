// Where a floating menu goes next to its anchor, kept inside the window.

export interface Rect {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface Size {
  width: number;
  height: number;
}

export type MenuAlign = "start" | "end";

export const MENU_GAP = 4;
export const MENU_MARGIN = 8;

/**
 * Below the anchor when the panel fits there or there is at least as much
 * room below as above, otherwise above; aligned to the anchor's start or end
 * edge; pushed back inside the window's margin.
 */
export function placeFloatingMenu(anchor: Rect, panel: Size, viewport: Size, align: MenuAlign): { top: number; left: number } {
  const roomBelow = viewport.height - MENU_MARGIN - (anchor.bottom + MENU_GAP);
  const roomAbove = anchor.top - MENU_GAP - MENU_MARGIN;
  let top: number;
  if (panel.height <= roomBelow || roomBelow >= roomAbove) {
    top = anchor.bottom + MENU_GAP;
    if (top + panel.height > viewport.height - MENU_MARGIN) {
      top = Math.max(MENU_MARGIN, viewport.height - MENU_MARGIN - panel.height);
    }
  } else {
    top = Math.max(MENU_MARGIN, anchor.top - MENU_GAP - panel.height);
  }
  let left = align === "end" ? anchor.right - panel.width : anchor.left;
  if (left + panel.width > viewport.width - MENU_MARGIN) left = viewport.width - MENU_MARGIN - panel.width;
  left = Math.max(MENU_MARGIN, left);
  return { top, left };
}
