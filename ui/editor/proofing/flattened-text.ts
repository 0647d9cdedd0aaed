// The flattened text: the document as one plain string, blocks separated by
// one "\n", with the runs that tie its offsets to document positions. Outside
// tools (the grammar checker, the local model) see only the string; offsets
// they answer come back through these maps.
import type { Node as ProseNode } from "prosemirror-model";

/** One text node's run: [textStart, textEnd) in the string starts at document position posStart. */
export interface TextRange {
  textStart: number;
  textEnd: number;
  posStart: number;
}

export interface FlattenedText {
  text: string;
  ranges: TextRange[];
}

/**
 * Empty blocks add nothing and the string neither begins nor ends with "\n";
 * inline nodes other than text (line breaks, tabs) add nothing, so the text on
 * both sides of them is joined; block atoms (images, breaks) only separate.
 */
export function flattenDocument(doc: ProseNode): FlattenedText {
  let text = "";
  const ranges: TextRange[] = [];
  let breakPending = false;
  doc.descendants((node, pos) => {
    if (node.isBlock) {
      if (text.length > 0) breakPending = true;
      return true;
    }
    if (node.isText && node.text) {
      if (breakPending) {
        text += "\n";
        breakPending = false;
      }
      ranges.push({ textStart: text.length, textEnd: text.length + node.text.length, posStart: pos });
      text += node.text;
    }
    return true;
  });
  return { text, ranges };
}

/**
 * The document position of a string offset (clamped to the string). An offset
 * on a "\n" maps to the start of the next run; past every run, to the end of
 * the last; with no runs at all, to 1 (inside the first block).
 */
export function offsetToPosition(flat: FlattenedText, offset: number): number {
  const { ranges } = flat;
  if (ranges.length === 0) return 1;
  const clamped = Math.min(Math.max(offset, 0), flat.text.length);
  for (const range of ranges) {
    if (clamped < range.textStart) return range.posStart;
    if (clamped <= range.textEnd) return range.posStart + (clamped - range.textStart);
  }
  const last = ranges[ranges.length - 1];
  return last.posStart + (last.textEnd - last.textStart);
}

/**
 * The string offset of a document position: exact inside a run (both ends
 * included), else the nearest run's edge, the earlier run on a tie; 0 with no runs.
 */
export function positionToOffset(flat: FlattenedText, position: number): number {
  let best = 0;
  let bestDistance = Infinity;
  for (const range of flat.ranges) {
    const posEnd = range.posStart + (range.textEnd - range.textStart);
    if (position >= range.posStart && position <= posEnd) return range.textStart + (position - range.posStart);
    const before = position < range.posStart;
    const distance = before ? range.posStart - position : position - posEnd;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = before ? range.textStart : range.textEnd;
    }
  }
  return best;
}
