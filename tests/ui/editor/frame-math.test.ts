import { describe, expect, it } from "vitest";
import {
  imageWriteBack,
  moveBox,
  nudgeBox,
  resizeBox,
  rotationAngle,
  shapeWriteBack,
  snapBox,
  snapMatches,
  type Box,
  type ResizeHandle,
} from "../../../ui/editor/frame-math";

const start: Box = { x: 100, y: 50, w: 200, h: 100 };

describe("resizeBox", () => {
  it.each<[ResizeHandle, number, number, boolean, Box]>([
    ["e", 40, 999, false, { x: 100, y: 50, w: 240, h: 100 }],
    ["s", 999, 30, false, { x: 100, y: 50, w: 200, h: 130 }],
    ["w", 40, 0, false, { x: 140, y: 50, w: 160, h: 100 }],
    ["n", 0, 20, false, { x: 100, y: 70, w: 200, h: 80 }],
    // Corners keep the 2:1 ratio from the width...
    ["se", 100, 0, false, { x: 100, y: 50, w: 300, h: 150 }],
    ["ne", 100, 0, false, { x: 100, y: 0, w: 300, h: 150 }],
    ["nw", -100, 0, false, { x: 0, y: 0, w: 300, h: 150 }],
    ["sw", 50, 0, false, { x: 150, y: 50, w: 150, h: 75 }],
    // ...unless Shift frees them.
    ["se", 100, 10, true, { x: 100, y: 50, w: 300, h: 110 }],
    ["nw", 20, 30, true, { x: 120, y: 80, w: 180, h: 70 }],
  ])("%s by (%d, %d), free %s", (handle, dx, dy, free, expected) => {
    expect(resizeBox(start, handle, dx, dy, free)).toEqual(expected);
  });

  it("never goes below 24 pixels and keeps the opposite edge in place", () => {
    expect(resizeBox(start, "e", -500, 0, false)).toEqual({ x: 100, y: 50, w: 24, h: 100 });
    expect(resizeBox(start, "w", 500, 0, false)).toEqual({ x: 276, y: 50, w: 24, h: 100 });
    expect(resizeBox(start, "n", 0, 500, false)).toEqual({ x: 100, y: 126, w: 200, h: 24 });
    expect(resizeBox(start, "se", -190, 0, false)).toEqual({ x: 100, y: 50, w: 24, h: 24 });
  });

  it("rounds sizes, keeps x and y at least 0, and survives a zero height", () => {
    expect(resizeBox(start, "e", 10.4, 0, false).w).toBe(210);
    expect(resizeBox({ x: 0, y: 0, w: 100, h: 0 }, "se", 10, 0, false)).toEqual({ x: 0, y: 0, w: 110, h: 24 });
    expect(resizeBox({ x: 10, y: 10, w: 100, h: 100 }, "nw", -50, -50, true)).toEqual({ x: 0, y: 0, w: 150, h: 150 });
  });
});

describe("moving, rotating and nudging", () => {
  it("moves by the pointer but not above or left of the origin", () => {
    expect(moveBox(start, 10, -20)).toEqual({ ...start, x: 110, y: 30 });
    expect(moveBox(start, -500, -500)).toEqual({ ...start, x: 0, y: 0 });
  });

  it.each([
    [0, -10, 0],
    [10, 0, 90],
    [0, 10, 180],
    [-10, 0, 270],
    [10, -10, 45],
    [3, -10, 17],
  ])("a pointer at (%d, %d) from the centre turns to %d degrees", (dx, dy, angle) => {
    expect(rotationAngle(dx, dy)).toBe(angle);
  });

  it.each([
    ["ArrowLeft", false, { x: 99, y: 50 }],
    ["ArrowRight", true, { x: 110, y: 50 }],
    ["ArrowUp", true, { x: 100, y: 40 }],
    ["ArrowDown", false, { x: 100, y: 51 }],
  ])("%s (Shift %s) nudges the box", (key, shift, expected) => {
    expect(nudgeBox(start, key, shift)).toMatchObject(expected);
  });

  it("stops nudging at 0 and ignores other keys", () => {
    expect(nudgeBox({ x: 4, y: 3, w: 10, h: 10 }, "ArrowLeft", true)?.x).toBe(0);
    expect(nudgeBox({ x: 4, y: 3, w: 10, h: 10 }, "ArrowUp", true)?.y).toBe(0);
    expect(nudgeBox(start, "Enter", false)).toBeNull();
  });
});

describe("snap guides", () => {
  it.each<[string, Box, Partial<Box>]>([
    ["left edge to 0", { x: 5, y: 300, w: 50, h: 50 }, { x: 0 }],
    ["left edge to 96", { x: 101, y: 300, w: 50, h: 50 }, { x: 96 }],
    ["centre to 96", { x: 70, y: 300, w: 50, h: 50 }, { x: 71 }],
    ["top edge to 0", { x: 300, y: 6, w: 50, h: 50 }, { y: 0 }],
    ["top edge to 96", { x: 300, y: 90, w: 50, h: 50 }, { y: 96 }],
    ["centre to the page middle", { x: 358, y: 300, w: 100, h: 50 }, { x: 358 }],
    ["centre near the page middle", { x: 355, y: 300, w: 100, h: 50 }, { x: 358 }],
  ])("snaps the %s", (_name, box, expected) => {
    expect(snapBox(box)).toEqual({ ...box, ...expected });
  });

  it("applies only the first match in guide order, edge before centre", () => {
    // Left edge near 0, centre near 96 and top near 96: only x = 0 is applied.
    const box = { x: 4, y: 93, w: 184, h: 50 };
    expect(snapMatches(box).map((m) => `${m.guide.axis[0]}${m.guide.at}-${m.edge}`)).toEqual(["v0-start", "v96-centre", "h96-start"]);
    expect(snapBox(box)).toEqual({ ...box, x: 0 });
  });

  it("leaves a box far from every guide alone", () => {
    const box = { x: 200, y: 200, w: 30, h: 30 };
    expect(snapMatches(box)).toEqual([]);
    expect(snapBox(box)).toBe(box);
  });
});

describe("write-back", () => {
  it("stores image offsets in inches with two decimals", () => {
    expect(imageWriteBack({ x: 100, y: 48, w: 320, h: 192 }, 15)).toEqual({ floatX: 1.04, floatY: 0.5, width: 320, height: 192, rotate: 15 });
  });

  it("stores an image moved to the edge at an offset that a reload keeps", () => {
    expect(imageWriteBack({ x: 0, y: 0, w: 50, h: 50 }, 0)).toMatchObject({ floatX: 0.01, floatY: 0.01 });
  });

  it("stores shapes in pixels", () => {
    expect(shapeWriteBack({ x: 12, y: 0, w: 240, h: 120 }, -30)).toEqual({ x: 12, y: 0, width: 240, height: 120, rotate: -30 });
  });
});
