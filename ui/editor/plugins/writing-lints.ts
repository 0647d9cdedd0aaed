// The grammar aid's underlines: one inline decoration per issue. A transaction
// carrying a new issue list rebuilds them from the document it produces; every
// other transaction maps them, so they follow the edits made between checks.
import type { Node as ProseNode } from "prosemirror-model";
import { Plugin, PluginKey, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { flattenDocument, offsetToPosition } from "../proofing/flattened-text";
import { toneOf, type Issue } from "../proofing/issues";

export const writingLintsKey = new PluginKey<DecorationSet>("zorelWritingLints");

/** Underlines for the issues over the document; issues that come out empty are left out. */
export function lintDecorations(doc: ProseNode, issues: readonly Issue[]): DecorationSet {
  const flat = flattenDocument(doc);
  const decorations: Decoration[] = [];
  for (const issue of issues) {
    if (issue.end <= issue.start) continue;
    const from = offsetToPosition(flat, issue.start);
    const to = offsetToPosition(flat, issue.end);
    if (to <= from) continue;
    decorations.push(
      Decoration.inline(from, to, {
        class: `zorel-lint zorel-lint-${toneOf(issue.kind)}`,
        "data-lint-id": issue.id,
        "data-lint-kind": issue.kind,
      }),
    );
  }
  return DecorationSet.create(doc, decorations);
}

export function writingLints(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: writingLintsKey,
    state: {
      init: () => DecorationSet.empty,
      apply(tr: Transaction, set: DecorationSet) {
        const issues = tr.getMeta(writingLintsKey) as readonly Issue[] | undefined;
        return issues ? lintDecorations(tr.doc, issues) : set.map(tr.mapping, tr.doc);
      },
    },
    props: {
      decorations: (state) => writingLintsKey.getState(state),
    },
  });
}

/** Hands a new issue list to the underlines, in a step that changes nothing and is not undone. */
export function publishIssues(view: EditorView, issues: readonly Issue[]): void {
  view.dispatch(view.state.tr.setMeta(writingLintsKey, issues).setMeta("addToHistory", false));
}
