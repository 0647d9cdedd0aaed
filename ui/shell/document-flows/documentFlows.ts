// The flows that replace or write the open document: the import step and its
// entry points (open, recent, host events, drops, samples, New, templates,
// Edit as document, reload), save in the three formats and the Pryn Show
// export. The engine imports and exports; the flows pass it blob handles.
import {
  addRecentFile,
  ocrAvailable,
  openDialog,
  readFileBlob,
  saveDialog,
  uploadBlob,
  writeFileBlob,
} from "../../host/host";
import type { ExportFormat, ImportResult } from "../../convert/engine";
import { exportDocument, importBlob, releaseBlob } from "../../convert/engine";
import type { FileFilter, SaveFormat } from "../../convert/fileRules";
import {
  failureText,
  fileKind,
  lastPathComponent,
  OPEN_FILTERS,
  PRYNSHOW_FILTER,
  SAVE_FILTERS,
  saveBaseName,
  saveFormatFor,
  showBaseName,
} from "../../convert/fileRules";
import { PREF_KEYS, readFlag } from "../preferences";

export type Phase = "idle" | "loading" | "pdf" | "reconstructed" | "error";

import type { RecentFile } from "../../host/host";

export type { RecentFile };

/** Bytes the host holds for the open file, by blob handle. */
export interface FileSource {
  blob: string;
  name: string;
}

/** The PDF shown in the workspace; `id` tells one opening from the next. */
export interface PdfSource extends FileSource {
  id: number;
}

/** What an import keeps for reading the scanned pages later. */
export interface OcrContext {
  blob: string;
  scannedPages: number[];
  pdfData: string;
}

/** A change of the open document's state; absent fields stay as they are. */
export interface DocumentChange {
  phase?: Phase;
  status?: string;
  notice?: string | null;
  error?: string | null;
  name?: string | null;
  path?: string | null;
  dirty?: boolean;
  /** New editor content (the shell bumps its content key). */
  html?: string;
  pdf?: PdfSource | null;
  scannedPages?: number[];
  recent?: RecentFile[];
}

/** What the flows read of the shell; reads happen when a step runs, never earlier. */
export interface FlowShell {
  confirmLeave(): Promise<boolean>;
  apply(change: DocumentChange): void;
  phase(): Phase;
  documentName(): string | null;
  documentPath(): string | null;
  /** The editor's document JSON, or null without an editor. */
  documentJson(): unknown | null;
  pageSettings(): unknown;
  resetPageSettings(): void;
  desktop: boolean;
}

export interface TemplateChoice {
  name: string;
  fileName: string;
  html: string;
}

export interface DocumentFlows {
  newDocument(): Promise<void>;
  open(): Promise<void>;
  openPath(path: string, options?: { autoOcr?: boolean }): Promise<void>;
  openRecent(file: RecentFile): Promise<void>;
  openDropped(file: File): Promise<void>;
  openSample(id: string): Promise<void>;
  openTemplate(template: TemplateChoice): Promise<boolean>;
  editAsDocument(): Promise<void>;
  readScannedText(): Promise<void>;
  reload(): Promise<void>;
  /** Answers true only when the file was written. */
  save(): Promise<boolean>;
  saveAs(format: SaveFormat): Promise<boolean>;
  exportPrynShow(): Promise<boolean>;
  /** The PDF workspace reports new bytes (a page operation) or binds its exporter. */
  pdfBytesChanged(blob: string, status: string): void;
  bindPdfExporter(exporter: (() => Promise<string>) | null): void;
  ocrContext(): OcrContext | null;
}

export interface Sample {
  id: string;
  label: string;
  url: string;
}

export const SAMPLES: readonly Sample[] = [
  { id: "letter", label: "Business letter", url: "/samples/letter.pdf" },
  { id: "columns", label: "Two columns", url: "/samples/two-column.pdf" },
  { id: "flyer", label: "Flyer with logo", url: "/samples/flyer-with-logo.pdf" },
  { id: "table", label: "Comparison table", url: "/samples/comparison-table.pdf" },
  { id: "scanned", label: "Scanned memo", url: "/samples/scanned-memo.pdf" },
];

export const OCR_NOT_AVAILABLE = "Reading scanned text is not available yet: it arrives with the OCR engine.";
export const SHOW_FROM_PDF_REFUSAL = "Export to Pryn Show works from the document view. Use Edit as document first.";
const LEGACY_DOC_MESSAGE =
  "Legacy .doc files can be opened on a Mac automatically. On Windows, open the file in Word or LibreOffice, save it as .docx, then open that file in Pryn Write.";
const SAMPLE_HINT = "Build the pryn_samples target (cmake --build build --target pryn_samples) to produce the sample PDFs.";

/** A document's bytes as they arrive, and its file when it has one. */
interface Arrival {
  source: FileSource;
  path: string | null;
}

interface ImportOptions {
  editAsDocument?: boolean;
  autoOcr?: boolean;
}

export function createDocumentFlows(shell: FlowShell): DocumentFlows {
  let pdfBlob: string | null = null;
  let pdfExporter: (() => Promise<string>) | null = null;
  let ocr: OcrContext | null = null;
  let pdfOpenings = 0;
  // Host blobs the open document still needs (its PDF bytes, what a later OCR
  // pass reads); everything else is released as soon as it has served.
  let held: string[] = [];

  const keepOnly = (needed: Array<string | null | undefined>) => {
    const keep = needed.filter((blob): blob is string => typeof blob === "string");
    for (const blob of held) if (!keep.includes(blob)) releaseBlob(blob);
    held = keep;
  };

  const readFile = async (path: string): Promise<string> =>
    (await readFileBlob(path)).blob;

  const forgetPdf = () => {
    pdfBlob = null;
    pdfExporter = null;
  };

  const applyResult = (name: string, result: ImportResult) => {
    shell.apply({
      name,
      dirty: false,
      html: result.html,
      notice: result.warnings[0] ?? null,
      error: null,
      phase: "reconstructed",
      scannedPages: result.scannedPages ?? [],
      status: result.kind === "pdf" ? `Reconstructed from ${name}` : `Opened ${name}`,
    });
  };

  const ocrWanted = async (autoOcr: boolean) =>
    shell.desktop &&
    (autoOcr || readFlag(PREF_KEYS.ocrAuto, false)) &&
    (await ocrAvailable().catch(() => false));

  // Reading scanned pages arrives with the OCR engine; until then the host never offers it.
  const readScanned = async (): Promise<void> => {
    if (!ocr || ocr.scannedPages.length === 0) return;
    throw new Error(OCR_NOT_AVAILABLE);
  };

  /** The import step; answers whether it ended without a failure. */
  const importStep = async (source: FileSource, options: ImportOptions = {}): Promise<boolean> => {
    const { name } = source;
    shell.apply({ phase: "loading", error: null, status: `Reading ${name}…` });
    ocr = null;
    const kind = fileKind(name);
    try {
      if (kind === "pdf" && !options.editAsDocument) {
        pdfBlob = source.blob;
        pdfExporter = null;
        keepOnly([source.blob]);
        shell.apply({
          pdf: { ...source, id: ++pdfOpenings },
          name,
          dirty: false,
          html: "<p></p>",
          notice: null,
          error: null,
          scannedPages: [],
          phase: "pdf",
          status: `Opened ${name}`,
        });
        return true;
      }
      forgetPdf();
      shell.apply({ pdf: null });
      held.push(source.blob);
      const result = await importBlob(source.blob, name);
      if (result.kind === "pdf" && result.scannedPages.length > 0 && result.pdfData) {
        ocr = { blob: source.blob, scannedPages: result.scannedPages, pdfData: result.pdfData };
      }
      keepOnly([ocr?.blob, ocr?.pdfData]);
      applyResult(name, result);
      if (result.scannedPages.length > 0 && ocr && (await ocrWanted(options.autoOcr === true))) await readScanned();
      return true;
    } catch (failure) {
      keepOnly([]);
      shell.apply({
        phase: "error",
        error: failureText(failure, kind === "doc" ? LEGACY_DOC_MESSAGE : "Could not open that file."),
        status: "Could not open this file.",
      });
      return false;
    }
  };

  const openFailed = (failure: unknown) =>
    shell.apply({ phase: "error", error: failureText(failure, "Could not open the file.") });

  /**
   * Every way a document arrives: asks to leave the current one, takes the
   * bytes, imports them and applies the path (null for bytes without a file).
   * Answers what arrived, or null when nothing opened.
   */
  const openSource = async (arrive: () => Promise<Arrival | null>, options: ImportOptions = {}) => {
    if (!(await shell.confirmLeave())) return null;
    try {
      const arrival = await arrive();
      if (!arrival || !(await importStep(arrival.source, options))) return null;
      shell.apply({ path: arrival.path });
      return arrival;
    } catch (failure) {
      openFailed(failure);
      return null;
    }
  };

  const fromPath = (path: string, name = lastPathComponent(path)) => async (): Promise<Arrival> => ({
    source: { blob: await readFile(path), name },
    path,
  });

  const fromBytes = (data: Blob | ArrayBuffer, name: string) => async (): Promise<Arrival> => ({
    source: { blob: (await uploadBlob(data)).blob, name },
    path: null,
  });

  const chooseSaveTarget = (title: string, defaultName: string, filter: FileFilter) =>
    saveDialog(title, defaultName, [filter]);

  const pdfBytes = async (): Promise<string | null> => {
    if (pdfExporter) return pdfExporter();
    return pdfBlob ?? (await uploadBlob(new Uint8Array())).blob;
  };

  const documentBytes = async (format: ExportFormat, title = ""): Promise<string | null> => {
    const json = shell.documentJson();
    if (json === null) return null;
    return exportDocument(json, shell.pageSettings(), format, title);
  };

  const saveStep = async (format: SaveFormat): Promise<boolean> => {
    const base = saveBaseName(shell.documentName());
    const fromWorkspace = shell.phase() === "pdf" && format === "pdf";
    let blob: string | null = null;
    try {
      blob = fromWorkspace ? await pdfBytes() : await documentBytes(format);
      if (blob === null) return false;
      const path = await chooseSaveTarget("Save As", `${base}.${format}`, SAVE_FILTERS[format]);
      if (!path) return false;
      await writeFileBlob(path, blob);
      const fileName = lastPathComponent(path);
      shell.apply({ path, status: `Saved ${fileName}`, name: fileName, dirty: false });
      return true;
    } catch (failure) {
      shell.apply({ error: failureText(failure, "Could not save that file.") });
      return false;
    } finally {
      if (blob && blob !== pdfBlob) releaseBlob(blob);
    }
  };

  return {
    async newDocument() {
      if (!(await shell.confirmLeave())) return;
      ocr = null;
      forgetPdf();
      keepOnly([]);
      shell.resetPageSettings();
      shell.apply({
        path: null,
        name: "Untitled",
        dirty: false,
        html: "<p></p>",
        notice: null,
        error: null,
        phase: "reconstructed",
        status: "New document",
        scannedPages: [],
        pdf: null,
      });
    },

    async open() {
      const opened = await openSource(async () => {
        const path = await openDialog("Open document", OPEN_FILTERS);
        return path ? fromPath(path)() : null;
      });
      if (!opened?.path) return;
      try {
        shell.apply({ recent: await addRecentFile(opened.path) });
      } catch (failure) {
        openFailed(failure);
      }
    },

    async openPath(path, options) {
      await openSource(fromPath(path), { autoOcr: options?.autoOcr === true });
    },

    async openRecent(file) {
      await openSource(fromPath(file.path, file.name));
    },

    async openDropped(file) {
      await openSource(fromBytes(file, file.name));
    },

    async openSample(id) {
      const sample = SAMPLES.find((entry) => entry.id === id);
      if (!sample) return;
      let bytes: ArrayBuffer;
      try {
        const response = await fetch(sample.url);
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        bytes = await response.arrayBuffer();
      } catch {
        shell.apply({ phase: "error", error: `Sample ${sample.label} is missing. ${SAMPLE_HINT}` });
        return;
      }
      await openSource(fromBytes(bytes, `${id}.pdf`));
    },

    async openTemplate(template) {
      if (!(await shell.confirmLeave())) return false;
      ocr = null;
      forgetPdf();
      keepOnly([]);
      shell.apply({
        path: null,
        pdf: null,
        name: template.fileName,
        dirty: true,
        html: template.html,
        notice: null,
        error: null,
        phase: "reconstructed",
        status: template.name,
        scannedPages: [],
      });
      return true;
    },

    async editAsDocument() {
      const name = shell.documentName();
      if (!pdfBlob || !name) return;
      const blob = pdfExporter ? await pdfExporter().catch(() => pdfBlob) : pdfBlob;
      if (blob) await importStep({ blob, name }, { editAsDocument: true });
    },

    async readScannedText() {
      try {
        await readScanned();
      } catch (failure) {
        shell.apply({ error: failureText(failure, "Could not read the scanned text.") });
      }
    },

    async reload() {
      const path = shell.documentPath();
      if (!path) return;
      const name = lastPathComponent(path);
      const blob = await readFile(path);
      const kind = fileKind(name);
      if (kind === "docx" || kind === "txt") {
        try {
          applyResult(name, await importBlob(blob, name));
        } finally {
          releaseBlob(blob);
        }
      } else {
        await importStep({ blob, name });
      }
      shell.apply({ path });
    },

    save: () => saveStep(saveFormatFor(shell.documentPath(), shell.phase() === "pdf")),
    saveAs: (format) => saveStep(format),

    async exportPrynShow() {
      const phase = shell.phase();
      if (shell.documentJson() === null || phase === "loading") return false;
      if (phase === "pdf") {
        shell.apply({ error: SHOW_FROM_PDF_REFUSAL });
        return false;
      }
      const base = showBaseName(shell.documentName());
      let blob: string | null = null;
      try {
        blob = await documentBytes("prynshow", base);
        if (blob === null) return false;
        const path = await chooseSaveTarget("Export to Pryn Show", `${base}.prynshow`, PRYNSHOW_FILTER);
        if (!path) return false;
        await writeFileBlob(path, blob);
        shell.apply({ status: `Exported ${lastPathComponent(path)}` });
        return true;
      } catch (failure) {
        shell.apply({ error: failureText(failure, "Could not export that file.") });
        return false;
      } finally {
        if (blob) releaseBlob(blob);
      }
    },

    pdfBytesChanged(blob, status) {
      pdfBlob = blob;
      held.push(blob);
      shell.apply({ dirty: true, status });
    },

    bindPdfExporter(exporter) {
      pdfExporter = exporter;
    },

    ocrContext: () => ocr,
  };
}
