// The update prompt: shows when the start-up check found a newer version.
// Modal; neither Escape nor the backdrop closes it, only "Later".
import { useState } from "preact/hooks";
import { Modal } from "../common/Modal";
import type { UpdateInfo } from "../host/host";
import { PRODUCT_NAME } from "./identity";
import { IDLE, installUpdate, type InstallSteps, type PromptState } from "./updates";

export function UpdatePrompt({ update, steps, onLater }: { update: UpdateInfo; steps: InstallSteps; onLater: () => void }) {
  const [state, setState] = useState<PromptState>(IDLE);
  return (
    <Modal role="dialog" titleId="update-title" class="update-dialog">
      <h2 id="update-title">Update available</h2>
      <p class="update-text">
        {PRODUCT_NAME} {update.version} is ready to install.
      </p>
      {update.body && <p class="update-notes">{update.body}</p>}
      {state.progress && <p class="update-status">{state.progress}</p>}
      {state.error && <p class="update-error">{state.error}</p>}
      <div class="dialog-actions update-actions">
        <button
          type="button"
          class="btn btn-primary"
          disabled={state.installing}
          onClick={() => void installUpdate(steps, setState)}
        >
          {state.installing ? "Installing…" : "Install update"}
        </button>
        {!state.installing && (
          <button type="button" class="btn" onClick={onLater}>
            Later
          </button>
        )}
      </div>
    </Modal>
  );
}
