// The shell's own dialogs: About (with the licence text) and the unsaved-changes question.
import { useEffect, useRef, useState } from "preact/hooks";
import { Modal } from "../common/Modal";
import { hostPresent, openExternal } from "../host/host";
import { LICENCE_URL, MAKER_LINE, MAKER_SITE, PRODUCT_VERSION, RIGHTS_LINE, TRADEMARK_LINE } from "./identity";
import type { LeaveChoice } from "./leaveCheck";
import { leaveQuestion } from "./documentRules";
import { Wordmark } from "./Wordmark";

/** Opens the maker's site in the system browser, or in a new browsing context without the host. */
export async function openMakerSite(): Promise<void> {
  if (hostPresent()) {
    try {
      await openExternal(MAKER_SITE.url);
      return;
    } catch {
      // Fall through to the page's own way of opening a link.
    }
  }
  window.open(MAKER_SITE.url, "_blank", "noopener,noreferrer");
}

/** The licence text packed with the app, fetched when asked for. */
function LicenceText() {
  const [text, setText] = useState("Loading the licence…");
  useEffect(() => {
    fetch(LICENCE_URL)
      .then((reply) => (reply.ok ? reply.text() : Promise.reject(new Error(String(reply.status)))))
      .then(setText, () => setText("The licence text could not be read. See https://www.gnu.org/licenses/gpl-3.0.html"));
  }, []);
  return <pre class="about-licence">{text}</pre>;
}

export function AboutDialog({ onClose }: { onClose: () => void }) {
  const [licenceShown, setLicenceShown] = useState(false);
  return (
    <Modal role="dialog" titleId="about-title" class="about-dialog" onBackdrop={onClose} onEscape={onClose}>
      <img class="about-icon" src="/zorel-icon.png" width={48} height={48} alt="" />
      <h2 id="about-title" class="about-title">
        <Wordmark size="about" />
      </h2>
      <p class="about-version">Version {PRODUCT_VERSION}</p>
      <p class="about-maker">{MAKER_LINE}</p>
      <p class="about-copy">{RIGHTS_LINE}</p>
      {licenceShown ? (
        <LicenceText />
      ) : (
        <button type="button" class="link-button about-licence-link" onClick={() => setLicenceShown(true)}>
          Show the licence
        </button>
      )}
      <p class="about-trademark">{TRADEMARK_LINE}</p>
      <button type="button" class="link-button about-link" onClick={() => void openMakerSite()}>
        {MAKER_SITE.display}
      </button>
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onClose}>
          Close
        </button>
      </div>
    </Modal>
  );
}

/** Modal alert: Save (focused), Don't Save, Cancel. Neither Escape nor the backdrop closes it. */
export function UnsavedChangesDialog({ name, onChoose }: { name: string | null; onChoose: (choice: LeaveChoice) => void }) {
  const saveButton = useRef<HTMLButtonElement>(null);
  useEffect(() => saveButton.current?.focus(), []);
  return (
    <Modal role="alertdialog" titleId="unsaved-title" class="unsaved-dialog">
      <h2 id="unsaved-title">Unsaved changes</h2>
      <p class="unsaved-question">{leaveQuestion(name)}</p>
      <div class="dialog-actions">
        <button ref={saveButton} type="button" class="btn btn-primary" onClick={() => onChoose("save")}>
          Save
        </button>
        <button type="button" class="btn" onClick={() => onChoose("dont-save")}>
          Don't Save
        </button>
        <button type="button" class="btn" onClick={() => onChoose("cancel")}>
          Cancel
        </button>
      </div>
    </Modal>
  );
}
