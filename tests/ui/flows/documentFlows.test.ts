import { beforeEach, describe, expect, it, vi } from "vitest";

type Handler = (args: Record<string, unknown>) => unknown;
const host = vi.hoisted(() => ({
  handlers: new Map<string, Handler>(),
  calls: [] as Array<[string, unknown]>,
  listeners: new Map<string, (payload: unknown) => void>(),
}));

vi.mock("../../../ui/host/transport", () => ({
  invoke: async (name: string, args: Record<string, unknown> = {}) => {
    host.calls.push([name, args]);
    const handler = host.handlers.get(name);
    if (!handler) throw `Unknown command: ${name}`;
    return handler(args);
  },
  uploadBlob: async () => ({ blob: "upload", size: 0 }),
  listen: (name: string, listener: (payload: unknown) => void) => {
    host.listeners.set(name, listener);
    return () => host.listeners.delete(name);
  },
}));

import type { DocumentChange, FlowShell, Phase } from "../../../ui/shell/document-flows/documentFlows";
import { createDocumentFlows, SHOW_FROM_PDF_REFUSAL } from "../../../ui/shell/document-flows/documentFlows";

interface ShellState {
  phase: Phase;
  name: string | null;
  path: string | null;
  dirty: boolean;
  status?: string;
  error?: string | null;
  notice?: string | null;
  html?: string;
  scannedPages?: number[];
  warnings?: string[];
  originalPdf?: string | null;
}

function fakeShell(initial: Partial<ShellState> = {}, leave = true) {
  const state: ShellState = { phase: "reconstructed", name: null, path: null, dirty: false, ...initial };
  const confirmLeave = vi.fn(async () => leave);
  const shell: FlowShell = {
    confirmLeave,
    apply: (change: DocumentChange) => Object.assign(state, change),
    phase: () => state.phase,
    documentName: () => state.name,
    documentPath: () => state.path,
    documentJson: () => ({ type: "doc", content: [] }),
    htmlToJson: (html: string) => ({ type: "doc", html }),
    pageSettings: () => ({}),
    resetPageSettings: () => undefined,
    usePageSettings: () => undefined,
    desktop: true,
  };
  return { state, shell, confirmLeave, flows: createDocumentFlows(shell) };
}

const dialogRequests = () =>
  host.calls.filter(([name]) => name === "save_dialog").map(([, args]) => args as Record<string, unknown>);

beforeEach(() => {
  host.handlers.clear();
  host.calls.length = 0;
  host.handlers.set("read_file_blob", () => ({ blob: "file", size: 1 }));
  host.handlers.set("export_document", ({ format }) => ({ blob: `exported-${format}`, size: 1 }));
  host.handlers.set("write_file_blob", () => null);
  host.handlers.set("release_blob", () => null);
  host.handlers.set("add_recent_file", ({ path }) => [{ name: "x", path }]);
  host.handlers.set("ocr_available", () => false);
  host.handlers.set("pdf_open", () => ({ handle: "h1", pageCount: 1, pageSizes: [] }));
  host.handlers.set("pdf_close", () => null);
});

const writes = () => host.calls.filter(([name]) => name === "write_file_blob").map(([, args]) => args);
const exports = () => host.calls.filter(([name]) => name === "export_document").map(([, args]) => args);

describe("import step", () => {
  it("keeps only the blobs the open document needs, however it arrived", async () => {
    let next = 0;
    host.handlers.set("read_file_blob", () => ({ blob: `b${++next}`, size: 1 }));
    host.handlers.set("import_blob", ({ name }) =>
      String(name).startsWith("bad") ? Promise.reject("broken") : { html: "<p>x</p>", warnings: [], kind: "docx", scannedPages: [] },
    );
    const { flows } = fakeShell();
    const paths = ["/d/a.pdf", "/d/b.docx", "/d/bad.docx", "/d/c.pdf", "/d/d.pdf", "/d/e.txt"];
    for (const path of paths) await flows.openPath(path);
    const released = host.calls.filter(([name]) => name === "release_blob").map(([, args]) => (args as { blob: string }).blob);
    expect(released.sort()).toEqual(["b1", "b2", "b3", "b4", "b5", "b6"]);
    await flows.openPath("/d/f.pdf");
    expect(host.calls.filter(([name]) => name === "release_blob")).toHaveLength(6);
  });

  it("shows a PDF in the workspace without importing it", async () => {
    const { state, flows } = fakeShell();
    await flows.openPath("/docs/letter.pdf");
    expect(state).toMatchObject({ phase: "pdf", name: "letter.pdf", path: "/docs/letter.pdf", status: "Opened letter.pdf" });
    expect(host.calls.some(([name]) => name === "import_blob")).toBe(false);
  });

  it("rebuilds on Edit as document, with the first warning as notice and the scanned pages", async () => {
    host.handlers.set("import_blob", ({ name }) => ({
      html: "<h1>Memo</h1>",
      warnings: ["This PDF looks scanned.", "second"],
      kind: "pdf",
      scannedPages: [1],
      pdfData: "runs",
      name,
    }));
    const { state, flows } = fakeShell();
    await flows.openPath("/docs/scan.pdf");
    await flows.editAsDocument();
    expect(state).toMatchObject({
      phase: "reconstructed",
      status: "Reconstructed from scan.pdf",
      notice: "This PDF looks scanned.",
      html: "<h1>Memo</h1>",
      scannedPages: [1],
      dirty: false,
    });
    expect(flows.ocrContext()).toEqual({ blob: "file", scannedPages: [1], pdfData: "runs" });
  });

  it.each([
    { failure: new Error("Pryn Write can open PDF, Word (.docx, .doc), Pages, and text files."), file: "notes.md", shown: "Could not open notes.md: Pryn Write can open PDF, Word (.docx, .doc), Pages, and text files." },
    { failure: new Error(""), file: "notes.txt", shown: "Could not open notes.txt: The file could not be read." },
    { failure: new Error(""), file: "old.doc", shown: expect.stringMatching(/^Could not open old.doc: Legacy .doc files/) },
  ])("an import failure of $file shows $shown and keeps the document", async ({ failure, file, shown }) => {
    host.handlers.set("import_blob", () => {
      throw failure;
    });
    const { state, flows } = fakeShell({ name: "Mine.docx", path: "/docs/Mine.docx", html: "<p>mine</p>" });
    await flows.openPath(`/docs/${file}`);
    expect(state).toMatchObject({ phase: "reconstructed", error: shown, status: `Could not open ${file}.` });
    expect(state).toMatchObject({ name: "Mine.docx", path: "/docs/Mine.docx", html: "<p>mine</p>" });
  });

  it("refuses a damaged PDF with the reader's reason before the workspace shows it", async () => {
    host.handlers.set("pdf_open", () => Promise.reject("This PDF is damaged and cannot be read."));
    const { state, flows } = fakeShell({ phase: "pdf", name: "good.pdf", path: "/docs/good.pdf" });
    await flows.openPath("/docs/broken.pdf");
    expect(state).toMatchObject({
      phase: "pdf",
      name: "good.pdf",
      path: "/docs/good.pdf",
      error: "Could not open broken.pdf: This PDF is damaged and cannot be read.",
      status: "Could not open broken.pdf.",
    });
    expect(host.calls).toContainEqual(["release_blob", { blob: "file" }]);
  });

  it("names the file when it cannot be read", async () => {
    host.handlers.set("read_file_blob", () => Promise.reject("Could not read /gone/x.txt: No such file or directory (os error 2)"));
    const { state, flows } = fakeShell({ name: "Mine.docx" });
    await flows.openPath("/gone/x.txt");
    expect(state).toMatchObject({
      name: "Mine.docx",
      phase: "reconstructed",
      error: "Could not open x.txt: Could not read /gone/x.txt: No such file or directory (os error 2)",
    });
  });

  it("keeps every warning for the notices and a way back to the rebuilt PDF", async () => {
    host.handlers.set("import_blob", () => ({ html: "<p>x</p>", warnings: ["one", "two"], kind: "pdf", scannedPages: [] }));
    const { state, flows } = fakeShell({ phase: "idle" });
    await flows.openPath("/docs/letter.pdf");
    await flows.editAsDocument();
    expect(state).toMatchObject({ warnings: ["one", "two"], notice: "one", originalPdf: "letter.pdf", path: "/docs/letter.pdf" });
    state.dirty = true;
    await flows.viewOriginalPdf();
    expect(state).toMatchObject({ phase: "pdf", name: "letter.pdf", path: "/docs/letter.pdf", originalPdf: null, warnings: [] });
    expect(host.calls.filter(([name]) => name === "release_blob")).toEqual([]);
  });

  it("opens the file when the recent list cannot be written, and says so quietly", async () => {
    host.handlers.set("open_dialog", () => "/docs/a.txt");
    host.handlers.set("import_blob", () => ({ html: "<p>a</p>", warnings: [], kind: "txt", scannedPages: [] }));
    host.handlers.set("add_recent_file", () => Promise.reject("Read-only file system (os error 30)"));
    const { state, flows } = fakeShell();
    await flows.open();
    expect(state).toMatchObject({
      phase: "reconstructed",
      path: "/docs/a.txt",
      status: "Opened a.txt",
      notice: "Open Recent was not updated: Read-only file system (os error 30)",
    });
    expect(state.error ?? null).toBeNull();
  });

  it("opens twice without a question when nothing changed in between", async () => {
    const { state, flows, confirmLeave } = fakeShell({ phase: "idle" });
    await flows.openPath("/docs/letter.pdf", { autoOcr: true });
    await flows.openPath("/docs/letter.pdf", { autoOcr: true });
    expect(confirmLeave).toHaveBeenCalledTimes(2);
    expect(host.calls.filter(([name]) => name === "read_file_blob")).toHaveLength(2);
    expect(state.phase).toBe("pdf");
  });

  it("adds a file opened from the dialog to the recent list, but not one that failed", async () => {
    host.handlers.set("open_dialog", () => "/docs/notes.md");
    host.handlers.set("import_blob", () => {
      throw new Error("refused");
    });
    const { flows } = fakeShell();
    await flows.open();
    expect(host.calls.some(([name]) => name === "add_recent_file")).toBe(false);
    host.handlers.set("open_dialog", () => "/docs/letter.pdf");
    await flows.open();
    expect(host.calls.filter(([name]) => name === "add_recent_file")).toEqual([["add_recent_file", { path: "/docs/letter.pdf" }]]);
  });

  it("stops when the leave check says no", async () => {
    const { state, flows } = fakeShell({ name: "Draft.docx", dirty: true }, false);
    await flows.openPath("/docs/letter.pdf");
    expect(state).toMatchObject({ name: "Draft.docx", dirty: true, phase: "reconstructed" });
    expect(host.calls).toHaveLength(0);
  });
});

describe("save", () => {
  it.each([
    { path: "/docs/report.TXT", phase: "reconstructed", name: "report.TXT", proposed: "report.txt", folder: "/docs" },
    { path: null, phase: "reconstructed", name: "Untitled", proposed: "Untitled.docx", folder: undefined },
    { path: null, phase: "pdf", name: "letter.pdf", proposed: "letter.pdf", folder: undefined },
    { path: "/scans/letter.pdf", phase: "reconstructed", name: "letter.pdf", proposed: "letter.docx", folder: "/scans" },
  ] as const)("proposes $proposed in $folder", async ({ path, phase, name, proposed, folder }) => {
    host.handlers.set("save_dialog", () => null);
    const { flows } = fakeShell({ path, phase, name });
    expect(await flows.save()).toBe(false);
    const extension = proposed.split(".").pop();
    expect(dialogRequests()).toEqual([
      { title: "Save As", defaultName: proposed, filters: expect.arrayContaining([]), ...(folder ? { folder } : {}) },
    ]);
    const filters = dialogRequests()[0].filters as Array<{ extensions: string[] }>;
    expect(filters.map((filter) => filter.extensions[0]).sort()).toEqual(["docx", "pdf", "txt"]);
    expect(filters[0].extensions).toEqual([extension]);
  });

  it("writes the format the chosen name carries, whatever was proposed", async () => {
    host.handlers.set("save_dialog", () => "/out/Letter.txt");
    const { state, flows } = fakeShell({ name: "Letter.docx", path: "/docs/Letter.docx", dirty: true });
    expect(await flows.saveAs("pdf")).toBe(true);
    expect(exports()).toEqual([expect.objectContaining({ format: "txt" })]);
    expect(writes()).toEqual([{ path: "/out/Letter.txt", blob: "exported-txt" }]);
    expect(state).toMatchObject({ name: "Letter.txt", path: "/out/Letter.txt", dirty: false });
  });

  it("saves Letter.docx as PDF under the new name and clears dirty", async () => {
    host.handlers.set("save_dialog", () => "/out/Letter.pdf");
    const { state, flows } = fakeShell({ name: "Letter.docx", path: "/docs/Letter.docx", dirty: true });
    expect(await flows.saveAs("pdf")).toBe(true);
    expect(dialogRequests()[0]).toMatchObject({ defaultName: "Letter.pdf", folder: "/docs" });
    expect((dialogRequests()[0].filters as unknown[])[0]).toEqual({ name: "PDF", extensions: ["pdf"] });
    expect(host.calls).toContainEqual(["write_file_blob", { path: "/out/Letter.pdf", blob: "exported-pdf" }]);
    expect(state).toMatchObject({ name: "Letter.pdf", path: "/out/Letter.pdf", dirty: false, status: "Saved Letter.pdf" });
  });

  it("saves in the standard fonts as a .pdf when that PDF is chosen", async () => {
    host.handlers.set("save_dialog", () => "/out/Letter.pdf");
    const { flows } = fakeShell({ name: "Letter.docx", path: "/docs/Letter.docx" });
    expect(await flows.saveAs("pdf-standard")).toBe(true);
    expect(dialogRequests()[0]).toMatchObject({ defaultName: "Letter.pdf" });
    const filters = dialogRequests()[0].filters as { name: string }[];
    expect(filters.map((filter) => filter.name)).toEqual(["PDF (standard fonts)", "Word document", "Text"]);
    expect(host.calls).toContainEqual(["write_file_blob", { path: "/out/Letter.pdf", blob: "exported-pdf-standard" }]);
  });

  it("writes the workspace's bytes in the PDF phase", async () => {
    host.handlers.set("save_dialog", () => "/out/copy.pdf");
    const { state, flows } = fakeShell({ phase: "idle" });
    await flows.openPath("/docs/letter.pdf");
    flows.bindPdfExporter(async () => "reordered");
    expect(await flows.save()).toBe(true);
    expect(writes()).toEqual([{ path: "/out/copy.pdf", blob: "reordered" }]);
    expect(exports()).toEqual([]);
    expect(host.calls).toContainEqual(["release_blob", { blob: "reordered" }]);
    expect(state).toMatchObject({ name: "copy.pdf", path: "/out/copy.pdf", phase: "pdf" });
  });

  it.each(["docx", "txt"] as const)(
    "saves the workspace's PDF as %s by rebuilding it, never the empty editor, and keeps the PDF open",
    async (format) => {
      host.handlers.set("save_dialog", () => `/out/letter.${format}`);
      host.handlers.set("import_blob", () => ({ html: "<p>Dear</p>", warnings: [], kind: "pdf", scannedPages: [] }));
      const { state, flows } = fakeShell({ phase: "idle" });
      await flows.openPath("/docs/letter.pdf");
      flows.bindPdfExporter(async () => "reordered");
      expect(await flows.saveAs(format)).toBe(true);
      expect(host.calls).toContainEqual(["import_blob", { blob: "reordered", name: "letter.pdf" }]);
      expect(exports()).toEqual([expect.objectContaining({ doc: { type: "doc", html: "<p>Dear</p>" }, format })]);
      expect(writes()).toEqual([{ path: `/out/letter.${format}`, blob: `exported-${format}` }]);
      expect(state).toMatchObject({ phase: "pdf", name: "letter.pdf", path: "/docs/letter.pdf", status: `Saved letter.${format}` });
    },
  );

  it("a .docx name typed with the PDF filter selected writes Word from the workspace", async () => {
    host.handlers.set("save_dialog", () => "/out/typed.docx");
    host.handlers.set("import_blob", () => ({ html: "<p>Dear</p>", warnings: [], kind: "pdf", scannedPages: [] }));
    const { flows } = fakeShell({ phase: "idle" });
    await flows.openPath("/docs/letter.pdf");
    expect(await flows.save()).toBe(true);
    expect((dialogRequests()[0].filters as Array<{ name: string }>)[0].name).toBe("PDF");
    expect(exports()).toEqual([expect.objectContaining({ format: "docx" })]);
    expect(writes()).toEqual([{ path: "/out/typed.docx", blob: "exported-docx" }]);
  });

  it("leaves name, path and dirty alone when the dialog is cancelled", async () => {
    host.handlers.set("save_dialog", () => null);
    const { state, flows } = fakeShell({ name: "Draft.docx", path: "/docs/Draft.docx", dirty: true });
    expect(await flows.save()).toBe(false);
    expect(state).toMatchObject({ name: "Draft.docx", path: "/docs/Draft.docx", dirty: true });
    expect(host.calls.some(([name]) => name === "write_file_blob")).toBe(false);
  });

  it.each([
    { failing: "export_document", failure: new Error("The character ☃ cannot be written"), shown: "Could not save x.pdf: The character ☃ cannot be written" },
    { failing: "write_file_blob", failure: "Permission denied (os error 13)", shown: "Could not save x.pdf: Permission denied (os error 13)" },
  ])("a failing $failing shows $shown and keeps the phase", async ({ failing, failure, shown }) => {
    host.handlers.set("save_dialog", () => "/out/x.pdf");
    host.handlers.set(failing, () => {
      throw failure;
    });
    const { state, flows } = fakeShell({ name: "Draft", dirty: true });
    expect(await flows.saveAs("pdf")).toBe(false);
    expect(state).toMatchObject({ error: shown, phase: "reconstructed", dirty: true, name: "Draft" });
  });
});

describe("Pryn Show export", () => {
  it("keeps name, path and dirty and reports the file", async () => {
    host.handlers.set("save_dialog", () => "/out/Letter.prynshow");
    const { state, flows } = fakeShell({ name: "Letter.docx", path: "/docs/Letter.docx", dirty: true });
    expect(await flows.exportPrynShow()).toBe(true);
    expect(dialogRequests()[0]).toMatchObject({ title: "Export to Pryn Show", defaultName: "Letter.prynshow" });
    expect(host.calls).toContainEqual(["export_document", expect.objectContaining({ format: "prynshow", title: "Letter" })]);
    expect(state).toMatchObject({ name: "Letter.docx", path: "/docs/Letter.docx", dirty: true, status: "Exported Letter.prynshow" });
  });

  it("refuses in the PDF workspace", async () => {
    const { state, flows } = fakeShell({ phase: "pdf", name: "letter.pdf" });
    expect(await flows.exportPrynShow()).toBe(false);
    expect(state.error).toBe(SHOW_FROM_PDF_REFUSAL);
    expect(host.calls).toHaveLength(0);
  });
});

describe("other entry points", () => {
  it("New resets the document", async () => {
    const { state, flows } = fakeShell({ name: "a.pdf", phase: "error", error: "x", path: "/a.pdf", scannedPages: [2] });
    await flows.newDocument();
    expect(state).toMatchObject({ name: "Untitled", path: null, phase: "reconstructed", status: "New document", error: null, scannedPages: [] });
  });

  it("a template starts dirty on a default page without a path, and keeps the document when the leave check says no", async () => {
    const refused = fakeShell({ name: "Mine.docx", dirty: true }, false);
    expect(await refused.flows.openTemplate({ name: "Offer letter", fileName: "Offer.docx", html: "<p>x</p>" })).toBe(false);
    expect(refused.state.name).toBe("Mine.docx");
    const { state, shell, flows } = fakeShell();
    shell.resetPageSettings = vi.fn();
    await flows.openTemplate({ name: "Offer letter", fileName: "Offer.docx", html: "<p>x</p>" });
    expect(state).toMatchObject({ name: "Offer.docx", dirty: true, status: "Offer letter", phase: "reconstructed", path: null });
    expect(shell.resetPageSettings).toHaveBeenCalledOnce();
  });

  it("Read scanned text applies the host's reading and keeps the document when it fails", async () => {
    host.handlers.set("import_blob", () => ({ html: "<p></p>", warnings: [], kind: "pdf", scannedPages: [1], pdfData: "d" }));
    const { state, flows } = fakeShell();
    await flows.openPath("/docs/scan.pdf");
    await flows.editAsDocument();
    host.handlers.set("pdf_read_scanned", () => {
      throw new Error("OCR timed out.");
    });
    await flows.readScannedText();
    expect(state).toMatchObject({ error: "OCR timed out.", phase: "reconstructed", scannedPages: [1], html: "<p></p>" });
    host.handlers.set("pdf_read_scanned", ({ scannedPages, pdfData }) => {
      expect([scannedPages, pdfData]).toEqual([[1], "d"]);
      expect(state).toMatchObject({ phase: "loading", status: "Reading scanned text…" });
      return { html: "<p>Memo</p>", warnings: ["Read scanned text on 1 page."], kind: "pdf", scannedPages: [], pdfData: "d2" };
    });
    await flows.readScannedText();
    expect(state).toMatchObject({ html: "<p>Memo</p>", scannedPages: [], status: "Read scanned text", dirty: false });
    expect(flows.ocrContext()).toMatchObject({ scannedPages: [], pdfData: "d2" });
  });

  it.each([
    [{ autoOcr: true }, 1],
    [{ autoOcr: false }, 0],
  ])("a PDF opened with %o reads its scanned pages on Edit as document (%i readings)", async (options, readings) => {
    host.handlers.set("ocr_available", () => true);
    host.handlers.set("import_blob", () => ({ html: "<p></p>", warnings: [], kind: "pdf", scannedPages: [1], pdfData: "d" }));
    host.handlers.set("pdf_read_scanned", () => ({ html: "<p>Memo</p>", warnings: [], kind: "pdf", scannedPages: [], pdfData: "d2" }));
    const { state, flows } = fakeShell();
    await flows.openPath("/docs/scan.pdf", options);
    expect(host.calls.some(([name]) => name === "pdf_read_scanned")).toBe(false);
    await flows.editAsDocument();
    expect(host.calls.filter(([name]) => name === "pdf_read_scanned")).toHaveLength(readings);
    expect(state.html).toBe(readings ? "<p>Memo</p>" : "<p></p>");
    // The flag belongs to that opening: the next PDF shown does not read by itself.
    await flows.openPath("/docs/other.pdf");
    await flows.editAsDocument();
    expect(host.calls.filter(([name]) => name === "pdf_read_scanned")).toHaveLength(readings);
  });

  it("shows the page being read and, cancelled, leaves the document as it was", async () => {
    host.handlers.set("import_blob", () => ({ html: "<p>x</p>", warnings: [], kind: "pdf", scannedPages: [1, 2, 3], pdfData: "d" }));
    const { state, flows } = fakeShell();
    await flows.openPath("/docs/scan.pdf");
    await flows.editAsDocument();
    host.handlers.set("pdf_read_scanned_cancel", () => null);
    host.handlers.set("pdf_read_scanned", ({ reading }) => {
      host.listeners.get("scanned-reading-progress")?.({ reading, done: 1, total: 3 });
      expect(state.status).toBe("Reading scanned text… page 2 of 3");
      flows.cancelScannedReading();
      return null;
    });
    await flows.readScannedText();
    expect(host.calls.filter(([name]) => name === "pdf_read_scanned_cancel")).toHaveLength(1);
    expect(state).toMatchObject({ html: "<p>x</p>", scannedPages: [1, 2, 3], phase: "reconstructed", error: null });
    expect(flows.ocrContext()).toMatchObject({ scannedPages: [1, 2, 3], pdfData: "d" });
    expect(host.listeners.has("scanned-reading-progress")).toBe(false);
  });

  it("reloads a Word file without the loading phase and keeps the path", async () => {
    host.handlers.set("import_blob", () => ({ html: "<p>new</p>", warnings: [], kind: "docx", scannedPages: [] }));
    const phases: Phase[] = [];
    const { state, shell, flows } = fakeShell({ path: "/docs/Shared.docx", name: "Shared.docx" });
    const apply = shell.apply;
    shell.apply = (change) => {
      if (change.phase) phases.push(change.phase);
      apply(change);
    };
    await flows.reload();
    expect(phases).toEqual(["reconstructed"]);
    expect(state).toMatchObject({ html: "<p>new</p>", path: "/docs/Shared.docx", status: "Opened Shared.docx" });
  });
});
