import { describe, expect, it } from "vitest";
import {
  compressedLabel,
  dragRectangle,
  isCheckedValue,
  labelLine,
  markFromDrag,
  markFromText,
  newMarkId,
  pagesToExtract,
  readMarkColor,
  signatureMark,
  toPdfPoint,
} from "../../../ui/pdf/marks";
import type { PageGeometry } from "../../../ui/pdf/marks";
import { moveToPosition } from "../../../ui/pdf/pageOrder";
import { toolForKey } from "../../../ui/pdf/PdfToolbar";
import { markKeyFor } from "../../../ui/pdf/useMarkKeys";

// A Letter page drawn at 800 ÷ 612 px per point (the workspace's scale).
const letter: PageGeometry = { width: 612, height: 792, pixelWidth: 800, pixelHeight: 1035 };
const ratio = 612 / 800;

describe("pointer positions become PDF points", () => {
  it.each([
    [{ x: 0, y: 0 }, { x: 0, y: 792 }],
    [{ x: 800, y: 1035 }, { x: 612, y: 0 }],
    [{ x: 400, y: 517.5 }, { x: 306, y: 396 }],
  ])("%o → %o", (pixel, point) => {
    const converted = toPdfPoint(letter, pixel);
    expect(converted.x).toBeCloseTo(point.x, 6);
    expect(converted.y).toBeCloseTo(point.y, 6);
  });
});

describe("drag rectangles", () => {
  it.each([
    ["a click", { x: 50, y: 60 }, { x: 50, y: 60 }, { left: 50, top: 60, width: 24, height: 16 }],
    ["narrower than 4 px", { x: 50, y: 60 }, { x: 53, y: 80 }, { left: 50, top: 60, width: 24, height: 20 }],
    ["exactly 4 px wide", { x: 50, y: 60 }, { x: 54, y: 80 }, { left: 50, top: 60, width: 4, height: 20 }],
    ["without height", { x: 50, y: 60 }, { x: 150, y: 60 }, { left: 50, top: 60, width: 100, height: 16 }],
    ["up and to the left", { x: 150, y: 90 }, { x: 50, y: 60 }, { left: 50, top: 60, width: 100, height: 30 }],
  ])("%s", (_, press, release, box) => {
    expect(dragRectangle(press, release)).toEqual(box);
  });

  it("a highlight's rectangle is in points with its bottom edge as y", () => {
    const mark = markFromDrag("highlight", 2, letter, "#00ff00", [{ x: 100, y: 200 }, { x: 300, y: 230 }], "id");
    expect(mark).toMatchObject({ id: "id", page: 2, type: "highlight", color: "#00ff00" });
    const [rect] = mark!.type === "highlight" ? mark!.rects : [];
    expect(rect.x).toBeCloseTo(100 * ratio, 6);
    expect(rect.width).toBeCloseTo(200 * ratio, 6);
    expect(rect.height).toBeCloseTo(30 * (792 / 1035), 6);
    expect(rect.y).toBeCloseTo(792 - 230 * (792 / 1035), 6);
  });

  it("a click with the highlighter makes a 24 × 16 px box", () => {
    const mark = markFromDrag("strike", 0, letter, "#000000", [{ x: 10, y: 10 }, { x: 10, y: 10 }]);
    expect(mark!.type === "strike" && mark!.rects[0].width).toBeCloseTo(24 * ratio, 6);
    expect(mark!.type === "strike" && mark!.rects[0].height).toBeCloseTo(16 * (792 / 1035), 6);
  });

  it("a pen stroke needs two points and keeps them all", () => {
    expect(markFromDrag("ink", 0, letter, "#000000", [{ x: 1, y: 1 }])).toBeNull();
    const mark = markFromDrag("ink", 0, letter, "#123456", [{ x: 0, y: 0 }, { x: 400, y: 0 }, { x: 400, y: 1035 }], "p");
    expect(mark).toEqual({
      id: "p",
      page: 0,
      type: "ink",
      color: "#123456",
      width: 1.8,
      paths: [[{ x: 0, y: 792 }, { x: 306, y: 792 }, { x: 306, y: 0 }]],
    });
  });
});

describe("comments, free text and signatures", () => {
  it("a blank answer makes nothing; the text is trimmed; free text is 12 pt", () => {
    expect(markFromText("note", 0, { x: 1, y: 2 }, "#ff0000", "   ")).toBeNull();
    expect(markFromText("text", 0, { x: 1, y: 2 }, "#ff0000", null)).toBeNull();
    expect(markFromText("note", 1, { x: 1, y: 2 }, "#ff0000", "  Check this  ", "n")).toEqual({
      id: "n", page: 1, type: "note", color: "#ff0000", x: 1, y: 2, text: "Check this",
    });
    expect(markFromText("text", 1, { x: 1, y: 2 }, "#ff0000", "Approved", "t")).toEqual({
      id: "t", page: 1, type: "text", x: 1, y: 2, size: 12, color: "#ff0000", text: "Approved",
    });
  });

  it("a signature is 140 × 48 pt with its top edge 12 pt above the click", () => {
    const mark = signatureMark(0, { x: 100, y: 300 }, "data:image/png;base64,AA", "s");
    expect(mark).toEqual({ id: "s", page: 0, type: "signature", x: 100, y: 264, width: 140, height: 48, dataUrl: "data:image/png;base64,AA" });
    expect(mark.type === "signature" && mark.y + mark.height).toBe(312);
  });
});

describe("mark ids", () => {
  it("are ann-, the time in base 36, and six random base-36 characters", () => {
    const now = 1_765_000_000_000;
    const id = newMarkId(now, () => 0.999999);
    expect(id).toBe(`ann-${now.toString(36)}-zzzzzz`);
    expect(newMarkId()).toMatch(/^ann-[0-9a-z]+-[0-9a-z]{6}$/);
    expect(newMarkId()).not.toBe(newMarkId());
  });
});

describe("colours, labels and sizes", () => {
  it.each([
    [undefined, "#f6d32d"],
    ["", "#f6d32d"],
    ["#1A2B3C", "#1a2b3c"],
    ["abc", "#aabbcc"],
    ["#12", "#120000"],
    ["#1234", "#123400"],
    ["not a colour", "#f6d32d"],
  ])("colour %s reads as %s", (color, read) => {
    expect(readMarkColor(color)).toBe(read);
  });

  it("the label line counts pending marks only when there are some", () => {
    expect(labelLine("report.pdf", 0)).toBe("report.pdf");
    expect(labelLine("report.pdf", 3)).toBe("report.pdf · 3 mark(s)");
  });

  it("sizes are whole KB and never under 1 KB", () => {
    expect(compressedLabel(10 * 1024 * 1024, 100)).toBe("Compressed from 10240 KB to 1 KB");
    expect(compressedLabel(1535, 1536)).toBe("Compressed from 1 KB to 2 KB");
  });

  it.each([
    ["true", true], [" Yes ", true], ["1", true], ["ON", true], ["x", true],
    ["false", false], ["", false], ["no", false], ["checked", false],
  ])("check-box value %j is %s", (value, checked) => {
    expect(isCheckedValue(value)).toBe(checked);
  });
});

describe("page list", () => {
  it("extracts the selection in display order, not in the order of the clicks", () => {
    expect(pagesToExtract([0, 1, 2, 3], [2, 0])).toEqual([0, 2]);
    expect(pagesToExtract([3, 2, 1, 0], [2, 0, 3])).toEqual([3, 2, 0]);
    expect(pagesToExtract([0, 1], [])).toEqual([]);
  });

  it("a dragged page lands at the position it was dropped on", () => {
    expect(moveToPosition([0, 1, 2, 3], 3, 0)).toEqual([3, 0, 1, 2]);
    expect(moveToPosition([0, 1, 2, 3], 0, 2)).toEqual([1, 2, 0, 3]);
    expect(moveToPosition([0, 1], 0, 5)).toEqual([0, 1]);
  });
});

describe("keys", () => {
  it("arrows, Home and End move between the tools and wrap around", () => {
    expect(toolForKey("highlight", "ArrowRight")).toBe("underline");
    expect(toolForKey("select", "ArrowLeft")).toBe("signature");
    expect(toolForKey("signature", "ArrowDown")).toBe("select");
    expect(toolForKey("ink", "Home")).toBe("select");
    expect(toolForKey("ink", "End")).toBe("signature");
    expect(toolForKey("ink", "a")).toBeNull();
  });

  it.each([
    [{ key: "Delete" }, "delete"],
    [{ key: "Backspace" }, "delete"],
    [{ key: "z", ctrlKey: true }, "undo"],
    [{ key: "Z", ctrlKey: true }, "undo"],
    [{ key: "z", ctrlKey: true, shiftKey: true }, null],
    [{ key: "z" }, null],
    [{ key: "Delete", ctrlKey: true }, null],
  ])("%o → %s", (event, key) => {
    expect(markKeyFor({ ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...event })).toBe(key);
  });
});
