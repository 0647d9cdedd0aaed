// Issues: what the grammar checker found, in the form the underlines, the
// popover and the review panel share, with the tone and label of each kind.

export type SuggestionKind = "replace" | "remove" | "insert";

export interface Suggestion {
  text: string;
  kind: SuggestionKind;
}

export interface Issue {
  /** start:end:kind:problem; also the key of the underline. */
  id: string;
  kind: string;
  message: string;
  /** Character offsets into the flattened text, end exclusive. */
  start: number;
  end: number;
  problem: string;
  suggestions: Suggestion[];
  /**
   * The checker's context hash in decimal when given, else start-end-kind.
   * Checks give none (the worker hashes an issue only when it is ignored).
   */
  hash: string;
}

/** The parts of a checker's lint that an issue is made from. */
export interface LintLike {
  span(): { start: number; end: number };
  lint_kind(): string;
  message(): string;
  get_problem_text(): string;
  suggestions(): Array<{ kind(): number; get_replacement_text(): string }>;
}

/** The checker's numeric suggestion kinds: 1 removes, 2 inserts after, anything else replaces. */
export function suggestionKind(value: number): SuggestionKind {
  if (value === 1) return "remove";
  if (value === 2) return "insert";
  return "replace";
}

export function fallbackHash(start: number, end: number, kind: string): string {
  return `${start}-${end}-${kind}`;
}

/**
 * An issue from one lint; `hash` is null when the checker could not give one.
 * `offset` is where the text the lint was found in starts in the flattened text.
 */
export function issueFromLint(lint: LintLike, hash: bigint | null, offset = 0): Issue {
  const span = lint.span();
  const start = span.start + offset;
  const end = span.end + offset;
  const kind = lint.lint_kind();
  const problem = lint.get_problem_text();
  return {
    id: [start, end, kind, problem].join(":"),
    kind,
    message: lint.message(),
    start,
    end,
    problem,
    suggestions: lint.suggestions().map((suggestion) => {
      const kindOf = suggestionKind(suggestion.kind());
      return { kind: kindOf, text: kindOf === "remove" ? "" : suggestion.get_replacement_text() };
    }),
    hash: hash === null ? fallbackHash(start, end, kind) : hash.toString(),
  };
}

export type Tone = "grammar" | "usage" | "style" | "spelling" | "other";

const TONES: Record<Exclude<Tone, "other">, readonly string[]> = {
  grammar: ["Agreement", "BoundaryError", "Grammar", "WordOrder", "Punctuation", "Capitalization"],
  usage: ["Usage", "WordChoice", "Malapropism", "Eggcorn", "Typo", "Nonstandard", "Regionalism"],
  style: ["Style", "Redundancy", "Readability", "Enhancement", "Repetition", "Formatting"],
  spelling: ["Spelling"],
};

/** The tone that colours a lint kind's underline and label; unknown kinds are "other". */
export function toneOf(kind: string): Tone {
  for (const [tone, kinds] of Object.entries(TONES)) if (kinds.includes(kind)) return tone as Tone;
  return "other";
}

const KIND_LABELS: Record<string, string> = {
  WordChoice: "Word choice",
  WordOrder: "Word order",
  BoundaryError: "Boundary",
};

export function kindLabel(kind: string): string {
  return KIND_LABELS[kind] ?? kind;
}

/** How a suggestion's button reads in the panel ("Remove", "Fix") or the popover ("Remove this", "Apply fix"). */
export function suggestionLabel(suggestion: Suggestion, place: "panel" | "popover"): string {
  if (suggestion.kind === "remove") return place === "panel" ? "Remove" : "Remove this";
  return suggestion.text || (place === "panel" ? "Fix" : "Apply fix");
}
