// What the shell does to the editor's document directly: plain-text paste,
// image insertion and the text the counts are taken from.
import { Fragment, Slice } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { plainTextParagraphs } from "./documentRules";

/** The document's plain text, blocks separated by two line feeds. */
export function editorText(view: EditorView): string {
  const { doc } = view.state;
  return doc.textBetween(0, doc.content.size, "\n\n", " ");
}

/** Inserts one paragraph per line of the text (empty lines as empty paragraphs), without marks. */
export function insertPlainParagraphs(view: EditorView, text: string): void {
  const { schema } = view.state;
  const paragraphs = plainTextParagraphs(text).map((line) =>
    schema.nodes.paragraph.create(null, line ? schema.text(line) : null),
  );
  view.dispatch(view.state.tr.replaceSelection(new Slice(Fragment.fromArray(paragraphs), 0, 0)).scrollIntoView());
}

/** Inserts an image node at the selection; a schema without images inserts nothing. */
export function insertImage(view: EditorView, src: string, alt: string): boolean {
  const image = view.state.schema.nodes.image;
  if (!image) return false;
  view.dispatch(view.state.tr.replaceSelectionWith(image.create({ src, alt })).scrollIntoView());
  return true;
}

/** Reads a file as a data URL; rejects when the file cannot be read. */
export function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

const IMAGE_EXTENSIONS = /\.(png|jpe?g|gif|webp|bmp|svg)$/i;

/** Whether a dropped or chosen file goes into the document as an image (by type, else by name). */
export function isImageFile(name: string, type: string): boolean {
  if (type) return type.startsWith("image/");
  return IMAGE_EXTENSIONS.test(name);
}

/** The last path component of a file path. */
export function baseName(path: string): string {
  return path.split(/[/\\]/).pop() ?? path;
}
