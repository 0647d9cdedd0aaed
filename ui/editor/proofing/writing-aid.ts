// The writing-aid controller: one per editor. It runs the grammar checks (400
// ms after typing pauses), keeps the issue list, the review panel's and the
// popover's state, and applies or ignores what the user picks.
import { TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { PREF_KEYS, readFlag, writePref } from "../../common/preferences";
import { publishIssues } from "../plugins/writing-lints";
import { releaseGrownChecker, sharedChecker, type Checker } from "./checker";
import type { LintConfig } from "./checker-protocol";
import { flattenDocument, offsetToPosition } from "./flattened-text";
import type { Issue } from "./issues";
import { ruleList, type RuleEntry } from "./lint-config";

/** The pause after the last change before a check runs, so checks stay off the typing path. */
export const CHECK_PAUSE_MS = 400;
export const CHECK_FAILED = "Pryn Write could not run writing checks.";

export type ReviewTab = "issues" | "checks";

/** The open popover: its issue and the screen point where it shows. */
export interface LintPop {
  issue: Issue;
  x: number;
  y: number;
}

export interface WritingAidState {
  issues: Issue[];
  busy: boolean;
  grammarAid: boolean;
  reviewOpen: boolean;
  /** Kept while the panel is closed, so it reopens on the same tab. */
  reviewTab: ReviewTab;
  pop: LintPop | null;
}

export interface Rules {
  config: LintConfig;
  rules: RuleEntry[];
}

export class WritingAidController {
  private state: WritingAidState;
  private readonly listeners = new Set<() => void>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private running = 0;

  constructor(
    private readonly view: () => EditorView | null,
    private readonly checker: () => Promise<Checker> = sharedChecker,
    private readonly releaseChecker: () => Promise<void> = releaseGrownChecker,
  ) {
    this.state = {
      issues: [],
      busy: false,
      grammarAid: readFlag(PREF_KEYS.grammarAid, true),
      reviewOpen: false,
      reviewTab: "issues",
      pop: null,
    };
  }

  get current(): WritingAidState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** (Re)starts the pause after which a check runs; nothing while the aid is off. */
  scheduleLint(): void {
    if (!this.state.grammarAid) return;
    this.cancelPending();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.runLint();
    }, CHECK_PAUSE_MS);
  }

  /** Another document replaced the editor's: a checker the last one grew is let go, then the new one is checked. */
  documentReplaced(): void {
    void this.releaseChecker().finally(() => this.scheduleLint());
  }

  /** Checks the document now. A failure is logged; the issues and underlines stay as they were. */
  async runLint(): Promise<void> {
    const view = this.view();
    if (!view) return;
    if (!this.state.grammarAid) {
      this.clearIssues();
      return;
    }
    const { text } = flattenDocument(view.state.doc);
    this.running++;
    this.set({ busy: true });
    try {
      const issues = text.trim() === "" ? [] : await (await this.checker()).lintIssues(text);
      // Switched off while the check ran: its result is no longer wanted.
      if (this.state.grammarAid) this.publish(issues);
    } catch (error) {
      console.error(CHECK_FAILED, error);
    } finally {
      this.running--;
      this.set({ busy: this.running > 0 });
    }
  }

  /** Selects the issue's words in the document. */
  selectIssue(issue: Issue): void {
    const view = this.view();
    if (!view) return;
    const { from, to } = issueRange(view, issue);
    view.focus();
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)).scrollIntoView());
  }

  /** Applies one suggestion as an ordinary edit (which schedules the next check). */
  applySuggestion(issue: Issue, index: number): void {
    const suggestion = issue.suggestions[index];
    const view = this.view();
    if (!suggestion || !view) return;
    const { from, to } = issueRange(view, issue);
    const tr = view.state.tr;
    if (suggestion.kind === "insert") tr.insertText(suggestion.text, to);
    else if (suggestion.kind === "remove") tr.delete(from, to);
    else tr.insertText(suggestion.text, from, to);
    view.focus();
    view.dispatch(tr.scrollIntoView());
    this.set({ pop: null });
  }

  /** Hides the issue now; the checker leaves it out of later checks, also after a restart. */
  async onIgnore(issue: Issue): Promise<void> {
    this.set({ pop: null });
    this.publish(this.state.issues.filter((each) => each.id !== issue.id));
    try {
      const checker = await this.checker();
      // An issue no longer in the checker's last check comes back at the next one.
      await checker.ignoreIssue(issue.id).catch(() => undefined);
      writePref(PREF_KEYS.harperIgnored, await checker.exportIgnoredLints());
    } catch {
      // Ignoring is a convenience; the issue is already hidden.
    }
  }

  toggleGrammarAid(): void {
    const on = !this.state.grammarAid;
    writePref(PREF_KEYS.grammarAid, on ? "1" : "0");
    this.set({ grammarAid: on });
    if (on) this.scheduleLint();
    else {
      this.cancelPending();
      this.clearIssues();
    }
  }

  setReviewOpen(open: boolean): void {
    this.set({ reviewOpen: open });
  }

  setReviewTab(tab: ReviewTab): void {
    this.set({ reviewTab: tab });
  }

  setPop(pop: LintPop | null): void {
    this.set({ pop });
  }

  /** "Check document": the panel on its issues, and a check at once. */
  checkDocument(): void {
    this.set({ reviewOpen: true, reviewTab: "issues" });
    void this.runLint();
  }

  /** The rules for the "Checks" tab; empty when the checker cannot give them. */
  async loadRules(): Promise<Rules> {
    try {
      const checker = await this.checker();
      const config = await checker.getLintConfig();
      return { config, rules: ruleList(config, await checker.getLintDescriptions()) };
    } catch (error) {
      console.error(CHECK_FAILED, error);
      return { config: {}, rules: [] };
    }
  }

  /** Sets the whole configuration with one rule changed, stores it and checks again. */
  async setRule(config: LintConfig, rule: string, enabled: boolean): Promise<LintConfig> {
    const next = { ...config, [rule]: enabled };
    try {
      await (await this.checker()).setLintConfig(next);
      writePref(PREF_KEYS.harperConfig, JSON.stringify(next));
    } catch (error) {
      console.error(CHECK_FAILED, error);
    }
    await this.runLint();
    return next;
  }

  dispose(): void {
    this.cancelPending();
    this.listeners.clear();
  }

  private cancelPending(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private clearIssues(): void {
    this.set({ busy: false });
    this.publish([]);
  }

  /** The new list for the panel and the underlines; a popover whose issue is gone closes. */
  private publish(issues: Issue[]): void {
    const pop = this.state.pop && issues.some((issue) => issue.id === this.state.pop!.issue.id) ? this.state.pop : null;
    this.set({ issues, pop });
    const view = this.view();
    if (view && !view.isDestroyed) publishIssues(view, issues);
  }

  private set(change: Partial<WritingAidState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }
}

/** The issue's document range, through a fresh flattened text of the current document. */
function issueRange(view: EditorView, issue: Issue): { from: number; to: number } {
  const flat = flattenDocument(view.state.doc);
  return { from: offsetToPosition(flat, issue.start), to: offsetToPosition(flat, issue.end) };
}
