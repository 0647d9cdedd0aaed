// What the window shows of the document: its title, and the dirty flag the
// host's exit guard reads.
import { useEffect, useMemo } from "preact/hooks";
import { setDocumentDirty, setWindowTitle } from "../host/host";
import { windowTitle } from "./documentRules";
import { createDirtySync } from "./dirtySync";

export function useWindowState(documentName: string | null, dirty: boolean, desktop: boolean): void {
  useEffect(() => {
    const title = windowTitle(documentName);
    document.title = title;
    if (desktop) void setWindowTitle(title).catch(() => undefined);
  }, [documentName]);

  const syncDirty = useMemo(
    () =>
      createDirtySync({
        send: setDocumentDirty,
        onGiveUp: (failure) => console.error("Pryn Write could not tell the window about unsaved changes.", failure),
      }),
    [],
  );
  useEffect(() => {
    if (desktop) void syncDirty(dirty);
  }, [dirty]);
}
