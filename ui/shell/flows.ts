// The document flows the shell starts: new, open, save and export. The shell
// calls them through this one interface; New is complete here, the others are
// the seams the open/save/export flows fill in, and each already runs the
// leave check where replacing the document requires it.

export type SaveKind = "docx" | "pdf" | "txt";

export interface RecentFile {
  name: string;
  path: string;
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

/** What the flows may read and change of the shell's open-document state. */
export interface ShellAccess {
  confirmLeave(): Promise<boolean>;
  /** Puts new content into the editor: phase reconstructed, the given name, path and dirty flag. */
  loadDocument(document: { html: string; name: string; path: string | null; dirty: boolean }): void;
  resetPageSettings(): void;
}

export interface DocumentFlows {
  newDocument(): Promise<void>;
  open(): Promise<void>;
  openPath(path: string, options?: { autoOcr?: boolean }): Promise<void>;
  openRecent(file: RecentFile): Promise<void>;
  openSample(id: string): Promise<void>;
  /** Answers true only when the file was written. */
  save(): Promise<boolean>;
  saveAs(kind: SaveKind): Promise<boolean>;
  exportPrynShow(): Promise<void>;
}

export function createDocumentFlows(shell: ShellAccess): DocumentFlows {
  const afterLeaveCheck = async () => {
    await shell.confirmLeave();
  };
  return {
    async newDocument() {
      if (!(await shell.confirmLeave())) return;
      shell.resetPageSettings();
      shell.loadDocument({ html: "<p></p>", name: "Untitled", path: null, dirty: false });
    },
    open: afterLeaveCheck,
    openPath: afterLeaveCheck,
    openRecent: afterLeaveCheck,
    openSample: async () => undefined,
    save: async () => false,
    saveAs: async () => false,
    exportPrynShow: async () => undefined,
  };
}
