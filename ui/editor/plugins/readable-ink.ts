// Text the reader can see on any paper. In dark themes the paper is dark, so
// text a document colours dark (most received files set black) is drawn just
// light enough to read, and text on a highlight is drawn to contrast with the
// highlight, which keeps its colour. Underline and strike lines are drawn by
// the text itself, so they take its colour. Display only: the marks, the
// saved files, printing from a light theme and every export are untouched.
import type { Node as ProseNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { colourText, parseColour, readableColour, type Rgb } from "../ink-contrast";
import { DELETED_BACKGROUND, INSERTED_BACKGROUND } from "../track-changes";

interface Paper {
  dark: boolean;
  paper: Rgb;
  ink: Rgb;
  colourOf(text: string): Rgb | null;
}

const LIGHT_PAPER: Paper = { dark: false, paper: [255, 255, 255], ink: [28, 23, 19], colourOf: parseColour };

const key = new PluginKey<DecorationSet>("readableInk");

/**
 * The style a text node is drawn with beyond its marks, or null when its marks
 * draw it right. `cell` is the shading of the table cell it sits in, if any.
 */
export function inkStyle(node: ProseNode, paper: Paper, cell: string | null = null): string | null {
  const lines: string[] = [];
  let colour: string | null = null;
  let highlight: string | null = null;
  let tracked: string | null = null;
  for (const mark of node.marks) {
    if (mark.type.name === "underline") lines.push("underline");
    else if (mark.type.name === "strike") lines.push("line-through");
    else if (mark.type.name === "insertion") {
      lines.push("underline");
      tracked = INSERTED_BACKGROUND;
    } else if (mark.type.name === "deletion") {
      lines.push("line-through");
      tracked = DELETED_BACKGROUND;
    } else if (mark.type.name === "textStyle") {
      colour = mark.attrs.color as string | null;
      highlight = mark.attrs.backgroundColor as string | null;
    }
  }
  // A tracked change's light background is a highlight the text must read on.
  highlight ??= tracked;
  const declarations: string[] = [];
  if (paper.dark && (colour || highlight || cell)) {
    const background = (highlight && paper.colourOf(highlight)) || (cell && paper.colourOf(cell)) || paper.paper;
    const wanted = (colour && paper.colourOf(colour)) || paper.ink;
    const shown = readableColour(wanted, background);
    if (shown.some((c, i) => c !== wanted[i]) || ((highlight || cell) && !colour)) declarations.push(`color: ${colourText(shown)}`);
  }
  if (lines.length) declarations.push(`text-decoration-line: ${lines.join(" ")}`, "text-decoration-color: currentColor");
  return declarations.length ? declarations.join("; ") : null;
}

function decorations(doc: ProseNode, paper: Paper): DecorationSet {
  const found: Decoration[] = [];
  const walk = (parent: ProseNode, start: number, cell: string | null) => {
    parent.forEach((node, offset) => {
      const pos = start + offset;
      if (node.isText) {
        const style = inkStyle(node, paper, cell);
        if (style) found.push(Decoration.inline(pos, pos + node.nodeSize, { class: "pryn-ink", style }));
      } else {
        walk(node, pos + 1, (node.attrs.background as string | null | undefined) ?? cell);
      }
    });
  };
  walk(doc, 0, null);
  return DecorationSet.create(doc, found);
}

/** The paper the view sits on now, read from the theme's style variables. */
function currentPaper(view: EditorView): Paper {
  const root = view.dom.ownerDocument.documentElement;
  if (root.dataset.theme !== "dark") return LIGHT_PAPER;
  const style = getComputedStyle(view.dom);
  const probe = view.dom.ownerDocument.createElement("span");
  const cache = new Map<string, Rgb | null>();
  const colourOf = (text: string): Rgb | null => {
    if (!cache.has(text)) {
      probe.style.color = "";
      probe.style.color = text;
      view.dom.ownerDocument.body.appendChild(probe);
      cache.set(text, probe.style.color ? parseColour(getComputedStyle(probe).color) : null);
      probe.remove();
    }
    return cache.get(text) ?? null;
  };
  return {
    dark: true,
    paper: parseColour(style.getPropertyValue("--paper")) ?? [28, 30, 34],
    ink: parseColour(style.getPropertyValue("--ink")) ?? [243, 241, 238],
    colourOf: (text) => parseColour(text) ?? colourOf(text),
  };
}

export function readableInk(): Plugin<DecorationSet> {
  let paper = LIGHT_PAPER;
  return new Plugin<DecorationSet>({
    key,
    state: {
      init: (_config, state: EditorState) => decorations(state.doc, paper),
      apply: (tr, set) => (tr.getMeta(key) || tr.docChanged ? decorations(tr.doc, paper) : set),
    },
    props: {
      decorations: (state) => key.getState(state),
    },
    view(view) {
      const refresh = () => {
        paper = currentPaper(view);
        view.dispatch(view.state.tr.setMeta(key, true).setMeta("addToHistory", false));
      };
      const observer = new MutationObserver(refresh);
      observer.observe(view.dom.ownerDocument.documentElement, { attributes: true, attributeFilter: ["data-theme", "data-palette"] });
      queueMicrotask(refresh);
      return { destroy: () => observer.disconnect() };
    },
  });
}
