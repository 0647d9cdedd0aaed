// Opens the workspace's current PDF: each page's layout and the form fields,
// with "Rendering pages…" meanwhile and the failure's message when it cannot
// be read. The engine's handle is closed when the bytes change.
import { useEffect, useState } from "preact/hooks";
import type { PdfFieldRecord } from "../host/host";
import { closePdf, openPdf, readPdfFields } from "../convert/engine";
import type { PageLayout } from "./pageLayout";
import { layoutPages } from "./pageLayout";
import { FAILURE_TEXTS, failureText } from "./pdfOperations";

export interface LoadedPdf {
  handle: string;
  pages: PageLayout[];
  fields: PdfFieldRecord[];
}

interface LoadCallbacks {
  onStatus: (status: string) => void;
  onLoaded: (loaded: LoadedPdf) => void;
  onFailed: (message: string) => void;
}

export function useLoadedPdf(blob: string, callbacks: LoadCallbacks): LoadedPdf | null {
  const [loaded, setLoaded] = useState<LoadedPdf | null>(null);
  useEffect(() => {
    let cancelled = false;
    let handle: string | null = null;
    setLoaded(null);
    callbacks.onStatus("Rendering pages…");
    (async () => {
      const opened = await openPdf(blob);
      handle = opened.handle;
      if (cancelled) return;
      // A PDF whose form cannot be read has no fields.
      const fields = await readPdfFields(blob).catch(() => []);
      if (cancelled) return;
      const next = { handle: opened.handle, pages: layoutPages(opened), fields };
      setLoaded(next);
      callbacks.onLoaded(next);
      callbacks.onStatus("");
    })().catch((failure: unknown) => {
      if (cancelled) return;
      callbacks.onStatus("");
      callbacks.onFailed(failureText(failure, FAILURE_TEXTS.open));
    });
    return () => {
      cancelled = true;
      if (handle) closePdf(handle);
    };
  }, [blob]);
  return loaded;
}
