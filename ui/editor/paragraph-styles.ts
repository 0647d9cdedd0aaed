// The paragraph styles the toolbar's style list offers, what the caret is in,
// and the text sizes the page shows each block in when its text sets none.
import type { Command, EditorState } from "prosemirror-state";
import { schema } from "./schema";
import { setHeading, setTextblockType } from "./commands";

export type ParagraphStyle = "normal" | "h1" | "h2" | "h3";

export const PARAGRAPH_STYLES: ReadonlyArray<readonly [ParagraphStyle, string]> = [
  ["normal", "Normal text"],
  ["h1", "Heading 1"],
  ["h2", "Heading 2"],
  ["h3", "Heading 3"],
];

/** Text size in points of each block when its text sets none; the page's style sheet is written from it. */
export const DEFAULT_TEXT_POINTS: Readonly<Record<ParagraphStyle | "table", number>> = {
  normal: 12,
  h1: 20,
  h2: 16,
  h3: 12,
  table: 11,
};

/** The style of the text block holding the caret (a heading's level, else normal text). */
export function paragraphStyleAt(state: EditorState): ParagraphStyle {
  const block = state.selection.$from.parent;
  if (block.type !== schema.nodes.heading) return "normal";
  const level = Number(block.attrs.level);
  return level === 1 || level === 2 || level === 3 ? (`h${level}` as ParagraphStyle) : "normal";
}

/**
 * Makes the selected text blocks normal paragraphs or headings; answers false
 * where that cannot apply and where every selected block already has the style.
 */
export function setParagraphStyle(style: ParagraphStyle): Command {
  const level = Number(style.slice(1));
  const change = style === "normal" ? setTextblockType(schema.nodes.paragraph) : setHeading(level);
  return (state, dispatch) => {
    if (style !== "normal" && !(level >= 1 && level <= 3)) return false;
    const styles = selectedTextblockStyles(state);
    if (styles.length > 0 && styles.every((current) => current === style)) return false;
    return change(state, dispatch);
  };
}

/** The style of each text block in the selection; null for blocks without one (code). */
function selectedTextblockStyles(state: EditorState): Array<ParagraphStyle | null> {
  const styles: Array<ParagraphStyle | null> = [];
  const { from, to } = state.selection;
  state.doc.nodesBetween(from, to, (node) => {
    if (!node.isTextblock) return true;
    if (node.type === schema.nodes.paragraph) styles.push("normal");
    else if (node.type === schema.nodes.heading) styles.push(`h${node.attrs.level}` as ParagraphStyle);
    else styles.push(null);
    return false;
  });
  return styles;
}

/** The size in points the caret's text shows in when it sets none: its heading's, a table's, or the document's. */
export function defaultTextPointsAt(state: EditorState): number {
  const style = paragraphStyleAt(state);
  if (style !== "normal") return DEFAULT_TEXT_POINTS[style];
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth--) {
    if ($from.node(depth).type === schema.nodes.table) return DEFAULT_TEXT_POINTS.table;
  }
  return DEFAULT_TEXT_POINTS.normal;
}
