// Document HTML in and out: the one place that turns the dialect into a document
// tree (parse, table repair, trailing paragraph) and a tree back into HTML.
import { DOMParser as ProseParser, Node as ProseNode, type Schema } from "prosemirror-model";
import { EditorState } from "prosemirror-state";
import { fixTables } from "prosemirror-tables";
import { schema as documentSchema } from "./schema";
import { writeFragmentHtml } from "./html-writer";

/**
 * Parses document HTML into a document: the dialect's rules, the schema's
 * fitting (stray inline content wrapped in paragraphs, unknown elements reduced
 * to their content), tables made rectangular and a paragraph kept at the end.
 * Any string parses; what the rules do not cover is dropped or kept as text.
 */
export function parseDocumentHtml(html: string, schema: Schema = documentSchema): ProseNode {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  flattenDeepNesting(body);
  const parsed = ProseParser.fromSchema(schema).parse(body);
  return withTrailingParagraph(repairTables(parsed));
}

/** Elements nested deeper than this below `body` are replaced by their text. */
export const MAX_NESTING_DEPTH = 200;

/**
 * Replaces every element nested more than MAX_NESTING_DEPTH levels below `body`
 * by a text node holding its text, so absurdly deep input cannot exhaust the
 * parser's stack. Walks without recursion.
 */
function flattenDeepNesting(body: HTMLElement): void {
  const stack: Array<[Element, number]> = [[body, 0]];
  while (stack.length) {
    const [element, depth] = stack.pop()!;
    for (const child of Array.from(element.children)) {
      if (depth + 1 > MAX_NESTING_DEPTH) child.replaceWith(body.ownerDocument.createTextNode(textOf(child)));
      else stack.push([child, depth + 1]);
    }
  }
}

function textOf(element: Element): string {
  const walker = element.ownerDocument.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  let text = "";
  for (let node = walker.nextNode(); node; node = walker.nextNode()) text += node.nodeValue;
  return text;
}

function repairTables(doc: ProseNode): ProseNode {
  const state = EditorState.create({ doc });
  return fixTables(state)?.doc ?? doc;
}

/** The document with an empty paragraph appended when its last block is not a paragraph. */
export function withTrailingParagraph(doc: ProseNode): ProseNode {
  if (doc.lastChild?.type.name === "paragraph") return doc;
  return doc.copy(doc.content.addToEnd(doc.type.schema.nodes.paragraph.create()));
}

/** The document HTML of a document: its content, as `writeFragmentHtml` writes it. */
export function renderDocumentHtml(doc: ProseNode): string {
  return writeFragmentHtml(doc.content);
}

/** A document from its JSON form; throws when the JSON does not fit the schema. */
export function documentFromJSON(json: unknown, schema: Schema = documentSchema): ProseNode {
  const doc = ProseNode.fromJSON(schema, json);
  doc.check();
  return doc;
}

/** Document HTML as the JSON form the exporters take (parsed as the editor would load it). */
export function documentJsonOfHtml(html: string): unknown {
  return parseDocumentHtml(html).toJSON();
}

/** The document's JSON form as stored in the corpus and handed to exporters (two-space indent). */
export function documentJsonText(doc: ProseNode): string {
  return JSON.stringify(doc.toJSON(), null, 2);
}
