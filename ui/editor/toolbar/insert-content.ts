// Inserting text that is read as document HTML (the paste button and the find
// bar's Replace): markup in it takes effect, within the document's schema.
import { DOMParser as ProseDOMParser } from "prosemirror-model";
import type { EditorState, Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../schema";

/** Replaces from … to with the HTML parsed as document content. The HTML is parsed inertly: nothing in it runs. */
export function insertHtmlContent(view: EditorView, from: number, to: number, html: string): void {
  view.dispatch(htmlContentReplacement(view.state, from, to, html).scrollIntoView());
}

/** The transaction of `insertHtmlContent`, for callers that add to it. */
export function htmlContentReplacement(state: EditorState, from: number, to: number, html: string): Transaction {
  const holder = document.implementation.createHTMLDocument("").createElement("div");
  holder.innerHTML = html;
  return state.tr.replaceRange(from, to, ProseDOMParser.fromSchema(schema).parseSlice(holder));
}

/** Plain text as HTML with every line feed a line break, as the paste button inserts clipboard text. */
export function clipboardTextAsHtml(text: string): string {
  return text.replace(/\r\n?/g, "\n").replace(/\n/g, "<br>");
}
