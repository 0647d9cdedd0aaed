// Pure rules of opening and saving: file kinds, base names, the save format
// a document takes, the names proposed in the dialogs and the dialogs' filters.

export type FileKind = "pdf" | "docx" | "doc" | "txt" | "pages";
/** "pdf" keeps the page's look with embedded fonts; "pdf-standard" is the small standard-fonts layout. */
export type SaveFormat = "docx" | "pdf" | "pdf-standard" | "txt";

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

/** The save format a path's extension names (docx, pdf, txt; any letter case), or null. */
export function saveFormatOf(path: string | null): SaveFormat | null {
  const extension = path?.match(/\.([^./\\]+)$/)?.[1]?.toLowerCase();
  return extension === "docx" || extension === "pdf" || extension === "txt" ? extension : null;
}

/**
 * Save's format: the path's docx or txt; pdf only in the PDF workspace (a PDF
 * rebuilt as a document saves as Word beside it); otherwise pdf in the
 * workspace and docx in the editor.
 */
export function saveFormatFor(path: string | null, inPdfWorkspace: boolean): SaveFormat {
  const format = saveFormatOf(path);
  if (format === "docx" || format === "txt") return format;
  return inPdfWorkspace ? "pdf" : "docx";
}

/** The folder of a path (either separator), or null when it has none. */
export function folderOf(path: string | null): string | null {
  const end = path ? Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) : -1;
  return path && end > 0 ? path.slice(0, end) : null;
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
  "pdf-standard": { name: "PDF (standard fonts)", extensions: ["pdf"] },
  txt: { name: "Text", extensions: ["txt"] },
};

/**
 * The save dialog's filters: the proposed format first (the dialog selects
 * it), then the other formats. "PDF (standard fonts)" is offered only when it
 * was chosen, and then stands for every .pdf name.
 */
export function saveFilters(proposed: SaveFormat): FileFilter[] {
  const others = (Object.keys(SAVE_FILTERS) as SaveFormat[]).filter((format) => {
    if (format === proposed || format === "pdf-standard") return false;
    return !(format === "pdf" && proposed === "pdf-standard");
  });
  return [proposed, ...others].map((format) => SAVE_FILTERS[format]);
}

/** The file name Save As proposes: the base name with the format's extension. */
export function saveFileName(base: string, format: SaveFormat): string {
  return `${base}.${SAVE_FILTERS[format].extensions[0]}`;
}

/** Whether the format writes a PDF (either PDF layout). */
export function isPdfFormat(format: SaveFormat): boolean {
  return format === "pdf" || format === "pdf-standard";
}

/** The format written for the chosen path: its extension's, where a .pdf keeps the proposed PDF layout. */
export function chosenSaveFormat(path: string, proposed: SaveFormat): SaveFormat {
  const format = saveFormatOf(path) ?? proposed;
  return format === "pdf" && isPdfFormat(proposed) ? proposed : format;
}

export const PRYNSHOW_FILTER: FileFilter = { name: "Pryn Show document", extensions: ["prynshow"] };

/** A flow's failure text: the message of an error object, else the flow's fixed text. */
export function failureText(failure: unknown, fixedText: string): string {
  return failure instanceof Error && failure.message ? failure.message : fixedText;
}

/**
 * What went wrong, for a message that names the file: an error object's
 * message or the host's plain message string, else the fallback.
 */
export function failureReason(failure: unknown, fallback: string): string {
  if (failure instanceof Error && failure.message) return failure.message;
  return typeof failure === "string" && failure ? failure : fallback;
}

/** "Could not open broken.pdf: This PDF is damaged and cannot be read." */
export function fileFailureText(action: "open" | "save", name: string, failure: unknown, fallback: string): string {
  return `Could not ${action} ${name}: ${failureReason(failure, fallback)}`;
}

/** "1 page" or "{n} pages". */
export function pageCountText(count: number): string {
  return count === 1 ? "1 page" : `${count} pages`;
}
