// The flows that replace or write the open document: the import step and its
// entry points (open, recent, host events, drops, samples, New, templates,
// Edit as document, reload), save in the three formats and the Pryn Show
// export. The engine imports and exports; the flows pass it blob handles.
import {
  addRecentFile,
  ocrAvailable,
  onScannedReadingProgress,
  pdfReadScanned,
  pdfReadScannedCancel,
  openDialog,
  readFileBlob,
  saveDialog,
  uploadBlob,
  writeFileBlob,
} from "../../host/host";
import type { ExportFormat, ImportResult } from "../../convert/engine";
import { closePdf, exportDocument, importBlob, openPdf, releaseBlob } from "../../convert/engine";
import { LEGACY_DOC_MESSAGE } from "../../common/messages";
import type { SaveFormat } from "../../convert/fileRules";
import {
  chosenSaveFormat,
  failureReason,
  failureText,
  fileFailureText,
  fileKind,
  folderOf,
  isPdfFormat,
  lastPathComponent,
  OPEN_FILTERS,
  PRYNSHOW_FILTER,
  saveBaseName,
  saveFileName,
  saveFilters,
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

/** The status, and the loading banner, while the host reads scanned pages. */
export const READING_SCANNED = "Reading scanned text…";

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
  /** Every warning of the last import or rebuild, for the notices area. */
  warnings?: string[];
  error?: string | null;
  name?: string | null;
  path?: string | null;
  dirty?: boolean;
  /** New editor content (the shell bumps its content key). */
  html?: string;
  pdf?: PdfSource | null;
  scannedPages?: number[];
  recent?: RecentFile[];
  /** The name of the PDF a rebuilt document came from, while "View original PDF" can go back to it. */
  originalPdf?: string | null;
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
  /** Document HTML as document JSON, read by the editor's schema (for saving a PDF as Word or text). */
  htmlToJson(html: string): unknown;
  pageSettings(): unknown;
  resetPageSettings(): void;
  /** Takes the page an opened file sets; fields it leaves out keep their defaults. */
  usePageSettings(settings: Record<string, unknown>): void;
  /** The document now matches its file on disk at `path` (opened, saved, reloaded), or has no file (null). */
  synced(path: string | null): void;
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
  /** Back from a rebuilt document to the workspace with the PDF it came from (after the leave check). */
  viewOriginalPdf(): Promise<void>;
  readScannedText(): Promise<void>;
  /** Stops a scanned-text reading after the pages being read; the document stays as it was. */
  cancelScannedReading(): void;
  /** Reads the open document's file again as Open does (a PDF into the workspace); rejects when it could not. */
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

export const SHOW_FROM_PDF_REFUSAL = "Export to Pryn Show works from the document view. Use Edit as document first.";
const UNREADABLE = "The file could not be read.";
const SAMPLE_HINT = "Build the pryn_samples target (cmake --build build --target pryn_samples) to produce the sample PDFs.";

/** A document's bytes as they arrive, and its file when it has one. */
interface Arrival {
  source: FileSource;
  path: string | null;
}

/** A document that starts in the editor without a file: New and templates. */
interface Start {
  name: string;
  html: string;
  dirty: boolean;
  status: string;
}

interface ImportOptions {
  editAsDocument?: boolean;
  autoOcr?: boolean;
}

export function createDocumentFlows(shell: FlowShell): DocumentFlows {
  let pdfBlob: string | null = null;
  // A PDF opened with the host's autoOcr flag reads its scanned pages on "Edit as document".
  let pdfAutoOcr = false;
  let pdfExporter: (() => Promise<string>) | null = null;
  let ocr: OcrContext | null = null;
  let readings = 0;
  let currentReading: string | null = null;
  // The PDF a rebuilt document came from, for "View original PDF".
  let original: Arrival | null = null;
  let pdfOpenings = 0;
  // Host blobs the open document still needs (its PDF bytes, what a later OCR
  // pass reads, the original PDF); everything else is released as soon as it has served.
  let held: string[] = [];

  const keepOnly = (needed: Array<string | null | undefined>) => {
    const keep = needed.filter((blob): blob is string => typeof blob === "string");
    for (const blob of held) if (!keep.includes(blob)) releaseBlob(blob);
    held = keep;
  };

  const releaseUnlessHeld = (blob: string | null) => {
    if (blob && blob !== pdfBlob && !held.includes(blob)) releaseBlob(blob);
  };

  const forgetPdf = () => {
    pdfBlob = null;
    pdfAutoOcr = false;
    pdfExporter = null;
  };

  const applyResult = (name: string, result: ImportResult) => {
    if (result.pageSettings) shell.usePageSettings(result.pageSettings);
    shell.apply({
      name,
      dirty: false,
      html: result.html,
      notice: result.warnings[0] ?? null,
      warnings: result.warnings,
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

  // The host renders and reads the scanned pages itself; nothing of the pages travels here.
  const readScanned = async (): Promise<void> => {
    if (!ocr || ocr.scannedPages.length === 0) return;
    const context = ocr;
    const name = shell.documentName() ?? "Scanned PDF";
    const reading = `r${++readings}`;
    currentReading = reading;
    shell.apply({ phase: "loading", status: READING_SCANNED });
    const stopListening = onScannedReadingProgress((progress) => {
      if (progress.reading !== reading || progress.done >= progress.total) return;
      shell.apply({ status: `${READING_SCANNED} page ${progress.done + 1} of ${progress.total}` });
    });
    let result: ImportResult | null;
    try {
      result = await pdfReadScanned<ImportResult>(context.blob, context.scannedPages, context.pdfData, reading);
    } catch (failure) {
      // The status bar shows a notice before the status: the scanned notice would hide the outcome.
      shell.apply({ phase: "reconstructed", notice: null, status: "Could not read the scanned text." });
      throw failure;
    } finally {
      stopListening();
      currentReading = null;
    }
    if (!result) {
      shell.apply({ phase: "reconstructed", notice: null, status: "Reading scanned text was cancelled." });
      return;
    }
    ocr = result.pdfData ? { blob: context.blob, scannedPages: [], pdfData: result.pdfData } : null;
    held.push(...(result.pdfData ? [result.pdfData] : []));
    keepOnly([context.blob, ocr?.pdfData, original?.source.blob]);
    applyResult(name, result);
    shell.apply({ status: "Read scanned text" });
  };

  /** Refuses bytes the PDF reader cannot open, with its message, before the workspace shows them. */
  const checkPdf = async (blob: string) => closePdf((await openPdf(blob)).handle);

  const showPdf = (source: FileSource, autoOcr = false) => {
    pdfBlob = source.blob;
    pdfAutoOcr = autoOcr;
    pdfExporter = null;
    ocr = null;
    original = null;
    keepOnly([source.blob]);
    shell.apply({
      pdf: { ...source, id: ++pdfOpenings },
      name: source.name,
      dirty: false,
      html: "<p></p>",
      notice: null,
      warnings: [],
      error: null,
      scannedPages: [],
      phase: "pdf",
      status: `Opened ${source.name}`,
      originalPdf: null,
    });
  };

  /**
   * The import step; answers whether it ended without a failure. A failure
   * names the file and the reason and leaves the previous document as it was.
   */
  const importStep = async (source: FileSource, options: ImportOptions = {}): Promise<boolean> => {
    const { name } = source;
    const previous = shell.phase();
    shell.apply({ phase: "loading", error: null, status: `Reading ${name}…` });
    const kind = fileKind(name);
    let applied = false;
    try {
      if (kind === "pdf" && !options.editAsDocument) {
        await checkPdf(source.blob);
        showPdf(source, options.autoOcr === true);
        return true;
      }
      const result = await importBlob(source.blob, name);
      const rebuiltFrom: Arrival | null =
        options.editAsDocument && pdfBlob ? { source: { blob: pdfBlob, name }, path: shell.documentPath() } : null;
      forgetPdf();
      ocr =
        result.kind === "pdf" && result.scannedPages.length > 0 && result.pdfData
          ? { blob: source.blob, scannedPages: result.scannedPages, pdfData: result.pdfData }
          : null;
      original = rebuiltFrom;
      held.push(source.blob, ...(result.pdfData ? [result.pdfData] : []));
      keepOnly([ocr?.blob, ocr?.pdfData, original?.source.blob]);
      shell.apply({ pdf: null, originalPdf: original?.source.name ?? null });
      applyResult(name, result);
      applied = true;
      if (result.scannedPages.length > 0 && ocr && (await ocrWanted(options.autoOcr === true))) await readScanned();
      return true;
    } catch (failure) {
      releaseUnlessHeld(source.blob);
      shell.apply({
        phase: applied || previous === "loading" ? "error" : previous,
        error: fileFailureText("open", name, failure, kind === "doc" ? LEGACY_DOC_MESSAGE : UNREADABLE),
        status: `Could not open ${name}.`,
      });
      return false;
    }
  };

  /** The document's file from now on; the shared folder watches it from this moment. */
  const settlePath = (path: string | null) => {
    shell.apply({ path });
    shell.synced(path);
  };

  const openFailed = (failure: unknown) =>
    shell.apply({ error: failureText(failure, "Could not open the file."), status: "Could not open the file." });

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
      settlePath(arrival.path);
      return arrival;
    } catch (failure) {
      openFailed(failure);
      return null;
    }
  };

  const fromPath = (path: string, name = lastPathComponent(path)) => async (): Promise<Arrival> => {
    try {
      return { source: { blob: (await readFileBlob(path)).blob, name }, path };
    } catch (failure) {
      throw new Error(fileFailureText("open", name, failure, UNREADABLE));
    }
  };

  const fromBytes = (data: Blob | ArrayBuffer, name: string) => async (): Promise<Arrival> => ({
    source: { blob: (await uploadBlob(data)).blob, name },
    path: null,
  });

  /** The workspace's PDF with its edits and page order; a new blob unless nothing changed. */
  const pdfBytes = async (): Promise<string> => {
    if (pdfExporter) return pdfExporter();
    return pdfBlob ?? (await uploadBlob(new Uint8Array())).blob;
  };

  const documentBytes = async (format: ExportFormat, title = ""): Promise<string | null> => {
    const json = shell.documentJson();
    if (json === null) return null;
    return exportDocument(json, shell.pageSettings(), format, title);
  };

  /** What Save writes from the workspace: the PDF itself, or the PDF rebuilt as a document in that format. */
  const workspaceBytes = async (format: SaveFormat): Promise<string> => {
    const pdf = await pdfBytes();
    if (isPdfFormat(format)) return pdf;
    try {
      const name = shell.documentName() ?? "Document.pdf";
      const result = await importBlob(pdf, fileKind(name) === "pdf" ? name : `${name}.pdf`);
      if (result.pdfData) releaseBlob(result.pdfData);
      return await exportDocument(shell.htmlToJson(result.html), shell.pageSettings(), format);
    } finally {
      if (pdf !== pdfBlob) releaseBlob(pdf);
    }
  };

  /**
   * The save step: the dialog proposes `proposed` beside the document's file;
   * the format written is the one the chosen name carries (the host makes
   * name and file type agree). From the workspace a PDF is the document
   * itself; Word or text is a copy made by rebuilding it, and the PDF stays open.
   */
  const saveStep = async (proposed: SaveFormat): Promise<boolean> => {
    const inWorkspace = shell.phase() === "pdf";
    if (!inWorkspace && shell.documentJson() === null) return false;
    const base = saveBaseName(shell.documentName());
    let fileName = saveFileName(base, proposed);
    let blob: string | null = null;
    try {
      const path = await saveDialog("Save As", fileName, saveFilters(proposed), folderOf(shell.documentPath()));
      if (!path) return false;
      fileName = lastPathComponent(path);
      const format = chosenSaveFormat(path, proposed);
      blob = inWorkspace ? await workspaceBytes(format) : await documentBytes(format);
      if (blob === null) return false;
      await writeFileBlob(path, blob);
      if (inWorkspace && !isPdfFormat(format)) shell.apply({ status: `Saved ${fileName}` });
      else {
        shell.apply({ status: `Saved ${fileName}`, name: fileName, dirty: false });
        settlePath(path);
      }
      return true;
    } catch (failure) {
      shell.apply({ error: fileFailureText("save", fileName, failure, "The file could not be written.") });
      return false;
    } finally {
      if (blob && blob !== pdfBlob) releaseBlob(blob);
    }
  };

  const startDocument = async ({ name, html, dirty, status }: Start): Promise<boolean> => {
    if (!(await shell.confirmLeave())) return false;
    ocr = null;
    original = null;
    forgetPdf();
    keepOnly([]);
    settlePath(null);
    shell.apply({
      pdf: null,
      name,
      dirty,
      html,
      notice: null,
      warnings: [],
      error: null,
      phase: "reconstructed",
      status,
      scannedPages: [],
      originalPdf: null,
    });
    shell.resetPageSettings();
    return true;
  };

  return {
    async newDocument() {
      await startDocument({ name: "Untitled", html: "<p></p>", dirty: false, status: "New document" });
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
        // The file is open; only the list missed it.
        shell.apply({ notice: `Open Recent was not updated: ${failureReason(failure, "the list could not be written.")}` });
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

    openTemplate: (template) =>
      startDocument({ name: template.fileName, html: template.html, dirty: true, status: template.name }),

    async editAsDocument() {
      const name = shell.documentName();
      if (!pdfBlob || !name) return;
      const blob = await pdfBytes().catch(() => pdfBlob);
      if (blob) await importStep({ blob, name }, { editAsDocument: true, autoOcr: pdfAutoOcr });
    },

    async viewOriginalPdf() {
      if (!original || !(await shell.confirmLeave())) return;
      const back = original;
      showPdf(back.source);
      settlePath(back.path);
    },

    cancelScannedReading() {
      if (currentReading) void pdfReadScannedCancel(currentReading).catch(() => undefined);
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
      const blob = (await readFileBlob(path)).blob;
      const kind = fileKind(name);
      if (kind === "docx" || kind === "txt") {
        try {
          applyResult(name, await importBlob(blob, name));
        } finally {
          releaseBlob(blob);
        }
      } else if (!(await importStep({ blob, name }))) {
        throw new Error(`${name} could not be reloaded.`);
      }
      settlePath(path);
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
        const path = await saveDialog("Export to Pryn Show", `${base}.prynshow`, [PRYNSHOW_FILTER], folderOf(shell.documentPath()));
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
