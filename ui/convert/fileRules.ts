// Pure rules of opening and saving: file kinds, base names, the save format
// a document takes, the names proposed in the dialogs and the dialogs' filters.

export type FileKind = "pdf" | "docx" | "doc" | "txt" | "pages";
export type SaveFormat = "docx" | "pdf" | "txt";

export interface FileFilter {
  name: string;
  extensions: string[];
}

const KINDS: Record<string, FileKind> = {
  pdf: "pdf",
  docx: "docx",
  doc: "doc",
  txt: "txt",
  text: "txt",
  pages: "pages",
};

/** The kind from the text after the name's last "." in lower case; null when nothing opens it. */
export function fileKind(name: string): FileKind | null {
  const dot = name.lastIndexOf(".");
  if (dot < 0) return null;
  return KINDS[name.slice(dot + 1).toLowerCase()] ?? null;
}

/** The last component of a path (either separator). */
export function lastPathComponent(path: string): string {
  return path.split(/[/\\]/).pop() ?? path;
}

const SAVE_EXTENSIONS = ["pdf", "docx", "doc", "pages", "txt", "text"];
const SHOW_EXTENSIONS = [...SAVE_EXTENSIONS, "dpdoc", "prynshow"];

function withoutFinalExtension(name: string | null, extensions: readonly string[]): string {
  const base = name || "Untitled";
  const dot = base.lastIndexOf(".");
  if (dot < 0) return base;
  return extensions.includes(base.slice(dot + 1).toLowerCase()) ? base.slice(0, dot) : base;
}

/** The document name (or "Untitled") with one final document extension removed. */
export function saveBaseName(name: string | null): string {
  return withoutFinalExtension(name, SAVE_EXTENSIONS);
}

/** As saveBaseName, also dropping a Pryn Show extension, for the Pryn Show export. */
export function showBaseName(name: string | null): string {
  return withoutFinalExtension(name, SHOW_EXTENSIONS);
}

/** Save's format: from the path's extension, else pdf in the PDF workspace and docx otherwise. */
export function saveFormatFor(path: string | null, inPdfWorkspace: boolean): SaveFormat {
  const extension = path?.match(/\.([^./\\]+)$/)?.[1]?.toLowerCase();
  if (extension === "docx" || extension === "pdf" || extension === "txt") return extension;
  return inPdfWorkspace ? "pdf" : "docx";
}

export const OPEN_FILTERS: FileFilter[] = [
  { name: "Documents", extensions: ["pdf", "docx", "doc", "txt", "pages"] },
  { name: "PDF", extensions: ["pdf"] },
  { name: "Word", extensions: ["docx", "doc"] },
  { name: "Text", extensions: ["txt"] },
  { name: "Pages", extensions: ["pages"] },
];

export const SAVE_FILTERS: Record<SaveFormat, FileFilter> = {
  docx: { name: "Word document", extensions: ["docx"] },
  pdf: { name: "PDF", extensions: ["pdf"] },
  txt: { name: "Text", extensions: ["txt"] },
};

export const PRYNSHOW_FILTER: FileFilter = { name: "Pryn Show document", extensions: ["prynshow"] };

/** A flow's failure text: the message of an error object, else the flow's fixed text. */
export function failureText(failure: unknown, fixedText: string): string {
  return failure instanceof Error && failure.message ? failure.message : fixedText;
}

/** "1 page" or "{n} pages". */
export function pageCountText(count: number): string {
  return count === 1 ? "1 page" : `${count} pages`;
}
