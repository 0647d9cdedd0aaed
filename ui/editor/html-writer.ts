// Writes a document's content as document HTML text straight from the schema's
// output specs. Marks nest as the editor's DOM serializer nests them; the text
// is produced without a browser's style normalisation, so every engine (and the
// C++ renderer) writes the same bytes.
import type { DOMOutputSpec, Fragment, Mark, Node as ProseNode } from "prosemirror-model";

interface HtmlElement {
  tag: string;
  attrs: Array<[string, string]>;
  children: HtmlChild[];
}
type HtmlChild = HtmlElement | string;

const VOID_TAGS = new Set(["area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"]);

/** The document HTML of a fragment (for a document: of its content). */
export function writeFragmentHtml(fragment: Fragment): string {
  const root: HtmlElement = { tag: "", attrs: [], children: [] };
  appendFragment(fragment, root);
  return root.children.map(stringify).join("");
}

function appendFragment(fragment: Fragment, target: HtmlElement): void {
  let top = target;
  const active: Array<[Mark, HtmlElement]> = [];
  fragment.forEach((node) => {
    if (active.length || node.marks.length) {
      let keep = 0;
      while (keep < active.length && keep < node.marks.length && node.marks[keep].eq(active[keep][0])) keep++;
      while (keep < active.length) top = active.pop()![1];
      for (let i = keep; i < node.marks.length; i++) {
        const mark = node.marks[i];
        const toDOM = mark.type.spec.toDOM;
        if (!toDOM) continue;
        const { element, content } = build(toDOM(mark, true));
        active.push([mark, top]);
        top.children.push(element);
        top = content ?? element;
      }
    }
    top.children.push(nodeHtml(node));
  });
}

function nodeHtml(node: ProseNode): HtmlChild {
  if (node.isText) return node.text!;
  const toDOM = node.type.spec.toDOM;
  if (!toDOM) throw new Error(`No output rule for ${node.type.name}`);
  const { element, content } = build(toDOM(node));
  if (content) appendFragment(node.content, content);
  return element;
}

/** Builds an element tree from an output spec; `content` is the hole (0) when there is one. */
function build(spec: DOMOutputSpec): { element: HtmlElement; content: HtmlElement | null } {
  if (!Array.isArray(spec)) throw new Error("Output specs of the dialect are arrays");
  const [tag, ...rest] = spec as [string, ...unknown[]];
  const element: HtmlElement = { tag, attrs: [], children: [] };
  let content: HtmlElement | null = null;
  let start = 0;
  const first = rest[0];
  if (first && typeof first === "object" && !Array.isArray(first)) {
    for (const [name, value] of Object.entries(first as Record<string, unknown>)) {
      if (value != null) element.attrs.push([name, String(value)]);
    }
    start = 1;
  }
  for (const child of rest.slice(start)) {
    if (child === 0) content = element;
    else if (typeof child === "string") element.children.push(child);
    else {
      const inner = build(child as DOMOutputSpec);
      element.children.push(inner.element);
      content = inner.content ?? content;
    }
  }
  return { element, content };
}

function stringify(child: HtmlChild): string {
  if (typeof child === "string") return escapeText(child);
  const attrs = child.attrs.map(([name, value]) => ` ${name}="${escapeAttribute(value)}"`).join("");
  if (VOID_TAGS.has(child.tag)) return `<${child.tag}${attrs}>`;
  return `<${child.tag}${attrs}>${child.children.map(stringify).join("")}</${child.tag}>`;
}

function escapeText(text: string): string {
  return text.replace(/[&<>\u00a0]/g, (c) => ENTITIES[c]);
}

function escapeAttribute(text: string): string {
  return text.replace(/[&<>"\u00a0]/g, (c) => ENTITIES[c]);
}

const ENTITIES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "\u00a0": "&nbsp;" };
