// What the flows show beside the editor: the notices (import notes, the way back
// to a rebuilt PDF, the scanned-PDF banner) and the Open Recent dialog.
import { useState } from "preact/hooks";
import { pageCountText } from "../../convert/fileRules";
import { Modal } from "../../common/Modal";
import { PREF_KEYS, readFlag, writePref } from "../preferences";
import type { RecentFile } from "./documentFlows";

export function scannedBannerText(count: number): string {
  return `This PDF looks scanned. No usable text layer was found on ${pageCountText(count)}.`;
}

export interface ScannedBannerProps {
  pageCount: number;
  /** Without an OCR engine the banner only says what it found. */
  ocrAvailable: boolean;
  onRead: () => void;
}

/** Offers reading the scanned pages; the checkbox keeps the automatic reading setting. */
export function ScannedBanner({ pageCount, ocrAvailable, onRead }: ScannedBannerProps) {
  const [autoOcr, setAutoOcr] = useState(() => readFlag(PREF_KEYS.ocrAuto, false));
  return (
    <div class="banner banner-ocr">
      <span>{scannedBannerText(pageCount)}</span>
      {ocrAvailable && <OcrControls autoOcr={autoOcr} setAutoOcr={setAutoOcr} onRead={onRead} />}
    </div>
  );
}

function OcrControls({
  autoOcr,
  setAutoOcr,
  onRead,
}: {
  autoOcr: boolean;
  setAutoOcr: (on: boolean) => void;
  onRead: () => void;
}) {
  return (
    <>
      <button type="button" class="btn btn-primary" onClick={onRead}>
        Read scanned text
      </button>
      <label class="ocr-auto">
        <input
          type="checkbox"
          checked={autoOcr}
          onChange={(event) => {
            const on = event.currentTarget.checked;
            setAutoOcr(on);
            writePref(PREF_KEYS.ocrAuto, on ? "1" : "0");
          }}
        />{" "}
        Always read scanned pages
      </label>
    </>
  );
}

/** Every note of the last import or rebuild, in full, until dismissed. */
export function ImportNotes({ warnings, onDismiss }: { warnings: string[]; onDismiss: () => void }) {
  return (
    <div class="banner banner-notes" role="status">
      <div class="notes-body">
        <strong>{warnings.length === 1 ? "1 note about this file" : `${warnings.length} notes about this file`}</strong>
        <ul class="notes-list">
          {warnings.map((warning, index) => (
            <li key={index}>{warning}</li>
          ))}
        </ul>
      </div>
      <button type="button" class="btn" onClick={onDismiss}>
        Dismiss
      </button>
    </div>
  );
}

/** Shown on a document rebuilt from a PDF: the way back to that PDF in the workspace. */
export function OriginalPdfBanner({ name, onView }: { name: string; onView: () => void }) {
  return (
    <div class="banner banner-original">
      <span>Rebuilt from {name}.</span>
      <button type="button" class="btn" onClick={onView}>
        View original PDF
      </button>
    </div>
  );
}

export interface OpenRecentDialogProps {
  files: RecentFile[];
  onOpen: (file: RecentFile) => void;
  onClose: () => void;
}

/** The recent list as a dialog; Escape, Close and a press beside it close it. */
export function OpenRecentDialog({ files, onOpen, onClose }: OpenRecentDialogProps) {
  return (
    <Modal role="dialog" titleId="open-recent-title" class="open-recent-dialog" onBackdrop={onClose} onEscape={onClose}>
      <h2 id="open-recent-title">Open Recent</h2>
      {files.length === 0 ? (
        <p class="recent-empty">No recent files yet.</p>
      ) : (
        <ul class="recent-rows">
          {files.map((file) => (
            <li key={file.path} class="recent-row">
              <button type="button" class="link-button" onClick={() => onOpen(file)}>
                {file.name}
              </button>
              <span class="recent-path">{file.path}</span>
            </li>
          ))}
        </ul>
      )}
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onClose}>
          Close
        </button>
      </div>
    </Modal>
  );
}
