// Marks the only paragraph of an empty document with the placeholder text; the
// editor's styles draw it in front of the caret without touching the content.
import { Plugin } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import type { Node as ProseNode } from "prosemirror-model";

export const PLACEHOLDER_TEXT = "Open a document or start typing…";

/** Whether the document is one empty paragraph. */
export function isEmptyDocument(doc: ProseNode): boolean {
  const only = doc.firstChild;
  return doc.childCount === 1 && !!only && only.type.name === "paragraph" && only.content.size === 0;
}

export function placeholder(text = PLACEHOLDER_TEXT): Plugin {
  return new Plugin({
    props: {
      decorations(state) {
        if (!isEmptyDocument(state.doc)) return null;
        return DecorationSet.create(state.doc, [
          Decoration.node(0, state.doc.firstChild!.nodeSize, { class: "is-empty is-editor-empty", "data-placeholder": text }),
        ]);
      },
    },
  });
}
