// The small text tools: change case and sort lines (their text rules and the
// editor commands that replace the selection), clear formatting, indenting.
import type { Node as ProseNode } from "prosemirror-model";
import { liftListItem, sinkListItem } from "prosemirror-schema-list";
import { TextSelection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import { schema } from "../schema";
import { currentParagraphLayout, setParagraphLayout, setTextAlign, setTextblockType, clearMarks } from "../commands";
import { DEFAULT_LINE_HEIGHT } from "../paragraph-layout";

export type CaseKind = "sentence" | "lower" | "upper" | "title";

/** The text in the case asked for. */
export function changeCase(text: string, kind: CaseKind): string {
  switch (kind) {
    case "lower":
      return text.toLowerCase();
    case "upper":
      return text.toUpperCase();
    case "title":
      return text.replace(/\S+/g, (word) => word.charAt(0).toUpperCase() + word.slice(1).toLowerCase());
    case "sentence":
      return text
        .toLowerCase()
        .replace(/^(\s*)([a-z])/, (_, space: string, letter: string) => space + letter.toUpperCase())
        .replace(/([.!?]\s+)([a-z])/g, (_, stop: string, letter: string) => stop + letter.toUpperCase());
  }
}

const lineOrder = new Intl.Collator(undefined, { sensitivity: "base" });

/** Lines sorted A to Z, ignoring case and accents; a final line feed stays at the end. */
export function sortLines(text: string): string {
  const endsWithFeed = text.endsWith("\n");
  const lines = (endsWithFeed ? text.slice(0, -1) : text).split("\n");
  lines.sort(lineOrder.compare);
  return lines.join("\n") + (endsWithFeed ? "\n" : "");
}

/** The selected text with a line feed between blocks. */
export function selectedText(state: EditorState): string {
  const { from, to } = state.selection;
  return state.doc.textBetween(from, to, "\n", "\n");
}

/**
 * Replaces from … to with plain text carrying the marks found at `from`; line
 * feeds become line breaks so that the text stays in the block it starts in.
 */
export function replaceWithPlainText(tr: Transaction, from: number, to: number, text: string): Transaction {
  const $from = tr.doc.resolve(from);
  const startMarks = $from.nodeAfter?.isText ? $from.nodeAfter.marks : $from.marks();
  const nodes: ProseNode[] = [];
  text.split("\n").forEach((line, index) => {
    if (index > 0) nodes.push(schema.nodes.hardBreak.create());
    if (line) nodes.push(schema.text(line, startMarks));
  });
  tr.replaceWith(from, to, nodes);
  return tr;
}

function replaceSelectionText(transform: (text: string) => string): Command {
  return (state, dispatch) => {
    if (state.selection.empty) return false;
    const { from, to } = state.selection;
    const before = selectedText(state);
    const after = transform(before);
    if (after === before) return false;
    if (dispatch) {
      const tr = replaceWithPlainText(state.tr, from, to, after);
      const end = tr.mapping.map(to);
      dispatch(tr.setSelection(TextSelection.create(tr.doc, from, end)).scrollIntoView());
    }
    return true;
  };
}

/** Changes the case of the selected text; nothing happens without a selection. */
export function changeCaseCommand(kind: CaseKind): Command {
  return replaceSelectionText((text) => changeCase(text, kind));
}

/** Sorts the selected lines, or without a selection the lines of the block holding the cursor. */
export const sortLinesCommand: Command = (state, dispatch) => {
  if (!state.selection.empty) return replaceSelectionText(sortLines)(state, dispatch);
  const { $from } = state.selection;
  if (!$from.parent.isTextblock) return false;
  const from = $from.start();
  const to = $from.end();
  const before = state.doc.textBetween(from, to, "\n", "\n");
  const after = sortLines(before);
  if (after === before) return false;
  if (dispatch) dispatch(replaceWithPlainText(state.tr, from, to, after).scrollIntoView());
  return true;
};

/** Removes the marks, makes the block a plain left-aligned paragraph and resets its layout (tab stops stay). */
export const clearFormattingCommand: Command = (state, dispatch, view) => {
  if (!dispatch) return true;
  const steps: Command[] = [
    clearMarks,
    setTextblockType(schema.nodes.paragraph),
    setTextAlign("left"),
    setParagraphLayout({
      indentLeft: 0,
      indentRight: 0,
      indentFirst: 0,
      spaceBefore: 0,
      spaceAfter: 0,
      lineHeight: DEFAULT_LINE_HEIGHT,
      shade: "",
      border: "none",
    }),
  ];
  for (const step of steps) {
    const current = view ? view.state : state;
    step(current, view ? view.dispatch : dispatch, view);
  }
  return true;
};

export const INDENT_STEP = 0.25;
export const MAX_INDENT = 3;

/** Increase indent: nest the list item when it can be, else move the left indent in by 0.25 inch (at most 3). */
export const increaseIndent: Command = (state, dispatch) => {
  if (sinkListItem(schema.nodes.listItem)(state, dispatch)) return true;
  const layout = currentParagraphLayout(state);
  if (!layout) return false;
  const next = Math.min(MAX_INDENT, roundIndent(layout.indentLeft + INDENT_STEP));
  return setParagraphLayout({ indentLeft: next })(state, dispatch);
};

/** Decrease indent: lift the list item when it can be, else move the left indent out by 0.25 inch (not below 0). */
export const decreaseIndent: Command = (state, dispatch) => {
  if (liftListItem(schema.nodes.listItem)(state, dispatch)) return true;
  const layout = currentParagraphLayout(state);
  if (!layout) return false;
  const next = Math.max(0, roundIndent(layout.indentLeft - INDENT_STEP));
  return setParagraphLayout({ indentLeft: next })(state, dispatch);
};

function roundIndent(inches: number): number {
  return Math.round(inches * 1000) / 1000;
}
