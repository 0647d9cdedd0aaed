// The popover on underlined words: opened by hovering an underline or by a
// right click on it, closed by a press anywhere else. Pressing inside it
// leaves the focus in the editor.
import { useEffect } from "preact/hooks";
import { createPortal } from "preact/compat";
import type { PrynEditor } from "../editor";
import { kindLabel, suggestionLabel, toneOf } from "./issues";
import type { WritingAidController, WritingAidState } from "./writing-aid";

/** How far below the underline the popover shows, in pixels. */
const GAP_BELOW = 4;

function underlineAt(target: EventTarget | null): HTMLElement | null {
  return target instanceof Element ? (target.closest(".zorel-lint") as HTMLElement | null) : null;
}

function useLintPopoverEvents(editor: PrynEditor | null, aid: WritingAidController): void {
  useEffect(() => {
    if (!editor) return;
    const surface = editor.view.dom;
    const issueOf = (underline: HTMLElement) => aid.current.issues.find((issue) => issue.id === underline.dataset.lintId);
    const onOver = (event: MouseEvent) => {
      const underline = underlineAt(event.target);
      const issue = underline && issueOf(underline);
      if (!underline || !issue || aid.current.pop?.issue.id === issue.id) return;
      const box = underline.getBoundingClientRect();
      aid.setPop({ issue, x: box.left, y: box.bottom + GAP_BELOW });
    };
    const onContextMenu = (event: MouseEvent) => {
      const underline = underlineAt(event.target);
      const issue = underline && issueOf(underline);
      if (!issue) return;
      event.preventDefault();
      aid.setPop({ issue, x: event.clientX, y: event.clientY });
    };
    const onPress = (event: MouseEvent) => {
      if (!aid.current.pop) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest(".lint-pop") || underlineAt(target)) return;
      aid.setPop(null);
    };
    surface.addEventListener("mouseover", onOver);
    surface.addEventListener("contextmenu", onContextMenu);
    window.addEventListener("mousedown", onPress, true);
    return () => {
      surface.removeEventListener("mouseover", onOver);
      surface.removeEventListener("contextmenu", onContextMenu);
      window.removeEventListener("mousedown", onPress, true);
    };
  }, [editor, aid]);
}

export function LintPopover({ editor, aid, state }: { editor: PrynEditor | null; aid: WritingAidController; state: WritingAidState }) {
  useLintPopoverEvents(editor, aid);
  const pop = state.pop;
  if (!pop) return null;
  const { issue } = pop;
  return createPortal(
    <div class={`lint-pop tone-${toneOf(issue.kind)}`} role="dialog" aria-label={kindLabel(issue.kind)} style={{ left: `${pop.x}px`, top: `${pop.y}px` }} onMouseDown={(event) => event.preventDefault()}>
      <div class="lint-pop-head">
        <span class="lint-kind">{kindLabel(issue.kind)}</span>
        <button type="button" class="lint-pop-close" aria-label="Close" onClick={() => aid.setPop(null)}>
          ×
        </button>
      </div>
      <p class="lint-pop-message">{issue.message}</p>
      {issue.suggestions.map((suggestion, index) => (
        <button key={index} type="button" class="lint-pop-item" onClick={() => aid.applySuggestion(issue, index)}>
          {suggestionLabel(suggestion, "popover")}
        </button>
      ))}
      <button type="button" class="lint-pop-item lint-pop-ignore" onClick={() => void aid.onIgnore(issue)}>
        Ignore
      </button>
    </div>,
    document.body,
  );
}
