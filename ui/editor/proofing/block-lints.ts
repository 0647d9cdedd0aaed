// Checks by block. The flattened text's blocks (one "\n" apart) are linted one
// by one and their lints kept by the block's text, so the check after an edit
// lints only the blocks that changed: on a long document that is what keeps a
// check after a pause quick. Lints are sentence-level, so a block's lints do
// not depend on its neighbours, and an ignored lint's hash reads only its own
// words, so it is the same whether found in a block or in the whole text.
import { issueFromLint, type Issue, type LintLike } from "./issues";

/** A checker lint that holds memory until freed (the checker's lints live in WebAssembly). */
export interface FreeableLint extends LintLike {
  free(): void;
}

/** Where an issue of a check came from: its lint and the block text it was found in. */
export interface FoundLint<L> {
  lint: L;
  source: string;
}

export interface BlockCheck<L> {
  issues: Issue[];
  found: Map<string, FoundLint<L>>;
}

export class BlockLints<L extends FreeableLint> {
  private byText = new Map<string, L[]>();
  /** Lints forgotten since the last check, freed once that check's answer no longer needs them. */
  private retired: L[] = [];

  constructor(private readonly lintBlock: (text: string) => Promise<L[]>) {}

  /** The issues of the whole text, offsets into it, each with the lint it came from. */
  async check(text: string): Promise<BlockCheck<L>> {
    const kept = new Map<string, L[]>();
    const issues: Issue[] = [];
    const found = new Map<string, FoundLint<L>>();
    let offset = 0;
    try {
      for (const block of text.split("\n")) {
        const lints = kept.get(block) ?? this.byText.get(block) ?? (block === "" ? [] : await this.lintBlock(block));
        kept.set(block, lints);
        for (const lint of lints) {
          const issue = issueFromLint(lint, null, offset);
          issues.push(issue);
          found.set(issue.id, { lint, source: block });
        }
        offset += block.length + 1;
      }
    } catch (error) {
      for (const [block, lints] of kept) if (!this.byText.has(block)) freeAll(lints);
      throw error;
    }
    for (const [block, lints] of this.byText) if (!kept.has(block)) freeAll(lints);
    freeAll(this.retired);
    this.retired = [];
    this.byText = kept;
    return { issues, found };
  }

  /**
   * Lints every block afresh at the next check: the rules or the ignore list
   * changed. The last check's lints stay usable until then.
   */
  forget(): void {
    for (const lints of this.byText.values()) this.retired.push(...lints);
    this.byText = new Map();
  }
}

function freeAll(lints: readonly FreeableLint[]): void {
  for (const lint of lints) lint.free();
}
