// The PDF workspace: the pages drawn by the engine with the pending marks
// over them, the marking tools, the page list and its order, the page
// operations and the form panel. Marks and field values stay here until a
// save, a compression or a fill writes them; page operations replace the PDF.
import { useEffect, useRef, useState } from "preact/hooks";
import type { PdfFieldRecord } from "../host/host";
import { FormPanel } from "./FormPanel";
import type { PdfTool } from "./marks";
import { DEFAULT_MARK_COLOR, labelLine } from "./marks";
import { PageList } from "./PageList";
import type { Replacement } from "./pdfOperations";
import {
  applyOrder,
  changedValues,
  chooseFilesToMerge,
  compressWithEdits,
  exportedPdf,
  extractSelected,
  FAILURE_TEXTS,
  failureText,
  fillFields,
  mergeFiles,
} from "./pdfOperations";
import { PdfPageView } from "./PdfPageView";
import { PdfToolbar } from "./PdfToolbar";
import { SignatureDialog } from "./SignatureDialog";
import { useLoadedPdf } from "./useLoadedPdf";
import { usePendingMarks } from "./usePendingMarks";
import { installPdfWorkspaceStyles } from "./workspaceStyles";

export interface PdfWorkspaceProps {
  /** Blob handle of the PDF as opened. */
  blob: string;
  fileName: string;
  /** A page operation made new bytes (the shell holds them from now on) and reports them with `status`. */
  onBytesChange: (blob: string, status: string) => void;
  onEditAsDocument: () => void;
  /**
   * Receives the exporter that answers the current bytes with the marks drawn,
   * the changed field values filled and the pages in the list's order, as a
   * blob handle: the current blob when nothing changed, else a new one the caller releases.
   */
  onBindExport: (exporter: (() => Promise<string>) | null) => void;
  /** A new mark, a removed one, a field change or a new page order. */
  onDirty: () => void;
}

export function PdfWorkspace({ blob, fileName, onBytesChange, onEditAsDocument, onBindExport, onDirty }: PdfWorkspaceProps) {
  const [current, setCurrent] = useState(blob);
  const [status, setStatus] = useState("Loading PDF…");
  const [error, setError] = useState<string | null>(null);
  const [unreadable, setUnreadable] = useState(false);
  const [tool, setTool] = useState<PdfTool>("highlight");
  const [color, setColor] = useState(DEFAULT_MARK_COLOR);
  const pending = usePendingMarks(onDirty);
  const { marks } = pending;
  const [fields, setFields] = useState<PdfFieldRecord[]>([]);
  const [values, setValues] = useState<Record<string, string>>({});
  const [order, setOrder] = useState<number[]>([]);
  const [selection, setSelection] = useState<number[]>([]);
  const [signature, setSignature] = useState<string | null>(null);
  const [askingSignature, setAskingSignature] = useState(false);
  const [smallerPictures, setSmallerPictures] = useState(false);
  const [label, setLabel] = useState(fileName);

  // The exporter and the operations read the state when they run, not when they were made.
  const live = useRef({ current, marks, fields, values, order, selection });
  live.current = { current, marks, fields, values, order, selection };

  useEffect(() => installPdfWorkspaceStyles(document), []);

  const loaded = useLoadedPdf(current, {
    onStatus: (text) => {
      setStatus(text);
      if (text) setError(null);
    },
    onLoaded: (pdf) => {
      setUnreadable(false);
      setOrder(pdf.pages.map((_, index) => index));
      setSelection([]);
      setFields(pdf.fields);
      setValues(Object.fromEntries(pdf.fields.map((field) => [field.name, field.value])));
    },
    onFailed: (message) => {
      setUnreadable(true);
      setError(message);
    },
  });

  useEffect(() => {
    onBindExport(() => {
      const now = live.current;
      return exportedPdf(now.current, now.marks, changedValues(now.fields, now.values), now.order);
    });
    return () => onBindExport(null);
  }, []);

  const replace = ({ blob: next, label: text }: Replacement) => {
    pending.clear();
    setLabel(text);
    setCurrent(next);
    onBytesChange(next, text);
  };

  const run = async (busy: string, fallback: string, operation: () => Promise<Replacement | null>) => {
    setError(null);
    setStatus(busy);
    try {
      const result = await operation();
      if (result) replace(result);
      else setStatus("");
    } catch (failure) {
      setStatus("");
      setError(failureText(failure, fallback));
    }
  };

  const merge = async () => {
    const paths = await chooseFilesToMerge().catch((failure: unknown) => {
      setError(failureText(failure, FAILURE_TEXTS.merge));
      return [];
    });
    if (paths.length > 0) void run("Merging…", FAILURE_TEXTS.merge, () => mergeFiles(live.current.current, paths));
  };

  const extract = () => {
    const { order: shown, selection: chosen } = live.current;
    if (!shown.some((index) => chosen.includes(index))) {
      setError(FAILURE_TEXTS.noSelection);
      return;
    }
    void run("Extracting…", FAILURE_TEXTS.extract, () => extractSelected(live.current.current, shown, chosen));
  };

  const compress = () =>
    void run("Compressing…", FAILURE_TEXTS.compress, () => {
      const now = live.current;
      return compressWithEdits(now.current, now.marks, changedValues(now.fields, now.values), smallerPictures);
    });

  const chooseTool = (next: PdfTool) => {
    pending.select(null);
    if (next === "signature" && !signature) setAskingSignature(true);
    else setTool(next);
  };

  return (
    <div class="pdf-workspace">
      <PdfToolbar
        tool={tool}
        color={color}
        smallerPictures={smallerPictures}
        unreadable={unreadable}
        onTool={chooseTool}
        onColor={setColor}
        onSmallerPictures={setSmallerPictures}
        onMerge={() => void merge()}
        onExtract={extract}
        onApplyOrder={() => void run("Reordering…", FAILURE_TEXTS.reorder, () => applyOrder(live.current.current, live.current.order))}
        onCompress={compress}
        onEditAsDocument={onEditAsDocument}
      />
      {status && <div class="pdf-status">{status}</div>}
      {error && (
        <div class="pdf-error" role="alert">
          {error}
        </div>
      )}
      <div class="pdf-label">{labelLine(label, marks.length)}</div>
      <div class="pdf-body">
        <PageList
          handle={loaded?.handle ?? null}
          pages={loaded?.pages ?? []}
          order={order}
          selection={selection}
          onOrder={(next) => {
            setOrder(next);
            onDirty();
          }}
          onSelection={setSelection}
        />
        <div class="pdf-pages">
          {loaded &&
            order
              .filter((index) => loaded.pages[index])
              .map((index) => (
                <PdfPageView
                  key={`${loaded.handle}-${index}`}
                  handle={loaded.handle}
                  index={index}
                  layout={loaded.pages[index]}
                  tool={tool}
                  color={color}
                  signature={signature}
                  marks={marks.filter((mark) => mark.page === index)}
                  selected={pending.selected}
                  onMark={pending.add}
                  onSelect={pending.select}
                />
              ))}
        </div>
        {fields.length > 0 && (
          <FormPanel
            fields={fields}
            values={values}
            onChange={(name, value) => {
              setValues((all) => ({ ...all, [name]: value }));
              onDirty();
            }}
            onSave={() =>
              void run("Filling form…", FAILURE_TEXTS.fill, () => fillFields(live.current.current, changedValues(live.current.fields, live.current.values)))
            }
          />
        )}
      </div>
      {askingSignature && (
        <SignatureDialog
          onUse={(dataUrl) => {
            setSignature(dataUrl);
            setTool("signature");
            setAskingSignature(false);
          }}
          onCancel={() => setAskingSignature(false)}
        />
      )}
    </div>
  );
}
