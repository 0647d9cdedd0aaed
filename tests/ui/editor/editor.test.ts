// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { TextSelection } from "prosemirror-state";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";

let editor: PrynEditor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function mount(content = "<p>Hello world</p>", onUpdate = vi.fn()) {
  const host = document.createElement("div");
  document.body.appendChild(host);
  editor = createEditor(host, { content, onUpdate });
  return { editor, onUpdate };
}

function selectText(e: PrynEditor, from: number, to: number) {
  const { view } = e;
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)));
}

describe("editor facade", () => {
  it("loads content without emitting an update and gives it back as HTML", () => {
    const { editor: e, onUpdate } = mount();
    expect(e.getHTML()).toBe('<p data-line-height="0">Hello world</p>');
    e.setContent("<h2>Other</h2>");
    expect(onUpdate).not.toHaveBeenCalled();
    expect(e.getHTML()).toBe('<h2 data-line-height="0">Other</h2><p></p>');
    e.setContent("<p>x</p>", { emitUpdate: true });
    expect(onUpdate).toHaveBeenCalledWith(expect.objectContaining({ text: "x" }));
  });

  it("marks the root for spell checking in English", () => {
    const { editor: e } = mount();
    expect(e.view.dom.classList.contains("zorel-doc")).toBe(true);
    expect(e.view.dom.getAttribute("spellcheck")).toBe("true");
    expect(e.view.dom.getAttribute("lang")).toBe("en");
  });

  it("runs named commands and reports edits", () => {
    const { editor: e, onUpdate } = mount();
    selectText(e, 1, 6);
    expect(e.run("bold")).toBe(true);
    expect(e.getHTML()).toBe('<p data-line-height="0"><strong>Hello</strong> world</p>');
    expect(onUpdate).toHaveBeenCalledTimes(1);
    expect(e.run("undo")).toBe(true);
    expect(e.getHTML()).toBe('<p data-line-height="0">Hello world</p>');
    expect(e.run("redo")).toBe(true);
    expect(e.run("no-such-command")).toBe(false);
  });

  it("sets and clears text style attributes one by one", () => {
    const { editor: e } = mount();
    selectText(e, 1, 6);
    e.run("setFontSize", "14pt");
    e.run("setColor", "#ff0000");
    expect(e.getHTML()).toBe('<p data-line-height="0"><span style="font-size: 14pt; color: #ff0000">Hello</span> world</p>');
    e.run("unsetFontSize");
    e.run("unsetColor");
    expect(e.getHTML()).toBe('<p data-line-height="0">Hello world</p>');
  });

  it("inserts a text box of 240 × 120 at (96, 96) holding Text", () => {
    const { editor: e } = mount("<p></p>");
    expect(e.run("insertShape", "textbox")).toBe(true);
    const shape = (e.getJSON() as { content: Array<{ type: string; attrs: Record<string, unknown>; content?: unknown[] }> }).content.find(
      (node) => node.type === "zorelShape",
    )!;
    expect(shape.attrs).toMatchObject({ kind: "textbox", width: 240, height: 120, x: 96, y: 96 });
    expect(JSON.stringify(shape.content)).toContain('"text":"Text"');
  });

  it("shows the placeholder only in an empty document", () => {
    const { editor: e } = mount("");
    const placeholder = () => e.view.dom.querySelector("p.is-editor-empty")?.getAttribute("data-placeholder");
    expect(placeholder()).toBe("Open a document or start typing…");
    e.setContent("<p>x</p>");
    expect(placeholder()).toBeUndefined();
  });
});
