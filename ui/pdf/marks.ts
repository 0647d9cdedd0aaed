// Pending marks: what each tool makes from the pointer, in PDF points (y
// upward from the page's bottom, pages counted from 0), in the form the
// engine's pdf_apply_edits draws.

export type PdfTool = "select" | "highlight" | "underline" | "strike" | "note" | "text" | "ink" | "signature";
export type RectTool = "highlight" | "underline" | "strike";

export const PDF_TOOLS: ReadonlyArray<{ tool: PdfTool; label: string }> = [
  { tool: "select", label: "Select" },
  { tool: "highlight", label: "Highlight" },
  { tool: "underline", label: "Underline" },
  { tool: "strike", label: "Strike" },
  { tool: "note", label: "Comment" },
  { tool: "text", label: "Text" },
  { tool: "ink", label: "Pen" },
  { tool: "signature", label: "Sign" },
];

export const DEFAULT_MARK_COLOR = "#f6d32d";
export const TEXT_MARK_SIZE = 12;
export const INK_WIDTH = 1.8;
export const SIGNATURE_BOX = { width: 140, height: 48, drop: 36 };

export interface PdfPoint {
  x: number;
  y: number;
}

export interface PdfRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

interface MarkBase {
  id: string;
  page: number;
}

export type PdfMark =
  | (MarkBase & { type: RectTool; color: string; rects: PdfRect[] })
  | (MarkBase & { type: "note"; color: string; x: number; y: number; text: string })
  | (MarkBase & { type: "text"; x: number; y: number; size: number; color: string; text: string })
  | (MarkBase & { type: "ink"; color: string; width: number; paths: PdfPoint[][] })
  | (MarkBase & { type: "signature"; x: number; y: number; width: number; height: number; dataUrl: string });

/** A page as drawn: its size in points and its picture's size in pixels. */
export interface PageGeometry {
  width: number;
  height: number;
  pixelWidth: number;
  pixelHeight: number;
}

/** A pointer position on a page's layer, in picture pixels from the top left. */
export interface PixelPoint {
  x: number;
  y: number;
}

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

/** "ann-", the time in milliseconds in base 36, "-", six random base-36 characters. */
export function newMarkId(now: number = Date.now(), random: () => number = Math.random): string {
  let suffix = "";
  for (let i = 0; i < 6; i++) suffix += BASE36[Math.min(35, Math.floor(random() * 36))];
  return `ann-${now.toString(36)}-${suffix}`;
}

/** A pixel position as PDF points: x scaled, y measured from the page's bottom. */
export function toPdfPoint(page: PageGeometry, point: PixelPoint): PdfPoint {
  return {
    x: (point.x * page.width) / page.pixelWidth,
    y: page.height - (point.y * page.height) / page.pixelHeight,
  };
}

const NARROWEST_DRAG = 4;
const WIDTH_OF_CLICK = 24;
const HEIGHT_OF_FLAT_DRAG = 16;

/**
 * The rectangle between press and release in pixels (top left, size): a drag
 * narrower than 4 px becomes 24 px wide, one without height 16 px high.
 */
export function dragRectangle(press: PixelPoint, release: PixelPoint): { left: number; top: number; width: number; height: number } {
  const width = Math.abs(release.x - press.x);
  const height = Math.abs(release.y - press.y);
  return {
    left: Math.min(press.x, release.x),
    top: Math.min(press.y, release.y),
    width: width < NARROWEST_DRAG ? WIDTH_OF_CLICK : width,
    height: height === 0 ? HEIGHT_OF_FLAT_DRAG : height,
  };
}

/** The drag rectangle in points, its bottom edge as y. */
export function dragRectInPoints(page: PageGeometry, press: PixelPoint, release: PixelPoint): PdfRect {
  const box = dragRectangle(press, release);
  const bottomLeft = toPdfPoint(page, { x: box.left, y: box.top + box.height });
  return {
    x: bottomLeft.x,
    y: bottomLeft.y,
    width: (box.width * page.width) / page.pixelWidth,
    height: (box.height * page.height) / page.pixelHeight,
  };
}

/** What a finished drag makes with a drag tool, or null (a pen stroke of fewer than two points). */
export function markFromDrag(
  tool: RectTool | "ink",
  pageIndex: number,
  page: PageGeometry,
  color: string,
  stroke: readonly PixelPoint[],
  id: string = newMarkId(),
): PdfMark | null {
  if (tool === "ink") {
    if (stroke.length < 2) return null;
    return { id, page: pageIndex, type: "ink", color, width: INK_WIDTH, paths: [stroke.map((point) => toPdfPoint(page, point))] };
  }
  if (stroke.length === 0) return null;
  const rect = dragRectInPoints(page, stroke[0], stroke[stroke.length - 1]);
  return { id, page: pageIndex, type: tool, color, rects: [rect] };
}

/** A comment or free text at a point; null for a blank answer. */
export function markFromText(
  tool: "note" | "text",
  pageIndex: number,
  at: PdfPoint,
  color: string,
  answer: string | null,
  id: string = newMarkId(),
): PdfMark | null {
  const text = (answer ?? "").trim();
  if (!text) return null;
  if (tool === "note") return { id, page: pageIndex, type: "note", color, x: at.x, y: at.y, text };
  return { id, page: pageIndex, type: "text", x: at.x, y: at.y, size: TEXT_MARK_SIZE, color, text };
}

/** The signature picture placed with its lower-left corner 36 pt below the clicked point. */
export function signatureMark(pageIndex: number, at: PdfPoint, dataUrl: string, id: string = newMarkId()): PdfMark {
  const { width, height, drop } = SIGNATURE_BOX;
  return { id, page: pageIndex, type: "signature", x: at.x, y: at.y - drop, width, height, dataUrl };
}

/** The colour the writer uses for a mark's `color`: hex, "#" optional, 3 digits expanded, short ones padded with 0. */
export function readMarkColor(color: string | undefined): string {
  if (!color) return DEFAULT_MARK_COLOR;
  let hex = color.trim().replace(/^#/, "");
  if (!/^[0-9a-f]*$/i.test(hex) || hex.length === 0) return DEFAULT_MARK_COLOR;
  if (hex.length === 3) hex = [...hex].map((digit) => digit + digit).join("");
  return `#${hex.padEnd(6, "0").slice(0, 6).toLowerCase()}`;
}

/** The label line: the last operation's text, and the pending marks when there are any. */
export function labelLine(label: string, markCount: number): string {
  return markCount > 0 ? `${label} · ${markCount} mark(s)` : label;
}

/** A file size as whole KB, never less than 1. */
export function sizeInKb(bytes: number): string {
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}

export function compressedLabel(before: number, after: number): string {
  return `Compressed from ${sizeInKb(before)} to ${sizeInKb(after)}`;
}

/** The selected pages in display order (not in the order they were clicked). */
export function pagesToExtract(order: readonly number[], selection: readonly number[]): number[] {
  return order.filter((index) => selection.includes(index));
}

const TRUTHY = new Set(["true", "yes", "1", "on", "x"]);

/** Whether a check box's value means checked. */
export function isCheckedValue(value: string): boolean {
  return TRUTHY.has(value.trim().toLowerCase());
}
