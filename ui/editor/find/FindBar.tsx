// The find bar: matches of the query in the document, the current one
// selected and scrolled into view while typing stays in the field; in replace
// mode, Replace and Replace all.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { TextSelection } from "prosemirror-state";
import { Decoration } from "prosemirror-view";
import { setDecorationSource } from "../page-view/view-decorations";
import type { PrynEditor } from "../editor";
import { insertHtmlContent } from "../toolbar/insert-content";
import { findMatches, findStatus, replaceAllCommand, stepIndex } from "./find-matches";

export interface FindBarProps {
  editor: PrynEditor | null;
  mode: "find" | "replace";
  onClose: () => void;
  /** Bumped by the host after every document change, so the matches follow the text. */
  docVersion: number;
}

export function FindBar({ editor, mode, onClose, docVersion }: FindBarProps) {
  const [query, setQuery] = useState("");
  const [replacement, setReplacement] = useState("");
  const [matchCase, setMatchCase] = useState(false);
  const [index, setIndex] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const doc = editor?.view.state.doc;
  const matches = useMemo(() => (doc ? findMatches(doc, query, matchCase) : []), [doc, query, matchCase, docVersion]);
  const current = matches.length ? Math.min(index, matches.length - 1) : -1;

  useEffect(() => field.current?.focus(), [mode]);

  // Selecting the match leaves the keyboard in the find field; the matches
  // are drawn as decorations, so the current one shows without focus.
  useEffect(() => {
    if (!editor || current < 0) return;
    const { from, to } = matches[current];
    const { state } = editor.view;
    if (state.selection.from === from && state.selection.to === to) return;
    editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, from, to)).scrollIntoView());
    scrollMatchIntoView(editor, from);
  }, [editor, matches, current]);

  useEffect(() => {
    if (!editor) return;
    // Computed from the state being drawn, so the marks never point past a changed document.
    setDecorationSource(editor.view, "find", (state) =>
      findMatches(state.doc, query, matchCase).map((match, at) =>
        Decoration.inline(match.from, match.to, { class: at === current ? "find-match find-current" : "find-match" }),
      ),
    );
    return () => setDecorationSource(editor.view, "find", null);
  }, [editor, query, matchCase, current]);

  const step = (by: 1 | -1) => setIndex(stepIndex(current < 0 ? 0 : current, by, matches.length));

  const replaceCurrent = () => {
    if (!editor || current < 0) return;
    const { from, to } = matches[current];
    insertHtmlContent(editor.view, from, to, replacement);
  };

  const replaceAll = () => {
    if (!editor || !query.trim()) return;
    const { state, dispatch } = editor.view;
    replaceAllCommand(findMatches(state.doc, query, matchCase), replacement)(state, dispatch);
  };

  return (
    <div class="find-bar" role="search">
      <input
        ref={field}
        type="text"
        class="find-field"
        placeholder="Find"
        aria-label="Find"
        value={query}
        onInput={(event) => {
          setQuery(event.currentTarget.value);
          setIndex(0);
        }}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            step(event.shiftKey ? -1 : 1);
          } else if (event.key === "Escape") {
            event.preventDefault();
            onClose();
          }
        }}
      />
      <span class="find-status" aria-live="polite">{findStatus(query, current < 0 ? 0 : current, matches.length)}</span>
      <button type="button" class="tool-btn" disabled={!matches.length} onClick={() => step(-1)}>Previous</button>
      <button type="button" class="tool-btn" disabled={!matches.length} onClick={() => step(1)}>Next</button>
      {mode === "replace" && (
        <>
          <input
            type="text"
            class="find-field"
            placeholder="Replace"
            aria-label="Replace"
            value={replacement}
            onInput={(event) => setReplacement(event.currentTarget.value)}
          />
          <button type="button" class="tool-btn" disabled={!editor || !matches.length} onClick={replaceCurrent}>Replace</button>
          <button type="button" class="tool-btn" disabled={!editor || !query.trim()} onClick={replaceAll}>Replace all</button>
        </>
      )}
      <label class="find-case">
        <input type="checkbox" checked={matchCase} onChange={(event) => setMatchCase(event.currentTarget.checked)} />
        <span>Match case</span>
      </label>
      <button type="button" class="tool-btn find-done" onClick={onClose}>Done</button>
    </div>
  );
}

/** ProseMirror scrolls only a focused view; the match is brought into view by its DOM position instead. */
function scrollMatchIntoView(editor: PrynEditor, pos: number): void {
  try {
    const { node } = editor.view.domAtPos(pos);
    const element = node instanceof Element ? node : node.parentElement;
    element?.scrollIntoView({ block: "nearest", inline: "nearest" });
  } catch {
    // A position the view cannot map has nothing to scroll to.
  }
}
