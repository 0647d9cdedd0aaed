// The shell's handle on the shared-folder component: made once per window,
// told the document's path and dirty flag, and removing the presence file
// when the page goes away.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { createHostFiles } from "./hostFiles";
import type { SharedFolder, SharedFolderView } from "./sharedFolder";
import { createSharedFolder } from "./sharedFolder";

export interface SharedFolderHookOptions {
  appName: string;
  path: string | null;
  dirty: boolean;
  /** Re-reads the open document from disk as Open would; rejects when it could not. */
  reload: () => Promise<void>;
}

export function useSharedFolder({ appName, path, dirty, reload }: SharedFolderHookOptions): SharedFolder {
  const reloadNow = useRef(reload);
  reloadNow.current = reload;
  const folder: SharedFolder = useMemo(
    () => createSharedFolder({ files: createHostFiles(), appName, reload: () => reloadNow.current() }),
    [],
  );
  useEffect(() => folder.setDocument(path, dirty), [path, dirty]);
  useEffect(() => {
    // The host removes the presence file when the window closes; this covers the page going without the window.
    const leave = () => void folder.dispose();
    window.addEventListener("pagehide", leave);
    return () => {
      window.removeEventListener("pagehide", leave);
      leave();
    };
  }, []);
  return folder;
}

/** The folder's latest snapshot, redrawing the calling component on every change. */
export function useSharedFolderView(folder: SharedFolder): SharedFolderView {
  const [view, setView] = useState(folder.view);
  useEffect(() => {
    setView(folder.view());
    return folder.subscribe(setView);
  }, [folder]);
  return view;
}
