import { describe, expect, it } from "vitest";
import { fitPageZoom, fitWidthZoom, percentFieldText, wheelZoom, zoomFromPercentText, zoomKeyFor } from "../../../ui/editor/page-view/zoom-rules";
import {
  markerValue,
  pageLines,
  rulerInches,
  rulerTicks,
  verticalLabelInches,
  type RulerGeometry,
} from "../../../ui/editor/page-view/ruler-rules";
import { DEFAULT_PAGE_SETTINGS, pageInches, withMargin, withMarginPreset } from "../../../ui/editor/page-view/page-settings";

describe("fit zoom", () => {
  it("fits a letter page with rulers into a 1200-pixel area at 1.37", () => {
    expect(fitWidthZoom({ width: 1200, height: 800 }, 8.5, true)).toBe(1.37);
  });

  it("fit page takes the smaller of width and one page's height", () => {
    // (900 − 76) / (11 × 96 + 22) = 0.7646… → 0.76
    expect(fitPageZoom({ width: 1200, height: 900 }, { width: 8.5, height: 11 }, true)).toBe(0.76);
    expect(fitPageZoom({ width: 300, height: 5000 }, { width: 8.5, height: 11 }, false)).toBe(0.5);
  });

  it("a tiny area still gives a valid zoom", () => {
    expect(fitWidthZoom({ width: 0, height: 0 }, 8.5, false)).toBe(0.5);
  });
});

describe("zoom input", () => {
  it.each([
    [1, -100, 2],
    [1, 10, 0.9],
    [0.5, 500, 0.5],
  ])("wheel from %s by %s → %s", (zoom, delta, expected) => {
    expect(wheelZoom(zoom, delta)).toBe(expected);
  });

  it.each([
    ["250", 2],
    ["75.5%", 0.76],
    ["", null],
    [".", null],
  ])("percent text %j → %s", (text, zoom) => {
    expect(zoomFromPercentText(text)).toBe(zoom);
  });

  it("keeps only digits and dots while typing", () => {
    expect(percentFieldText("abc")).toBe("");
    expect(percentFieldText("1a2.5%")).toBe("12.5");
  });

  it.each([
    [{ key: "=", ctrlKey: true, metaKey: false, altKey: false }, "in"],
    [{ key: "_", ctrlKey: false, metaKey: true, altKey: false }, "out"],
    [{ key: "0", ctrlKey: true, metaKey: false, altKey: false }, "reset"],
    [{ key: "=", ctrlKey: true, metaKey: false, altKey: true }, null],
    [{ key: "+", ctrlKey: false, metaKey: false, altKey: false }, null],
  ])("key %j → %s", (event, step) => {
    expect(zoomKeyFor(event)).toBe(step);
  });
});

const letter: RulerGeometry = {
  pageWidth: 8.5,
  paperHeight: 11,
  margins: { top: 1, bottom: 1, left: 1, right: 1 },
  indents: { left: 0.5, right: 0, first: 0 },
};

describe("ruler drags", () => {
  it.each([
    ["leftMargin", 0.1, 0.25],
    ["leftMargin", 7, 6.5],
    ["rightMargin", 8.4, 0.25],
    ["leftIndent", 0.5, 0],
    ["leftIndent", 1.75, 0.75],
    ["firstIndent", 0, -0.5],
    ["firstIndent", 1.25, -0.25],
    ["rightIndent", 9, 0],
    ["topMargin", 0, 0.25],
    ["bottomMargin", 1, 9],
  ] as const)("%s to %s inches → %s", (marker, position, value) => {
    expect(markerValue(marker, position, letter)).toBe(value);
  });

  it("snaps the pointer to a sixteenth of an inch, whatever the zoom", () => {
    // A 816-pixel ruler drawn at 150 % is 1224 pixels wide on screen.
    expect(rulerInches(100 + 1.05 * 144, 100, 1224, 8.5)).toBe(1.0625);
  });

  it("draws ticks every eighth with numbers at whole inches", () => {
    const ticks = rulerTicks(2);
    expect(ticks).toHaveLength(17);
    expect(ticks.filter((tick) => tick.label).map((tick) => tick.label)).toEqual(["0", "1", "2"]);
    expect(ticks.slice(0, 5).map((tick) => tick.length)).toEqual([14, 4, 6, 4, 9]);
  });

  it("marks page boundaries more than 0.05 inch above the paper's end", () => {
    expect(pageLines(11, 33)).toEqual([11, 22]);
    expect(pageLines(11, 22.04)).toEqual([11]);
    expect(pageLines(11, 11)).toEqual([]);
  });

  it.each([
    ["the first screen of a long paper", 330, { top: 0, bottom: 8 }, 16, 1, 16],
    ["the middle of it", 330, { top: 160, bottom: 168 }, 25, 152, 176],
    ["its end, past the paper", 330, { top: 320, bottom: 336 }, 19, 312, 330],
    ["one short page", 11, { top: 0, bottom: 8 }, 11, 1, 11],
  ])("numbers the vertical ruler only near the view: %s", (_, paper, shown, count, first, last) => {
    const inches = verticalLabelInches(paper, shown);
    expect([inches.length, inches[0], inches.at(-1)]).toEqual([count, first, last]);
  });
});

describe("page settings", () => {
  it("landscape swaps the sides", () => {
    expect(pageInches({ ...DEFAULT_PAGE_SETTINGS, size: "a4", orientation: "landscape" })).toEqual({ width: 11.69, height: 8.27 });
  });

  it("presets set all margins; custom keeps them; a changed margin makes the preset custom", () => {
    const narrow = withMarginPreset(DEFAULT_PAGE_SETTINGS, "narrow");
    expect(narrow.margins).toEqual({ top: 0.5, bottom: 0.5, left: 0.5, right: 0.5 });
    expect(withMarginPreset(narrow, "custom").margins).toEqual(narrow.margins);
    const changed = withMargin(narrow, "left", 1.2);
    expect(changed).toMatchObject({ marginPreset: "custom", margins: { left: 1.2, top: 0.5 } });
  });
});
