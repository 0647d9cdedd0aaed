import { describe, expect, it } from "vitest";
import { cleanDescription, mergeLintConfig, parseStoredConfig, ruleList } from "../../../ui/editor/proofing/lint-config";

describe("the configuration merge at the checker's creation", () => {
  const current = { AnA: null, SpellCheck: null, RepeatedWords: true };

  it.each([
    ["nothing stored: the checker's own spell check is off", null, { AnA: null, SpellCheck: false, RepeatedWords: true }],
    ["the stored configuration wins, spell check included", { SpellCheck: true, RepeatedWords: false }, { AnA: null, SpellCheck: true, RepeatedWords: false }],
    ["a stored rule the checker no longer has is passed on", { Gone: false }, { AnA: null, SpellCheck: false, RepeatedWords: true, Gone: false }],
  ])("%s", (_name, stored, merged) => {
    expect(mergeLintConfig(current, stored)).toEqual(merged);
  });

  it.each([
    ["missing", null, null],
    ["not JSON", "{oops", null],
    ["an array", "[true]", null],
    ["a string", '"SpellCheck"', null],
    ["an object: values other than true, false and null are dropped", '{"A":true,"B":"yes","C":null,"D":false,"E":1}', { A: true, C: null, D: false }],
  ])("reads a stored value that is %s", (_name, raw, config) => {
    expect(parseStoredConfig(raw)).toEqual(config);
  });
});

describe("the rule list", () => {
  it("sorts the rules, shows the default (null) as on and cleans the descriptions", () => {
    const rules = ruleList(
      { spaces: null, AnA: false, SpellCheck: true, Zed: null },
      { AnA: "## Articles\n\nUse `a` or *an*  __correctly__.", SpellCheck: "Looks for  misspelled words." },
    );
    expect(rules).toEqual([
      { name: "AnA", enabled: false, description: "Articles Use a or an correctly." },
      { name: "spaces", enabled: true, description: "" },
      { name: "SpellCheck", enabled: true, description: "Looks for misspelled words." },
      { name: "Zed", enabled: true, description: "" },
    ]);
  });

  it("cleans Markdown marks and white space", () => {
    expect(cleanDescription("  # Head\n\t**bold** _it_ `code`  ")).toBe("Head bold it code");
  });
});
