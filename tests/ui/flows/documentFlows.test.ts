import { beforeEach, describe, expect, it, vi } from "vitest";

type Handler = (args: Record<string, unknown>) => unknown;
const host = vi.hoisted(() => ({ handlers: new Map<string, Handler>(), calls: [] as Array<[string, unknown]> }));

vi.mock("../../../ui/host/transport", () => ({
  invoke: async (name: string, args: Record<string, unknown> = {}) => {
    host.calls.push([name, args]);
    const handler = host.handlers.get(name);
    if (!handler) throw `Unknown command: ${name}`;
    return handler(args);
  },
  uploadBlob: async () => ({ blob: "upload", size: 0 }),
}));

import type { DocumentChange, FlowShell, Phase } from "../../../ui/shell/document-flows/documentFlows";
import { createDocumentFlows, OCR_NOT_AVAILABLE, SHOW_FROM_PDF_REFUSAL } from "../../../ui/shell/document-flows/documentFlows";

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
    pageSettings: () => ({}),
    resetPageSettings: () => undefined,
    desktop: true,
  };
  return { state, shell, confirmLeave, flows: createDocumentFlows(shell) };
}

const dialogRequests = () => host.calls.filter(([name]) => name === "save_dialog").map(([, args]) => args);

beforeEach(() => {
  host.handlers.clear();
  host.calls.length = 0;
  host.handlers.set("read_file_blob", () => ({ blob: "file", size: 1 }));
  host.handlers.set("export_document", ({ format }) => ({ blob: `exported-${format}`, size: 1 }));
  host.handlers.set("write_file_blob", () => null);
  host.handlers.set("release_blob", () => null);
  host.handlers.set("add_recent_file", ({ path }) => [{ name: "x", path }]);
  host.handlers.set("ocr_available", () => false);
});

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
    { failure: new Error("Pryn Write can open PDF, Word (.docx, .doc), Pages, and text files."), file: "notes.md", shown: "Pryn Write can open PDF, Word (.docx, .doc), Pages, and text files." },
    { failure: new Error(""), file: "notes.txt", shown: "Could not open that file." },
    { failure: new Error(""), file: "old.doc", shown: expect.stringMatching(/^Legacy .doc files/) },
  ])("an import failure of $file shows $shown", async ({ failure, file, shown }) => {
    host.handlers.set("import_blob", () => {
      throw failure;
    });
    const { state, flows } = fakeShell();
    await flows.openPath(`/docs/${file}`);
    expect(state).toMatchObject({ phase: "error", error: shown, status: "Could not open this file." });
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
    { path: "/docs/report.TXT", phase: "reconstructed", name: "report.TXT", proposed: "report.txt", format: "txt" },
    { path: null, phase: "reconstructed", name: "Untitled", proposed: "Untitled.docx", format: "docx" },
    { path: null, phase: "pdf", name: "letter.pdf", proposed: "letter.pdf", format: "pdf" },
  ] as const)("proposes $proposed", async ({ path, phase, name, proposed }) => {
    host.handlers.set("save_dialog", () => null);
    const { flows } = fakeShell({ path, phase, name });
    expect(await flows.save()).toBe(false);
    expect(dialogRequests()).toEqual([{ title: "Save As", defaultName: proposed, filters: [expect.any(Object)] }]);
  });

  it("saves Letter.docx as PDF under the new name and clears dirty", async () => {
    host.handlers.set("save_dialog", () => "/out/Letter.pdf");
    const { state, flows } = fakeShell({ name: "Letter.docx", path: "/docs/Letter.docx", dirty: true });
    expect(await flows.saveAs("pdf")).toBe(true);
    expect(dialogRequests()[0]).toMatchObject({ defaultName: "Letter.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] });
    expect(host.calls).toContainEqual(["write_file_blob", { path: "/out/Letter.pdf", blob: "exported-pdf" }]);
    expect(state).toMatchObject({ name: "Letter.pdf", path: "/out/Letter.pdf", dirty: false, status: "Saved Letter.pdf" });
  });

  it("writes the workspace's bytes in the PDF phase", async () => {
    host.handlers.set("save_dialog", () => "/out/copy.pdf");
    const { flows } = fakeShell({ phase: "idle" });
    await flows.openPath("/docs/letter.pdf");
    flows.bindPdfExporter(async () => "marked");
    expect(await flows.save()).toBe(true);
    expect(host.calls).toContainEqual(["write_file_blob", { path: "/out/copy.pdf", blob: "marked" }]);
    expect(host.calls.some(([name]) => name === "export_document")).toBe(false);
  });

  it("leaves name, path and dirty alone when the dialog is cancelled", async () => {
    host.handlers.set("save_dialog", () => null);
    const { state, flows } = fakeShell({ name: "Draft.docx", path: "/docs/Draft.docx", dirty: true });
    expect(await flows.save()).toBe(false);
    expect(state).toMatchObject({ name: "Draft.docx", path: "/docs/Draft.docx", dirty: true });
    expect(host.calls.some(([name]) => name === "write_file_blob")).toBe(false);
  });

  it.each([
    { failing: "export_document", failure: new Error("The character ☃ cannot be written"), shown: "The character ☃ cannot be written" },
    { failing: "write_file_blob", failure: "Permission denied", shown: "Could not save that file." },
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

  it("a template starts dirty and keeps the document when the leave check says no", async () => {
    const refused = fakeShell({ name: "Mine.docx", dirty: true }, false);
    expect(await refused.flows.openTemplate({ name: "Offer letter", fileName: "Offer.docx", html: "<p>x</p>" })).toBe(false);
    expect(refused.state.name).toBe("Mine.docx");
    const { state, flows } = fakeShell();
    await flows.openTemplate({ name: "Offer letter", fileName: "Offer.docx", html: "<p>x</p>" });
    expect(state).toMatchObject({ name: "Offer.docx", dirty: true, status: "Offer letter", phase: "reconstructed" });
  });

  it("Read scanned text says OCR is not available yet", async () => {
    host.handlers.set("import_blob", () => ({ html: "<p></p>", warnings: [], kind: "pdf", scannedPages: [1], pdfData: "d" }));
    const { state, flows } = fakeShell();
    await flows.openPath("/docs/scan.pdf");
    await flows.editAsDocument();
    await flows.readScannedText();
    expect(state.error).toBe(OCR_NOT_AVAILABLE);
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
