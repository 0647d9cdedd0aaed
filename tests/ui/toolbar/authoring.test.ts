// @vitest-environment jsdom
// Paragraph styles, their keys, tables from the toolbar and the sizes shown for text without its own.
import { afterEach, describe, expect, it } from "vitest";
import { TextSelection } from "prosemirror-state";
import { CellSelection } from "prosemirror-tables";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import { defaultTextPointsAt, paragraphStyleAt, setParagraphStyle } from "../../../ui/editor/paragraph-styles";
import { insertTable, TABLE_ACTIONS } from "../../../ui/editor/table-commands";

let editor: PrynEditor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  document.body.innerHTML = "";
});

function open(html: string): PrynEditor {
  editor = createEditor(document.body.appendChild(document.createElement("div")), { content: html });
  return editor;
}

const run = (target: PrynEditor, command: Parameters<PrynEditor["run"]>[0] | ((...a: never[]) => boolean)) =>
  typeof command === "string" ? target.run(command) : (command as (s: unknown, d: unknown) => boolean)(target.view.state, target.view.dispatch);

const press = (target: PrynEditor, key: string) =>
  target.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key, ctrlKey: true, altKey: true, bubbles: true, cancelable: true }));

const cellCount = (target: PrynEditor) => target.view.dom.querySelectorAll("td, th").length;

describe("paragraph styles", () => {
  it("makes a heading from the style list and reads the style back; normal text again where it applies", () => {
    const target = open("<p>Title</p>");
    expect(paragraphStyleAt(target.view.state)).toBe("normal");
    expect(setParagraphStyle("normal")(target.view.state)).toBe(false);
    expect(run(target, setParagraphStyle("h2"))).toBe(true);
    expect(target.getHTML()).toMatch(/^<h2[^>]*>Title<\/h2>/);
    expect(paragraphStyleAt(target.view.state)).toBe("h2");
    expect(run(target, setParagraphStyle("normal"))).toBe(true);
    expect(paragraphStyleAt(target.view.state)).toBe("normal");
  });

  it.each([
    ["1", "h1"],
    ["2", "h2"],
    ["3", "h3"],
    ["0", "normal"],
  ])("Ctrl+Alt+%s gives %s", (key, style) => {
    const target = open("<h3>Text</h3>");
    press(target, key);
    expect(paragraphStyleAt(target.view.state)).toBe(style);
  });

  it("shows the size text without its own is drawn in", () => {
    const target = open("<h1>A</h1><p>B</p><table><tr><td><p>C</p></td></tr></table><p></p>");
    const at = (text: string) => {
      let pos = 0;
      target.view.state.doc.descendants((node, p) => {
        if (node.isText && node.text === text) pos = p;
      });
      target.view.dispatch(target.view.state.tr.setSelection(TextSelection.create(target.view.state.doc, pos)));
      return defaultTextPointsAt(target.view.state);
    };
    expect([at("A"), at("B"), at("C")]).toEqual([20, 12, 11]);
  });
});

describe("tables from the toolbar", () => {
  it("inserts rows × columns with the caret in the first cell, and not inside a table", () => {
    const target = open("<p>Before</p>");
    expect(run(target, insertTable(3, 4))).toBe(true);
    expect(target.view.dom.querySelectorAll("tr")).toHaveLength(3);
    expect(cellCount(target)).toBe(12);
    expect(target.view.state.selection.$from.node(-1).type.name).toBe("tableCell");
    expect(insertTable(2, 2)(target.view.state)).toBe(false);
    expect(insertTable(0, 2)(open("<p></p>").view.state)).toBe(false);
  });

  it("adds a row, merges two cells, splits them again and makes a header row", () => {
    const target = open("<p></p>");
    run(target, insertTable(3, 4));
    const commands = Object.fromEntries(TABLE_ACTIONS);
    expect(run(target, commands["Insert row below"])).toBe(true);
    expect(target.view.dom.querySelectorAll("tr")).toHaveLength(4);

    const cells: number[] = [];
    target.view.state.doc.descendants((node, pos) => {
      if (node.type.name === "tableCell") cells.push(pos);
    });
    const { state } = target.view;
    target.view.dispatch(state.tr.setSelection(CellSelection.create(state.doc, cells[0], cells[1])));
    expect(run(target, commands["Merge cells"])).toBe(true);
    expect(target.getHTML()).toMatch(/colspan="2"/);
    expect(cellCount(target)).toBe(15);
    expect(run(target, commands["Split cell"])).toBe(true);
    expect(cellCount(target)).toBe(16);
    expect(run(target, commands["Header row"])).toBe(true);
    expect(target.view.dom.querySelectorAll("th")).toHaveLength(4);
  });

  it("answers that no table command applies outside a table", () => {
    const target = open("<p>Plain</p>");
    expect(TABLE_ACTIONS.filter(([, command]) => command(target.view.state))).toEqual([]);
  });
});
