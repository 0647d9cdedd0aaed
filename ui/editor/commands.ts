// Editing commands other parts of the program use, in ProseMirror's command
// shape: called without `dispatch` they only answer whether they apply.
import { lift, setBlockType, toggleMark, wrapIn } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import type { Attrs, MarkType, Node as ProseNode, NodeType } from "prosemirror-model";
import { liftListItem, sinkListItem, wrapInList } from "prosemirror-schema-list";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { displayedLayout, layoutAttrSpecs, TEXT_ALIGNS, type ParagraphLayout, type TextAlign } from "./paragraph-layout";
import { SHAPE_KINDS, type ShapeKind } from "./shape-attrs";
import { schema } from "./schema";
import { acceptAllChanges, rejectAllChanges, setTrackChanges } from "./track-changes";

export type TextStyleName = "fontFamily" | "fontSize" | "color" | "backgroundColor";

/** Sets one `textStyle` attribute on the selection (or the marks typed next), keeping the others. */
export function setTextStyle(name: TextStyleName, value: string | null): Command {
  return (state, dispatch) => {
    const type = schema.marks.textStyle;
    const { from, to, empty, $from } = state.selection;
    if (!dispatch) return true;
    const tr = state.tr;
    if (empty) {
      const current = type.isInSet(state.storedMarks ?? $from.marks());
      const attrs = { ...(current?.attrs ?? {}), [name]: value };
      tr.removeStoredMark(type);
      if (hasTextStyle(attrs)) tr.addStoredMark(type.create(attrs));
      dispatch(tr);
      return true;
    }
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (!node.isInline) return true;
      const start = Math.max(pos, from);
      const end = Math.min(pos + node.nodeSize, to);
      const current = type.isInSet(node.marks);
      const attrs = { ...(current?.attrs ?? {}), [name]: value };
      tr.removeMark(start, end, type);
      if (hasTextStyle(attrs)) tr.addMark(start, end, type.create(attrs));
      return false;
    });
    dispatch(tr.scrollIntoView());
    return true;
  };
}

function hasTextStyle(attrs: Attrs): boolean {
  return Object.values(attrs).some((value) => value != null);
}

/** Removes every mark from the selection. */
export const clearMarks: Command = (state, dispatch) => {
  const { from, to, empty } = state.selection;
  if (dispatch) {
    const tr = state.tr;
    if (empty) tr.setStoredMarks([]);
    else for (const type of Object.values(schema.marks)) tr.removeMark(from, to, type);
    dispatch(tr);
  }
  return true;
};

/** Updates the attributes of every node of the type in the selection, or of the selected node. */
export function updateAttributes(type: NodeType | string, attrs: Attrs): Command {
  return (state, dispatch) => {
    const nodeType = typeof type === "string" ? state.schema.nodes[type] : type;
    if (!nodeType) return false;
    const targets = nodesOfType(state, nodeType);
    if (!targets.length) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const { node, pos } of targets) tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attrs });
      if (state.selection instanceof NodeSelection) tr.setSelection(NodeSelection.create(tr.doc, state.selection.from));
      dispatch(tr);
    }
    return true;
  };
}

function nodesOfType(state: EditorState, type: NodeType): Array<{ node: ProseNode; pos: number }> {
  const found: Array<{ node: ProseNode; pos: number }> = [];
  const { from, to } = state.selection;
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (node.type === type) found.push({ node, pos });
  });
  return found;
}

/** Sets (or, with null, clears) the alignment of the paragraphs and headings in the selection. */
export function setTextAlign(align: TextAlign | null): Command {
  return (state, dispatch) => {
    if (align !== null && !TEXT_ALIGNS.includes(align)) return false;
    const targets = [...nodesOfType(state, schema.nodes.paragraph), ...nodesOfType(state, schema.nodes.heading)];
    if (!targets.length) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const { node, pos } of targets) tr.setNodeMarkup(pos, undefined, { ...node.attrs, textAlign: align });
      dispatch(tr);
    }
    return true;
  };
}

const SHARED_BLOCK_ATTRS = Object.keys(layoutAttrSpecs);

/**
 * Turns the selected text blocks into the type; paragraphs and headings keep
 * their layout and alignment when they change into one another.
 */
export function setTextblockType(type: NodeType, attrs: Attrs = {}): Command {
  return (state, dispatch) => {
    if (!setBlockType(type, attrs)(state)) return false;
    if (dispatch) {
      const keepsLayout = type === schema.nodes.paragraph || type === schema.nodes.heading;
      const tr = state.tr;
      for (const { $from, $to } of state.selection.ranges) {
        tr.setBlockType($from.pos, $to.pos, type, (old) => ({ ...(keepsLayout ? sharedAttrs(old) : {}), ...attrs }));
      }
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

function sharedAttrs(node: ProseNode): Attrs {
  const kept: Record<string, unknown> = {};
  for (const name of SHARED_BLOCK_ATTRS) if (name in node.attrs) kept[name] = node.attrs[name];
  return kept;
}

/** Turns the selected blocks into headings of the level. */
export function setHeading(level: number): Command {
  return setTextblockType(schema.nodes.heading, { level: clampLevel(level) });
}

/** A heading of the level, or a paragraph again when the selection already is one. */
export function toggleHeading(level: number): Command {
  return (state, dispatch) => {
    const parent = state.selection.$from.parent;
    if (parent.type === schema.nodes.heading && parent.attrs.level === clampLevel(level)) {
      return setTextblockType(schema.nodes.paragraph)(state, dispatch);
    }
    return setHeading(level)(state, dispatch);
  };
}

function clampLevel(level: number): number {
  return Math.min(3, Math.max(1, Math.round(Number(level)) || 1));
}

/**
 * Inserts a block node in place of the selection (splitting the text block it
 * is in) and puts the cursor in the next text block, adding an empty paragraph
 * at the end when there is none.
 */
function insertBlock(create: () => ProseNode): Command {
  return (state, dispatch) => {
    if (!dispatch) return true;
    const tr = state.tr.replaceSelectionWith(create());
    const after = tr.mapping.map(state.selection.to);
    let next = TextSelection.findFrom(tr.doc.resolve(after), 1, true);
    if (!next) {
      tr.insert(tr.doc.content.size, schema.nodes.paragraph.create());
      next = TextSelection.create(tr.doc, tr.doc.content.size - 1);
    }
    dispatch(tr.setSelection(next).scrollIntoView());
    return true;
  };
}

export type BreakKind = "page" | "section" | "column";

/** Inserts a page, section or column break. */
export function insertBreak(kind: BreakKind): Command {
  const type = { page: schema.nodes.pageBreak, section: schema.nodes.sectionBreak, column: schema.nodes.columnBreak }[kind];
  return type ? insertBlock(() => type.create()) : () => false;
}

/** The shape the toolbar inserts for a kind: text boxes 240 × 120 with "Text", lines and arrows without text. */
export function newShape(kind: ShapeKind, attrs: Attrs = {}): ProseNode {
  const { zorelShape, paragraph } = schema.nodes;
  if (kind === "textbox") {
    return zorelShape.create({ kind, width: 240, height: 120, ...attrs }, paragraph.create(null, schema.text("Text")));
  }
  if (kind === "line" || kind === "arrow") return zorelShape.create({ kind, ...attrs });
  return zorelShape.create({ kind, ...attrs }, paragraph.create());
}

/** Inserts a shape of the kind. */
export function insertShape(kind: ShapeKind, attrs: Attrs = {}): Command {
  if (!SHAPE_KINDS.includes(kind)) return () => false;
  return insertBlock(() => newShape(kind, attrs));
}

/** Inserts an image with the address, alternative text and optional title. */
export function setImage(options: { src: string; alt?: string | null; title?: string | null }): Command {
  if (!options || typeof options.src !== "string" || !options.src) return () => false;
  return insertBlock(() => schema.nodes.image.create({ src: options.src, alt: options.alt ?? null, title: options.title ?? null }));
}

/** Links the selection to the address. */
export function setLink(href: string): Command {
  return (state, dispatch) => {
    if (state.selection.empty || !href) return false;
    if (dispatch) {
      const { from, to } = state.selection;
      dispatch(state.tr.removeMark(from, to, schema.marks.link).addMark(from, to, schema.marks.link.create({ href })));
    }
    return true;
  };
}

/** Removes links from the selection. */
export const unsetLink: Command = (state, dispatch) => {
  const { from, to } = state.selection;
  if (dispatch) dispatch(state.tr.removeMark(from, to, schema.marks.link));
  return true;
};

/** Wraps the selection in a list of the type, or lifts it out when it already is one. */
function toggleList(type: NodeType): Command {
  return (state, dispatch) => {
    const { $from } = state.selection;
    for (let depth = $from.depth; depth > 0; depth--) {
      const node = $from.node(depth);
      if (node.type === type) return liftListItem(schema.nodes.listItem)(state, dispatch);
    }
    return wrapInList(type)(state, dispatch);
  };
}

/** The layout of the heading or paragraph holding the selection, as controls show it. */
export function currentParagraphLayout(state: EditorState): ParagraphLayout | null {
  const block = layoutBlock(state);
  return block ? displayedLayout(block.node.attrs) : null;
}

function layoutBlock(state: EditorState): { node: ProseNode; type: NodeType } | null {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth >= 0; depth--) {
    const node = $from.node(depth);
    if (node.type === schema.nodes.heading || node.type === schema.nodes.paragraph) return { node, type: node.type };
  }
  return null;
}

/** Writes layout attributes to the heading or paragraph holding the selection (and its kin in the selection). */
export function setParagraphLayout(layout: Partial<ParagraphLayout>): Command {
  return (state, dispatch) => {
    const block = layoutBlock(state);
    return block ? updateAttributes(block.type, layout)(state, dispatch) : false;
  };
}

const markToggles: Record<string, MarkType> = {
  bold: schema.marks.bold,
  italic: schema.marks.italic,
  underline: schema.marks.underline,
  strike: schema.marks.strike,
  code: schema.marks.code,
  subscript: schema.marks.subscript,
  superscript: schema.marks.superscript,
};

type CommandFactory = (...args: never[]) => Command;

/**
 * Commands by name, as `run` takes them; each factory takes the command's
 * arguments and answers the command.
 */
export const namedCommands: Record<string, CommandFactory> = {
  ...Object.fromEntries(Object.entries(markToggles).map(([name, type]) => [name, () => toggleMark(type)])),
  undo: () => undo,
  redo: () => redo,
  setFontFamily: (value: string) => setTextStyle("fontFamily", value),
  unsetFontFamily: () => setTextStyle("fontFamily", null),
  setFontSize: (value: string) => setTextStyle("fontSize", value),
  unsetFontSize: () => setTextStyle("fontSize", null),
  setColor: (value: string) => setTextStyle("color", value),
  unsetColor: () => setTextStyle("color", null),
  setHighlight: (value: string) => setTextStyle("backgroundColor", value),
  unsetHighlight: () => setTextStyle("backgroundColor", null),
  clearMarks: () => clearMarks,
  setTextAlign: (align: TextAlign) => setTextAlign(align),
  unsetTextAlign: () => setTextAlign(null),
  setParagraph: () => setTextblockType(schema.nodes.paragraph),
  setHeading: (level: number) => setHeading(level),
  toggleHeading: (level: number) => toggleHeading(level),
  setBlockquote: () => wrapIn(schema.nodes.blockquote),
  lift: () => lift,
  toggleBulletList: () => toggleList(schema.nodes.bulletList),
  toggleOrderedList: () => toggleList(schema.nodes.orderedList),
  liftListItem: () => liftListItem(schema.nodes.listItem),
  sinkListItem: () => sinkListItem(schema.nodes.listItem),
  setPageBreak: () => insertBreak("page"),
  setSectionBreak: () => insertBreak("section"),
  setColumnBreak: () => insertBreak("column"),
  insertShape: (kind: ShapeKind, attrs?: Attrs) => insertShape(kind, attrs),
  setImage: (options: { src: string; alt?: string | null; title?: string | null }) => setImage(options),
  updateAttributes: (type: string, attrs: Attrs) => updateAttributes(type, attrs),
  setParagraphLayout: (layout: Partial<ParagraphLayout>) => setParagraphLayout(layout),
  setLink: (href: string) => setLink(href),
  unsetLink: () => unsetLink,
  setHorizontalRule: () => insertBlock(() => schema.nodes.horizontalRule.create()),
  setTrackChanges: (on: boolean) => setTrackChanges(on),
  acceptAllChanges: () => acceptAllChanges,
  rejectAllChanges: () => rejectAllChanges,
};
