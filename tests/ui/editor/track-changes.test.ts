// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import type { Node as ProseNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import { undo } from "prosemirror-history";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import { collectChanges, isTracking } from "../../../ui/editor/track-changes";

let editor: PrynEditor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(content: string, tracking = true): PrynEditor {
  const host = document.createElement("div");
  document.body.appendChild(host);
  editor = createEditor(host, { content });
  editor.run("setTrackChanges", tracking);
  return editor;
}

function select(e: PrynEditor, from: number, to = from) {
  e.view.dispatch(e.view.state.tr.setSelection(TextSelection.create(e.view.state.doc, from, to)));
}

function typeText(e: PrynEditor, text: string) {
  for (const char of text) {
    const { from, to } = e.view.state.selection;
    const handled = e.view.someProp("handleTextInput", (f) => f(e.view, from, to, char, () => e.view.state.tr.insertText(char, from, to)));
    if (!handled) e.view.dispatch(e.view.state.tr.insertText(char, from, to));
  }
}

function press(e: PrynEditor, key: string) {
  e.view.someProp("handleKeyDown", (f) => f(e.view, new KeyboardEvent("keydown", { key })));
}

// Paragraphs joined by "|"; inserted text as [+…], deleted as [-…], a line break as ⏎.
function shown(doc: ProseNode): string {
  const paragraphs: string[] = [];
  doc.descendants((block) => {
    if (!block.isTextblock) return true;
    const runs: { sign: string; text: string }[] = [];
    block.forEach((node) => {
      const text = node.isText ? node.text! : node.type.name === "hardBreak" ? "⏎" : "?";
      const kind = node.marks.find((mark) => mark.type.name === "insertion" || mark.type.name === "deletion")?.type.name;
      const sign = kind === "insertion" ? "+" : kind === "deletion" ? "-" : "";
      const last = runs[runs.length - 1];
      if (last && last.sign === sign) last.text += text;
      else runs.push({ sign, text });
    });
    paragraphs.push(runs.map((run) => (run.sign ? `[${run.sign}${run.text}]` : run.text)).join(""));
    return false;
  });
  return paragraphs.join("|");
}

type Step = { type: string } | { key: string };

interface TrackingCase {
  name: string;
  html: string;
  selection: [number, number?];
  steps: Step[];
  result: string;
}

describe("tracked editing", () => {
  const cases: TrackingCase[] = [
    { name: "typing between two characters", html: "<p>ab</p>", selection: [2], steps: [{ type: "X" }], result: "a[+X]b" },
    { name: "typing over a selected word", html: "<p>one two</p>", selection: [5, 8], steps: [{ type: "XY" }], result: "one [-two][+XY]" },
    { name: "typing inside deleted text", html: "<p><del>abcd</del></p>", selection: [3], steps: [{ type: "X" }], result: "[-ab][+X][-cd]" },
    { name: "Backspace over own insertion", html: "<p>a<ins>XY</ins>b</p>", selection: [4], steps: [{ key: "Backspace" }], result: "a[+X]b" },
    { name: "Backspace over original text, twice", html: "<p>abc</p>", selection: [3], steps: [{ key: "Backspace" }, { key: "Backspace" }], result: "[-ab]c" },
    { name: "Backspace at a paragraph's start", html: "<p>a</p><p>b</p>", selection: [4], steps: [{ key: "Backspace" }], result: "a|b" },
    { name: "Backspace at position 1", html: "<p>ab</p>", selection: [1], steps: [{ key: "Backspace" }], result: "ab" },
    { name: "Delete forward", html: "<p>abc</p>", selection: [1], steps: [{ key: "Delete" }, { key: "Delete" }], result: "[-ab]c" },
    { name: "Delete at the end", html: "<p>ab</p>", selection: [3], steps: [{ key: "Delete" }], result: "ab" },
    { name: "a selection across own insertions", html: "<p>a<ins>XY</ins>bc</p>", selection: [1, 5], steps: [{ key: "Backspace" }], result: "[-ab]c" },
    { name: "non-text in the range", html: "<p>a<br>b</p>", selection: [1, 4], steps: [{ key: "Delete" }], result: "[-a]⏎[-b]" },
    { name: "Enter", html: "<p>ab</p>", selection: [2], steps: [{ key: "Enter" }], result: "a|b" },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const e = open(c.html);
      select(e, c.selection[0], c.selection[1] ?? c.selection[0]);
      for (const step of c.steps) {
        if ("type" in step) typeText(e, step.type);
        else press(e, step.key);
      }
      expect(shown(e.view.state.doc)).toBe(c.result);
    });
  }

  it("leaves edits unmarked while tracking is off", () => {
    const e = open("<p>abc</p>", false);
    select(e, 2);
    typeText(e, "X");
    select(e, 3, 4);
    press(e, "Backspace");
    expect(shown(e.view.state.doc)).toBe("aXc");
  });

  it("keeps the flag when new content is loaded, and tells the shell when it changes", () => {
    let notices = 0;
    const host = document.createElement("div");
    editor = createEditor(host, { content: "<p>a</p>", onSelectionChange: () => notices++ });
    expect(isTracking(editor.view.state)).toBe(false);
    editor.run("setTrackChanges", true);
    expect(notices).toBe(1);
    editor.setContent("<p>b</p>");
    expect(isTracking(editor.view.state)).toBe(true);
  });
});

describe("accept and reject all", () => {
  const mixed = "<p>the <del>old</del><ins>new</ins> text</p><p><ins>added</ins> and <del>gone</del></p>";

  it("accepts: insertions stay without marks, deletions go", () => {
    const e = open(mixed, false);
    expect(e.run("acceptAllChanges")).toBe(true);
    expect(shown(e.view.state.doc)).toBe("the new text|added and ");
    undo(e.view.state, e.view.dispatch);
    expect(shown(e.view.state.doc)).toBe("the [-old][+new] text|[+added] and [-gone]");
  });

  it("rejects: deletions stay without marks, insertions go", () => {
    const e = open(mixed, false);
    expect(e.run("rejectAllChanges")).toBe(true);
    expect(shown(e.view.state.doc)).toBe("the old text| and gone");
  });

  it("does not apply to a document without changes", () => {
    expect(open("<p>plain</p>").run("acceptAllChanges")).toBe(false);
  });

  it("collects adjacent ranges of one type as one change", () => {
    const e = open("<p><ins>a</ins><ins><strong>b</strong></ins><del>c</del>d<ins>e</ins></p>", false);
    expect(collectChanges(e.view.state.doc)).toEqual([
      { from: 1, to: 3, type: "ins", text: "ab" },
      { from: 3, to: 4, type: "del", text: "c" },
      { from: 5, to: 6, type: "ins", text: "e" },
    ]);
  });
});
