// Shows the placeholder text in an empty document. Drawn as a widget with its
// own inline style, so it needs nothing from the style sheet.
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
        const widget = Decoration.widget(1, () => placeholderElement(text), { key: "placeholder", side: -1 });
        return DecorationSet.create(state.doc, [
          Decoration.node(0, state.doc.firstChild!.nodeSize, { class: "is-empty is-editor-empty", "data-placeholder": text }),
          widget,
        ]);
      },
    },
  });
}

function placeholderElement(text: string): HTMLElement {
  const span = document.createElement("span");
  span.className = "zorel-placeholder";
  span.textContent = text;
  span.setAttribute("contenteditable", "false");
  span.style.cssText = "position: absolute; pointer-events: none; user-select: none; opacity: 0.45;";
  return span;
}
