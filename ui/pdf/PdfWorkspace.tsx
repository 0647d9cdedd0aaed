// The PDF workspace: every page drawn by the engine as a PNG, rendered only
// when it comes near the view (so a long PDF opens at once), the toolbar, the
// page list with its display order and "Edit as document". The marking tools,
// page operations and forms arrive later; their controls are here, disabled.
import { useEffect, useRef, useState } from "preact/hooks";
import { blobUrl } from "../host/host";
import { NOT_YET_AVAILABLE } from "../common/messages";
import type { OpenedPdf } from "../convert/engine";
import { closePdf, openPdf, pageScale, releaseBlob, renderPdfPage, reorderPdf, scaledSide } from "../convert/engine";
import { installPdfWorkspaceStyles } from "./workspaceStyles";
import { isIdentityOrder, moveInOrder, toggleSelection } from "./pageOrder";

export type PdfTool = "select" | "highlight" | "underline" | "strike" | "note" | "text" | "ink" | "signature";

export const PDF_TOOLS: ReadonlyArray<{ tool: PdfTool; label: string }> = [
  { tool: "select", label: "Select" },
  { tool: "highlight", label: "Highlight" },
  { tool: "underline", label: "Underline" },
  { tool: "strike", label: "Strike" },
  { tool: "note", label: "Comment" },
  { tool: "text", label: "Text" },
  { tool: "ink", label: "Pen" },
  { tool: "signature", label: "Sign" },
];

export const DEFAULT_MARK_COLOR = "#f6d32d";
// Pages this far outside the view are rendered ahead, so scrolling rarely shows a blank page.
const RENDER_AHEAD = "1200px 0px";

export interface PdfWorkspaceProps {
  /** Blob handle of the current PDF bytes. */
  blob: string;
  fileName: string;
  onEditAsDocument: () => void;
  /**
   * Receives the exporter that answers the current bytes (with edits applied
   * and the pages in the list's order) as a blob handle: the given blob when
   * nothing changed, else a new one the caller releases.
   */
  onBindExport: (exporter: (() => Promise<string>) | null) => void;
  /** The user changed the PDF (the page order). */
  onDirty: () => void;
}

interface PageLayout {
  number: number;
  width: number;
  height: number;
  scale: number;
  pixelWidth: number;
  pixelHeight: number;
}

function layoutPages(opened: OpenedPdf): PageLayout[] {
  return opened.pageSizes.map((size, index) => {
    const scale = pageScale(size.width);
    return {
      number: index + 1,
      width: size.width,
      height: size.height,
      scale,
      pixelWidth: scaledSide(size.width, scale),
      pixelHeight: scaledSide(size.height, scale),
    };
  });
}

export function PdfWorkspace({ blob, fileName, onEditAsDocument, onBindExport, onDirty }: PdfWorkspaceProps) {
  const [pages, setPages] = useState<PageLayout[]>([]);
  const [handle, setHandle] = useState<string | null>(null);
  const [status, setStatus] = useState("Loading PDF…");
  const [error, setError] = useState<string | null>(null);
  const [order, setOrder] = useState<number[]>([]);
  const [selection, setSelection] = useState<number[]>([]);
  const [tool] = useState<PdfTool>("highlight");
  const [label] = useState(fileName);
  // The exporter reads the order when it runs, not when it was bound.
  const currentOrder = useRef<number[]>([]);
  currentOrder.current = order;

  useEffect(() => installPdfWorkspaceStyles(document), []);

  useEffect(() => {
    let cancelled = false;
    let opened: string | null = null;
    setStatus("Rendering pages…");
    setError(null);
    openPdf(blob).then(
      (pdf) => {
        if (cancelled) return closePdf(pdf.handle);
        opened = pdf.handle;
        const layout = layoutPages(pdf);
        setHandle(pdf.handle);
        setPages(layout);
        setOrder(layout.map((_, index) => index));
        setSelection([]);
        setStatus("");
      },
      (failure: unknown) => {
        if (cancelled) return;
        setStatus("");
        setError(failure instanceof Error && failure.message ? failure.message : "Could not open this PDF.");
      },
    );
    onBindExport(async () => {
      const pages = currentOrder.current.map((index) => index + 1);
      return pages.length === 0 || isIdentityOrder(pages) ? blob : reorderPdf(blob, pages);
    });
    return () => {
      cancelled = true;
      onBindExport(null);
      if (opened) closePdf(opened);
    };
  }, [blob]);

  return (
    <div class="pdf-workspace">
      <div class="pdf-toolbar" role="toolbar" aria-label="PDF tools">
        {PDF_TOOLS.map((entry) => (
          <button type="button" key={entry.tool} class={`btn${entry.tool === tool ? " on" : ""}`} disabled title={NOT_YET_AVAILABLE}>
            {entry.label}
          </button>
        ))}
        <input type="color" title={`Mark color. ${NOT_YET_AVAILABLE}`} value={DEFAULT_MARK_COLOR} disabled />
        <button type="button" class="btn" disabled title={NOT_YET_AVAILABLE}>
          Merge…
        </button>
        <button type="button" class="btn" disabled title={NOT_YET_AVAILABLE}>
          Extract pages
        </button>
        <button type="button" class="btn" disabled title={NOT_YET_AVAILABLE}>
          Apply order
        </button>
        <button type="button" class="btn" disabled title={NOT_YET_AVAILABLE}>
          Compress
        </button>
        <button
          type="button"
          class="btn btn-primary"
          onClick={onEditAsDocument}
          disabled={error !== null}
          title={error === null ? undefined : "This PDF cannot be read, so it cannot be rebuilt."}
        >
          Edit as document
        </button>
      </div>
      {status && <div class="pdf-status">{status}</div>}
      {error && (
        <div class="pdf-error" role="alert">
          {error}
        </div>
      )}
      <div class="pdf-label">{label}</div>
      <div class="pdf-body">
        <ol class="pdf-thumbs" aria-label="Pages">
          {order.map((index, position) => (
            <li key={index} class="pdf-thumb">
              <button
                type="button"
                class={`pdf-thumb-page${selection.includes(index) ? " is-selected" : ""}`}
                aria-pressed={selection.includes(index)}
                onClick={() => setSelection((current) => toggleSelection(current, index))}
              >
                Page {index + 1}
              </button>
              <button
                type="button"
                class="pdf-thumb-move"
                disabled={position === 0}
                onClick={() => {
                  setOrder((current) => moveInOrder(current, position, -1));
                  onDirty();
                }}
              >
                Up
              </button>
              <button
                type="button"
                class="pdf-thumb-move"
                disabled={position === order.length - 1}
                onClick={() => {
                  setOrder((current) => moveInOrder(current, position, 1));
                  onDirty();
                }}
              >
                Down
              </button>
            </li>
          ))}
        </ol>
        <div class="pdf-pages">
          {handle &&
            order.map((index) => <PdfPage key={`${handle}-${index}`} handle={handle} layout={pages[index]} />)}
        </div>
      </div>
    </div>
  );
}

/** One page: a placeholder of the page's size until it nears the view, then the engine's rendering. */
function PdfPage({ handle, layout }: { handle: string; layout: PageLayout }) {
  const frame = useRef<HTMLDivElement>(null);
  const [picture, setPicture] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    const element = frame.current;
    if (!element) return;
    let rendered: string | null = null;
    let disposed = false;
    const render = () => {
      renderPdfPage(handle, layout.number, layout.scale).then(
        (page) => {
          if (disposed) return releaseBlob(page.blob);
          rendered = page.blob;
          setPicture(page.blob);
        },
        () => !disposed && setFailed(true),
      );
    };
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        render();
      },
      // The pages scroll inside their own box: the margin only reaches ahead when measured against it.
      { root: element.closest(".pdf-pages"), rootMargin: RENDER_AHEAD },
    );
    observer.observe(element);
    return () => {
      disposed = true;
      observer.disconnect();
      if (rendered) releaseBlob(rendered);
    };
  }, [handle, layout.number]);

  const size = { width: `${layout.pixelWidth}px`, height: `${layout.pixelHeight}px` };
  return (
    <div ref={frame} class="pdf-page" style={size} data-page={layout.number}>
      {picture && <img src={blobUrl(picture)} alt={`Page ${layout.number}`} width={layout.pixelWidth} height={layout.pixelHeight} />}
      {failed && <span class="pdf-page-failed">Page {layout.number} could not be shown.</span>}
      <div class="pdf-page-layer" style={size} />
    </div>
  );
}
