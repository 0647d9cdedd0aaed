// What the toolbar and the format panel read from the editor's state.
import type { Node as ProseNode, NodeType } from "prosemirror-model";
import { NodeSelection, type EditorState } from "prosemirror-state";
import { schema } from "../schema";
import { marksAtSelection, layoutBlockAt } from "../painter/captured-format";
import type { TextAlign } from "../paragraph-layout";

/** Whether the mark is on at the selection (typed next when empty). */
export function markActive(state: EditorState, name: string): boolean {
  const type = schema.marks[name];
  if (!type) return false;
  const { from, to, empty } = state.selection;
  if (empty) return marksAtSelection(state).some((mark) => mark.type === type);
  return state.doc.rangeHasMark(from, to, type);
}

/** One attribute of the text style at the selection, or null. */
export function textStyleValue(state: EditorState, name: "fontFamily" | "fontSize" | "color" | "backgroundColor"): string | null {
  const mark = marksAtSelection(state).find((entry) => entry.type === schema.marks.textStyle);
  return (mark?.attrs[name] as string | null) ?? null;
}

/** The font size at the selection in points, or null when none is set or it cannot be read. */
export function currentFontSize(state: EditorState): number | null {
  const value = Number.parseFloat(textStyleValue(state, "fontSize") ?? "");
  return Number.isFinite(value) ? value : null;
}

/** Whether the selection sits in a list of the type. */
export function inList(state: EditorState, type: NodeType): boolean {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth--) {
    const node = $from.node(depth);
    if (node.type === schema.nodes.bulletList || node.type === schema.nodes.orderedList) return node.type === type;
  }
  return false;
}

/** The alignment of the heading or paragraph holding the selection (unset reads as left). */
export function currentAlign(state: EditorState): TextAlign {
  return (layoutBlockAt(state)?.attrs.textAlign as TextAlign | null) ?? "left";
}

/** Whether the document holds a table. */
export function hasTable(doc: ProseNode): boolean {
  let found = false;
  doc.descendants((node) => {
    if (node.type === schema.nodes.table) found = true;
    return !found;
  });
  return found;
}

export interface SelectedObject {
  node: ProseNode;
  pos: number;
  kind: "image" | "shape";
}

/** The image or shape the selection is on or inside, or null. */
export function selectedObject(state: EditorState): SelectedObject | null {
  const { selection } = state;
  if (selection instanceof NodeSelection) {
    const node = selection.node;
    if (node.type === schema.nodes.image) return { node, pos: selection.from, kind: "image" };
    if (node.type === schema.nodes.zorelShape) return { node, pos: selection.from, kind: "shape" };
  }
  const { $from } = selection;
  for (let depth = $from.depth; depth > 0; depth--) {
    if ($from.node(depth).type === schema.nodes.zorelShape) return { node: $from.node(depth), pos: $from.before(depth), kind: "shape" };
  }
  return null;
}

/** Writes attributes onto the object at pos, keeping it selected when it was. */
export function updateObjectAttrs(state: EditorState, pos: number, attrs: Record<string, unknown>) {
  const node = state.doc.nodeAt(pos);
  if (!node) return null;
  const tr = state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attrs });
  if (state.selection instanceof NodeSelection && state.selection.from === pos) tr.setSelection(NodeSelection.create(tr.doc, pos));
  return tr;
}
