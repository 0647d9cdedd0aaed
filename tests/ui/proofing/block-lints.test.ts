import { describe, expect, it } from "vitest";
import { BlockLints, type FreeableLint } from "../../../ui/editor/proofing/block-lints";

/** A lint of the word "teh" wherever it stands, recording whether it was freed. */
class FakeLint implements FreeableLint {
  freed = false;
  constructor(private readonly start: number) {}
  span() {
    return { start: this.start, end: this.start + 3 };
  }
  lint_kind() {
    return "Spelling";
  }
  message() {
    return "Did you mean “the”?";
  }
  get_problem_text() {
    return "teh";
  }
  suggestions() {
    return [{ kind: () => 0, get_replacement_text: () => "the" }];
  }
  free() {
    if (this.freed) throw new Error("freed twice");
    this.freed = true;
  }
}

function recordingChecker() {
  const linted: string[] = [];
  const made: FakeLint[] = [];
  const blocks = new BlockLints<FakeLint>(async (text) => {
    linted.push(text);
    const lints = [...text.matchAll(/teh/g)].map((match) => new FakeLint(match.index!));
    made.push(...lints);
    return lints;
  });
  return { blocks, linted, made };
}

describe("checking block by block", () => {
  it("gives offsets into the whole text and lints only blocks it has not seen", async () => {
    const { blocks, linted } = recordingChecker();
    const first = await blocks.check("teh start\n\nmiddle teh\nend");
    expect(first.issues.map((issue) => [issue.start, issue.end, issue.id])).toEqual([
      [0, 3, "0:3:Spelling:teh"],
      [18, 21, "18:21:Spelling:teh"],
    ]);
    expect(linted).toEqual(["teh start", "middle teh", "end"]);

    linted.length = 0;
    const second = await blocks.check("teh start\nnew teh line\n\nmiddle teh\nend");
    expect(linted).toEqual(["new teh line"]);
    expect(second.issues.map((issue) => issue.start)).toEqual([0, 14, 31]);
    expect(second.found.get("31:34:Spelling:teh")?.source).toBe("middle teh");
  });

  it("frees the lints of blocks that are gone, and a repeated block's lints once", async () => {
    const { blocks, made } = recordingChecker();
    await blocks.check("teh a\nteh a\nteh b");
    expect(made).toHaveLength(2);
    await blocks.check("teh a");
    expect(made.map((lint) => lint.freed)).toEqual([false, true]);
  });

  it("after forget, the last check's lints stay usable until the next check lints everything again", async () => {
    const { blocks, linted, made } = recordingChecker();
    await blocks.check("teh a\nteh b");
    blocks.forget();
    expect(made.some((lint) => lint.freed)).toBe(false);
    linted.length = 0;
    await blocks.check("teh a\nteh b");
    expect(linted).toEqual(["teh a", "teh b"]);
    expect(made.map((lint) => lint.freed)).toEqual([true, true, false, false]);
  });

  it("a failing check frees what it linted and keeps the blocks it had", async () => {
    let fail = false;
    const made: FakeLint[] = [];
    const blocks = new BlockLints<FakeLint>(async (text) => {
      if (fail && text === "boom") throw new Error("checker stopped");
      const lint = new FakeLint(0);
      made.push(lint);
      return [lint];
    });
    await blocks.check("teh a");
    fail = true;
    await expect(blocks.check("teh a\nteh new\nboom")).rejects.toThrow("checker stopped");
    expect(made.map((lint) => lint.freed)).toEqual([false, true]);
    const again = await blocks.check("teh a");
    expect(again.issues).toHaveLength(1);
    expect(made).toHaveLength(2);
  });
});
