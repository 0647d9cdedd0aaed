// Change tracking: while the flag is on, typing and the Backspace and Delete
// keys leave their traces as `insertion` and `deletion` marks; every other
// change (Enter, paste, formatting, commands, undo) is applied as usual.
// Accept all and reject all settle every marked change at once.
import type { Mark, Node as ProseNode } from "prosemirror-model";
import { type Command, type EditorState, Plugin, PluginKey, TextSelection, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

const trackChangesKey = new PluginKey<boolean>("trackChanges");

/** The light backgrounds of inserted and deleted text (which keeps its own colour). */
export const INSERTED_BACKGROUND = "#d9ead3";
export const DELETED_BACKGROUND = "#f4cccc";

/** Whether edits are being tracked; off in a new editor. */
export function isTracking(state: EditorState): boolean {
  return trackChangesKey.getState(state) ?? false;
}

/** Sets the tracking flag; applies wherever the editor has the extension. */
export function setTrackChanges(on: boolean): Command {
  return (state, dispatch) => {
    if (trackChangesKey.getState(state) === undefined) return false;
    dispatch?.(state.tr.setMeta(trackChangesKey, on));
    return true;
  };
}

/** The flag carried over to a state made for new content, which must not change it. */
export function withTrackingOf(previous: EditorState, next: EditorState): EditorState {
  return isTracking(previous) ? next.apply(next.tr.setMeta(trackChangesKey, true)) : next;
}

/** The `trackChanges` extension: the flag, tracked typing and tracked Backspace and Delete. */
export function trackChanges(): Plugin<boolean> {
  return new Plugin<boolean>({
    key: trackChangesKey,
    state: {
      init: () => false,
      apply: (tr, on) => (tr.getMeta(trackChangesKey) as boolean | undefined) ?? on,
    },
    props: {
      handleTextInput(view, from, to, text) {
        if (!isTracking(view.state)) return false;
        view.dispatch(trackedTyping(view.state, from, to, text));
        return true;
      },
      handleKeyDown(view, event) {
        if (!isTracking(view.state) || event.ctrlKey || event.metaKey || event.altKey) return false;
        if (event.key !== "Backspace" && event.key !== "Delete") return false;
        return trackedDeleteKey(view, event.key === "Backspace");
      },
    },
  });
}

/** Typed text: a selected range is marked deleted first, then the text goes in right after it, marked inserted. */
export function trackedTyping(state: EditorState, from: number, to: number, text: string): Transaction {
  const { insertion, deletion } = state.schema.marks;
  const tr = state.tr;
  if (from < to) markDeleted(tr, from, to);
  const at = tr.mapping.map(to);
  const marks: readonly Mark[] = state.storedMarks ?? tr.doc.resolve(at).marks();
  tr.insert(at, state.schema.text(text, insertion.create().addToSet(deletion.removeFromSet(marks))));
  return tr.setSelection(TextSelection.create(tr.doc, at + text.length)).scrollIntoView();
}

// The range is the selection, or the one position before (Backspace) or after
// (Delete) the cursor; an empty range leaves the key its normal action.
function trackedDeleteKey(view: EditorView, backward: boolean): boolean {
  const { state } = view;
  const { from, to, empty } = state.selection;
  const range = empty ? (backward ? { from: Math.max(1, from - 1), to: from } : { from, to: Math.min(to + 1, state.doc.content.size) }) : { from, to };
  if (range.from >= range.to) return false;
  const tr = markDeleted(state.tr, range.from, range.to);
  // The cursor moves past what the key took, so the key can be held down.
  const cursor = tr.mapping.map(backward ? range.from : range.to, backward ? -1 : 1);
  view.dispatch(tr.setSelection(TextSelection.near(tr.doc.resolve(cursor))).scrollIntoView());
  return true;
}

/**
 * The marking rule: each text part of the range on its own, from the end to
 * the start; one's own insertions are removed for real, everything else is
 * marked deleted; other content is left as it is.
 */
export function markDeleted(tr: Transaction, from: number, to: number): Transaction {
  const { insertion, deletion } = tr.doc.type.schema.marks;
  const parts: { from: number; to: number; inserted: boolean }[] = [];
  tr.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isText) return true;
    parts.push({ from: Math.max(pos, from), to: Math.min(pos + node.nodeSize, to), inserted: insertion.isInSet(node.marks) !== undefined });
    return false;
  });
  for (const part of parts.reverse()) {
    if (part.inserted) tr.delete(part.from, part.to);
    else tr.addMark(part.from, part.to, deletion.create());
  }
  return tr;
}

export interface TrackedChange {
  from: number;
  to: number;
  type: "ins" | "del";
  text: string;
}

/** The marked ranges in document order; a range that starts where the previous one of its type ends joins it. */
export function collectChanges(doc: ProseNode): TrackedChange[] {
  const { insertion, deletion } = doc.type.schema.marks;
  const changes: TrackedChange[] = [];
  doc.descendants((node, pos) => {
    if (!node.isInline) return true;
    const type = insertion.isInSet(node.marks) ? "ins" : deletion.isInSet(node.marks) ? "del" : null;
    if (!type) return false;
    const text = node.isText ? node.text! : node.textContent;
    const last = changes[changes.length - 1];
    if (last && last.type === type && last.to === pos) {
      last.to = pos + node.nodeSize;
      last.text += text;
    } else {
      changes.push({ from: pos, to: pos + node.nodeSize, type, text });
    }
    return false;
  });
  return changes;
}

/** Keeps insertions (their mark goes) and drops deletions, last change first. */
export const acceptAllChanges: Command = settleChanges("del");

/** Drops insertions and keeps deletions (their mark goes), last change first. */
export const rejectAllChanges: Command = settleChanges("ins");

// One step for the whole settlement, so one undo brings every change back.
function settleChanges(dropped: TrackedChange["type"]): Command {
  return (state, dispatch) => {
    const changes = collectChanges(state.doc);
    if (changes.length === 0) return false;
    if (!dispatch) return true;
    const { insertion, deletion } = state.schema.marks;
    const tr = state.tr;
    for (const change of changes.reverse()) {
      if (change.type === dropped) tr.delete(change.from, change.to);
      else tr.removeMark(change.from, change.to, change.type === "ins" ? insertion : deletion);
    }
    dispatch(tr.scrollIntoView());
    return true;
  };
}

/** Takes the tracking marks off a range, for edits that are never recorded as changes. */
export function withoutTrackingMarks(tr: Transaction, from: number, to: number): Transaction {
  const { insertion, deletion } = tr.doc.type.schema.marks;
  return tr.removeMark(from, to, insertion).removeMark(from, to, deletion);
}
