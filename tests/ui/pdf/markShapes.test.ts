// The overlay draws what the writer will: these are the writer's fixed values
// seen from the page's top (SVG coordinates in points).
import { describe, expect, it } from "vitest";
import type { PdfMark } from "../../../ui/pdf/marks";
import { markAt, markShapes, wrapText } from "../../../ui/pdf/markShapes";

const PAGE_HEIGHT = 800;
// Every character 5 pt wide at 10 pt: easy widths to reason about.
const measure = (text: string, size: number) => text.length * size * 0.5;
const rect = { x: 100, y: 500, width: 200, height: 20 };

describe("mark shapes", () => {
  it.each<[PdfMark, object]>([
    [
      { id: "h", page: 0, type: "highlight", color: "#00ff00", rects: [rect] },
      { kind: "rect", x: 100, y: 280, width: 200, height: 20, fill: "#00ff00", opacity: 0.4 },
    ],
    [
      { id: "u", page: 0, type: "underline", color: "#ff0000", rects: [rect] },
      { kind: "line", x1: 100, y1: 299, x2: 300, y2: 299, color: "#ff0000", width: 1 },
    ],
    [
      { id: "s", page: 0, type: "strike", color: "#ff0000", rects: [rect] },
      { kind: "line", x1: 100, y1: 291, x2: 300, y2: 291, color: "#ff0000", width: 1.2 },
    ],
    [
      { id: "t", page: 0, type: "text", x: 50, y: 700, size: 0, color: "", text: "Hi" },
      { kind: "text", x: 50, y: 100, size: 12, color: "#f6d32d", text: "Hi", width: 12 },
    ],
    [
      { id: "g", page: 0, type: "signature", x: 10, y: 20, width: 140, height: 48, dataUrl: "data:image/png;base64,AA" },
      { kind: "image", x: 10, y: 732, width: 140, height: 48, href: "data:image/png;base64,AA" },
    ],
  ])("%s", (mark, shape) => {
    expect(markShapes(mark, PAGE_HEIGHT, measure)).toEqual([shape]);
  });

  it("a pen stroke keeps its points; a missing width draws 1.5; single points draw nothing", () => {
    const mark: PdfMark = { id: "i", page: 0, type: "ink", color: "#000", width: 0, paths: [[{ x: 1, y: 800 }, { x: 2, y: 0 }], [{ x: 5, y: 5 }]] };
    expect(markShapes(mark, PAGE_HEIGHT, measure)).toEqual([
      { kind: "polyline", points: [{ x: 1, y: 0 }, { x: 2, y: 800 }], color: "#000000", width: 1.5 },
    ]);
  });

  it("a comment is a 14 pt square with its first 200 characters wrapped at 200 pt, 24 pt apart", () => {
    const words = Array.from({ length: 50 }, (_, i) => `w${String(i).padStart(3, "0")}`).join(" ");
    const shapes = markShapes({ id: "n", page: 0, type: "note", color: "#abc", x: 100, y: 400, text: words }, PAGE_HEIGHT, measure);
    expect(shapes[0]).toEqual({ kind: "rect", x: 100, y: 386, width: 14, height: 14, fill: "#aabbcc", stroke: "#000000", strokeWidth: 0.5 });
    const lines = shapes.slice(1);
    const texts = lines.map((shape) => (shape.kind === "text" ? shape.text : ""));
    expect(texts.join(" ").trimEnd()).toBe(words.slice(0, 200).trimEnd());
    // 4.5 pt per character at 9 pt: at most 44 characters fit in 200 pt.
    expect(Math.max(...texts.map((text) => text.length))).toBeLessThanOrEqual(44);
    expect(lines.map((shape) => (shape.kind === "text" ? [shape.x, shape.y, shape.size] : []))).toEqual(
      texts.map((_, i) => [118, 398 + i * 24, 9]),
    );
  });

  it("wraps at spaces and leaves a word longer than the limit on its own line", () => {
    expect(wrapText("aa bb cc", 25, 10, measure)).toEqual(["aa bb", "cc"]);
    expect(wrapText("aaaaaaaaaa b", 20, 10, measure)).toEqual(["aaaaaaaaaa", "b"]);
  });
});

describe("picking a mark", () => {
  const marks: PdfMark[] = [
    { id: "first", page: 0, type: "highlight", color: "#000", rects: [rect] },
    { id: "second", page: 0, type: "highlight", color: "#000", rects: [{ ...rect, x: 250 }] },
    { id: "other page", page: 1, type: "highlight", color: "#000", rects: [rect] },
    { id: "line", page: 0, type: "underline", color: "#000", rects: [{ x: 100, y: 100, width: 50, height: 10 }] },
  ];

  it.each([
    [{ x: 120, y: 290 }, "first"],
    [{ x: 260, y: 290 }, "second"],
    [{ x: 120, y: 701 }, "line"],
    [{ x: 120, y: 50 }, null],
  ])("at %o picks %s (the latest on top)", (point, id) => {
    expect(markAt(marks, 0, PAGE_HEIGHT, point, measure)?.id ?? null).toBe(id);
  });
});
