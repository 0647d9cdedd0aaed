// The format painter's format: what it captures from a selection and how it
// writes that format onto another range in one transaction.
import type { Mark, Node as ProseNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import { schema } from "../schema";
import type { TextAlign } from "../paragraph-layout";

export interface CapturedFormat {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  fontSize: string | null;
  color: string | null;
  highlight: string | null;
  fontFamily: string | null;
  textAlign: TextAlign | null;
  headingLevel: number | null;
  indentLeft: number;
  indentRight: number;
  indentFirst: number;
  spaceBefore: number;
  spaceAfter: number;
}

/** The marks that style the selection: those typed next when empty, else those of its first piece of text. */
export function marksAtSelection(state: EditorState): readonly Mark[] {
  const { empty, from, to, $from } = state.selection;
  if (empty) return state.storedMarks ?? $from.marks();
  let found: readonly Mark[] | null = null;
  state.doc.nodesBetween(from, to, (node) => {
    if (found) return false;
    if (node.isText) found = node.marks;
    return !found;
  });
  return found ?? $from.marks();
}

/** The heading or paragraph holding the selection's start. */
export function layoutBlockAt(state: EditorState): ProseNode | null {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth >= 0; depth--) {
    const node = $from.node(depth);
    if (node.type === schema.nodes.heading || node.type === schema.nodes.paragraph) return node;
  }
  return null;
}

function numberOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function captureFormat(state: EditorState): CapturedFormat {
  const marks = marksAtSelection(state);
  const has = (name: string) => marks.some((mark) => mark.type.name === name);
  const style = marks.find((mark) => mark.type === schema.marks.textStyle)?.attrs ?? {};
  const block = layoutBlockAt(state);
  const attrs = block?.attrs ?? {};
  return {
    bold: has("bold"),
    italic: has("italic"),
    underline: has("underline"),
    fontSize: style.fontSize ?? null,
    color: style.color ?? null,
    highlight: style.backgroundColor ?? null,
    fontFamily: style.fontFamily ?? null,
    textAlign: (attrs.textAlign as TextAlign | null) ?? null,
    headingLevel: block?.type === schema.nodes.heading ? (attrs.level as number) : null,
    indentLeft: numberOrZero(attrs.indentLeft),
    indentRight: numberOrZero(attrs.indentRight),
    indentFirst: numberOrZero(attrs.indentFirst),
    spaceBefore: numberOrZero(attrs.spaceBefore),
    spaceAfter: numberOrZero(attrs.spaceAfter),
  };
}

/**
 * Writes the format onto the selection: every mark removed, then the captured
 * bold, italic, underline and text style; each text block made a heading of
 * the captured level or a paragraph, with the captured alignment, indents and
 * spacing. Line spacing, shading and borders stay as they were.
 */
export function applyFormat(format: CapturedFormat): Command {
  return (state, dispatch) => {
    const { from, to } = state.selection;
    if (from === to) return false;
    if (!dispatch) return true;
    const tr = state.tr;
    for (const type of Object.values(schema.marks)) tr.removeMark(from, to, type);
    const { bold, italic, underline, textStyle } = schema.marks;
    if (format.bold) tr.addMark(from, to, bold.create());
    if (format.italic) tr.addMark(from, to, italic.create());
    if (format.underline) tr.addMark(from, to, underline.create());
    const style = {
      fontFamily: format.fontFamily,
      fontSize: format.fontSize,
      color: format.color,
      backgroundColor: format.highlight,
    };
    if (Object.values(style).some((value) => value !== null)) tr.addMark(from, to, textStyle.create(style));
    const blockType = format.headingLevel === null ? schema.nodes.paragraph : schema.nodes.heading;
    tr.doc.nodesBetween(from, to, (node, pos) => {
      if (node.type !== schema.nodes.paragraph && node.type !== schema.nodes.heading) return true;
      const attrs: Record<string, unknown> = {
        ...node.attrs,
        indentLeft: format.indentLeft,
        indentRight: format.indentRight,
        indentFirst: format.indentFirst,
        spaceBefore: format.spaceBefore,
        spaceAfter: format.spaceAfter,
      };
      if (format.textAlign) attrs.textAlign = format.textAlign;
      if (blockType === schema.nodes.heading) attrs.level = format.headingLevel;
      else delete attrs.level;
      const parent = tr.doc.resolve(pos).parent;
      const type = parent.canReplaceWith(parent.childCount - 1, parent.childCount, blockType) ? blockType : node.type;
      tr.setNodeMarkup(pos, type, attrs);
      return false;
    });
    dispatch(tr);
    return true;
  };
}
