// Finding and replacing text: matches never overlap and never span two text
// nodes (a change of formatting inside a word ends a text node).
import type { Node as ProseNode } from "prosemirror-model";
import type { Command } from "prosemirror-state";
import { replaceWithPlainText } from "../toolbar/text-tools";

export interface Match {
  from: number;
  to: number;
}

/** Every match of the trimmed query, in document order; a blank query has none. */
export function findMatches(doc: ProseNode, query: string, matchCase: boolean): Match[] {
  const needle = matchCase ? query.trim() : query.trim().toLowerCase();
  const matches: Match[] = [];
  if (!needle) return matches;
  doc.descendants((node, pos) => {
    if (!node.isText || !node.text) return true;
    const text = matchCase ? node.text : node.text.toLowerCase();
    for (let at = text.indexOf(needle); at !== -1; at = text.indexOf(needle, at + needle.length)) {
      matches.push({ from: pos + at, to: pos + at + needle.length });
    }
    return false;
  });
  return matches;
}

/** The status the find bar shows: "{n} of {count}", or nothing for a blank query. */
export function findStatus(query: string, index: number, count: number): string {
  if (!query.trim()) return "";
  return `${count ? Math.min(index, count - 1) + 1 : 0} of ${count}`;
}

/** The index after a step of +1 or −1, wrapping round. */
export function stepIndex(index: number, step: 1 | -1, count: number): number {
  if (count === 0) return 0;
  return (((Math.min(index, count - 1) + step) % count) + count) % count;
}

/**
 * Replaces every match with the plain text, from the last to the first, in one
 * transaction; each replacement keeps the formatting at its match's start.
 */
export function replaceAllCommand(matches: readonly Match[], replacement: string): Command {
  return (state, dispatch) => {
    if (!matches.length) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const match of [...matches].reverse()) replaceWithPlainText(tr, match.from, match.to, replacement);
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}
