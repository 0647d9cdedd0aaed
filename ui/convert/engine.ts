// The engine's importers, exporters and PDF renderer, reached through host
// commands. Bytes stay in the host as blobs: the page passes and receives
// handles. The engine's failures are rejected as Error objects, so the flows
// show their messages (a failure of the host itself stays a plain string).
import * as host from "../host/host";
import type { FileKind, SaveFormat } from "./fileRules";

export interface ImportResult {
  html: string;
  warnings: string[];
  kind: FileKind;
  scannedPages: number[];
  /** The page a Word file sets (paper, orientation, margins, columns), as the shell's page settings. */
  pageSettings?: Record<string, unknown>;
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

async function engineCall<T>(call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}

/** The import dispatcher's result for bytes the host holds, named by their file name. */
export function importBlob(blob: string, name: string): Promise<ImportResult> {
  return engineCall(() => host.importBlob<ImportResult>(blob, name));
}

/** The document JSON as a file of that format (a Pryn Show file titled `title`); answers the handle of its bytes. */
export async function exportDocument(doc: unknown, settings: unknown, format: ExportFormat, title = ""): Promise<string> {
  const { blob } = await engineCall(() => host.exportDocument(doc, settings ?? {}, format, title));
  return blob;
}

export function openPdf(blob: string): Promise<OpenedPdf> {
  return engineCall(() => host.pdfOpen<OpenedPdf>({ blob }));
}

/** Renders a page (from 1) as a PNG blob at the scale. */
export function renderPdfPage(handle: string, page: number, scale: number): Promise<RenderedPage> {
  return engineCall(() => host.pdfRenderPage<RenderedPage>(handle, page, scale));
}

/** The PDF's pages written in `order` (page numbers from 1, each once); answers the new blob's handle. */
export async function reorderPdf(blob: string, order: number[]): Promise<string> {
  return (await engineCall(() => host.pdfReorder(blob, order))).blob;
}

/** One PDF holding all pages of the given ones, in that order. */
export async function mergePdfs(blobs: string[]): Promise<string> {
  return (await engineCall(() => host.pdfMerge(blobs))).blob;
}

/** Copies of the pages (indices from 0) in that order, with the source's title. */
export async function extractPdfPages(blob: string, pages: number[]): Promise<string> {
  return (await engineCall(() => host.pdfExtract(blob, pages))).blob;
}

/** The PDF rewritten smaller; `images` also makes large pictures smaller. Sizes in bytes. */
export function compressPdf(blob: string, images: boolean): Promise<{ blob: string; before: number; after: number }> {
  return engineCall(() => host.pdfCompress(blob, images));
}

export function readPdfFields(blob: string): Promise<host.PdfFieldRecord[]> {
  return engineCall(() => host.pdfFields(blob));
}

/** The PDF with the form fields (by name) set to the values. */
export async function fillPdfFields(blob: string, values: Record<string, string>): Promise<string> {
  return (await engineCall(() => host.pdfFill(blob, values))).blob;
}

/** The PDF with the marks drawn into its pages, then the field values filled. */
export async function applyPdfEdits(blob: string, marks: unknown[], values: Record<string, string>): Promise<string> {
  return (await engineCall(() => host.pdfApplyEdits(blob, marks, values))).blob;
}

export function closePdf(handle: string): void {
  void host.pdfClose(handle).catch(() => undefined);
}

export function releaseBlob(blob: string): void {
  void host.releaseBlob(blob).catch(() => undefined);
}

/** The on-screen scale of a page: min(1.35, 800 ÷ its width in points). */
export function pageScale(pageWidth: number): number {
  return pageWidth > 0 ? Math.min(1.35, 800 / pageWidth) : 1.35;
}

/** A side of a page's picture in pixels: rounded, at least 1. */
export function scaledSide(points: number, scale: number): number {
  return Math.max(1, Math.round(points * scale));
}
