// @vitest-environment jsdom
import { Selection } from "prosemirror-state";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createEditor } from "../../../ui/editor/editor";
import type { PrynEditor } from "../../../ui/editor/editor";
import { editorText, insertImage, insertPlainParagraphs, isImageFile } from "../../../ui/shell/editorActions";
import { loadEditorContent } from "../../../ui/shell/EditorHost";
import { countText } from "../../../ui/shell/documentRules";

let editor: PrynEditor | undefined;
function mount(content = "<p></p>", onUpdate = vi.fn()) {
  const element = document.createElement("div");
  document.body.append(element);
  editor = createEditor(element, { content, onUpdate });
  return { editor, onUpdate };
}
afterEach(() => {
  editor?.destroy();
  editor = undefined;
  vi.restoreAllMocks();
});

const paragraphs = (current: PrynEditor) => {
  const texts: string[] = [];
  current.view.state.doc.forEach((node) => {
    if (node.type.name === "paragraph") texts.push(node.textContent);
  });
  return texts;
};

describe("plain-text paste", () => {
  it("inserts three paragraphs for three lines, the middle one empty, without marks", () => {
    const { editor } = mount("<p><strong>x</strong></p>");
    editor.view.dispatch(editor.view.state.tr.setSelection(Selection.atEnd(editor.view.state.doc)));
    insertPlainParagraphs(editor.view, "one\n\nthree");
    expect(paragraphs(editor).slice(-3)).toEqual(["one", "", "three"]);
    const marked: string[] = [];
    editor.view.state.doc.descendants((node) => {
      if (node.isText && node.marks.length > 0) marked.push(node.text!);
    });
    expect(marked).toEqual(["x"]);
  });
});

describe("image insertion", () => {
  it("puts an image with its alternative text at the selection", () => {
    const { editor } = mount("<p>before</p>");
    expect(insertImage(editor.view, "data:image/png;base64,AAAA", "Pasted image")).toBe(true);
    const images: Array<Record<string, unknown>> = [];
    editor.view.state.doc.descendants((node) => {
      if (node.type.name === "image") images.push(node.attrs);
    });
    expect(images).toHaveLength(1);
    expect(images[0]).toMatchObject({ src: "data:image/png;base64,AAAA", alt: "Pasted image" });
  });

  it.each([
    ["shot.png", "image/png", true],
    ["letter.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", false],
    ["photo.JPG", "", true],
    ["notes.pdf", "", false],
  ])("%s (%s) is an image: %s", (name, type, image) => expect(isImageFile(name, type)).toBe(image));
});

describe("counts from the editor", () => {
  it("separates blocks with two line feeds", () => {
    const { editor } = mount("<p>a</p><p>b</p>");
    expect(countText(editorText(editor.view))).toEqual({ words: 2, chars: 4, charsNoSpaces: 2 });
  });
});

describe("loading content", () => {
  it("loads without an update and treats an empty text as an empty paragraph", () => {
    const { editor, onUpdate } = mount("<p>old</p>");
    loadEditorContent(editor, "<p>new</p>");
    expect(editor.view.state.doc.textContent).toBe("new");
    loadEditorContent(editor, "");
    expect(editor.view.state.doc.textContent).toBe("");
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("falls back to an empty document and tells the console when loading throws", () => {
    const { editor } = mount("<p>old</p>");
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const real = editor.setContent.bind(editor);
    editor.setContent = (html: string, options?: { emitUpdate?: boolean }) => {
      if (html !== "<p></p>") throw new Error("bad html");
      real(html, options);
    };
    loadEditorContent(editor, "<p>broken</p>");
    expect(editor.view.state.doc.textContent).toBe("");
    expect(error).toHaveBeenCalledWith("Pryn Write could not load the document into the editor.", expect.any(Error));
  });
});
