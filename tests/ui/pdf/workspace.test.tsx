// @vitest-environment jsdom
// The workspace against a fake host: what each control asks of the engine,
// what it reports, and that a failure keeps the PDF it had.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

type Handler = (args: Record<string, unknown>) => unknown;
const host = vi.hoisted(() => ({
  handlers: new Map<string, Handler>(),
  calls: [] as Array<[string, Record<string, unknown>]>,
}));

vi.mock("../../../ui/host/transport", () => ({
  invoke: async (name: string, args: Record<string, unknown> = {}) => {
    host.calls.push([name, args]);
    const handler = host.handlers.get(name);
    if (!handler) throw `Unknown command: ${name}`;
    return handler(args);
  },
  blobUrl: (blob: string) => `app://blob/${blob}`,
  uploadBlob: async () => ({ blob: "upload", size: 0 }),
  listen: () => () => undefined,
  installEventEntry: () => undefined,
  hostPresent: () => true,
  downloadBlob: async () => new Uint8Array(),
}));

import { PdfWorkspace } from "../../../ui/pdf/PdfWorkspace";

let root: HTMLDivElement;
let blobs = 0;
const newBlob = () => ({ blob: `made-${++blobs}`, size: 2048 });
const calls = (name: string) => host.calls.filter(([called]) => called === name).map(([, args]) => args);
const settle = () => act(async () => void (await new Promise((done) => setTimeout(done, 0))));
const text = (selector: string) => root.querySelector(selector)?.textContent ?? null;
const button = (label: string) => [...root.querySelectorAll("button")].find((b) => b.textContent === label)!;
const click = async (element: Element) => {
  await act(() => void (element as HTMLElement).click());
  await settle();
};

function pointer(element: Element, type: string, x: number, y: number) {
  element.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0 }));
}

/** A drag on page `page` (from 1) from one pixel position to another. */
async function drag(page: number, from: [number, number], to: [number, number]) {
  const layer = root.querySelector(`.pdf-page[data-page="${page}"] .pdf-page-layer`)!;
  await act(() => pointer(layer, "pointerdown", ...from));
  await act(() => pointer(layer, "pointermove", ...to));
  await act(() => pointer(layer, "pointerup", ...to));
}

interface Shown {
  onBytesChange: ReturnType<typeof vi.fn>;
  onDirty: ReturnType<typeof vi.fn>;
  exporter: () => Promise<string>;
}

async function show(fields: unknown[] = []): Promise<Shown> {
  host.handlers.set("pdf_open", () => ({ handle: "h", pageCount: 2, pageSizes: [{ width: 612, height: 792 }, { width: 612, height: 792 }] }));
  host.handlers.set("pdf_fields", () => fields);
  const shown = { onBytesChange: vi.fn(), onDirty: vi.fn(), exporter: async () => "" };
  await act(() =>
    render(
      <PdfWorkspace
        blob="opened"
        fileName="two.pdf"
        onBytesChange={shown.onBytesChange}
        onEditAsDocument={() => undefined}
        onBindExport={(exporter) => exporter && (shown.exporter = exporter)}
        onDirty={shown.onDirty}
      />,
      root,
    ),
  );
  await settle();
  return shown;
}

// jsdom has no pointer-event handler properties, without which Preact would listen for "PointerDown".
for (const name of ["onpointerdown", "onpointermove", "onpointerup", "onpointercancel"]) {
  if (!(name in HTMLElement.prototype)) Object.defineProperty(HTMLElement.prototype, name, { value: null, writable: true });
}

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
  host.handlers.clear();
  host.calls.length = 0;
  blobs = 0;
  for (const name of ["pdf_close", "release_blob", "pdf_render_page"]) host.handlers.set(name, () => null);
  for (const name of ["pdf_apply_edits", "pdf_reorder", "pdf_extract", "pdf_merge", "pdf_fill"]) host.handlers.set(name, newBlob);
  vi.stubGlobal(
    "IntersectionObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
});

afterEach(() => {
  render(null, root);
  root.remove();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the PDF workspace", () => {
  it("opens with every page listed, the highlighter on and the file name as label", async () => {
    await show();
    expect([...root.querySelectorAll(".pdf-thumb-page")].map((b) => b.textContent)).toEqual(["Page 1", "Page 2"]);
    expect(text(".pdf-toolbar .on")).toBe("Highlight");
    expect(root.querySelector<HTMLInputElement>('input[type="color"]')!.value).toBe("#f6d32d");
    expect(text(".pdf-label")).toBe("two.pdf");
    expect(root.querySelector(".pdf-forms")).toBeNull();
  });

  it("a highlight is drawn on the page, counted in the label, saved by the exporter, and Ctrl+Z takes it back", async () => {
    const shown = await show();
    await drag(1, [80, 100], [80, 100]);
    expect(text(".pdf-label")).toBe("two.pdf · 1 mark(s)");
    expect(shown.onDirty).toHaveBeenCalledTimes(1);
    const drawn = root.querySelector('.pdf-page[data-page="1"] .pdf-marks [data-type="highlight"] rect')!;
    expect(drawn.getAttribute("fill-opacity")).toBe("0.4");

    const saved = await shown.exporter();
    expect(saved).toMatch(/^made-/);
    const [edits] = calls("pdf_apply_edits");
    expect(edits.blob).toBe("opened");
    expect(edits.values).toEqual({});
    expect(edits.marks).toEqual([
      expect.objectContaining({ type: "highlight", page: 0, color: "#f6d32d", rects: [expect.objectContaining({ width: expect.closeTo(24 / 1.3071895, 4) })] }),
    ]);

    await act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "z", ctrlKey: true, cancelable: true })));
    expect(text(".pdf-label")).toBe("two.pdf");
    expect(root.querySelector(".pdf-marks g")).toBeNull();
  });

  it("the Select tool picks a mark and Delete removes only that one", async () => {
    await show();
    await drag(1, [10, 10], [200, 40]);
    await drag(2, [10, 10], [200, 40]);
    await click(button("Select"));
    const layer = root.querySelector('.pdf-page[data-page="1"] .pdf-page-layer')!;
    await act(() => pointer(layer, "pointerdown", 100, 25));
    expect(root.querySelector('.pdf-page[data-page="1"] .pdf-mark-selected')).not.toBeNull();
    await act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Delete", cancelable: true })));
    expect(text(".pdf-label")).toBe("two.pdf · 1 mark(s)");
    expect(root.querySelector('.pdf-page[data-page="2"] .pdf-marks g')).not.toBeNull();
  });

  it("Comment and Text ask beside the click; a blank answer or Cancel makes no mark", async () => {
    const shown = await show();
    const answer = async (text: string, submit: boolean) => {
      const field = root.querySelector<HTMLInputElement>(".pdf-mark-prompt input")!;
      await act(() => {
        field.value = text;
        field.dispatchEvent(new Event("input", { bubbles: true }));
      });
      if (submit) await act(() => void root.querySelector<HTMLFormElement>(".pdf-mark-prompt")!.requestSubmit());
      else await click(button("Cancel"));
    };
    await click(button("Comment"));
    await drag(1, [100, 100], [100, 100]);
    expect(root.querySelector(".pdf-mark-prompt label")!.textContent).toBe("Comment");
    await answer("   ", true);
    await click(button("Text"));
    await drag(1, [100, 100], [100, 100]);
    await answer("Approved", false);
    expect(text(".pdf-label")).toBe("two.pdf");
    await drag(1, [100, 100], [100, 100]);
    expect(root.querySelector(".pdf-mark-prompt label")!.textContent).toBe("Text");
    await answer("  Approved ", true);
    expect(text(".pdf-label")).toBe("two.pdf · 1 mark(s)");
    expect(shown.onDirty).toHaveBeenCalledTimes(1);
    await shown.exporter();
    expect(calls("pdf_apply_edits")[0].marks).toEqual([expect.objectContaining({ type: "text", text: "Approved", size: 12, color: "#f6d32d" })]);
  });

  it("Down then Apply order writes the order shown and drops pending marks", async () => {
    const shown = await show();
    await drag(1, [10, 10], [50, 30]);
    await click(root.querySelectorAll(".pdf-thumb-move")[1]);
    expect([...root.querySelectorAll(".pdf-thumb-page")].map((b) => b.textContent)).toEqual(["Page 2", "Page 1"]);
    await click(button("Apply order"));
    expect(calls("pdf_reorder")).toEqual([{ blob: "opened", order: [2, 1] }]);
    expect(shown.onBytesChange).toHaveBeenCalledWith("made-1", "Reordered pages");
    expect(text(".pdf-label")).toBe("Reordered pages");
    expect(calls("pdf_open").at(-1)).toEqual({ blob: "made-1" });
  });

  it("Extract without a selection says what to do; with one it extracts in display order", async () => {
    const shown = await show();
    await click(button("Extract pages"));
    expect(text(".pdf-error")).toBe("Select one or more pages in the list, then extract.");
    await click(button("Page 2"));
    await click(button("Page 1"));
    await click(button("Extract pages"));
    expect(calls("pdf_extract")).toEqual([{ blob: "opened", pages: [0, 1] }]);
    expect(shown.onBytesChange).toHaveBeenCalledWith("made-1", "Extracted 2 page(s)");
    expect(text(".pdf-error")).toBeNull();
  });

  it("a broken file in a merge is named, nothing is merged and the PDF stays", async () => {
    const shown = await show();
    host.handlers.set("open_dialog", ({ multiple }) => (multiple ? ["/tmp/good.pdf", "/tmp/broken.pdf"] : null));
    host.handlers.set("read_file_blob", ({ path }) => ({ blob: String(path), size: 10 }));
    host.handlers.set("pdf_open", ({ blob }) => {
      if (blob === "/tmp/broken.pdf") throw "This PDF is damaged and cannot be read.";
      return { handle: "x", pageCount: 1, pageSizes: [{ width: 612, height: 792 }] };
    });
    await click(button("Merge…"));
    expect(text(".pdf-error")).toBe("Could not merge broken.pdf: This PDF is damaged and cannot be read.");
    expect(calls("pdf_merge")).toEqual([]);
    expect(shown.onBytesChange).not.toHaveBeenCalled();
    expect(calls("release_blob")).toEqual(expect.arrayContaining([{ blob: "/tmp/good.pdf" }, { blob: "/tmp/broken.pdf" }]));
    expect(root.querySelectorAll(".pdf-page")).toHaveLength(2);
  });

  it("merging two chosen files reports the count with the open PDF", async () => {
    const shown = await show();
    host.handlers.set("open_dialog", ({ multiple }) => (multiple ? ["/tmp/a.pdf", "/tmp/b.pdf"] : null));
    host.handlers.set("read_file_blob", ({ path }) => ({ blob: String(path), size: 10 }));
    await click(button("Merge…"));
    expect(calls("pdf_merge")).toEqual([{ blobs: ["opened", "/tmp/a.pdf", "/tmp/b.pdf"] }]);
    expect(shown.onBytesChange).toHaveBeenCalledWith("made-1", "Merged 3 PDFs");
  });

  it("Compress draws the pending marks first and reports the sizes", async () => {
    host.handlers.set("pdf_compress", () => ({ blob: "small", size: 300, before: 10 * 1024 * 1024, after: 300 }));
    const shown = await show();
    await drag(1, [10, 10], [50, 30]);
    await click(root.querySelector(".pdf-option input")!);
    await click(button("Compress"));
    expect(calls("pdf_compress")).toEqual([{ blob: "made-1", images: true }]);
    expect(calls("release_blob")).toContainEqual({ blob: "made-1" });
    expect(shown.onBytesChange).toHaveBeenCalledWith("small", "Compressed from 10240 KB to 1 KB");
    expect(text(".pdf-label")).toBe("Compressed from 10240 KB to 1 KB");
  });

  it("a failing operation shows the engine's message and keeps the PDF and its marks", async () => {
    host.handlers.set("pdf_reorder", () => {
      throw "This PDF is protected with a password.";
    });
    const shown = await show();
    await drag(1, [10, 10], [50, 30]);
    await click(button("Apply order"));
    expect(text(".pdf-error")).toBe("This PDF is protected with a password.");
    expect(text(".pdf-status")).toBeNull();
    expect(text(".pdf-label")).toBe("two.pdf · 1 mark(s)");
    expect(shown.onBytesChange).not.toHaveBeenCalled();
  });

  it("the form panel offers a control per field kind and fills only what changed", async () => {
    const shown = await show([
      { name: "Name", type: "text", value: "Ann" },
      { name: "Agree", type: "checkbox", value: "false" },
      { name: "Size", type: "dropdown", value: "M", options: ["S", "M", "L"] },
      { name: "Go", type: "button", value: "" },
    ]);
    expect(text(".pdf-forms h2")).toBe("Form fields");
    const control = (name: string) => root.querySelector<HTMLInputElement & HTMLSelectElement>(`.pdf-forms [name="${name}"]`)!;
    expect([control("Name").type, control("Agree").type, control("Size").tagName, control("Go").type]).toEqual(["text", "checkbox", "SELECT", "text"]);
    await act(() => {
      control("Agree").click();
      control("Size").value = "L";
      control("Size").dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(shown.onDirty).toHaveBeenCalledTimes(2);
    await click(button("Save field values"));
    expect(calls("pdf_fill")).toEqual([{ blob: "opened", values: { Agree: "true", Size: "L" } }]);
    expect(shown.onBytesChange).toHaveBeenCalledWith("made-1", "Filled form fields");
  });

  it("Sign without a signature asks for one; Cancel leaves the tool as it was", async () => {
    await show();
    await click(button("Sign"));
    expect(text(".pdf-signature-dialog h2")).toBe("Signature");
    expect(button("Use signature").disabled).toBe(true);
    await click(button("Cancel"));
    expect(root.querySelector(".pdf-signature-dialog")).toBeNull();
    expect(text(".pdf-toolbar .on")).toBe("Highlight");
  });
});
