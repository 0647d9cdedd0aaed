// What the writer draws for each pending mark, as shapes on the page in
// points measured from the top (the overlay's SVG coordinates), so the page
// shows what saving will write; also where a mark is, for picking it.
import type { PdfMark, PdfPoint } from "./marks";
import { readMarkColor } from "./marks";

export type MarkShape =
  | { kind: "rect"; x: number; y: number; width: number; height: number; fill: string; opacity?: number; stroke?: string; strokeWidth?: number }
  | { kind: "line"; x1: number; y1: number; x2: number; y2: number; color: string; width: number }
  | { kind: "polyline"; points: PdfPoint[]; color: string; width: number }
  | { kind: "text"; x: number; y: number; size: number; color: string; text: string; width: number }
  | { kind: "image"; x: number; y: number; width: number; height: number; href: string };

/** The width of a text in points in Helvetica of `size` points. */
export type MeasureText = (text: string, size: number) => number;

export const HIGHLIGHT_OPACITY = 0.4;
const UNDERLINE = { width: 1, rise: 1 };
const STRIKE = { width: 1.2, at: 0.45 };
const NOTE = { square: 14, border: 0.5, textSize: 9, color: "#262626", maxChars: 200, wrap: 200, dx: 18, dy: 2, leading: 24 };
const INK_WIDTH_WHEN_MISSING = 1.5;
const TEXT_SIZE_WHEN_MISSING = 12;

/** Splits text at spaces into lines no wider than `limit` (a longer word stands on its own line). */
export function wrapText(text: string, limit: number, size: number, measure: MeasureText): string[] {
  const lines: string[] = [];
  let line = "";
  for (const word of text.split(" ")) {
    const candidate = line ? `${line} ${word}` : word;
    if (line && measure(candidate, size) > limit) {
      lines.push(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (line) lines.push(line);
  return lines;
}

/** The shapes of one mark on a page `pageHeight` points high. */
export function markShapes(mark: PdfMark, pageHeight: number, measure: MeasureText): MarkShape[] {
  const top = (y: number) => pageHeight - y;
  switch (mark.type) {
    case "highlight":
      return mark.rects.map((r) => ({
        kind: "rect",
        x: r.x,
        y: top(r.y + r.height),
        width: r.width,
        height: r.height,
        fill: readMarkColor(mark.color),
        opacity: HIGHLIGHT_OPACITY,
      }));
    case "underline":
    case "strike": {
      const { width, offset } =
        mark.type === "underline" ? { width: UNDERLINE.width, offset: () => UNDERLINE.rise } : { width: STRIKE.width, offset: (h: number) => STRIKE.at * h };
      return mark.rects.map((r) => {
        const y = top(r.y + offset(r.height));
        return { kind: "line", x1: r.x, y1: y, x2: r.x + r.width, y2: y, color: readMarkColor(mark.color), width };
      });
    }
    case "note": {
      const square: MarkShape = {
        kind: "rect",
        x: mark.x,
        y: top(mark.y + NOTE.square),
        width: NOTE.square,
        height: NOTE.square,
        fill: readMarkColor(mark.color),
        stroke: "#000000",
        strokeWidth: NOTE.border,
      };
      const text = [...mark.text].slice(0, NOTE.maxChars).join("");
      const lines = text ? wrapText(text, NOTE.wrap, NOTE.textSize, measure) : [];
      return [
        square,
        ...lines.map<MarkShape>((line, index) => ({
          kind: "text",
          x: mark.x + NOTE.dx,
          y: top(mark.y + NOTE.dy - index * NOTE.leading),
          size: NOTE.textSize,
          color: NOTE.color,
          text: line,
          width: measure(line, NOTE.textSize),
        })),
      ];
    }
    case "text": {
      const size = mark.size || TEXT_SIZE_WHEN_MISSING;
      return [{ kind: "text", x: mark.x, y: top(mark.y), size, color: readMarkColor(mark.color), text: mark.text, width: measure(mark.text, size) }];
    }
    case "ink":
      return mark.paths
        .filter((path) => path.length >= 2)
        .map((path) => ({
          kind: "polyline",
          points: path.map((point) => ({ x: point.x, y: top(point.y) })),
          color: readMarkColor(mark.color),
          width: mark.width || INK_WIDTH_WHEN_MISSING,
        }));
    case "signature":
      return [{ kind: "image", x: mark.x, y: top(mark.y + mark.height), width: mark.width, height: mark.height, href: mark.dataUrl }];
  }
}

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

function shapeBox(shape: MarkShape): Box {
  switch (shape.kind) {
    case "rect":
    case "image":
      return { left: shape.x, top: shape.y, right: shape.x + shape.width, bottom: shape.y + shape.height };
    case "line": {
      const half = shape.width / 2;
      return { left: shape.x1, top: shape.y1 - half, right: shape.x2, bottom: shape.y1 + half };
    }
    case "polyline": {
      const xs = shape.points.map((p) => p.x);
      const ys = shape.points.map((p) => p.y);
      const half = shape.width / 2;
      return { left: Math.min(...xs) - half, top: Math.min(...ys) - half, right: Math.max(...xs) + half, bottom: Math.max(...ys) + half };
    }
    case "text":
      // Ascent and descent of Helvetica, roughly.
      return { left: shape.x, top: shape.y - shape.size * 0.75, right: shape.x + shape.width, bottom: shape.y + shape.size * 0.25 };
  }
}

// Thin lines are hard to hit exactly; a pick this close counts.
const PICK_SLACK = 3;

/** The last-made mark drawn at `point` (points from the top), or null. */
export function markAt(
  marks: readonly PdfMark[],
  pageIndex: number,
  pageHeight: number,
  point: PdfPoint,
  measure: MeasureText,
): PdfMark | null {
  for (let i = marks.length - 1; i >= 0; i--) {
    const mark = marks[i];
    if (mark.page !== pageIndex) continue;
    const hit = markShapes(mark, pageHeight, measure)
      .map(shapeBox)
      .some(
        (box) =>
          point.x >= box.left - PICK_SLACK &&
          point.x <= box.right + PICK_SLACK &&
          point.y >= box.top - PICK_SLACK &&
          point.y <= box.bottom + PICK_SLACK,
      );
    if (hit) return mark;
  }
  return null;
}

/** The box around a mark's shapes (points from the top), for showing it selected. */
export function markOutline(mark: PdfMark, pageHeight: number, measure: MeasureText): Box | null {
  const boxes = markShapes(mark, pageHeight, measure).map(shapeBox);
  if (boxes.length === 0) return null;
  return {
    left: Math.min(...boxes.map((b) => b.left)),
    top: Math.min(...boxes.map((b) => b.top)),
    right: Math.max(...boxes.map((b) => b.right)),
    bottom: Math.max(...boxes.map((b) => b.bottom)),
  };
}
