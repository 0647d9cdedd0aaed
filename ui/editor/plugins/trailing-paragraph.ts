// Keeps an empty paragraph at the end of the document, so there is always a
// place to type after a table, an image or a break.
import { Plugin } from "prosemirror-state";

export function trailingParagraph(): Plugin {
  return new Plugin({
    appendTransaction(transactions, _old, state) {
      if (!transactions.some((tr) => tr.docChanged)) return null;
      const last = state.doc.lastChild;
      if (last?.type === state.schema.nodes.paragraph) return null;
      return state.tr.insert(state.doc.content.size, state.schema.nodes.paragraph.create());
    },
  });
}
