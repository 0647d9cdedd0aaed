// "Untable": the plain-text preview of the converted document, then Convert.
import { Modal } from "../common/Modal";

export function untableNote(tables: number): string {
  return (
    `Convert ${tables} ${tables === 1 ? "table" : "tables"} into paragraphs with tab-stop alignment. ` +
    "Nested and merged cells keep their reading order. This can be undone."
  );
}

export interface UntableDialogProps {
  tables: number;
  preview: string[];
  onConvert: () => void;
  onCancel: () => void;
}

export function UntableDialog({ tables, preview, onConvert, onCancel }: UntableDialogProps) {
  return (
    <Modal role="dialog" titleId="untable-title" class="untable-dialog" onBackdrop={onCancel} onEscape={onCancel}>
      <h2 id="untable-title">Untable</h2>
      <p class="untable-note">{untableNote(tables)}</p>
      <div class="untable-preview" role="region" aria-label="Preview of paragraphs">
        {preview.length === 0
          ? "Nothing to convert."
          : preview.map((line, index) => (
              <div key={index} class="untable-preview-line">
                {line || "\u00a0"}
              </div>
            ))}
      </div>
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" class="btn btn-primary" disabled={tables === 0} onClick={onConvert}>
          Convert
        </button>
      </div>
    </Modal>
  );
}
