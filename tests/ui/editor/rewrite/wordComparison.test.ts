import { describe, expect, it } from "vitest";

import { compareWords } from "../../../../ui/editor/rewrite/wordComparison";

const shown = (original: string, rewrite: string) =>
  compareWords(original, rewrite)
    .map(({ kind, text }) => (kind === "same" ? text : kind === "removed" ? `[-${text}]` : `[+${text}]`))
    .join("");

describe("the word comparison", () => {
  it.each([
    ["identical", "It is fine.", " It is fine. ", "It is fine."],
    ["a replaced word, removal first", "It are fine.", "It is fine.", "It [-are][+is] fine."],
    ["an added word", "It is fine.", "It is very fine.", "It is [+very][+ ]fine."],
    ["leftovers at the end", "Stop here now.", "Stop here.", "Stop [-here][- ][-now.][+here.]"],
    ["everything new", "", "New text", "[+New][+ ][+text]"],
  ])("%s", (_name, original, rewrite, expected) => {
    expect(shown(original, rewrite)).toBe(expected);
  });

  it("keeps tokens of one kind as separate spans", () => {
    expect(compareWords("a b", "c d").map((token) => token.kind)).toEqual([
      "removed",
      "added",
      "same",
      "removed",
      "added",
    ]);
  });

  it("stays bounded on a whole long document", () => {
    const long = "word ".repeat(3000);
    const tokens = compareWords(long, `${long} more`);
    expect(tokens.filter((token) => token.kind === "added").map((token) => token.text).join("")).toContain("more");
  });
});
