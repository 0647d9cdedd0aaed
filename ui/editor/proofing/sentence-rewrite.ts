// "Improve this sentence": finds the text, asks the local model, judges the
// reply with the fact guard and, when the user accepts, puts it in place as
// one editing step. Availability is polled so the menu item shows only when a
// model can answer.
import type { EditorView } from "prosemirror-view";
import { htmlContentReplacement } from "../toolbar/insert-content";
import { withoutTrackingMarks } from "../track-changes";
import { EMPTY_VERDICT, guardRewrite, type GuardResult } from "./fact-guard";
import { flattenDocument, offsetToPosition, positionToOffset } from "./flattened-text";
import { improveRange } from "./improve-range";
import { modelStatus, requestRewrite } from "./local-model";

export const STATUS_POLL_MS = 20_000;
export const UNREACHABLE = "Could not reach the local model.";

export interface ImproveState {
  from: number;
  to: number;
  original: string;
  suggestion: string;
  guard: GuardResult;
  busy: boolean;
  error: string | null;
}

export interface SentenceRewriteState {
  improveAvailable: boolean;
  improve: ImproveState | null;
}

export interface LocalModel {
  status: () => Promise<{ available: boolean }>;
  rewrite: (original: string) => Promise<string>;
}

const MARKUP = /<[a-z!/][^>]*>/i;

export class SentenceRewriteController {
  private state: SentenceRewriteState = { improveAvailable: false, improve: null };
  private readonly listeners = new Set<() => void>();
  private readonly poll: ReturnType<typeof setInterval>;
  private request = 0;
  private disposed = false;

  constructor(
    private readonly view: () => EditorView | null,
    private readonly model: LocalModel = { status: modelStatus, rewrite: requestRewrite },
  ) {
    void this.refreshAvailability();
    this.poll = setInterval(() => void this.refreshAvailability(), STATUS_POLL_MS);
  }

  get current(): SentenceRewriteState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  dispose(): void {
    this.disposed = true;
    clearInterval(this.poll);
    this.listeners.clear();
  }

  startImprove(): void {
    const view = this.view();
    if (!view || this.state.improve) return;
    const flat = flattenDocument(view.state.doc);
    const { from, to } = view.state.selection;
    const range = improveRange(flat.text, positionToOffset(flat, from), positionToOffset(flat, to));
    if (!range) return;
    const request = ++this.request;
    this.update({
      improve: {
        from: offsetToPosition(flat, range.from),
        to: offsetToPosition(flat, range.to),
        original: range.text,
        suggestion: "",
        guard: EMPTY_VERDICT,
        busy: true,
        error: null,
      },
    });
    void this.ask(request, range.text);
  }

  acceptImprove(): void {
    const view = this.view();
    const improve = this.state.improve;
    if (!view || !improve || improve.busy || improve.error || !improve.guard.accepted) return;
    const { from, to, suggestion } = improve;
    const tr = MARKUP.test(suggestion)
      ? htmlContentReplacement(view.state, from, to, suggestion)
      : view.state.tr.insertText(suggestion, from, to);
    // An accepted rewrite is an ordinary edit, never a tracked change, even while tracking is on.
    view.dispatch(withoutTrackingMarks(tr, from, tr.mapping.map(to, 1)).scrollIntoView());
    view.focus();
    this.dismissImprove();
  }

  dismissImprove(): void {
    this.request++;
    this.update({ improve: null });
  }

  private async ask(request: number, original: string): Promise<void> {
    let outcome: Partial<ImproveState>;
    try {
      const reply = (await this.model.rewrite(original)).trim();
      outcome = { suggestion: reply, guard: guardRewrite(original, reply), busy: false };
    } catch (failure) {
      const message = failure instanceof Error && failure.message ? failure.message : UNREACHABLE;
      outcome = { busy: false, error: message };
    }
    const improve = this.state.improve;
    if (this.disposed || request !== this.request || !improve) return;
    this.update({ improve: { ...improve, ...outcome } });
  }

  private async refreshAvailability(): Promise<void> {
    const { available } = await this.model.status().catch(() => ({ available: false }));
    if (this.disposed || available === this.state.improveAvailable) return;
    this.update({ improveAvailable: available });
  }

  private update(change: Partial<SentenceRewriteState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }
}
