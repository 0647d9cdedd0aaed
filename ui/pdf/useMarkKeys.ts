// Delete removes the selected pending mark and Ctrl+Z the last one made,
// unless a text field has the keys (it keeps its own Delete and undo).
import { useEffect, useRef } from "preact/hooks";

interface MarkKeys {
  /** Answers whether a mark was removed. */
  onDelete: () => boolean;
  onUndo: () => boolean;
}

export type MarkKey = "delete" | "undo";

/** What a key press asks of the marks, or null. */
export function markKeyFor(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey" | "altKey">): MarkKey | null {
  if (event.altKey) return null;
  const command = event.ctrlKey || event.metaKey;
  if (!command && (event.key === "Delete" || event.key === "Backspace")) return "delete";
  if (command && !event.shiftKey && event.key.toLowerCase() === "z") return "undo";
  return null;
}

const typingInto = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));

export function useMarkKeys(keys: MarkKeys): void {
  const latest = useRef(keys);
  latest.current = keys;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const key = markKeyFor(event);
      if (!key || typingInto(event.target)) return;
      const removed = key === "delete" ? latest.current.onDelete() : latest.current.onUndo();
      // Handled here, so the menu's Undo does not also act on the document behind the workspace.
      if (removed || key === "undo") event.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
