// Decorations the page view draws over the editor (find matches, line-break
// marks) without plugins of their own: every source is combined into the
// view's one decorations property.
import type { EditorState } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";

export type DecorationSource = (state: EditorState) => Decoration[];

const sourcesByView = new WeakMap<EditorView, Map<string, DecorationSource>>();

/** Sets (or with null removes) the named source; the view redraws at once. */
export function setDecorationSource(view: EditorView, name: string, source: DecorationSource | null): void {
  if (view.isDestroyed) return;
  const sources = sourcesByView.get(view) ?? new Map<string, DecorationSource>();
  sourcesByView.set(view, sources);
  if (source) sources.set(name, source);
  else sources.delete(name);
  const active = [...sources.values()];
  view.setProps({
    decorations: active.length ? (state) => DecorationSet.create(state.doc, active.flatMap((each) => each(state))) : undefined,
  });
}

/** A "↵" after every line break, for the paragraph-marks view. */
export const lineBreakMarks: DecorationSource = (state) => {
  const marks: Decoration[] = [];
  state.doc.descendants((node, pos) => {
    if (node.type.name === "hardBreak") marks.push(Decoration.widget(pos, lineBreakMark, { side: -1, key: "line-break-mark" }));
    return true;
  });
  return marks;
};

function lineBreakMark(): HTMLElement {
  const mark = document.createElement("span");
  mark.className = "line-break-mark";
  mark.textContent = "↵";
  return mark;
}
