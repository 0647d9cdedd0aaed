// Long documents show their first pages at once. Top-level blocks past the
// first few thousand characters are drawn as empty stand-ins of about their
// height, then drawn for real a slice at a time after the first paint. The
// document itself is whole from the start (saving, finding, counting and
// checking read all of it); only drawing waits. A key, a click, an edit or a
// selection reaching a stand-in draws everything at once, so the caret never
// meets a stand-in.
import type { Node as ProseNode, Schema } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import {
  Decoration,
  DecorationSet,
  type EditorView,
  type NodeView,
  type NodeViewConstructor,
} from "prosemirror-view";

/** Document size (about one unit per character) drawn when a document loads, and then per slice. */
const FIRST_DRAWN = 5000;
const SLICE_DRAWN = 15000;
/** The first slice waits this long after the first paint, so the pages shown settle and answer input at once. */
const SETTLE_MS = 150;

/** Rough text metrics of a stand-in's height, at the default body size. */
const CHARACTERS_PER_LINE = 95;
const LINE_PIXELS = 20;
const BLOCK_GAP_PIXELS = 12;

interface Deferral {
  /** Where the first block still drawn as a stand-in starts; null when all is drawn. */
  from: number | null;
  decorations: DecorationSet;
  slicesDrawn: number;
}

type Reveal = "slice" | "all";

const DRAWN: Deferral = { from: null, decorations: DecorationSet.empty, slicesDrawn: 0 };
const key = new PluginKey<Deferral>("deferredBlocks");

/** Where the top-level block holding `size` units past `from` ends, or null at the document's end. */
function blockBoundaryAfter(doc: ProseNode, from: number, size: number): number | null {
  let position = 0;
  for (let index = 0; index < doc.childCount; index++) {
    const end = position + doc.child(index).nodeSize;
    if (position >= from && end - from >= size) return end < doc.content.size ? end : null;
    position = end;
  }
  return null;
}

function deferFrom(doc: ProseNode, from: number | null, slicesDrawn: number): Deferral {
  if (from === null) return DRAWN;
  const stands: Decoration[] = [];
  doc.forEach((block, offset) => {
    if (offset >= from) stands.push(Decoration.node(offset, offset + block.nodeSize, {}, { deferred: true }));
  });
  return { from, decorations: DecorationSet.create(doc, stands), slicesDrawn };
}

function revealAll(view: EditorView): void {
  if (!hasDeferredBlocks(view)) return;
  view.dispatch(view.state.tr.setMeta(key, "all" satisfies Reveal).setMeta("addToHistory", false));
}

/** Runs `step` `delay` milliseconds after the next frame is painted. */
function afterPaint(window: Window, delay: number, step: () => void): void {
  if (typeof window.requestAnimationFrame === "function") window.requestAnimationFrame(() => window.setTimeout(step, delay));
  else window.setTimeout(step, delay);
}

/** Draws the next slice after each paint until nothing is deferred. */
class SliceDrawer {
  private waiting = false;

  constructor(private readonly view: EditorView) {
    this.update();
  }

  update(): void {
    const window = this.view.dom.ownerDocument.defaultView;
    const deferral = key.getState(this.view.state);
    if (this.waiting || !window || deferral?.from == null) return;
    this.waiting = true;
    // A newly loaded document settles first; its later slices follow frame by frame.
    afterPaint(window, deferral.slicesDrawn === 0 ? SETTLE_MS : 0, () => {
      this.waiting = false;
      if (this.view.isDestroyed || !hasDeferredBlocks(this.view)) return;
      this.view.dispatch(this.view.state.tr.setMeta(key, "slice" satisfies Reveal).setMeta("addToHistory", false));
    });
  }
}

export function deferredBlocks(): Plugin<Deferral> {
  return new Plugin<Deferral>({
    key,
    state: {
      init: (_config, state) => deferFrom(state.doc, blockBoundaryAfter(state.doc, 0, FIRST_DRAWN), 0),
      apply(tr, deferral, _old, state) {
        if (deferral.from === null) return deferral;
        const reveal = tr.getMeta(key) as Reveal | undefined;
        if (reveal === "all" || tr.docChanged || tr.selection.to > deferral.from) return DRAWN;
        if (reveal === "slice") {
          return deferFrom(state.doc, blockBoundaryAfter(state.doc, deferral.from, SLICE_DRAWN), deferral.slicesDrawn + 1);
        }
        return deferral;
      },
    },
    props: {
      decorations: (state) => key.getState(state)?.decorations,
      handleDOMEvents: {
        keydown: (view) => (revealAll(view), false),
        mousedown: (view) => (revealAll(view), false),
      },
    },
    view: (view) => new SliceDrawer(view),
  });
}

/** Whether a document still has blocks drawn as stand-ins. */
export function hasDeferredBlocks(view: EditorView): boolean {
  return key.getState(view.state)?.from != null;
}

function standIn(node: ProseNode, view: EditorView): NodeView {
  const dom = view.dom.ownerDocument.createElement("div");
  dom.className = "deferred-block";
  const lines = Math.max(1, Math.ceil(node.textContent.length / CHARACTERS_PER_LINE));
  dom.style.height = `${lines * LINE_PIXELS + BLOCK_GAP_PIXELS}px`;
  return { dom, update: () => false, ignoreMutation: () => true };
}

/**
 * The editor's node views, with every block type drawn as a stand-in while it
 * is deferred. Otherwise a type's own view draws it, or none: the schema's
 * default drawing (a constructor may answer null for that, which the view's
 * typing does not say).
 */
export function withDeferredBlocks(
  schema: Schema,
  views: Record<string, NodeViewConstructor>,
): Record<string, NodeViewConstructor> {
  const all = { ...views };
  for (const type of Object.values(schema.nodes)) {
    if (!type.isBlock || type === schema.topNodeType) continue;
    const own = views[type.name];
    all[type.name] = (node, view, getPos, outer, inner) => {
      if (outer.some((decoration) => decoration.spec.deferred === true)) return standIn(node, view);
      return own ? own(node, view, getPos, outer, inner) : (null as unknown as NodeView);
    };
  }
  return all;
}
