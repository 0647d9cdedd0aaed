// What the window shows of the document: its title, and the dirty flag the
// host's exit guard reads.
import { useEffect } from "preact/hooks";
import { setDocumentDirty, setWindowTitle } from "../host/host";
import { windowTitle } from "./documentRules";

export function useWindowState(documentName: string | null, dirty: boolean, desktop: boolean): void {
  useEffect(() => {
    const title = windowTitle(documentName);
    document.title = title;
    if (desktop) void setWindowTitle(title).catch(() => undefined);
  }, [documentName]);

  useEffect(() => {
    if (desktop) void setDocumentDirty(dirty).catch(() => undefined);
  }, [dirty]);
}
