import { describe, expect, it } from "vitest";

import { cleanReply, guardRewrite, refusalMessage } from "../../../../ui/editor/rewrite/factGuard";

const verdictOf = (original: string, reply: string) => {
  const { accepted, reasons, addedNumbers, addedDates, addedProperNouns } = guardRewrite(original, reply);
  return { accepted, reasons, added: [...addedNumbers, ...addedDates, ...addedProperNouns] };
};

describe("the fact guard", () => {
  it.each([
    ["numbers written another way", "We sold 1000 units at 3.5 each.", "We sold 1,000 units at 3.50 each.", []],
    ["a whole number with a zero decimal", "It costs 3 dollars.", "It costs 3.0 dollars.", []],
    ["a moved decimal point", "It weighs 1.2 kg.", "It weighs 12 kg.", ["new-number"]],
    ["a numeric date", "Send it in good time, please.", "Send it by 3/14/2024, please.", ["new-number", "new-date"]],
    ["the same month date, spaced differently", "Due on March 5, 2024.", "It is due on march 5,  2024.", []],
    ["a date whose comma is read as a thousands mark", "Due on March 5, 2024.", "Due on March 5,2024.", ["new-number", "new-date"]],
    ["a month word used as a verb", "We might go.", "We may go.", ["new-date"]],
    ["a weekday word", "The cat rested in the light.", "The cat rested in the sun.", ["new-date"]],
    ["a name inside a sentence", "we met him there.", "We met Tom there.", ["new-proper-noun"]],
    ["a capitalised first word", "the plan worked well, in the end.", "Overall, the plan worked well in the end.", []],
    ["a name the original had in lower case", "ask bob about it.", "Ask Bob about it.", []],
    ["a sentence-opening name with an inner capital", "He came.", "DuVal came.", ["new-proper-noun"]],
    ["an apostrophe name opening a sentence", "She came.", "D'Arcy came.", ["new-proper-noun"]],
    ["capitals only", "the report is late.", "the NASA report is late.", ["new-proper-noun"]],
    ["the word I", "me and him went.", "He and I went.", []],
    ["empty after cleaning", "Fine words.", ' "" ', ["empty"]],
  ])("%s", (_name, original, reply, reasons) => {
    expect(verdictOf(original, reply).reasons).toEqual(reasons);
  });

  it("allows 30 % growth and refuses one character more", () => {
    const original = "a".repeat(100);
    expect(guardRewrite(original, "b".repeat(130)).accepted).toBe(true);
    expect(guardRewrite(original, "b".repeat(131)).reasons).toEqual(["too-long"]);
  });

  it("lists each added item once, in order; a weekday inside a sentence is also a name", () => {
    expect(verdictOf("Call me.", "Call Ann on Monday, 12 and 7 and 12, Ann.").added).toEqual([
      "12",
      "7",
      "monday",
      "Ann",
      "Monday",
    ]);
  });

  it.each([
    ["```text\nBetter words.\n```", "Better words."],
    ['"Better words."', "Better words."],
    ["'Better words.'", "Better words."],
    ["Output: Better words.", "Better words."],
    ['Rewritten passage:  "Better words."', "Better words."],
    ["Rewrite:", "Rewrite:"],
  ])("judges %j without its wrapper", (reply, cleaned) => {
    expect(cleanReply(reply)).toBe(cleaned);
  });

  it("explains a refusal", () => {
    expect(refusalMessage(guardRewrite("Fine.", ""))).toBe("The model did not return a rewrite.");
    expect(refusalMessage(guardRewrite("We met.", "We met Ann and Bo on 5/6 at 3 and 4, again and again and again."))).toBe(
      "The rewrite was rejected because the rewrite grew more than 30% longer; it added numbers (5, 6, 3, 4); " +
        "it added dates (5/6); it added names (Ann, Bo). It must stay factual to the original.",
    );
  });
});
