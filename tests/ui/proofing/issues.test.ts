import { describe, expect, it } from "vitest";
import { issueFromLint, kindLabel, suggestionLabel, toneOf, type LintLike } from "../../../ui/editor/proofing/issues";

function lint(start: number, end: number, kind: string, problem: string, suggestions: Array<[number, string]> = []): LintLike {
  return {
    span: () => ({ start, end }),
    lint_kind: () => kind,
    message: () => `${kind} message`,
    get_problem_text: () => problem,
    suggestions: () => suggestions.map(([k, text]) => ({ kind: () => k, get_replacement_text: () => text })),
  };
}

describe("issues from lints", () => {
  it("keeps the span, kind, message and problem, with the id and the hash in decimal", () => {
    expect(issueFromLint(lint(3, 5, "Agreement", "go", [[0, "goes"]]), 18446744073709551615n)).toEqual({
      id: "3:5:Agreement:go",
      kind: "Agreement",
      message: "Agreement message",
      start: 3,
      end: 5,
      problem: "go",
      suggestions: [{ kind: "replace", text: "goes" }],
      hash: "18446744073709551615",
    });
  });

  it("falls back to start-end-kind when the checker gave no hash", () => {
    expect(issueFromLint(lint(0, 7, "Spelling", "teh cat"), null).hash).toBe("0-7-Spelling");
  });

  it("maps suggestion kinds: 1 removes (with no text), 2 inserts, anything else replaces", () => {
    const suggestions = issueFromLint(lint(0, 1, "Typo", "x", [[1, "ignored"], [2, ","], [0, "y"], [7, "z"]]), 1n).suggestions;
    expect(suggestions).toEqual([
      { kind: "remove", text: "" },
      { kind: "insert", text: "," },
      { kind: "replace", text: "y" },
      { kind: "replace", text: "z" },
    ]);
  });
});

describe("tones and labels", () => {
  it.each([
    ["Agreement", "grammar"],
    ["Capitalization", "grammar"],
    ["WordChoice", "usage"],
    ["Regionalism", "usage"],
    ["Repetition", "style"],
    ["Formatting", "style"],
    ["Spelling", "spelling"],
    ["Miscellaneous", "other"],
    ["SomethingNew", "other"],
  ])("%s is %s", (kind, tone) => {
    expect(toneOf(kind)).toBe(tone);
  });

  it.each([
    ["WordChoice", "Word choice"],
    ["WordOrder", "Word order"],
    ["BoundaryError", "Boundary"],
    ["Agreement", "Agreement"],
  ])("%s reads %s", (kind, label) => {
    expect(kindLabel(kind)).toBe(label);
  });

  it.each([
    [{ kind: "remove", text: "" }, "Remove", "Remove this"],
    [{ kind: "replace", text: "goes" }, "goes", "goes"],
    [{ kind: "replace", text: "" }, "Fix", "Apply fix"],
    [{ kind: "insert", text: "," }, ",", ","],
  ] as const)("suggestion %j reads %s in the panel and %s in the popover", (suggestion, panel, popover) => {
    expect(suggestionLabel(suggestion, "panel")).toBe(panel);
    expect(suggestionLabel(suggestion, "popover")).toBe(popover);
  });
});
