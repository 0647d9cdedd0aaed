// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { TextSelection, type Command } from "prosemirror-state";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import { findMatches, findStatus, replaceAllCommand, stepIndex } from "../../../ui/editor/find/find-matches";
import { changeCaseCommand, clearFormattingCommand, increaseIndent, sortLinesCommand } from "../../../ui/editor/toolbar/text-tools";
import { applyFormat, captureFormat } from "../../../ui/editor/painter/captured-format";
import { FormatPainter, type PainterHost } from "../../../ui/editor/painter/painter";

let editor: PrynEditor | null = null;

function open(html: string): PrynEditor {
  editor = createEditor(document.body.appendChild(document.createElement("div")), { content: html });
  return editor;
}

function select(target: PrynEditor, from: number, to: number): void {
  const { state } = target.view;
  target.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, from, to)));
}

/** The document position of the first occurrence of the text. */
function positionOf(target: PrynEditor, text: string): number {
  let found = -1;
  target.view.state.doc.descendants((node, pos) => {
    if (found < 0 && node.isText && node.text!.includes(text)) found = pos + node.text!.indexOf(text);
  });
  return found;
}

function run(target: PrynEditor, command: Command): boolean {
  return command(target.view.state, target.view.dispatch, target.view);
}

afterEach(() => {
  editor?.destroy();
  editor = null;
  document.body.innerHTML = "";
});

describe("find matching", () => {
  it.each([
    ["<p>aaaa</p>", "aa", false, 2],
    ["<p>The theme</p>", "the", false, 2],
    ["<p>The theme</p>", " the ", false, 2],
    ["<p>The theme</p>", "the", true, 1],
    ["<p>wo<strong>r</strong>d word</p>", "word", false, 1],
    ["<p>one</p><p>two</p>", "   ", false, 0],
  ])("%s: %j (match case %s) → %s", (html, query, matchCase, count) => {
    expect(findMatches(open(html).view.state.doc, query, matchCase)).toHaveLength(count);
  });

  it("the case-sensitive match is the one inside theme", () => {
    const target = open("<p>The theme</p>");
    const [match] = findMatches(target.view.state.doc, "the", true);
    expect(target.view.state.doc.textBetween(match.from - 1, match.to + 2)).toBe(" theme");
  });

  it("status and stepping wrap round", () => {
    expect(findStatus("x", 0, 3)).toBe("1 of 3");
    expect(findStatus("x", 0, 0)).toBe("0 of 0");
    expect(findStatus("  ", 0, 3)).toBe("");
    expect(stepIndex(2, 1, 3)).toBe(0);
    expect(stepIndex(0, -1, 3)).toBe(2);
  });

  it("replace all with nothing deletes every match in one undoable step, keeping the formatting", () => {
    const target = open("<p>cat <strong>cat</strong> dog cat</p>");
    const { state, dispatch } = target.view;
    replaceAllCommand(findMatches(state.doc, "cat", false), "")(state, dispatch);
    expect(target.view.state.doc.textContent).toBe("  dog ");
    target.run("undo");
    expect(target.view.state.doc.textContent).toBe("cat cat dog cat");
    const again = target.view.state;
    replaceAllCommand(findMatches(again.doc, "cat", false), "lion")(again, target.view.dispatch);
    expect(target.getHTML()).toContain("<strong>lion</strong>");
  });
});

describe("text tools on the editor", () => {
  it("sentence case replaces the selection and keeps its formatting", () => {
    const target = open("<p><em>HELLO world. how ARE you</em></p>");
    select(target, 1, target.view.state.doc.content.size - 1);
    expect(run(target, changeCaseCommand("sentence"))).toBe(true);
    expect(target.getHTML()).toContain("<em>Hello world. How are you</em>");
  });

  it("change case does nothing without a selection", () => {
    const target = open("<p>abc</p>");
    expect(run(target, changeCaseCommand("upper"))).toBe(false);
  });

  it("sort lines without a selection sorts the lines of the cursor's block", () => {
    const target = open("<p>pear<br>Apple<br>banana</p>");
    select(target, 2, 2);
    run(target, sortLinesCommand);
    expect(target.view.state.doc.textBetween(0, target.view.state.doc.content.size, "\n", "\n")).toBe("Apple\nbanana\npear");
  });

  it("clear formatting makes a plain left paragraph and keeps tab stops", () => {
    const target = open('<h2 style="text-align: center; margin-left: 1in" data-indent-left="1" data-tab-stops="2"><strong>Title</strong></h2>');
    select(target, 1, 6);
    run(target, clearFormattingCommand);
    const block = target.view.state.doc.firstChild!;
    expect(block.type.name).toBe("paragraph");
    expect(block.attrs).toMatchObject({ textAlign: "left", indentLeft: 0, lineHeight: 1.15, border: "none" });
    expect(block.attrs.tabStops).toHaveLength(1);
    expect(target.getHTML()).not.toContain("<strong>");
  });

  it.each([
    ["<p>text</p>", 3, "indent", 3],
    ["<p>text</p>", 1, "indent", 1.25],
  ])("increase indent in a paragraph at %s", (html, start, _, expected) => {
    const target = open(html);
    target.run("setParagraphLayout", { indentLeft: start });
    run(target, increaseIndent);
    expect(target.view.state.doc.firstChild!.attrs.indentLeft).toBe(expected);
  });

  it("increase indent nests a following list item, and indents the first one's paragraph", () => {
    const target = open("<ul><li><p>one</p></li><li><p>two</p></li></ul>");
    select(target, positionOf(target, "two"), positionOf(target, "two"));
    run(target, increaseIndent);
    expect(target.getHTML()).toMatch(/<li><p[^>]*>one<\/p><ul><li><p[^>]*>two/);
    select(target, positionOf(target, "one"), positionOf(target, "one"));
    run(target, increaseIndent);
    expect(target.getHTML()).toContain('data-indent-left="0.25"');
  });
});

describe("format painter", () => {
  it("captures bold, size and heading and applies them, dropping the target's strikethrough", () => {
    const target = open('<h2 style="text-align: right"><strong><span style="font-size: 18pt">Big</span></strong></h2><p><s>plain words</s></p>');
    select(target, 1, 4);
    const format = captureFormat(target.view.state);
    expect(format).toMatchObject({ bold: true, fontSize: "18pt", headingLevel: 2, textAlign: "right" });
    const start = positionOf(target, "plain");
    select(target, start, start + 5);
    run(target, applyFormat(format));
    const html = target.getHTML();
    expect(html).toMatch(/<h2[^>]*text-align: right[^>]*><strong><span style="font-size: 18pt">plain<\/span><\/strong>/);
    expect(html).not.toContain("<s>plain");
  });

  function painterWith(ranges: Array<{ from: number; to: number }>) {
    let range = ranges[0];
    const applied: Array<{ from: number; to: number }> = [];
    const timers: Array<() => void> = [];
    const modes: string[] = [];
    const host: PainterHost = {
      capture: () => ({}) as never,
      currentRange: () => range,
      apply: () => applied.push(range),
      onModeChange: (mode) => modes.push(mode),
      setTimer: (fire) => timers.push(fire),
      clearTimer: () => timers.splice(0),
    };
    const painter = new FormatPainter(host);
    const moveTo = (next: { from: number; to: number }) => {
      range = next;
      painter.selectionChanged();
    };
    return { painter, applied, timers, modes, moveTo };
  }

  it("a click arms it after the timer and applies once", () => {
    const { painter, applied, timers, moveTo } = painterWith([{ from: 1, to: 3 }]);
    painter.click();
    expect(painter.current).toBe("off");
    timers[0]();
    expect(painter.current).toBe("once");
    moveTo({ from: 1, to: 3 });
    expect(applied).toHaveLength(0);
    moveTo({ from: 5, to: 5 });
    moveTo({ from: 5, to: 9 });
    moveTo({ from: 10, to: 12 });
    expect(applied).toEqual([{ from: 5, to: 9 }]);
    expect(painter.current).toBe("off");
  });

  it("a double-click locks it; the same range twice applies once; a click turns it off", () => {
    const { painter, applied, timers, moveTo } = painterWith([{ from: 1, to: 3 }]);
    painter.click();
    painter.doubleClick();
    expect(timers).toHaveLength(0);
    expect(painter.current).toBe("locked");
    moveTo({ from: 5, to: 9 });
    moveTo({ from: 5, to: 9 });
    moveTo({ from: 11, to: 14 });
    expect(applied).toHaveLength(2);
    painter.click();
    expect(painter.current).toBe("off");
    moveTo({ from: 20, to: 24 });
    expect(applied).toHaveLength(2);
  });
});
