import { describe, expect, it } from "vitest";

import { improveRange } from "../../../../ui/editor/rewrite/improveRange";

const THREE = "First one. Second one! Third one?";

describe("the text to improve", () => {
  it.each([
    ["the sentence around the caret", THREE, 14, 14, "Second one!"],
    ["right after a full stop: the next sentence", THREE, 10, 10, "Second one!"],
    ["a caret at the start", THREE, 0, 0, "First one."],
    ["after the last full stop: the whole text", "One. Two.", 9, 9, "One. Two."],
    ["a white-space selection is a caret at its start", THREE, 10, 11, "Second one!"],
    ["a selection, trimmed", THREE, 4, 15, "t one. Seco"],
    ["block breaks do not end sentences", "A line\nwith more text.", 2, 2, "A line\nwith more text."],
    ["a caret beyond the text is clamped", "Only.", 99, 99, "Only."],
  ])("%s", (_name, text, from, to, expected) => {
    expect(improveRange(text, from, to)?.text).toBe(expected);
  });

  it("gives the range an accepted rewrite replaces", () => {
    expect(improveRange(THREE, 14, 14)).toEqual({ from: 11, to: 22, text: "Second one!" });
    expect(improveRange("One. Two.", 9, 9)).toEqual({ from: 0, to: 9, text: "One. Two." });
    expect(improveRange(THREE, 4, 15)).toEqual({ from: 4, to: 15, text: "t one. Seco" });
  });

  it("has nothing to send for an empty document", () => {
    expect(improveRange(" \n ", 1, 1)).toBeNull();
  });
});
