// The templates dialog and the welcome tips.
import { useState } from "preact/hooks";
import { Modal } from "../common/Modal";
import { TEMPLATES, type DocumentTemplate } from "./templates";
import { markTipsSeen, TIPS } from "./tips";

export function TemplatesDialog({ onChoose, onClose }: { onChoose: (template: DocumentTemplate) => void; onClose: () => void }) {
  return (
    <Modal role="dialog" titleId="templates-title" class="templates-dialog" onBackdrop={onClose} onEscape={onClose}>
      <h2 id="templates-title">New from template</h2>
      <p class="templates-note">
        Each template uses a clean Avrel Recruiting header and fields you can fill in or merge from a CSV.
      </p>
      <div class="template-cards">
        {TEMPLATES.map((template) => (
          <button type="button" key={template.id} class="template-card" onClick={() => onChoose(template)}>
            <strong class="template-card-name">{template.name}</strong>
            <span class="template-card-blurb">{template.blurb}</span>
          </button>
        ))}
      </div>
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onClose}>
          Cancel
        </button>
      </div>
    </Modal>
  );
}

/** The four tips from the first; closing in any way counts as dismissing them. */
export function TipsDialog({ onClose }: { onClose: () => void }) {
  const [index, setIndex] = useState(0);
  const dismiss = () => {
    markTipsSeen();
    onClose();
  };
  const tip = TIPS[index];
  const last = index === TIPS.length - 1;
  return (
    <Modal role="dialog" titleId="tips-title" class="tips-dialog" onBackdrop={dismiss}>
      <p class="tips-kicker">Welcome to Pryn Write</p>
      <h2 id="tips-title">{tip.title}</h2>
      <p class="tips-body">{tip.body}</p>
      <p class="tips-counter">
        {index + 1} of {TIPS.length}
      </p>
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={dismiss}>
          Close
        </button>
        {last ? (
          <button type="button" class="btn btn-primary" onClick={dismiss}>
            Get started
          </button>
        ) : (
          <button type="button" class="btn btn-primary" onClick={() => setIndex(index + 1)}>
            Next
          </button>
        )}
      </div>
    </Modal>
  );
}
