// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { NodeSelection, TextSelection, type EditorState } from "prosemirror-state";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import { currentParagraphLayout } from "../../../ui/editor/commands";
import { links } from "../../../ui/editor/plugins/links";
import { nudgeSelectedObject } from "../../../ui/editor/plugins/object-keys";
import { parseDocumentHtml } from "../../../ui/editor/dialect";
import { EditorState as State } from "prosemirror-state";
import { tabWidth } from "../../../ui/editor/views/tab-view";

let editor: PrynEditor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(content: string): PrynEditor {
  const host = document.createElement("div");
  document.body.appendChild(host);
  editor = createEditor(host, { content });
  return editor;
}

function select(e: PrynEditor, from: number, to = from) {
  e.view.dispatch(e.view.state.tr.setSelection(TextSelection.create(e.view.state.doc, from, to)));
}

function selectNodeAt(e: PrynEditor, pos: number) {
  e.view.dispatch(e.view.state.tr.setSelection(NodeSelection.create(e.view.state.doc, pos)));
}

function typeText(e: PrynEditor, text: string) {
  for (const char of text) {
    const { from, to } = e.view.state.selection;
    const handled = e.view.someProp("handleTextInput", (f) => f(e.view, from, to, char, () => e.view.state.tr.insertText(char, from, to)));
    if (!handled) e.view.dispatch(e.view.state.tr.insertText(char, from, to));
  }
}

describe("images", () => {
  it("shows an image without a height at width × 0.6 and writes no height back", () => {
    const e = open('<img src="a.png" width="320">');
    const wrapper = e.view.dom.querySelector(".zorel-img") as HTMLElement;
    expect(wrapper.style.width).toBe("320px");
    expect(wrapper.style.height).toBe("192px");
    expect(e.getHTML()).toBe('<img src="a.png" width="320"><p></p>');
  });

  it("drops the wrap and float attributes when the wrap goes back to inline", () => {
    const e = open('<img src="a.png" data-wrap="square">');
    expect(e.getHTML()).toContain('data-wrap="square" data-float-x="1" data-float-y="1"');
    selectNodeAt(e, 0);
    expect(e.run("updateAttributes", "image", { wrap: "inline" })).toBe(true);
    expect(e.getHTML()).toBe('<img src="a.png" width="200"><p></p>');
  });

  it("draws floating images moved by their offset, turned and classed by wrap mode", () => {
    const e = open('<img src="a.png" width="100" height="50" data-wrap="square" data-float-x="0.5" data-float-y="2" data-rotate="30" data-crop-t="10" data-shadow="1">');
    const wrapper = e.view.dom.querySelector(".zorel-img") as HTMLElement;
    expect(wrapper.className).toBe("zorel-img zorel-img-square is-floating");
    expect(wrapper.dataset.wrap).toBe("square");
    expect(wrapper.getAttribute("contenteditable")).toBe("false");
    expect(wrapper.style.float).toBe("left");
    expect([wrapper.style.marginLeft, wrapper.style.marginTop]).toEqual(["48px", "192px"]);
    expect(wrapper.style.transform).toBe("rotate(30deg)");
    const picture = wrapper.querySelector("img")!;
    expect(picture.style.clipPath).toBe("inset(10% 0% 0% 0%)");
    expect(picture.style.boxShadow).toContain("0 8px 18px");
  });

  it("only turns top-and-bottom images and keeps unselected images behind the text unclickable", () => {
    const e = open('<img src="a.png" data-wrap="top-bottom" data-float-x="2" data-rotate="10"><img src="b.png" data-wrap="behind">');
    const [topBottom, behind] = Array.from(e.view.dom.querySelectorAll<HTMLElement>(".zorel-img"));
    expect(topBottom.style.transform).toBe("rotate(10deg)");
    expect(topBottom.style.marginTop).toBe("");
    expect(behind.style.pointerEvents).toBe("none");
    selectNodeAt(e, 1);
    expect(behind.style.pointerEvents).toBe("");
    expect(behind.classList.contains("is-selected")).toBe(true);
    expect(behind.querySelectorAll(".zorel-frame-handle")).toHaveLength(8);
    expect(behind.querySelector(".zorel-frame-rotate")).not.toBeNull();
  });

  it("inserts an image from the Markdown form typed at the end of the text", () => {
    const e = open("<p>See</p>");
    select(e, 4);
    typeText(e, ' ![A cat](cat.png "Tom")');
    const image = e.view.state.doc.child(1);
    expect(image.type.name).toBe("image");
    expect(image.attrs).toMatchObject({ src: "cat.png", alt: "A cat", title: "Tom" });
    expect(e.view.state.doc.child(0).textContent).toBe("See ");
  });
});

describe("shapes", () => {
  it.each([
    ["rect", ["rect"], true],
    ["round", ["rect"], true],
    ["ellipse", ["ellipse"], true],
    ["textbox", ["rect"], true],
    ["line", ["line"], false],
    ["arrow", ["line", "polygon"], false],
  ])("draws a %s with its figure and %s text", (kind, figure, text) => {
    const e = open(`<div data-shape="${kind}" x="10" y="20" rotate="45"><p>words</p></div>`);
    const body = e.view.dom.querySelector(".zorel-shape") as HTMLElement;
    expect(body.className).toBe(`zorel-shape zorel-shape-${kind}`);
    expect(body.style.left).toBe("10px");
    expect(body.style.top).toBe("20px");
    expect(body.style.transform).toBe("rotate(45deg)");
    expect(Array.from(body.querySelector("svg")!.children).map((c) => c.localName)).toEqual(figure);
    const textBox = body.querySelector(".zorel-shape-text") as HTMLElement;
    expect(textBox.style.display === "none").toBe(!text);
  });

  it("selects the shape on a click beside its text", () => {
    const e = open('<div data-shape="textbox"><p>words</p></div>');
    const body = e.view.dom.querySelector(".zorel-shape") as HTMLElement;
    body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true }));
    expect(e.view.state.selection).toBeInstanceOf(NodeSelection);
    expect(body.querySelector(".zorel-frame")).not.toBeNull();
  });

  it("fills lines and arrows with nothing and the arrow head with the line colour", () => {
    const e = open('<div data-shape="arrow" stroke="#ff0000" fill="#00ff00"></div>');
    const [line, head] = Array.from(e.view.dom.querySelectorAll("svg > *"));
    expect(line.getAttribute("fill")).toBe("none");
    expect(head.getAttribute("fill")).toBe("#ff0000");
  });
});

describe("tabs", () => {
  it.each([
    [0, 2, 192],
    [100, 2, 92],
    [190, 2, 6],
    [300, 2, 6],
    [10, 0, 6],
  ])("a tab starting at %d px with its stop at %d in is %d px wide", (start, to, width) => {
    expect(tabWidth(start, to)).toBe(width);
  });

  it("draws tabs as inline boxes carrying their stop", () => {
    const e = open('<p>a<span data-tab="1" data-to="1.5"></span>b</p>');
    const tab = e.view.dom.querySelector("span.zorel-tab") as HTMLElement;
    expect(tab.style.display).toBe("inline-block");
    expect(tab.dataset.to).toBe("1.5");
  });
});

describe("object keys", () => {
  function stateWith(html: string, pos: number): EditorState {
    const state = State.create({ doc: parseDocumentHtml(html) });
    return state.apply(state.tr.setSelection(NodeSelection.create(state.doc, pos)));
  }

  it("moves a shape by 1 pixel, or 10 with Shift, never below 0", () => {
    const state = stateWith('<div data-shape="rect" x="5" y="96"><p></p></div>', 0);
    expect(nudgeSelectedObject(state, "ArrowRight", false)!.doc.firstChild!.attrs).toMatchObject({ x: 6, y: 96 });
    expect(nudgeSelectedObject(state, "ArrowLeft", true)!.doc.firstChild!.attrs).toMatchObject({ x: 0, y: 96 });
    expect(nudgeSelectedObject(state, "ArrowUp", true)!.doc.firstChild!.attrs).toMatchObject({ x: 5, y: 86 });
  });

  it("changes only the stored offset of an image, in inches", () => {
    const state = stateWith('<img src="a.png" width="100" data-rotate="5">', 0);
    const attrs = nudgeSelectedObject(state, "ArrowDown", true)!.doc.firstChild!.attrs;
    expect(attrs).toMatchObject({ floatX: 1, floatY: 1.1, width: 100, height: null, rotate: 5, wrap: "inline" });
  });

  it("does nothing without a selected object or for other keys", () => {
    const text = State.create({ doc: parseDocumentHtml("<p>x</p>") });
    expect(nudgeSelectedObject(text, "ArrowLeft", false)).toBeNull();
    expect(nudgeSelectedObject(stateWith('<img src="a.png">', 0), "a", false)).toBeNull();
  });
});

describe("links", () => {
  it("opens only http(s) and mailto links through the opener", () => {
    const opened: string[] = [];
    const plugin = links((href) => opened.push(href));
    const e = open('<p><a href="https://example.com">web</a> plain <a href="ftp://x.example">ftp</a></p>');
    const click = plugin.props.handleClick!.bind(plugin);
    expect(click(e.view, 2, new MouseEvent("click"))).toBe(true);
    expect(click(e.view, 12, new MouseEvent("click"))).toBe(true);
    expect(click(e.view, 7, new MouseEvent("click"))).toBe(false);
    expect(opened).toEqual(["https://example.com"]);
  });

  it("links a typed address once a space follows it", () => {
    const e = open("<p>Visit</p>");
    select(e, 6);
    typeText(e, " www.example.com ");
    expect(e.getHTML()).toBe(
      '<p data-line-height="0">Visit <a href="http://www.example.com" target="_blank" rel="noopener noreferrer nofollow">www.example.com</a> </p>',
    );
  });

  it("links only while typing, not on other edits next to an address", () => {
    const e = open("<p>www.example.com and more</p>");
    select(e, 17);
    e.run("setTextAlign", "center");
    expect(e.getHTML()).not.toContain("<a ");
  });

  it("links the selection when an address is pasted over it", () => {
    const e = open("<p>the docs</p>");
    select(e, 5, 9);
    const paste = { clipboardData: { getData: () => "https://example.com/docs" } } as unknown as ClipboardEvent;
    expect(e.view.someProp("handlePaste", (f) => f(e.view, paste, e.view.state.doc.slice(0)))).toBe(true);
    expect(e.getHTML()).toContain('the <a href="https://example.com/docs"');
  });
});

describe("commands", () => {
  it("reads the current layout as controls show it and writes it to the same node type", () => {
    const e = open('<h2 data-border="double">Head</h2><p data-line-height="2">Body</p>');
    select(e, 2);
    expect(currentParagraphLayout(e.view.state)).toMatchObject({ lineHeight: 1.15, border: "none" });
    expect(e.run("setParagraphLayout", { indentLeft: 0.5, border: "box" })).toBe(true);
    expect(e.view.state.doc.child(0).attrs).toMatchObject({ level: 2, indentLeft: 0.5, border: "box" });
    select(e, 8);
    expect(currentParagraphLayout(e.view.state)).toMatchObject({ lineHeight: 2 });
  });

  it("sets alignment, headings and paragraphs", () => {
    const e = open("<p>Title</p>");
    select(e, 2);
    expect(e.run("setTextAlign", "center")).toBe(true);
    expect(e.run("setTextAlign", "middle")).toBe(false);
    expect(e.run("toggleHeading", 2)).toBe(true);
    expect(e.getHTML()).toBe('<h2 data-line-height="0" style="text-align: center">Title</h2><p></p>');
    expect(e.run("toggleHeading", 2)).toBe(true);
    expect(e.view.state.doc.child(0).type.name).toBe("paragraph");
  });

  it.each([
    ["setPageBreak", [], "pageBreak"],
    ["setSectionBreak", [], "sectionBreak"],
    ["setColumnBreak", [], "columnBreak"],
    ["insertShape", ["ellipse"], "zorelShape"],
    ["setImage", [{ src: "data:image/png;base64,AA", alt: "pic" }], "image"],
  ])("%s inserts a %s and keeps a paragraph after it", (name, args, type) => {
    const e = open("<p>text</p>");
    select(e, 5);
    expect(e.run(name, ...(args as unknown[]))).toBe(true);
    const types: string[] = [];
    e.view.state.doc.forEach((node) => types.push(node.type.name));
    expect(types).toContain(type);
    expect(types[types.length - 1]).toBe("paragraph");
  });

  it("inserts shapes the way the toolbar does", () => {
    const e = open("<p></p>");
    e.run("insertShape", "line");
    e.run("insertShape", "rect");
    const shapes: Array<{ kind: string; childCount: number }> = [];
    e.view.state.doc.forEach((node) => {
      if (node.type.name === "zorelShape") shapes.push({ kind: node.attrs.kind, childCount: node.childCount });
    });
    expect(shapes).toEqual([
      { kind: "line", childCount: 0 },
      { kind: "rect", childCount: 1 },
    ]);
  });

  it("sinks and lifts list items", () => {
    const e = open("<ul><li>one</li><li>two</li></ul>");
    select(e, 11);
    expect(e.run("sinkListItem")).toBe(true);
    expect(e.getHTML()).toBe("<ul><li><p>one</p><ul><li><p>two</p></li></ul></li></ul><p></p>");
    expect(e.run("liftListItem")).toBe(true);
    expect(e.getHTML()).toBe("<ul><li><p>one</p></li><li><p>two</p></li></ul><p></p>");
  });

  it("answers false for a command whose arguments are bad instead of throwing", () => {
    const e = open("<p>x</p>");
    const spy = vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(e.run("setImage", null)).toBe(false);
    expect(e.run("updateAttributes", "noSuchNode", {})).toBe(false);
    spy.mockRestore();
  });
});
