// The messages between the page and the grammar checker's worker. Every
// request gets exactly one answer with its id, in the order they were sent.
import type { Issue } from "./issues";

/** Rule name → on, off, or null for the checker's default (shown as on). */
export type LintConfig = Record<string, boolean | null>;

export interface CheckerCalls {
  setup(): void;
  getLintConfig(): LintConfig;
  setLintConfig(config: LintConfig): void;
  getLintDescriptions(): Record<string, string>;
  /** Lints plain text and turns each lint into an issue (with the fallback hash). */
  lintIssues(text: string): Issue[];
  /** Ignores an issue of the last check by its context hash there; fails for any other id. */
  ignoreIssue(id: string): void;
  exportIgnoredLints(): string;
  importIgnoredLints(json: string): void;
  /** The size of the checker's WebAssembly memory, which only ever grows; 0 when unknown. */
  memoryBytes(): number;
}

export type CheckerCall = keyof CheckerCalls;

export interface CheckerRequest {
  id: number;
  call: CheckerCall;
  args: unknown[];
}

export type CheckerAnswer = { id: number; ok: true; value: unknown } | { id: number; ok: false; error: string };
