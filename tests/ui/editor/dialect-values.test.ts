import { describe, expect, it } from "vitest";
import { readDecimal, readGeneralValue, readInteger, readStyleDeclarations } from "../../../ui/editor/dialect-values";
import { isAllowedLinkHref, isOpenableHref } from "../../../ui/editor/link-rules";

describe("number parsing", () => {
  it.each([
    ["12", 12],
    ["-0.5", -0.5],
    ["+3", 3],
    [".75", 0.75],
    ["  2.5in", 2.5],
    ["12pt", 12],
    ["1e1", 10],
    ["1e400", null],
    ["abc", null],
    ["", null],
    [null, null],
  ])("decimal parse of %j is %j", (text, value) => {
    expect(readDecimal(text)).toBe(value);
  });

  it.each([
    ["1.5", 1.5],
    ["-2", -2],
    [".5", 0.5],
    ["true", true],
    ["false", false],
    ["200px", "200px"],
    ["1.", "1."],
    ["1e3", "1e3"],
    [null, null],
  ])("the general rule reads %j as %j", (text, value) => {
    expect(readGeneralValue(text)).toBe(value);
  });

  it.each([
    ["3", 3],
    ["4.9", 4],
    ["-2x", -2],
    ["x", null],
    ["99999999999999999999", null],
  ])("integer parse of %j is %j", (text, value) => {
    expect(readInteger(text)).toBe(value);
  });
});

describe("style attribute reading", () => {
  it("lower-cases names, trims values, drops !important and lets the last declaration win", () => {
    const declarations = readStyleDeclarations(" COLOR : Red ; font-size:12pt !important; color: blue;;font-weight:");
    expect([...declarations]).toEqual([
      ["color", "blue"],
      ["font-size", "12pt"],
    ]);
  });

  it("does not split inside quotes or parentheses", () => {
    const declarations = readStyleDeclarations(`font-family: "a;b", 'c;d'; background: url(data:x;base64,AA); width: 3px`);
    expect(declarations.get("font-family")).toBe(`"a;b", 'c;d'`);
    expect(declarations.get("background")).toBe("url(data:x;base64,AA)");
    expect(declarations.get("width")).toBe("3px");
  });
});

describe("link addresses", () => {
  it.each([
    ["https://example.com", true, true],
    ["http://example.com", true, true],
    ["HTTPS://EXAMPLE.COM", true, true],
    ["MailTo:a@example.com", true, true],
    ["mailto:a@example.com", true, true],
    ["ftp://example.com", true, false],
    ["tel:+1555", true, false],
    ["docs/page.html", true, false],
    ["#top", true, false],
    ["javascript:alert(1)", false, false],
    [" JaVaScRiPt:alert(1)", false, false],
    ["java\nscript:alert(1)", false, false],
    ["data:text/html,x", false, false],
    ["vbscript:x", false, false],
  ])("%j: kept %s, opened %s", (href, kept, opened) => {
    expect(isAllowedLinkHref(href)).toBe(kept);
    expect(isOpenableHref(href)).toBe(opened);
  });
});
