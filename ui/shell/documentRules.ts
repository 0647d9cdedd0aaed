// Small rules about the open document that several parts of the shell share.
import { PRODUCT_NAME } from "./identity";

/** "{name} - Pryn Write", with "Untitled" for no name or a blank one. */
export function windowTitle(name: string | null): string {
  const trimmed = name?.trim() ?? "";
  return `${trimmed || "Untitled"} - ${PRODUCT_NAME}`;
}

/** The name the unsaved-changes question uses: the last path component of the trimmed name. */
export function leaveQuestionName(name: string | null): string {
  const trimmed = name?.trim() ?? "";
  const last = trimmed.split(/[/\\]/).pop() ?? "";
  return last || "Untitled";
}

export function leaveQuestion(name: string | null): string {
  return `Do you want to save changes to ${leaveQuestionName(name)}?`;
}

export interface Counts {
  words: number;
  chars: number;
  charsNoSpaces: number;
}

export const NO_COUNTS: Counts = { words: 0, chars: 0, charsNoSpaces: 0 };

/** Counts of the editor's plain text (blocks already joined by two line feeds). */
export function countText(text: string): Counts {
  const normalized = text.replace(/\u00a0/g, " ");
  const trimmed = normalized.trim();
  return {
    chars: normalized.length,
    charsNoSpaces: normalized.replace(/\s/g, "").length,
    words: trimmed ? trimmed.split(/\s+/).length : 0,
  };
}

/** "1 word · 5 characters". */
export function countsLabel(counts: Counts): string {
  return `${counts.words} ${counts.words === 1 ? "word" : "words"} · ${counts.chars} characters`;
}

/** Clipboard text as paragraph texts: one per line, a trailing carriage return dropped. */
export function plainTextParagraphs(text: string): string[] {
  return text.split("\n").map((line) => line.replace(/\r$/, ""));
}
