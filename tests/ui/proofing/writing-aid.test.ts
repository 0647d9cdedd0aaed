// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import type { Checker } from "../../../ui/editor/proofing/checker";
import type { Issue } from "../../../ui/editor/proofing/issues";
import { CHECK_FAILED, CHECK_PAUSE_MS, WritingAidController } from "../../../ui/editor/proofing/writing-aid";

/** "He go to school." with its one issue, as the checker reports it. */
const GO: Issue = {
  id: "3:5:Agreement:go",
  kind: "Agreement",
  message: "Verb agreement.",
  start: 3,
  end: 5,
  problem: "go",
  suggestions: [
    { kind: "replace", text: "goes" },
    { kind: "insert", text: "es" },
    { kind: "remove", text: "" },
  ],
  hash: "42",
};

function fakeChecker(lintIssues: (text: string) => Promise<Issue[]>) {
  return {
    lintIssues: vi.fn(lintIssues),
    ignoreIssue: vi.fn(async () => undefined),
    exportIgnoredLints: vi.fn(async () => "[42]"),
  } as unknown as Checker & Record<"lintIssues" | "ignoreIssue" | "exportIgnoredLints", ReturnType<typeof vi.fn>>;
}

let editor: PrynEditor;
let aid: WritingAidController;
let checker: ReturnType<typeof fakeChecker>;

function setUp(content: string, lint: (text: string) => Promise<Issue[]> = async () => [GO]) {
  const host = document.createElement("div");
  document.body.appendChild(host);
  editor = createEditor(host, { content, onUpdate: () => aid.scheduleLint() });
  checker = fakeChecker(lint);
  aid = new WritingAidController(() => editor.view, async () => checker);
}

const underlines = () =>
  [...editor.view.dom.querySelectorAll(".zorel-lint")].map((el) => [el.textContent, el.className, (el as HTMLElement).dataset.lintId, (el as HTMLElement).dataset.lintKind]);
const text = () => editor.view.state.doc.textContent;

// jsdom lays nothing out; scrolling the selection into view needs rectangles.
beforeAll(() => {
  const none = () => [] as unknown as DOMRectList;
  Element.prototype.getClientRects = none;
  Range.prototype.getClientRects = none;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});
beforeEach(() => localStorage.clear());
afterEach(() => {
  aid.dispose();
  editor.destroy();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("running a check", () => {
  it("publishes the issues and underlines them with their tone and id", async () => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    expect(aid.current.issues).toEqual([GO]);
    expect(aid.current.busy).toBe(false);
    expect(checker.lintIssues).toHaveBeenCalledWith("He go to school.");
    expect(underlines()).toEqual([["go", "zorel-lint zorel-lint-grammar", GO.id, "Agreement"]]);
  });

  it("never asks the checker about an empty or blank document", async () => {
    setUp("<p>   </p><p></p>");
    await aid.runLint();
    expect(checker.lintIssues).not.toHaveBeenCalled();
    expect(aid.current.issues).toEqual([]);
  });

  it("keeps the issues and underlines of the last check when a check fails, and says so on the console", async () => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    checker.lintIssues.mockRejectedValueOnce(new Error("worker gone"));
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await aid.runLint();
    expect(log).toHaveBeenCalledWith(CHECK_FAILED, expect.any(Error));
    expect(aid.current).toMatchObject({ issues: [GO], busy: false });
    expect(underlines()).toHaveLength(1);
  });

  it("leaves out issues that come out empty", async () => {
    setUp("<p>He go to school.</p>", async () => [GO, { ...GO, id: "e", start: 4, end: 4 }, { ...GO, id: "r", start: 6, end: 5 }]);
    await aid.runLint();
    expect(underlines().map(([, , id]) => id)).toEqual([GO.id]);
  });

  it("moves the underlines with edits made before the next check", async () => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    editor.view.dispatch(editor.view.state.tr.insertText("So ", 1));
    expect(text()).toBe("So He go to school.");
    expect(underlines().map(([words]) => words)).toEqual(["go"]);
  });

  it("runs once typing pauses: each change restarts the wait", async () => {
    vi.useFakeTimers();
    setUp("<p>He go to school.</p>");
    aid.scheduleLint();
    vi.advanceTimersByTime(CHECK_PAUSE_MS - 100);
    editor.view.dispatch(editor.view.state.tr.insertText("x", 1));
    vi.advanceTimersByTime(CHECK_PAUSE_MS - 100);
    expect(checker.lintIssues).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(100);
    expect(checker.lintIssues).toHaveBeenCalledTimes(1);
  });
});

describe("acting on an issue", () => {
  it.each([
    ["replaces the words", 0, "He goes to school."],
    ["inserts after the words, leaving them", 1, "He goes to school."],
    ["removes the words", 2, "He  to school."],
    ["does nothing for a suggestion that is not there", 5, "He go to school."],
  ])("%s", async (_name, index, after) => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    aid.setPop({ issue: GO, x: 0, y: 0 });
    aid.applySuggestion(GO, index);
    expect(text()).toBe(after);
  });

  it("closes the popover after applying, and the fix can be undone as one step", async () => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    aid.setPop({ issue: GO, x: 0, y: 0 });
    aid.applySuggestion(GO, 0);
    expect(aid.current.pop).toBeNull();
    editor.run("undo");
    expect(text()).toBe("He go to school.");
  });

  it("selects the issue's words", async () => {
    setUp("<p>He go to school.</p>");
    aid.selectIssue(GO);
    const { from, to } = editor.view.state.selection;
    expect(editor.view.state.doc.textBetween(from, to)).toBe("go");
  });

  it("ignores an issue: hidden at once, the checker told, its list stored", async () => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    await aid.onIgnore(GO);
    expect(aid.current.issues).toEqual([]);
    expect(underlines()).toEqual([]);
    expect(checker.ignoreIssue).toHaveBeenCalledWith(GO.id);
    expect(localStorage.getItem("zorel.harper.ignored")).toBe("[42]");
  });
});

describe("switching the aid", () => {
  it("off clears the issues, the underlines and the popover, cancels a pending check and is stored", async () => {
    setUp("<p>He go to school.</p>");
    await aid.runLint();
    aid.setPop({ issue: GO, x: 0, y: 0 });
    vi.useFakeTimers();
    aid.scheduleLint();
    aid.toggleGrammarAid();
    vi.advanceTimersByTime(CHECK_PAUSE_MS * 2);
    expect(checker.lintIssues).toHaveBeenCalledTimes(1);
    expect(aid.current).toMatchObject({ grammarAid: false, issues: [], pop: null });
    expect(underlines()).toEqual([]);
    expect(localStorage.getItem("zorel.grammarAid")).toBe("0");
  });

  it("off makes Check document open the panel with an empty list and no check", async () => {
    localStorage.setItem("zorel.grammarAid", "0");
    setUp("<p>He go to school.</p>");
    aid.checkDocument();
    await Promise.resolve();
    expect(aid.current).toMatchObject({ reviewOpen: true, reviewTab: "issues", issues: [] });
    expect(checker.lintIssues).not.toHaveBeenCalled();
  });

  it("drops a result that arrives after the aid was switched off", async () => {
    let answer: (issues: Issue[]) => void = () => undefined;
    setUp("<p>He go to school.</p>", () => new Promise((resolve) => (answer = resolve)));
    const running = aid.runLint();
    expect(aid.current.busy).toBe(true);
    await vi.waitFor(() => expect(checker.lintIssues).toHaveBeenCalled());
    aid.toggleGrammarAid();
    answer([GO]);
    await running;
    expect(aid.current.issues).toEqual([]);
    expect(underlines()).toEqual([]);
  });
});
