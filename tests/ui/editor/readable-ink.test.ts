import { describe, expect, it } from "vitest";
import { contrastRatio, parseColour, readableColour, type Rgb } from "../../../ui/editor/ink-contrast";
import { inkStyle } from "../../../ui/editor/plugins/readable-ink";
import { schema } from "../../../ui/editor/schema";

const DARK_PAPER: Rgb = [28, 30, 34];
const dark = { dark: true, paper: DARK_PAPER, ink: [243, 241, 238] as Rgb, colourOf: parseColour };
const light = { ...dark, dark: false, paper: [255, 255, 255] as Rgb, ink: [28, 23, 19] as Rgb };

describe("readable colours", () => {
  it.each([
    ["#000", [0, 0, 0]],
    ["#1F3864", [31, 56, 100]],
    ["#11223344", [17, 34, 51]],
    ["rgb(10, 20, 30)", [10, 20, 30]],
    ["rgba(10 20 30 / 50%)", [10, 20, 30]],
    ["black", null],
    ["#12345", null],
  ])("reads %s", (text, rgb) => expect(parseColour(text)).toEqual(rgb));

  it("keeps colours that already contrast and lifts dark ones to 4.5 with their hue", () => {
    expect(readableColour([255, 255, 0], DARK_PAPER)).toEqual([255, 255, 0]);
    for (const colour of [[0, 0, 0], [90, 0, 0], [31, 56, 100]] as Rgb[]) {
      const shown = readableColour(colour, DARK_PAPER);
      expect(contrastRatio(shown, DARK_PAPER)).toBeGreaterThanOrEqual(4.5);
      expect(contrastRatio(shown, DARK_PAPER)).toBeLessThan(5);
    }
    const red = readableColour([90, 0, 0], DARK_PAPER);
    expect(red[0]).toBeGreaterThan(red[1]);
  });

  it("darkens light text on a light highlight", () => {
    const shown = readableColour([243, 241, 238], [255, 255, 0]);
    expect(contrastRatio(shown, [255, 255, 0])).toBeGreaterThanOrEqual(4.5);
  });
});

describe("ink styles of text", () => {
  const text = (marks: Parameters<typeof schema.text>[1]) => schema.text("word", marks);
  const style = (attrs: Record<string, string | null>) => schema.marks.textStyle.create(attrs);

  it("draws dark text readable only on dark paper, and lines in the text's colour everywhere", () => {
    const black = text([style({ color: "#000000" })]);
    expect(inkStyle(black, light)).toBeNull();
    expect(inkStyle(black, dark)).toMatch(/^color: #[0-9a-f]{6}$/);
    expect(inkStyle(text([style({ color: "#ffcc00" })]), dark)).toBeNull();
    const underlined = text([schema.marks.underline.create(), schema.marks.strike.create()]);
    expect(inkStyle(underlined, light)).toBe("text-decoration-line: underline line-through; text-decoration-color: currentColor");
  });

  it("keeps a highlight and draws its text to contrast with it", () => {
    const highlighted = text([style({ backgroundColor: "#ffff00" })]);
    const [, shown] = /color: (#[0-9a-f]{6})/.exec(inkStyle(highlighted, dark) ?? "") ?? [];
    expect(contrastRatio(parseColour(shown)!, [255, 255, 0])).toBeGreaterThanOrEqual(4.5);
    expect(inkStyle(highlighted, light)).toBeNull();
  });

  it("draws text on a shaded table cell to contrast with the cell", () => {
    const plain = text([]);
    const [, shown] = /color: (#[0-9a-f]{6})/.exec(inkStyle(plain, dark, "#d9e2f3") ?? "") ?? [];
    expect(contrastRatio(parseColour(shown)!, [217, 226, 243])).toBeGreaterThanOrEqual(4.5);
    expect(inkStyle(plain, dark)).toBeNull();
    expect(inkStyle(plain, light, "#d9e2f3")).toBeNull();
  });
});
