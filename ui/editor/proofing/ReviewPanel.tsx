// The review panel beside the page: the issues of the last check, and the
// checker's rules to switch on or off.
import { useEffect, useState } from "preact/hooks";
import { kindLabel, suggestionLabel, toneOf, type Issue } from "./issues";
import type { Rules, WritingAidController, WritingAidState } from "./writing-aid";

const NO_ISSUES =
  "No grammar or wording issues found. Spelling is handled by the system dictionary (right-click a typo to change, add, or ignore it).";
const CHECKS_INTRO =
  "Turn individual Harper checks on or off. Spelling stays with the system dictionary unless you enable Harper’s spelling check.";

interface ReviewPanelProps {
  aid: WritingAidController;
  state: WritingAidState;
}

export function ReviewPanel({ aid, state }: ReviewPanelProps) {
  const tab = state.reviewTab;
  const count = state.issues.length;
  return (
    <aside class="review-panel" aria-label="Writing review">
      <div class="review-head">
        <strong>Review</strong>
        <button type="button" class="review-close" onClick={() => aid.setReviewOpen(false)}>
          Close
        </button>
      </div>
      <div class="review-tabs" role="tablist">
        <button type="button" role="tab" aria-selected={tab === "issues"} class={`review-tab${tab === "issues" ? " is-active" : ""}`} onClick={() => aid.setReviewTab("issues")}>
          {count > 0 ? `Issues (${count})` : "Issues"}
        </button>
        <button type="button" role="tab" aria-selected={tab === "checks"} class={`review-tab${tab === "checks" ? " is-active" : ""}`} onClick={() => aid.setReviewTab("checks")}>
          Checks
        </button>
      </div>
      <div class="review-body">{tab === "issues" ? <IssuesTab aid={aid} state={state} /> : <ChecksTab aid={aid} />}</div>
    </aside>
  );
}

function IssuesTab({ aid, state }: ReviewPanelProps) {
  return (
    <>
      <button type="button" class="review-check" disabled={state.busy} onClick={() => void aid.runLint()}>
        {state.busy ? "Checking…" : "Check document"}
      </button>
      {state.issues.length === 0 && !state.busy ? (
        <p class="review-empty">{NO_ISSUES}</p>
      ) : (
        <ul class="review-issues">
          {state.issues.map((issue) => (
            <IssueEntry key={issue.id} aid={aid} issue={issue} />
          ))}
        </ul>
      )}
    </>
  );
}

function IssueEntry({ aid, issue }: { aid: WritingAidController; issue: Issue }) {
  return (
    <li class={`review-issue tone-${toneOf(issue.kind)}`}>
      <button type="button" class="review-issue-main" onClick={() => aid.selectIssue(issue)}>
        <span class="lint-kind">{kindLabel(issue.kind)}</span>
        <span class="review-issue-message">{issue.message}</span>
        <span class="review-issue-problem">“{issue.problem}”</span>
      </button>
      <div class="review-issue-actions">
        {issue.suggestions.map((suggestion, index) => (
          <button key={index} type="button" class="review-fix" onClick={() => aid.applySuggestion(issue, index)}>
            {suggestionLabel(suggestion, "panel")}
          </button>
        ))}
        <button type="button" class="review-ignore" onClick={() => void aid.onIgnore(issue)}>
          Ignore
        </button>
      </div>
    </li>
  );
}

function ChecksTab({ aid }: { aid: WritingAidController }) {
  const [rules, setRules] = useState<Rules | null>(null);
  useEffect(() => {
    let live = true;
    void aid.loadRules().then((loaded) => live && setRules(loaded));
    return () => {
      live = false;
    };
  }, [aid]);

  const toggle = (name: string, enabled: boolean) => {
    if (!rules) return;
    // The box shows the new state at once; the checker follows.
    setRules({ config: { ...rules.config, [name]: enabled }, rules: rules.rules.map((rule) => (rule.name === name ? { ...rule, enabled } : rule)) });
    void aid.setRule(rules.config, name, enabled);
  };

  return (
    <>
      <p class="review-intro">{CHECKS_INTRO}</p>
      <ul class="review-rules">
        {(rules?.rules ?? []).map((rule) => (
          <li key={rule.name}>
            <label class="review-rule">
              <input type="checkbox" checked={rule.enabled} onChange={(event) => toggle(rule.name, event.currentTarget.checked)} />
              <span>
                <strong>{rule.name}</strong>
                <span class="review-rule-description">{rule.description}</span>
              </span>
            </label>
          </li>
        ))}
      </ul>
    </>
  );
}
