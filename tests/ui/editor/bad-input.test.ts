// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { documentFromJSON, parseDocumentHtml, renderDocumentHtml } from "../../../ui/editor/dialect";

describe("bad input", () => {
  // jsdom itself slows down quadratically with depth (web views cap their parse
  // depth at 512), so a few hundred levels past the cap show the flattening.
  it("parses elements nested far past the depth cap, keeping their text", () => {
    const depth = 600;
    const doc = parseDocumentHtml("<div>".repeat(depth) + "<b>deep</b> text" + "</div>".repeat(depth) + "<p>after</p>");
    expect(doc.textContent).toBe("deep textafter");
  });

  it("falls back to defaults for enormous and bogus values", () => {
    const huge = "9".repeat(100000);
    const doc = parseDocumentHtml(`<img src="a.png" width="${huge}" data-rotate="${"x".repeat(100000)}" data-opacity="NaN"><p data-tab-stops="${",".repeat(50000)}">x</p>`);
    const image = doc.firstChild!;
    expect(image.attrs).toMatchObject({ width: 200, rotate: 0, opacity: 1 });
    expect(doc.child(1).attrs.tabStops).toEqual([]);
  });

  it("refuses document JSON that does not fit the schema", () => {
    expect(() => documentFromJSON({ type: "doc", content: [{ type: "text", text: "loose" }] })).toThrow();
    expect(() => documentFromJSON({ type: "nope" })).toThrow();
    expect(renderDocumentHtml(documentFromJSON({ type: "doc", content: [{ type: "paragraph" }] }))).toBe("<p></p>");
  });
});
