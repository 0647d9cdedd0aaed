// The document schema: every node and mark of the document HTML dialect, with
// its attributes (in the order documents store them), parse rules and output.
// The engine's C++ parser mirrors these rules; tests/fixtures/doc-corpus holds
// the cases both must agree on.
import { Schema, type MarkSpec, type NodeSpec } from "prosemirror-model";
import { readDecimal, readInteger, readStyleDeclarations, styleKeyword } from "./dialect-values";
import { layoutAttrSpecs, readLayoutAttrs, renderLayoutAttrs } from "./paragraph-layout";
import {
  imageAttrSpecs,
  inlineImageAttrSpecs,
  readImageAttrs,
  readInlineImageAttrs,
  renderImageAttrs,
  renderInlineImageAttrs,
} from "./image-attrs";
import { readShapeAttrs, renderShapeAttrs, shapeAttrSpecs } from "./shape-attrs";
import { cellAttrSpecs, readCellAttrs, readTableAttrs, renderCellAttrs, renderTable, tableAttrSpecs } from "./table-attrs";
import { isAllowedLinkHref } from "./link-rules";

type Element = HTMLElement;

const headingLevels = [1, 2, 3] as const;

const breakLabels = { page: "Page break", section: "Section break", column: "Column break" } as const;
type BreakKind = keyof typeof breakLabels;

function breakNode(kind: BreakKind, extraRules: NodeSpec["parseDOM"] = []): NodeSpec {
  return {
    group: "block",
    atom: true,
    selectable: true,
    parseDOM: [{ tag: `div[data-break="${kind}"]` }, ...extraRules],
    toDOM: () => [
      "div",
      { "data-break": kind, class: `zorel-break zorel-break-${kind}` },
      ["span", { class: "zorel-break-label" }, breakLabels[kind]],
    ],
  };
}

function cellNode(tag: "td" | "th", tableRole: "cell" | "header_cell"): NodeSpec {
  return {
    content: "block+",
    attrs: cellAttrSpecs,
    tableRole,
    isolating: true,
    parseDOM: [{ tag, getAttrs: (dom) => readCellAttrs(dom as Element) }],
    toDOM: (node) => [tag, renderCellAttrs(node.attrs), 0],
  };
}

const nodes: Record<string, NodeSpec> = {
  doc: { content: "block+" },
  paragraph: {
    group: "block",
    content: "inline*",
    attrs: layoutAttrSpecs,
    parseDOM: [
      { tag: "p", getAttrs: (dom) => readLayoutAttrs(dom as Element) },
      // Only three heading levels exist; deeper headings keep their text as paragraphs.
      ...["h4", "h5", "h6"].map((tag) => ({ tag, getAttrs: (dom: globalThis.Node | string) => readLayoutAttrs(dom as Element) })),
    ],
    toDOM: (node) => ["p", renderLayoutAttrs(node.attrs), 0],
  },
  heading: {
    group: "block",
    content: "inline*",
    defining: true,
    attrs: { level: { default: 1 }, ...layoutAttrSpecs },
    parseDOM: headingLevels.map((level) => ({
      tag: `h${level}`,
      getAttrs: (dom: globalThis.Node | string) => ({ level, ...readLayoutAttrs(dom as Element) }),
    })),
    toDOM: (node) => [`h${node.attrs.level}`, renderLayoutAttrs(node.attrs), 0],
  },
  blockquote: {
    group: "block",
    content: "block+",
    defining: true,
    parseDOM: [{ tag: "blockquote" }],
    toDOM: () => ["blockquote", 0],
  },
  bulletList: {
    group: "block",
    content: "listItem+",
    parseDOM: [{ tag: "ul" }],
    toDOM: () => ["ul", 0],
  },
  orderedList: {
    group: "block",
    content: "listItem+",
    attrs: { start: { default: 1 }, type: { default: null as string | null } },
    parseDOM: [
      {
        tag: "ol",
        getAttrs: (dom) => {
          const ol = dom as Element;
          return { start: readInteger(ol.getAttribute("start")) ?? 1, type: ol.getAttribute("type") };
        },
      },
    ],
    toDOM: (node) => {
      const attrs: Record<string, string> = {};
      if (node.attrs.start !== 1) attrs.start = String(node.attrs.start);
      if (node.attrs.type && node.attrs.type !== "1") attrs.type = node.attrs.type;
      return ["ol", attrs, 0];
    },
  },
  listItem: {
    content: "paragraph block*",
    defining: true,
    parseDOM: [{ tag: "li" }],
    toDOM: () => ["li", 0],
  },
  codeBlock: {
    group: "block",
    content: "text*",
    marks: "",
    code: true,
    defining: true,
    attrs: { language: { default: null as string | null } },
    parseDOM: [{ tag: "pre", preserveWhitespace: "full", getAttrs: (dom) => ({ language: readLanguage(dom as Element) }) }],
    toDOM: (node) => ["pre", ["code", node.attrs.language ? { class: `language-${node.attrs.language}` } : {}, 0]],
  },
  horizontalRule: {
    group: "block",
    parseDOM: [{ tag: "hr" }],
    toDOM: () => ["hr"],
  },
  hardBreak: {
    inline: true,
    group: "inline",
    selectable: false,
    parseDOM: [{ tag: "br" }],
    toDOM: () => ["br"],
  },
  text: { group: "inline" },
  tab: {
    inline: true,
    group: "inline",
    atom: true,
    selectable: false,
    attrs: { to: { default: 0 } },
    parseDOM: [{ tag: "span[data-tab]", priority: 60, getAttrs: (dom) => ({ to: readDecimal((dom as Element).getAttribute("data-to")) ?? 0 }) }],
    toDOM: (node) => ["span", { "data-tab": "1", class: "zorel-tab", "data-to": String(node.attrs.to) }],
  },
  table: {
    group: "block",
    content: "tableRow+",
    tableRole: "table",
    isolating: true,
    attrs: tableAttrSpecs,
    parseDOM: [{ tag: "table", getAttrs: (dom) => readTableAttrs(dom as HTMLElement) }],
    toDOM: (node) => renderTable(node),
  },
  tableRow: {
    content: "(tableCell | tableHeader)*",
    tableRole: "row",
    parseDOM: [{ tag: "tr" }],
    toDOM: () => ["tr", 0],
  },
  tableCell: cellNode("td", "cell"),
  tableHeader: cellNode("th", "header_cell"),
  pageBreak: breakNode("page", [{ tag: "p.page-break", priority: 60 }]),
  sectionBreak: breakNode("section"),
  columnBreak: breakNode("column"),
  image: {
    group: "block",
    atom: true,
    draggable: true,
    attrs: imageAttrSpecs,
    parseDOM: [{ tag: "img[src]", getAttrs: (dom) => readImageAttrs(dom as Element) }],
    toDOM: (node) => ["img", renderImageAttrs(node.attrs)],
  },
  inlineImage: {
    inline: true,
    group: "inline",
    atom: true,
    draggable: true,
    attrs: inlineImageAttrSpecs,
    parseDOM: [{ tag: "img[data-inline]", priority: 60, getAttrs: (dom) => readInlineImageAttrs(dom as Element) }],
    toDOM: (node) => ["img", renderInlineImageAttrs(node.attrs)],
  },
  zorelShape: {
    group: "block",
    content: "paragraph?",
    selectable: true,
    draggable: false,
    isolating: true,
    attrs: shapeAttrSpecs,
    parseDOM: [{ tag: "div[data-shape]", getAttrs: (dom) => readShapeAttrs(dom as Element) }],
    toDOM: (node) => ["div", renderShapeAttrs(node.attrs), 0],
  },
};

/** The language of a `pre`: its first child element's first "language-" class. */
function readLanguage(pre: Element): string | null {
  const code = pre.firstElementChild;
  if (!code) return null;
  for (const name of Array.from(code.classList)) {
    if (name.startsWith("language-") && name.length > "language-".length) return name.slice("language-".length);
  }
  return null;
}

const BOLD_WEIGHT = /^(bold|bolder|[5-9]\d\d)$/;

const marks: Record<string, MarkSpec> = {
  link: {
    attrs: {
      href: { default: null as string | null },
      target: { default: "_blank" },
      rel: { default: "noopener noreferrer nofollow" },
      class: { default: null as string | null },
      title: { default: null as string | null },
    },
    inclusive: false,
    parseDOM: [
      {
        tag: "a[href]",
        getAttrs: (dom) => {
          const a = dom as Element;
          const href = a.getAttribute("href")!;
          if (!isAllowedLinkHref(href)) return false;
          return {
            href,
            target: a.getAttribute("target") ?? "_blank",
            rel: a.getAttribute("rel") ?? "noopener noreferrer nofollow",
            class: a.getAttribute("class"),
            title: a.getAttribute("title"),
          };
        },
      },
    ],
    toDOM: (mark) => ["a", definedAttrs(mark.attrs), 0],
  },
  bold: {
    parseDOM: [
      { tag: "strong" },
      { tag: "b", getAttrs: (dom) => styleKeyword(dom as Element, "font-weight") !== "normal" && null },
      { style: "font-weight=400", clearMark: (mark) => mark.type.name === "bold" },
      { style: "font-weight", getAttrs: (value) => BOLD_WEIGHT.test(value as string) && null },
    ],
    toDOM: () => ["strong", 0],
  },
  italic: {
    parseDOM: [
      { tag: "em" },
      { tag: "i", getAttrs: (dom) => styleKeyword(dom as Element, "font-style") !== "normal" && null },
      { style: "font-style=italic" },
    ],
    toDOM: () => ["em", 0],
  },
  underline: {
    parseDOM: [
      { tag: "u" },
      { style: "text-decoration", consuming: false, getAttrs: (value) => (value as string).includes("underline") && null },
    ],
    toDOM: () => ["u", 0],
  },
  strike: {
    // No `del` here: a `del` element is always a tracked deletion.
    parseDOM: [
      { tag: "s" },
      { tag: "strike" },
      { style: "text-decoration", consuming: false, getAttrs: (value) => (value as string).includes("line-through") && null },
    ],
    toDOM: () => ["s", 0],
  },
  code: {
    parseDOM: [{ tag: "code" }],
    toDOM: () => ["code", 0],
  },
  textStyle: {
    attrs: {
      fontFamily: { default: null as string | null },
      fontSize: { default: null as string | null },
      color: { default: null as string | null },
      backgroundColor: { default: null as string | null },
    },
    parseDOM: [{ tag: "span", getAttrs: (dom) => readTextStyle(dom as Element) }],
    toDOM: (mark) => ["span", { style: textStyleCss(mark.attrs) }, 0],
  },
  subscript: {
    parseDOM: [{ tag: "sub" }, { style: "vertical-align=sub" }],
    toDOM: () => ["sub", 0],
  },
  superscript: {
    parseDOM: [{ tag: "sup" }, { style: "vertical-align=super" }],
    toDOM: () => ["sup", 0],
  },
  insertion: {
    inclusive: true,
    excludes: "insertion deletion",
    parseDOM: [{ tag: "ins" }, { tag: 'span[data-track="ins"]', priority: 60, consuming: false }],
    toDOM: () => ["ins", { class: "track-ins", "data-track": "ins" }, 0],
  },
  deletion: {
    inclusive: false,
    excludes: "insertion deletion",
    parseDOM: [{ tag: "del" }, { tag: 'span[data-track="del"]', priority: 60, consuming: false }],
    toDOM: () => ["del", { class: "track-del", "data-track": "del" }, 0],
  },
};

function definedAttrs(attrs: Record<string, unknown>): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [name, value] of Object.entries(attrs)) if (value != null) out[name] = String(value);
  return out;
}

const TEXT_STYLE_PROPERTIES = [
  ["fontFamily", "font-family"],
  ["fontSize", "font-size"],
  ["color", "color"],
  ["backgroundColor", "background-color"],
] as const;

/**
 * A span's text style, merged with the styles of the spans around it (the
 * innermost declaration wins); false when none of the four properties is set.
 */
function readTextStyle(span: Element): Record<string, string | null> | false {
  const attrs: Record<string, string | null> = { fontFamily: null, fontSize: null, color: null, backgroundColor: null };
  let found = false;
  for (let el: Element | null = span; el; el = el.parentElement) {
    if (el.localName !== "span") continue;
    const declarations = readStyleDeclarations(el.getAttribute("style"));
    for (const [name, property] of TEXT_STYLE_PROPERTIES) {
      const value = declarations.get(property);
      if (attrs[name] !== null || value === undefined) continue;
      attrs[name] = name === "color" || name === "backgroundColor" ? value.replace(/["']/g, "") : value;
      found = true;
    }
  }
  return found && attrs;
}

function textStyleCss(attrs: Record<string, unknown>): string {
  return TEXT_STYLE_PROPERTIES.filter(([name]) => attrs[name] != null)
    .map(([name, property]) => `${property}: ${attrs[name]}`)
    .join("; ");
}

/** The document schema. */
export const schema = new Schema({ nodes, marks });
