import { describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { history, undo } from "prosemirror-history";
import { hasTable, replaceDocument } from "../../../ui/editor/document-helpers";
import { schema } from "../../../ui/editor/schema";

const paragraph = (text: string) => ({ type: "paragraph", content: [{ type: "text", text }] });
const cell = (text: string) => ({ type: "tableCell", content: [paragraph(text)] });
const withTable = {
  type: "doc",
  content: [{ type: "blockquote", content: [{ type: "table", content: [{ type: "tableRow", content: [cell("a")] }] }] }],
};

describe("whole-document helpers", () => {
  it("find a table at any depth", () => {
    expect(hasTable(schema.nodeFromJSON(withTable))).toBe(true);
    expect(hasTable(schema.nodeFromJSON({ type: "doc", content: [paragraph("none")] }))).toBe(false);
  });

  it("replace the document in one step that one undo takes back, even right after typing", () => {
    let state = EditorState.create({ doc: schema.nodeFromJSON(withTable), plugins: [history()] });
    state = state.apply(state.tr.insertText("typed ", 3));
    const typed = state.doc;
    const converted = { type: "doc", content: [paragraph("a"), paragraph("b")] };
    expect(replaceDocument(converted)(state, (tr) => (state = state.apply(tr)))).toBe(true);
    expect(state.doc.eq(schema.nodeFromJSON(converted))).toBe(true);
    undo(state, (tr) => (state = state.apply(tr)));
    expect(state.doc.eq(typed)).toBe(true);
  });

  it("refuse a result that does not fit the schema", () => {
    const state = EditorState.create({ schema });
    const invalid = { type: "doc", content: [{ type: "listItem", content: [paragraph("x")] }] };
    expect(() => replaceDocument(invalid)(state, () => undefined)).toThrow();
  });
});
