import { describe, expect, it } from "vitest";
import { countsLabel, countText, leaveQuestion, plainTextParagraphs, windowTitle } from "../../../ui/shell/documentRules";
import { placeFloatingMenu } from "../../../ui/common/floatingPlacement";
import { clampZoom } from "../../../ui/common/zoom";

describe("window title", () => {
  it.each([
    [null, "Untitled - Pryn Write"],
    ["   ", "Untitled - Pryn Write"],
    ["Untitled", "Untitled - Pryn Write"],
    ["  Letter.docx ", "Letter.docx - Pryn Write"],
  ])("%j gives %s", (name, title) => expect(windowTitle(name)).toBe(title));
});

describe("unsaved-changes question", () => {
  it.each([
    ["C:\\docs\\Offer.docx", "Offer.docx"],
    ["/home/ann/Letters/Reply.txt", "Reply.txt"],
    [" Plain.docx ", "Plain.docx"],
    ["folder/", "Untitled"],
    [null, "Untitled"],
    ["  ", "Untitled"],
  ])("names %j as %s", (name, shown) => expect(leaveQuestion(name)).toBe(`Do you want to save changes to ${shown}?`));
});

describe("counts", () => {
  it.each([
    ["", { words: 0, chars: 0, charsNoSpaces: 0 }, "0 words · 0 characters"],
    ["Hello", { words: 1, chars: 5, charsNoSpaces: 5 }, "1 word · 5 characters"],
    ["a\n\nb", { words: 2, chars: 4, charsNoSpaces: 2 }, "2 words · 4 characters"],
    ["one\u00a0two", { words: 2, chars: 7, charsNoSpaces: 6 }, "2 words · 7 characters"],
    ["  \n\n ", { words: 0, chars: 5, charsNoSpaces: 0 }, "0 words · 5 characters"],
  ])("%j", (text, counts, label) => {
    expect(countText(text)).toEqual(counts);
    expect(countsLabel(countText(text))).toBe(label);
  });
});

describe("plain-text paste", () => {
  it("makes one paragraph per line, empty lines kept, Windows line ends trimmed", () => {
    expect(plainTextParagraphs("first\n\nthird")).toEqual(["first", "", "third"]);
    expect(plainTextParagraphs("a\r\nb\r\n")).toEqual(["a", "b", ""]);
  });
});

describe("zoom clamp", () => {
  it.each([
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    [0.1, 0.5],
    [7, 2],
    [1.234, 1.23],
    [1.1 + 0.1, 1.2],
  ])("%d → %d", (input, output) => expect(clampZoom(input)).toBe(output));
});

describe("floating menu placement", () => {
  const viewport = { width: 1000, height: 800 };
  const panel = { width: 200, height: 150 };
  const anchorAt = (top: number, left: number) => ({ top, bottom: top + 28, left, right: left + 80 });

  it.each([
    { name: "below, start-aligned", anchor: anchorAt(100, 300), align: "start", at: { top: 132, left: 300 } },
    { name: "below, end-aligned", anchor: anchorAt(100, 300), align: "end", at: { top: 132, left: 180 } },
    { name: "above when the bottom has less room", anchor: anchorAt(700, 300), align: "start", at: { top: 546, left: 300 } },
    { name: "kept off the right edge", anchor: anchorAt(100, 900), align: "start", at: { top: 132, left: 792 } },
    { name: "kept off the left edge", anchor: anchorAt(100, 20), align: "end", at: { top: 132, left: 8 } },
  ] as const)("$name", ({ anchor, align, at }) => {
    expect(placeFloatingMenu(anchor, panel, viewport, align)).toEqual(at);
  });

  it("stays below but is pushed up when below has at least as much room and the panel is too tall", () => {
    const tall = { width: 200, height: 500 };
    // Room below 800-8-(428+4)=360, room above 400-4-8=388: above wins, clamped to the margin.
    expect(placeFloatingMenu(anchorAt(400, 300), tall, viewport, "start").top).toBe(8);
    // Room below 800-8-(378+4)=410, room above 350-4-8=338: below, moved up to fit.
    expect(placeFloatingMenu(anchorAt(350, 300), tall, viewport, "start").top).toBe(292);
  });

  it("never goes above the margin even when the panel is taller than the window", () => {
    const huge = { width: 200, height: 2000 };
    expect(placeFloatingMenu(anchorAt(100, 300), huge, viewport, "start").top).toBe(8);
  });
});
