import { describe, expect, it } from "vitest";
import type { Node as ProseNode } from "prosemirror-model";
import { schema } from "../../../ui/editor/schema";
import { flattenDocument, offsetToPosition, positionToOffset } from "../../../ui/editor/proofing/flattened-text";

const { nodes } = schema;
const inline = (part: string | ProseNode) => (typeof part === "string" ? schema.text(part) : part);
const p = (...parts: Array<string | ProseNode>) => nodes.paragraph.create(null, parts.map(inline));
const doc = (...blocks: ProseNode[]) => nodes.doc.create(null, blocks);
const bold = (text: string) => schema.text(text, [schema.marks.bold.create()]);
const tab = () => nodes.tab.create();
const br = () => nodes.hardBreak.create();
const image = () => nodes.image.create({ src: "a.png" });
const shape = (...content: ProseNode[]) => nodes.zorelShape.create(null, content);
const table = (...cells: string[]) =>
  nodes.table.create(null, [nodes.tableRow.create(null, cells.map((text) => nodes.tableCell.create(null, [p(text)])))]);

describe("flattened text", () => {
  it.each([
    ["two paragraphs: one line feed between", doc(p("One."), p("Two.")), "One.\nTwo.", [[0, 4, 1], [5, 9, 7]]],
    ["empty blocks add nothing, not even at the ends", doc(p(), p("a"), p(), p(), p("b"), p()), "a\nb", [[0, 1, 3], [2, 3, 10]]],
    ["tabs and line breaks join the text around them", doc(p("ab", tab(), "cd", br(), "ef")), "abcdef", [[0, 2, 1], [2, 4, 4], [4, 6, 7]]],
    ["marks split runs without separating them", doc(p("ab", bold("cd"))), "abcd", [[0, 2, 1], [2, 4, 3]]],
    ["an image between blocks separates them once", doc(p("a"), image(), p("b")), "a\nb", [[0, 1, 1], [2, 3, 5]]],
    ["an image first adds no leading line feed", doc(image(), p("a")), "a", [[0, 1, 2]]],
    ["text in a shape counts like any other", doc(p("a"), shape(p("b"))), "a\nb", [[0, 1, 1], [2, 3, 5]]],
    ["table cells are blocks of their own", doc(table("x", "y")), "x\ny", [[0, 1, 4], [2, 3, 9]]],
    ["an empty document is an empty string", doc(p()), "", []],
  ])("%s", (_name, document, text, ranges) => {
    const flat = flattenDocument(document);
    expect(flat.text).toBe(text);
    expect(flat.ranges.map((r) => [r.textStart, r.textEnd, r.posStart])).toEqual(ranges);
  });
});

describe("offset to position", () => {
  const flat = flattenDocument(doc(p("One."), p("Two.")));

  it.each([
    ["the first character", 0, 1],
    ["inside the first run", 2, 3],
    ["the end of a block (before its line feed) stays in that block", 4, 5],
    ["just after the line feed: the start of the next block", 5, 7],
    ["the end of the text", 9, 11],
    ["past the end: clamped to the end of the last run", 99, 11],
    ["before the start: clamped to the first character", -3, 1],
  ])("%s", (_name, offset, position) => {
    expect(offsetToPosition(flat, offset)).toBe(position);
  });

  it("joins runs around a tab: the boundary belongs to the earlier run", () => {
    const joined = flattenDocument(doc(p("ab", tab(), "cd")));
    expect([1, 2, 3].map((offset) => offsetToPosition(joined, offset))).toEqual([2, 3, 5]);
  });

  it("answers 1 when there is no text at all", () => {
    expect(offsetToPosition(flattenDocument(doc(p(), p())), 0)).toBe(1);
  });
});

describe("position to offset", () => {
  // "a" at 1..2, the image at 3, "b" at 5..6
  const flat = flattenDocument(doc(p("a"), image(), p("b")));

  it.each([
    ["inside a run", 1, 0],
    ["a run's end is still inside it", 2, 1],
    ["before every run: the first run's start", 0, 0],
    ["between blocks, nearer the earlier run: its end", 3, 1],
    ["between blocks, nearer the later run: its start", 4, 2],
    ["after every run: the last run's end", 8, 3],
  ])("%s", (_name, position, offset) => {
    expect(positionToOffset(flat, position)).toBe(offset);
  });

  it("gives the earlier run on equal distance", () => {
    // "One." ends at 5, "Two." starts at 7: position 6 is one away from each.
    expect(positionToOffset(flattenDocument(doc(p("One."), p("Two."))), 6)).toBe(4);
  });

  it("answers 0 when there is no text at all", () => {
    expect(positionToOffset(flattenDocument(doc(p())), 1)).toBe(0);
  });

  it("round-trips every offset of a mixed document", () => {
    const mixed = flattenDocument(doc(p("ab", tab(), "cd"), image(), shape(p("ef")), p(), p("gh")));
    const offsets = [...Array(mixed.text.length + 1).keys()].filter((offset) => mixed.text[offset - 1] !== "\n");
    expect(offsets.map((offset) => positionToOffset(mixed, offsetToPosition(mixed, offset)))).toEqual(offsets);
  });
});
