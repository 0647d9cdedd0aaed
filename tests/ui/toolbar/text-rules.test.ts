import { describe, expect, it } from "vitest";
import { changeCase, sortLines } from "../../../ui/editor/toolbar/text-tools";
import { colorInputValue, exportFontName, fontEntryFor, grownSize, shrunkSize } from "../../../ui/editor/toolbar/fonts";
import { formatFieldValue, parseFieldValue } from "../../../ui/editor/toolbar/number-field";

describe("grow and shrink font", () => {
  it.each([
    [12, "grow", "14pt"],
    [48, "grow", "50pt"],
    [95, "grow", "96pt"],
    [96, "grow", "96pt"],
    [11.5, "grow", "12pt"],
    [9, "shrink", "8pt"],
    [8, "shrink", "8pt"],
    [60, "shrink", "48pt"],
    [null, "grow", "14pt"],
    [null, "shrink", "10pt"],
  ] as const)("%s %s → %s", (size, way, expected) => {
    expect(way === "grow" ? grownSize(size) : shrunkSize(size)).toBe(expected);
  });
});

describe("change case", () => {
  it.each([
    ["HELLO world. how ARE you", "sentence", "Hello world. How are you"],
    ["  wait! what? yes", "sentence", "  Wait! What? Yes"],
    ["mIxEd cASE", "title", "Mixed Case"],
    ["Some Text", "upper", "SOME TEXT"],
    ["Some Text", "lower", "some text"],
  ] as const)("%j as %s", (text, kind, expected) => {
    expect(changeCase(text, kind)).toBe(expected);
  });
});

describe("sort lines", () => {
  it.each([
    ["pear\nApple\nbanana", "Apple\nbanana\npear"],
    ["pear\nApple\nbanana\n", "Apple\nbanana\npear\n"],
    ["éclair\nzebra\nEagle", "Eagle\néclair\nzebra"],
  ])("%j", (text, expected) => {
    expect(sortLines(text)).toBe(expected);
  });
});

describe("number fields", () => {
  const before = { min: 0, max: 72 };
  it.each([
    ["500", 72],
    ["-3", 0],
    ["12.5", 12.5],
    [" 7 ", 7],
    [".5", 0.5],
    ["abc", null],
    ["", null],
    ["1e3", null],
  ])("%j → %s", (text, expected) => {
    expect(parseFieldValue(text, before)).toBe(expected);
  });

  it.each([
    [1.25, 0.1, 2, "1.25"],
    [1.5, 0.1, 2, "1.5"],
    [1.25, 0.1, 1, "1.3"],
    [12.4, 1, 2, "12"],
  ])("shows %s (step %s, %s decimals) as %s", (value, step, decimals, shown) => {
    expect(formatFieldValue(value, step, decimals)).toBe(shown);
  });
});

describe("font list lookup", () => {
  it.each([
    ['"Times New Roman", serif', "Times", "Times New Roman"],
    ["'Courier New'", "Courier", "Courier New"],
    ["arial", "Arial", "Arial"],
    ["Avenir Next, sans-serif", "Avenir", "Avenir"],
  ])("%s → %s", (value, label, exportName) => {
    expect(fontEntryFor(value)?.label).toBe(label);
    expect(exportFontName(value)).toBe(exportName);
  });

  it("a family outside the list has no entry and exports its first family", () => {
    expect(fontEntryFor('"Comic Neue", cursive')).toBeNull();
    expect(exportFontName('"Comic Neue", cursive')).toBe("Comic Neue");
    expect(exportFontName("")).toBeNull();
  });
});

describe("colour input value", () => {
  it.each([
    ["#AABBCC", "#aabbcc"],
    ["#abc", "#aabbcc"],
    ["red", "#1c1713"],
    [null, "#1c1713"],
  ])("%s → %s", (value, shown) => {
    expect(colorInputValue(value, "#1c1713")).toBe(shown);
  });
});
