// Table to text and the resume formatter on the open document. The engine
// transforms the whole document (host commands, the same code as `pryn
// untable` and `pryn resume`); the result replaces the editor's content as one
// transaction, so one Undo brings the document back.
import type { Node as ProseNode } from "prosemirror-model";
import { closeHistory } from "prosemirror-history";
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { formatResume, untableDocument, type UntableResult } from "../host/host";
import { parseDocumentHtml } from "./dialect";

/** Whether the document holds a table anywhere (stops at the first). */
export function hasTable(doc: ProseNode): boolean {
  let found = false;
  doc.descendants((node) => {
    if (node.type.name === "table") found = true;
    return !found;
  });
  return found;
}

/** Replaces the whole content with a document's JSON, as one step of its own in the history. */
export function replaceDocument(json: unknown): Command {
  return (state, dispatch) => {
    const doc = state.schema.nodeFromJSON(json);
    doc.check();
    dispatch?.(closeHistory(state.tr.replaceWith(0, state.doc.content.size, doc.content)).scrollIntoView());
    return true;
  };
}

/** Replaces the whole content with document HTML (mail merge's letters), as one step of its own in the history. */
export function replaceDocumentHtml(html: string): Command {
  return replaceDocument(parseDocumentHtml(html).toJSON());
}

/** The engine's conversion of the document as it was when asked. */
export interface UntablePreview extends UntableResult {
  basedOn: ProseNode;
}

export async function previewUntable(view: EditorView, settings: unknown): Promise<UntablePreview> {
  const basedOn = view.state.doc;
  return { ...(await untableDocument(basedOn.toJSON(), settings)), basedOn };
}

/** Puts a preview's document in place; if the document changed since, converts it as it is now. */
export async function convertTables(view: EditorView, settings: unknown, preview: UntablePreview): Promise<void> {
  const current = view.state.doc === preview.basedOn ? preview : await previewUntable(view, settings);
  if (view.state.doc === current.basedOn) replaceDocument(current.doc)(view.state, view.dispatch);
}

/** Formats the document as an Avrel resume; an edit made while the engine worked is formatted too. */
export async function formatAsResume(view: EditorView, settings: unknown): Promise<void> {
  for (;;) {
    const basedOn = view.state.doc;
    const { doc } = await formatResume(basedOn.toJSON(), settings);
    if (view.state.doc === basedOn) return void replaceDocument(doc)(view.state, view.dispatch);
  }
}
