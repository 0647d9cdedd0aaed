// The "Improve this sentence" dialog: the original beside a word comparison
// with the model's rewrite; "Accept" only for a rewrite the fact guard allows.
import { refusalMessage } from "../editor/proofing/fact-guard";
import type { ImproveState } from "../editor/proofing/sentence-rewrite";
import { compareWords } from "../editor/proofing/word-comparison";
import { Modal } from "../common/Modal";

const NOTE =
  "Local Ollama only. The rewrite must stay factual: it may fix clarity, grammar, and wording, but it cannot add facts, names, numbers, dates, or claims.";

interface ImproveDialogProps {
  improve: ImproveState;
  onAccept: () => void;
  onDismiss: () => void;
}

function Suggestion({ improve }: { improve: ImproveState }) {
  if (improve.busy) return <>…</>;
  if (!improve.suggestion) return <>No suggestion.</>;
  return (
    <>
      {compareWords(improve.original, improve.suggestion).map((token, index) => (
        <span key={index} class={`diff-${token.kind}`}>
          {token.text}
        </span>
      ))}
    </>
  );
}

function StateLine({ improve }: { improve: ImproveState }) {
  if (improve.busy) return <p class="improve-state">Asking the local model…</p>;
  if (improve.error) return <p class="improve-state improve-error" role="alert">{improve.error}</p>;
  if (improve.suggestion && !improve.guard.accepted) {
    return <p class="improve-state improve-refused" role="alert">{refusalMessage(improve.guard)}</p>;
  }
  return null;
}

export function ImproveDialog({ improve, onAccept, onDismiss }: ImproveDialogProps) {
  const acceptable = !improve.busy && !improve.error && improve.suggestion !== "" && improve.guard.accepted;
  return (
    <Modal role="dialog" titleId="improve-title" class="improve-dialog" onBackdrop={onDismiss} onEscape={onDismiss}>
      <h2 id="improve-title">Improve this sentence</h2>
      <p class="improve-note">{NOTE}</p>
      <StateLine improve={improve} />
      <div class="improve-columns">
        <section>
          <h3>Original</h3>
          <p class="improve-text">{improve.original}</p>
        </section>
        <section>
          <h3>Suggestion</h3>
          <p class="improve-text improve-suggestion">
            <Suggestion improve={improve} />
          </p>
        </section>
      </div>
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onDismiss}>
          Dismiss
        </button>
        <button type="button" class="btn btn-primary" disabled={!acceptable} onClick={onAccept}>
          Accept
        </button>
      </div>
    </Modal>
  );
}
