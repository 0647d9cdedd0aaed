// The mail-merge dialog's texts and choices; the merge itself (fields, CSV,
// letters) is the engine's, reached through the host.
import type { MergeMappingEntry } from "../../host/host";

export const NO_FIELDS_TEXT = "This document has no merge fields. Add fields like {{Candidate Name}} first.";
export const READ_FAILED_TEXT = "Could not read that CSV.";

export function fieldsSentence(fields: readonly string[]): string {
  return `Fields in this letter: ${fields.join(", ")}.`;
}

export function rowLine(rowCount: number): string {
  return `${rowCount} row${rowCount === 1 ? "" : "s"} in the CSV. Preview of the first letter:`;
}

export interface HeaderChoice {
  /** The option's value: "" for skip, else the column's index. */
  value: string;
  label: string;
}

export const SKIP_CHOICE: HeaderChoice = { value: "", label: "(skip)" };

/** "(skip)" and every header; a header without a name cannot be chosen, so its entry stands for skip. */
export function headerChoices(headers: readonly string[]): HeaderChoice[] {
  return [
    SKIP_CHOICE,
    ...headers.map((header, index) => ({
      value: header.trim() ? String(index) : "",
      label: header.trim() ? header : `(column ${index + 1} has no name: skip)`,
    })),
  ];
}

/** The option a mapped header shows as: its first column, or skip. */
export function choiceFor(header: string | null, headers: readonly string[]): string {
  if (header === null) return "";
  const index = headers.indexOf(header);
  return index >= 0 && header.trim() ? String(index) : "";
}

/** The mapping with `field` set to the header of the chosen option ("" skips). */
export function withChoice(
  mapping: readonly MergeMappingEntry[],
  field: string,
  value: string,
  headers: readonly string[],
): MergeMappingEntry[] {
  const header = value === "" ? null : (headers[Number(value)] ?? null);
  return mapping.map((entry) => (entry.field === field ? { field, header } : entry));
}

/** "Create letters" needs fields and a loaded CSV with at least one data row. */
export function canCreateLetters(fields: readonly string[], rowCount: number | null): boolean {
  return fields.length > 0 && rowCount !== null && rowCount > 0;
}

/** The dialog's error line for a failure: the host's message, else the fixed text. */
export function failureText(error: unknown): string {
  if (typeof error === "string" && error) return error;
  if (error instanceof Error && error.message) return error.message;
  return READ_FAILED_TEXT;
}
