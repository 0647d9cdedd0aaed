// The workspace's page operations: each answers the new PDF (a blob the
// shell then holds) and the label that reports it, or fails with a message
// the error line shows. Blobs made on the way are released here.
import type { PdfFieldRecord } from "../host/host";
import { openDialogForMany, readFileBlob } from "../host/host";
import {
  applyPdfEdits,
  closePdf,
  compressPdf,
  extractPdfPages,
  fillPdfFields,
  mergePdfs,
  openPdf,
  releaseBlob,
  reorderPdf,
} from "../convert/engine";
import type { PdfMark } from "./marks";
import { compressedLabel, pagesToExtract } from "./marks";
import { isIdentityOrder } from "./pageOrder";

export interface Replacement {
  blob: string;
  label: string;
}

export const FAILURE_TEXTS = {
  open: "Could not open this PDF.",
  merge: "Could not merge those PDFs.",
  extract: "Could not extract those pages.",
  reorder: "Could not reorder the pages.",
  compress: "Could not compress this PDF.",
  fill: "Could not fill those fields.",
  noSelection: "Select one or more pages in the list, then extract.",
} as const;

/** The failure's own message, or the operation's fixed text. */
export function failureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error && failure.message) return failure.message;
  if (typeof failure === "string" && failure) return failure;
  return fallback;
}

const fileName = (path: string) => path.split(/[\\/]/).pop() || path;

/** Reads a chosen file and checks it opens as a PDF, so a failure names the file. */
async function readCheckedPdf(path: string): Promise<string> {
  const name = fileName(path);
  let blob: string | null = null;
  try {
    blob = (await readFileBlob(path)).blob;
    closePdf((await openPdf(blob)).handle);
    return blob;
  } catch (failure) {
    if (blob) releaseBlob(blob);
    throw new Error(`Could not merge ${name}: ${failureText(failure, "it is not a readable PDF.")}`);
  }
}

export async function mergeFiles(current: string, paths: readonly string[]): Promise<Replacement> {
  const added: string[] = [];
  try {
    for (const path of paths) added.push(await readCheckedPdf(path));
    return { blob: await mergePdfs([current, ...added]), label: `Merged ${added.length + 1} PDFs` };
  } finally {
    added.forEach(releaseBlob);
  }
}

export async function extractSelected(current: string, order: readonly number[], selection: readonly number[]): Promise<Replacement> {
  const pages = pagesToExtract(order, selection);
  if (pages.length === 0) throw new Error(FAILURE_TEXTS.noSelection);
  return { blob: await extractPdfPages(current, pages), label: `Extracted ${pages.length} page(s)` };
}

export async function applyOrder(current: string, order: readonly number[]): Promise<Replacement> {
  return { blob: await reorderPdf(current, order.map((index) => index + 1)), label: "Reordered pages" };
}

/** The field values the user changed; untouched fields keep their appearance. */
export function changedValues(fields: readonly PdfFieldRecord[], values: Readonly<Record<string, string>>): Record<string, string> {
  const changed: Record<string, string> = {};
  for (const field of fields) {
    const value = values[field.name];
    if (value !== undefined && value !== field.value) changed[field.name] = value;
  }
  return changed;
}

/** The PDF with the marks drawn and the values filled; the same blob when there is nothing to apply. */
export async function withEdits(current: string, marks: readonly PdfMark[], values: Record<string, string>): Promise<string> {
  if (marks.length === 0 && Object.keys(values).length === 0) return current;
  return applyPdfEdits(current, [...marks], values);
}

export async function compressWithEdits(
  current: string,
  marks: readonly PdfMark[],
  values: Record<string, string>,
  smallerPictures: boolean,
): Promise<Replacement> {
  const edited = await withEdits(current, marks, values);
  try {
    const compressed = await compressPdf(edited, smallerPictures);
    return { blob: compressed.blob, label: compressedLabel(compressed.before, compressed.after) };
  } finally {
    if (edited !== current) releaseBlob(edited);
  }
}

export async function fillFields(current: string, values: Record<string, string>): Promise<Replacement> {
  return { blob: await fillPdfFields(current, values), label: "Filled form fields" };
}

/** What Save as PDF writes: the edits applied, then the pages in the order shown. */
export async function exportedPdf(
  current: string,
  marks: readonly PdfMark[],
  values: Record<string, string>,
  order: readonly number[],
): Promise<string> {
  const edited = await withEdits(current, marks, values);
  const pages = order.map((index) => index + 1);
  if (pages.length === 0 || isIdentityOrder(pages)) return edited;
  try {
    return await reorderPdf(edited, pages);
  } finally {
    if (edited !== current) releaseBlob(edited);
  }
}

const PDF_FILTERS = [{ name: "PDF", extensions: ["pdf"] }];

/** The files to merge, chosen together in the host's open dialog; none when cancelled. */
export async function chooseFilesToMerge(): Promise<string[]> {
  return (await openDialogForMany("Merge PDFs after this one", PDF_FILTERS)) ?? [];
}
