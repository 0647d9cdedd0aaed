// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { TextSelection } from "prosemirror-state";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import { hasDeferredBlocks } from "../../../ui/editor/plugins/deferred-blocks";

let editor: PrynEditor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  vi.useRealTimers();
});

/** A paper of `count` paragraphs of about 500 characters each, numbered. */
function longDocument(count: number): string {
  const filler = "word ".repeat(95);
  return Array.from({ length: count }, (_, i) => `<p>Paragraph ${i + 1} ${filler}</p>`).join("");
}

function mount(content: string, onUpdate = vi.fn()) {
  const host = document.createElement("div");
  document.body.appendChild(host);
  editor = createEditor(host, { content, onUpdate });
  return { editor, onUpdate };
}

const standIns = (e: PrynEditor) => e.view.dom.querySelectorAll(".deferred-block").length;

describe("long documents drawn in slices", () => {
  it("draws the first pages at once and the rest as stand-ins, while the document stays whole", () => {
    const { editor: e } = mount(longDocument(100));
    expect(hasDeferredBlocks(e.view)).toBe(true);
    expect(e.view.dom.querySelectorAll("p").length).toBeLessThan(20);
    expect(standIns(e)).toBeGreaterThan(80);
    expect(e.view.state.doc.childCount).toBe(100);
    expect(e.getHTML()).toContain("Paragraph 100 ");
  });

  it("a short document has nothing deferred", () => {
    const { editor: e } = mount(longDocument(3));
    expect(hasDeferredBlocks(e.view)).toBe(false);
    expect(standIns(e)).toBe(0);
  });

  it("draws the rest slice by slice without touching the document, its history or its listeners", () => {
    vi.useFakeTimers();
    const { editor: e, onUpdate } = mount(longDocument(100));
    const before = e.view.state.doc;
    for (let step = 0; step < 100 && hasDeferredBlocks(e.view); step++) vi.advanceTimersByTime(200);
    expect(hasDeferredBlocks(e.view)).toBe(false);
    expect(standIns(e)).toBe(0);
    expect(e.view.dom.querySelectorAll("p").length).toBe(100);
    expect(e.view.state.doc).toBe(before);
    expect(onUpdate).not.toHaveBeenCalled();
    expect(e.run("undo")).toBe(false);
  });

  it.each([
    ["a key press", (e: PrynEditor) => e.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key: "End", ctrlKey: true }))],
    // The view's own click handling needs a layout the test DOM does not have: the handlers are called directly.
    ["a click", (e: PrynEditor) => e.view.someProp("handleDOMEvents", (handlers) => handlers.mousedown?.(e.view, new MouseEvent("mousedown")))],
    ["a selection in a stand-in", (e: PrynEditor) => {
      const end = e.view.state.doc.content.size - 1;
      e.view.dispatch(e.view.state.tr.setSelection(TextSelection.create(e.view.state.doc, end)));
    }],
    ["an edit", (e: PrynEditor) => e.view.dispatch(e.view.state.tr.insertText("x", 1))],
  ])("%s draws everything at once", (_, act) => {
    const { editor: e } = mount(longDocument(100));
    act(e);
    expect(hasDeferredBlocks(e.view)).toBe(false);
    expect(standIns(e)).toBe(0);
  });

  it("a selection within the drawn pages defers nothing more", () => {
    const { editor: e } = mount(longDocument(100));
    e.view.dispatch(e.view.state.tr.setSelection(TextSelection.create(e.view.state.doc, 3)));
    expect(hasDeferredBlocks(e.view)).toBe(true);
  });
});
