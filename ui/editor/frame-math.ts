// The object frame's arithmetic (images and shapes): resizing, moving,
// rotating, snap guides, arrow-key nudges and what is written back. Pure
// functions of pixel boxes, so the frame's behaviour is testable without a DOM.

/** A box in pixels: offset from the object's place in the flow, and size. */
export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const RESIZE_HANDLES = ["nw", "n", "ne", "e", "se", "s", "sw", "w"] as const;
export type ResizeHandle = (typeof RESIZE_HANDLES)[number];

export const MIN_OBJECT_SIZE = 24;
export const PIXELS_PER_INCH = 96;

/** Moves a box by the pointer's movement, never above or left of its origin. */
export function moveBox(start: Box, dx: number, dy: number): Box {
  return { ...start, x: Math.max(0, start.x + dx), y: Math.max(0, start.y + dy) };
}

/**
 * Resizes from the box at the start of the drag. Corner handles keep the aspect
 * ratio unless `free` (Shift) is held. Sizes are at least 24 and rounded; the
 * edge opposite the handle stays where it was, and x and y stay at least 0.
 */
export function resizeBox(start: Box, handle: ResizeHandle, dx: number, dy: number, free: boolean): Box {
  let w = start.w;
  let h = start.h;
  if (handle.includes("e")) w = start.w + dx;
  if (handle.includes("s")) h = start.h + dy;
  if (handle.includes("w")) w = start.w - dx;
  if (handle.includes("n")) h = start.h - dy;
  const corner = handle.length === 2;
  if (corner && !free) h = w / (start.w / Math.max(1, start.h));
  w = Math.round(Math.max(MIN_OBJECT_SIZE, w));
  h = Math.round(Math.max(MIN_OBJECT_SIZE, h));
  // Anchoring after the minimum is applied: dragging a west or north handle past
  // the opposite edge must not push the object along with the pointer.
  const x = handle.includes("w") ? start.x + start.w - w : start.x;
  const y = handle.includes("n") ? start.y + start.h - h : start.y;
  return { x: Math.max(0, x), y: Math.max(0, y), w, h };
}

/** The rotation for a pointer at (dx, dy) from the frame's centre: whole degrees, 0 pointing up. */
export function rotationAngle(dx: number, dy: number): number {
  return Math.round((Math.atan2(dy, dx) * 180) / Math.PI + 90);
}

export interface SnapGuide {
  axis: "vertical" | "horizontal";
  at: number;
}

/** The guides in the order they are tried; 408 px is the middle of a letter page. */
export const SNAP_GUIDES: readonly SnapGuide[] = [
  { axis: "vertical", at: 0 },
  { axis: "vertical", at: 96 },
  { axis: "horizontal", at: 0 },
  { axis: "horizontal", at: 96 },
  { axis: "vertical", at: 408 },
];

export const SNAP_DISTANCE = 6;

export interface SnapMatch {
  guide: SnapGuide;
  edge: "start" | "centre";
}

/** Every guide the box touches, in guide order (for a vertical guide the left edge before the centre). */
export function snapMatches(box: Box): SnapMatch[] {
  const near = (value: number, at: number) => Math.abs(value - at) <= SNAP_DISTANCE;
  const matches: SnapMatch[] = [];
  for (const guide of SNAP_GUIDES) {
    if (guide.axis === "vertical") {
      if (near(box.x, guide.at)) matches.push({ guide, edge: "start" });
      if (near(box.x + box.w / 2, guide.at)) matches.push({ guide, edge: "centre" });
    } else if (near(box.y, guide.at)) matches.push({ guide, edge: "start" });
  }
  return matches;
}

/** The box with only the first matching guide applied. */
export function snapBox(box: Box): Box {
  const [first] = snapMatches(box);
  if (!first) return box;
  if (first.guide.axis === "horizontal") return { ...box, y: first.guide.at };
  return { ...box, x: first.edge === "start" ? first.guide.at : first.guide.at - box.w / 2 };
}

const NUDGES: Record<string, [number, number]> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

/** The box after an arrow key (1 px, 10 with Shift; never below 0), or null for other keys. */
export function nudgeBox(box: Box, key: string, shift: boolean): Box | null {
  const direction = NUDGES[key];
  if (!direction) return null;
  const step = shift ? 10 : 1;
  return { ...box, x: Math.max(0, box.x + direction[0] * step), y: Math.max(0, box.y + direction[1] * step) };
}

/** Pixels to inches with two decimals. */
export function pixelsToInches(pixels: number): number {
  return Math.round((pixels / PIXELS_PER_INCH) * 100) / 100;
}

/**
 * Reading treats a float offset of 0 as "not set" (1 inch), so an image moved to
 * the very edge is stored at the smallest offset that survives a reload.
 */
const SMALLEST_STORED_OFFSET = 0.01;

/** What an image stores from its frame: float offsets in inches, size and rotation (its crop is unchanged). */
export function imageWriteBack(box: Box, rotate: number) {
  return {
    floatX: Math.max(SMALLEST_STORED_OFFSET, pixelsToInches(box.x)),
    floatY: Math.max(SMALLEST_STORED_OFFSET, pixelsToInches(box.y)),
    width: box.w,
    height: box.h,
    rotate,
  };
}

/** What a shape stores from its frame. */
export function shapeWriteBack(box: Box, rotate: number) {
  return { x: box.x, y: box.y, width: box.w, height: box.h, rotate };
}
