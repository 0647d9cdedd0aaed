// The mail-merge dialog: the letter's fields, a CSV chosen through the host,
// the field-to-column grid, the row count, the first letter's preview and
// "Create letters". Reading the CSV and making the letters run in the engine,
// off the window's thread, so a large file never freezes the window.
import { useEffect, useRef, useState } from "preact/hooks";
import { Modal } from "../../common/Modal";
import {
  downloadBlob,
  mailMergeFields,
  mailMergeLetters,
  mailMergePreview,
  mailMergeReadCsv,
  openDialog,
  releaseBlob,
} from "../../host/host";
import type { MergeCsv, MergeMappingEntry } from "../../host/host";
import {
  NO_FIELDS_TEXT,
  canCreateLetters,
  choiceFor,
  failureText,
  fieldsSentence,
  headerChoices,
  rowLine,
  withChoice,
} from "./mailMergeRules";

const CSV_FILTERS = [
  { name: "CSV file", extensions: ["csv"] },
  { name: "Text", extensions: ["txt", "tsv"] },
];

interface MailMergeDialogProps {
  /** The document HTML when the dialog opened: the letter. */
  letterHtml: string;
  /** Called with the letters' document HTML. */
  onCreate: (html: string) => void;
  onClose: () => void;
}

function fileName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/** The CSV in the host's blob store: replaced by a new choice, released when the dialog closes. */
function useLoadedCsv() {
  const [csv, setCsv] = useState<MergeCsv | null>(null);
  const held = useRef<string | null>(null);
  useEffect(() => () => void (held.current && releaseBlob(held.current).catch(() => undefined)), []);
  const replace = (next: MergeCsv) => {
    if (held.current) void releaseBlob(held.current).catch(() => undefined);
    held.current = next.csv;
    setCsv(next);
  };
  return [csv, replace] as const;
}

/** The first letter for the current mapping; a late answer for an older mapping is dropped. */
function usePreview(letterHtml: string, csv: MergeCsv | null, mapping: MergeMappingEntry[], onError: (e: unknown) => void) {
  const [preview, setPreview] = useState("");
  const request = useRef(0);
  useEffect(() => {
    const id = ++request.current;
    if (!csv || csv.rowCount === 0) return setPreview("");
    mailMergePreview(letterHtml, csv.csv, mapping)
      .then((answer) => id === request.current && setPreview(answer.html))
      .catch((error) => id === request.current && onError(error));
  }, [csv, mapping]);
  return preview;
}

async function lettersHtml(letterHtml: string, csv: MergeCsv, mapping: MergeMappingEntry[]): Promise<string> {
  const letters = await mailMergeLetters(letterHtml, csv.csv, mapping);
  try {
    return new TextDecoder().decode(await downloadBlob(letters.blob));
  } finally {
    void releaseBlob(letters.blob).catch(() => undefined);
  }
}

function MappingGrid({ csv, mapping, onChoose }: { csv: MergeCsv; mapping: MergeMappingEntry[]; onChoose: (field: string, value: string) => void }) {
  const choices = headerChoices(csv.headers);
  return (
    <div class="mail-merge-grid">
      {mapping.map((entry) => (
        <label key={entry.field} class="mail-merge-row">
          <span class="mail-merge-field">{entry.field}</span>
          <select
            value={choiceFor(entry.header, csv.headers)}
            onChange={(event) => onChoose(entry.field, event.currentTarget.value)}
          >
            {choices.map((choice, index) => (
              <option key={index} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
        </label>
      ))}
    </div>
  );
}

export function MailMergeDialog({ letterHtml, onCreate, onClose }: MailMergeDialogProps) {
  const [fields, setFields] = useState<string[] | null>(null);
  const [csv, setCsv] = useLoadedCsv();
  const [csvName, setCsvName] = useState("");
  const [mapping, setMapping] = useState<MergeMappingEntry[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const showError = (failure: unknown) => setError(failureText(failure));
  const preview = usePreview(letterHtml, csv, mapping, showError);

  useEffect(() => {
    mailMergeFields(letterHtml)
      .then(setFields)
      .catch((failure) => {
        setFields([]);
        showError(failure);
      });
  }, []);

  const chooseCsv = async () => {
    const path = await openDialog("Choose a CSV file", CSV_FILTERS).catch(() => null);
    if (!path || !fields) return;
    setBusy(true);
    try {
      const loaded = await mailMergeReadCsv(path, fields);
      setCsv(loaded);
      setCsvName(fileName(path));
      setMapping(loaded.mapping);
      setError(null);
    } catch (failure) {
      showError(failure);
    } finally {
      setBusy(false);
    }
  };

  const createLetters = async () => {
    if (!csv) return;
    setBusy(true);
    try {
      onCreate(await lettersHtml(letterHtml, csv, mapping));
    } catch (failure) {
      showError(failure);
      setBusy(false);
    }
  };

  const hasFields = fields !== null && fields.length > 0;
  return (
    <Modal role="dialog" titleId="mail-merge-title" class="mail-merge-dialog" onBackdrop={onClose} onEscape={onClose}>
      <h2 id="mail-merge-title">Mail merge</h2>
      {fields === null && <p class="mail-merge-text">Reading the letter's fields…</p>}
      {fields !== null && !hasFields && <p class="mail-merge-text">{NO_FIELDS_TEXT}</p>}
      {hasFields && (
        <>
          <p class="mail-merge-text mail-merge-fields">{fieldsSentence(fields)}</p>
          <div class="mail-merge-chooser">
            <span>CSV file</span>
            <button type="button" class="btn mail-merge-choose" disabled={busy} onClick={() => void chooseCsv()}>
              Choose…
            </button>
            <span class="mail-merge-file">{csvName || "No file chosen"}</span>
          </div>
        </>
      )}
      {error && (
        <p class="mail-merge-error" role="alert">
          {error}
        </p>
      )}
      {hasFields && csv && (
        <>
          <MappingGrid
            csv={csv}
            mapping={mapping}
            onChoose={(field, value) => setMapping(withChoice(mapping, field, value, csv.headers))}
          />
          <p class="mail-merge-text mail-merge-rows">{rowLine(csv.rowCount)}</p>
          {/* Engine-written document HTML: CSV values in it are escaped text. */}
          <div class="mail-merge-preview zorel-doc" dangerouslySetInnerHTML={{ __html: preview }} />
        </>
      )}
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onClose}>
          Cancel
        </button>
        <button
          type="button"
          class="btn btn-primary mail-merge-create"
          disabled={busy || !canCreateLetters(fields ?? [], csv?.rowCount ?? null)}
          onClick={() => void createLetters()}
        >
          Create letters
        </button>
      </div>
    </Modal>
  );
}
