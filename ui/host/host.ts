// The host's commands and events, one typed function each (the host's table is
// app/core/command_table.cpp, its list docs/host.md). No other UI module names
// a command or an event or touches the transport; tests/ui/layers.test.ts
// keeps it so. Failures reject with the host's plain message string.
import { installEventEntry, invoke, listen } from "./transport";

export { blobUrl, downloadBlob, hostPresent, uploadBlob } from "./transport";
export type { BlobRef } from "./transport";

export interface RecentFile {
  path: string;
  name: string;
}

export interface FileStat {
  mtime_ms: number;
  size: number;
}

export interface HostBlob {
  blob: string;
  size: number;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface WindowGeometry {
  width: number;
  height: number;
  x: number;
  y: number;
}

export interface WindowGeometryRequest {
  width: number;
  height: number;
  x?: number;
  y?: number;
}

export interface ZorelOpenRequest {
  path?: unknown;
  autoOcr?: unknown;
}

type Unsubscribe = () => void;

// Files
export const readFileBytes = (path: string) => invoke<number[]>("read_file_bytes", { path });
export const writeFileBytes = (path: string, contents: number[]) => invoke<null>("write_file_bytes", { path, contents });
export const fileStat = (path: string) => invoke<FileStat | null>("file_stat", { path });
export const readFileIfExists = (path: string) => invoke<number[] | null>("read_file_if_exists", { path });
export const removeFileQuiet = (path: string) => invoke<null>("remove_file_quiet", { path });
export const appDataFile = (name: string) => invoke<string>("app_data_file", { name });
export const getRecentFiles = () => invoke<RecentFile[]>("get_recent_files");
export const addRecentFile = (path: string) => invoke<RecentFile[]>("add_recent_file", { path });
export const prynAppsDefaultRoots = () => invoke<string[]>("pryn_apps_default_roots");
/** The host removes this file when the window closes, even when the page cannot; null: no file. */
export const removeFileAtExit = (path: string | null) =>
  invoke<null>("remove_file_at_exit", path === null ? {} : { path });
export const convertDocToDocx = (contents: number[]) => invoke<never>("convert_doc_to_docx", { contents });
export const openDialog = (title: string, filters: DialogFilter[]) =>
  invoke<string | null>("open_dialog", { title, filters });
/** The open dialog choosing several files at once: their paths in the dialog's order, or null when cancelled. */
export const openDialogForMany = (title: string, filters: DialogFilter[]) =>
  invoke<string[] | null>("open_dialog", { title, filters, multiple: true });
/** The chosen path's extension agrees with the file type (the host appends the selected filter's when none is typed). */
export const saveDialog = (title: string, defaultName: string, filters: DialogFilter[], folder?: string | null) =>
  invoke<string | null>("save_dialog", { title, defaultName, filters, ...(folder ? { folder } : {}) });

// Blobs
export const readFileBlob = (path: string) => invoke<HostBlob>("read_file_blob", { path });
export const writeFileBlob = (path: string, blob: string) => invoke<null>("write_file_blob", { path, blob });
export const releaseBlob = (blob: string) => invoke<null>("release_blob", { blob });

// The engine (callers type the results: ui/convert/engine.ts)
export const importFile = <T>(path: string) => invoke<T>("import_file", { path });
export const importBlob = <T>(blob: string, name: string) => invoke<T>("import_blob", { blob, name });
export interface Comparison {
  html: string;
  warnings: string[];
}
export const compareFile = (path: string, html: string) => invoke<Comparison>("compare_file", { path, html });
export const exportDocument = (doc: unknown, settings: unknown, format: string, title: string) =>
  invoke<HostBlob>("export_document", { doc, settings, format, title });
/** Every table of the document JSON turned into tab-aligned paragraphs, with the table count and a plain preview. */
export interface UntableResult {
  doc: unknown;
  tables: number;
  preview: string[];
}
export const untableDocument = (doc: unknown, settings: unknown) =>
  invoke<UntableResult>("untable_document", { doc, settings });
export const formatResume = (doc: unknown, settings: unknown) => invoke<{ doc: unknown }>("format_resume", { doc, settings });
export const pdfOpen = <T>(source: { blob: string } | { path: string }) => invoke<T>("pdf_open", source);
export const pdfRenderPage = <T>(handle: string, page: number, scale: number) =>
  invoke<T>("pdf_render_page", { handle, page, scale });
export const pdfClose = (handle: string) => invoke<null>("pdf_close", { handle });
export const pdfReorder = (blob: string, order: number[]) => invoke<HostBlob>("pdf_reorder", { blob, order });
export interface PdfFieldRecord {
  name: string;
  type: "text" | "checkbox" | "dropdown" | "button" | "unknown";
  value: string;
  options?: string[];
}
export const pdfMerge = (blobs: string[]) => invoke<HostBlob>("pdf_merge", { blobs });
export const pdfExtract = (blob: string, pages: number[]) => invoke<HostBlob>("pdf_extract", { blob, pages });
export const pdfCompress = (blob: string, images: boolean) =>
  invoke<HostBlob & { before: number; after: number }>("pdf_compress", { blob, images });
export const pdfFields = (blob: string) => invoke<PdfFieldRecord[]>("pdf_fields", { blob });
export const pdfFill = (blob: string, values: Record<string, string>) => invoke<HostBlob>("pdf_fill", { blob, values });
export const pdfApplyEdits = (blob: string, marks: unknown[], values: Record<string, string>) =>
  invoke<HostBlob>("pdf_apply_edits", { blob, marks, values });
export const ocrAvailable = () => invoke<boolean>("ocr_available");
export const ocrImage = <T>(png: number[]) => invoke<T>("ocr_image", { png });
export const pdfReadScanned = <T>(blob: string, scannedPages: number[], pdfData: string, reading: string) =>
  invoke<T | null>("pdf_read_scanned", { blob, scannedPages, pdfData, reading });
export const pdfReadScannedCancel = (reading: string) => invoke<null>("pdf_read_scanned_cancel", { reading });
export interface MergeMappingEntry {
  field: string;
  header: string | null;
}
export interface MergeCsv {
  csv: string;
  size: number;
  headers: string[];
  rowCount: number;
  delimiter: string;
  mapping: MergeMappingEntry[];
}
export const mailMergeFields = (html: string) => invoke<string[]>("mail_merge_fields", { html });
export const mailMergeReadCsv = (path: string, fields: string[]) =>
  invoke<MergeCsv>("mail_merge_read_csv", { path, fields });
export const mailMergePreview = (html: string, csv: string, mapping: MergeMappingEntry[]) =>
  invoke<{ html: string }>("mail_merge_preview", { html, csv, mapping });
export const mailMergeLetters = (html: string, csv: string, mapping: MergeMappingEntry[]) =>
  invoke<HostBlob & { letters: number }>("mail_merge_letters", { html, csv, mapping });
export interface LocalModelStatus {
  available: boolean;
  model: string | null;
}
export const ollamaStatus = () => invoke<LocalModelStatus>("ollama_status");
export const ollamaRewrite = (original: string) => invoke<string>("ollama_rewrite", { original });

// Updates
export interface UpdateInfo {
  currentVersion: string;
  version: string;
  date: string;
  /** Release notes; may be empty. */
  body: string;
}
export type UpdateProgress =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };
/** The answer of the one check the host ran at start: a newer version, or null. */
export const updateCheck = () => invoke<UpdateInfo | null>("update_check");
/** Downloads, verifies and installs the checked update; `update-progress` events on the way. */
export const updateInstall = () => invoke<null>("update_install");
/** Starts the installed version in this process's place. */
export const updateRestart = () => invoke<null>("update_restart");

// The window and the process
export const setDocumentDirty = (dirty: boolean) => invoke<null>("set_document_dirty", { dirty });
export const permitExit = () => invoke<null>("permit_exit");
export const allowAppExit = () => invoke<null>("allow_app_exit");
export const destroyWindow = () => invoke<null>("destroy_window");
export const setWindowTitle = (title: string) => invoke<null>("set_window_title", { title });
export const takeDroppedPaths = () => invoke<string[]>("take_dropped_paths");
export const openExternal = (uri: string) => invoke<null>("open_external", { uri });
export const getWindowGeometry = () => invoke<WindowGeometry>("get_window_geometry");
export const setWindowGeometry = (geometry: WindowGeometryRequest) =>
  invoke<null>("set_window_geometry", { ...geometry });

// The Halvex account (the client runs in the host; no token, key or passphrase comes here)
export interface AccountState {
  status: "signed-out" | "signing-in" | "signed-in";
  displayName?: string;
  lastSync?: number;
  vault?: "setup" | "locked" | "ready";
  offline: boolean;
  message?: string;
}
export type SyncedPrefs = Record<string, string>;
export const accountState = (prefs?: SyncedPrefs) => invoke<AccountState>("account_state", prefs ? { prefs } : {});
export const accountSignIn = () => invoke<null>("account_sign_in");
export const accountCancel = () => invoke<null>("account_cancel");
export const accountSignOut = () => invoke<null>("account_sign_out");
export const accountSetupPassphrase = (passphrase: string) => invoke<null>("account_setup_passphrase", { passphrase });
export const accountUnlock = (passphrase: string) => invoke<null>("account_unlock", { passphrase });
export const accountSyncNow = () => invoke<null>("account_sync_now");
export const accountLocalChange = (prefs: SyncedPrefs) => invoke<null>("account_local_change", { prefs });

/** Installs the event entry point and tells the host (page_ready) that queued events may come. */
export async function connectHost(): Promise<void> {
  installEventEntry();
  await invoke("page_ready").catch(() => undefined);
}

// Events
export const onAppMenu = (listener: (id: string) => void): Unsubscribe => listen("app-menu", listener);
export interface ScannedReadingProgress {
  reading: string;
  done: number;
  total: number;
}
export const onScannedReadingProgress = (listener: (progress: ScannedReadingProgress) => void): Unsubscribe =>
  listen("scanned-reading-progress", listener);
export const onAppOpenPath = (listener: (paths: unknown) => void): Unsubscribe => listen("app-open-path", listener);
export const onZorelOpen = (listener: (request: ZorelOpenRequest) => void): Unsubscribe =>
  listen("zorel-open", listener);
export const onAppExitRequested = (listener: () => void): Unsubscribe => listen("app-exit-requested", listener);
export const onWindowCloseRequested = (listener: () => void): Unsubscribe =>
  listen("window-close-requested", listener);
export const onUpdateProgress = (listener: (progress: UpdateProgress) => void): Unsubscribe =>
  listen("update-progress", listener);
export const onWindowGeometryChanged = (listener: () => void): Unsubscribe =>
  listen("window-geometry-changed", listener);
export const onAccountState = (listener: (state: AccountState) => void): Unsubscribe => listen("account-state", listener);
export const onAccountApplied = (listener: (prefs: SyncedPrefs) => void): Unsubscribe =>
  listen("account-applied", listener);
