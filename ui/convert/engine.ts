// The engine's importers, exporters and PDF renderer, reached through host
// commands. Bytes stay in the host as blobs: the page passes and receives
// handles. The engine's failures are rejected as Error objects, so the flows
// show their messages (a failure of the host itself stays a plain string).
import { invoke } from "../host/host";
import type { FileKind, SaveFormat } from "./fileRules";

export interface ImportResult {
  html: string;
  warnings: string[];
  kind: FileKind;
  scannedPages: number[];
  /** A blob of {pdfRuns, pdfImages}, only for a PDF with scanned pages. */
  pdfData?: string;
}

export interface PageSize {
  width: number;
  height: number;
}

export interface OpenedPdf {
  handle: string;
  pageCount: number;
  pageSizes: PageSize[];
}

export interface RenderedPage {
  blob: string;
  width: number;
  height: number;
}

export type ExportFormat = SaveFormat | "prynshow";

async function engineCall<T>(name: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(name, args);
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}

/** The import dispatcher's result for bytes the host holds, named by their file name. */
export function importBlob(blob: string, name: string): Promise<ImportResult> {
  return engineCall("import_blob", { blob, name });
}

/** The document JSON as a file of that format (a Pryn Show file titled `title`); answers the handle of its bytes. */
export async function exportDocument(doc: unknown, settings: unknown, format: ExportFormat, title = ""): Promise<string> {
  const args = { doc, settings: settings ?? {}, format, title };
  const { blob } = await engineCall<{ blob: string }>("export_document", args);
  return blob;
}

export function openPdf(blob: string): Promise<OpenedPdf> {
  return engineCall("pdf_open", { blob });
}

/** Renders a page (from 1) as a PNG blob at the scale. */
export function renderPdfPage(handle: string, page: number, scale: number): Promise<RenderedPage> {
  return engineCall("pdf_render_page", { handle, page, scale });
}

export function closePdf(handle: string): void {
  void invoke("pdf_close", { handle }).catch(() => undefined);
}

export function releaseBlob(blob: string): void {
  void invoke("release_blob", { blob }).catch(() => undefined);
}

/** The on-screen scale of a page: min(1.35, 800 ÷ its width in points). */
export function pageScale(pageWidth: number): number {
  return pageWidth > 0 ? Math.min(1.35, 800 / pageWidth) : 1.35;
}

/** A side of a page's picture in pixels: rounded, at least 1. */
export function scaledSide(points: number, scale: number): number {
  return Math.max(1, Math.round(points * scale));
}
