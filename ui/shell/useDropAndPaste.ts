// Paste and drop for the whole window: a pasted or dropped image goes into the
// document as an image node; any other dropped file is opened; any other
// paste reaches the editor untouched.
import { useEffect } from "preact/hooks";
import { downloadBlob, readFileBlob, releaseBlob, takeDroppedPaths as takeHostDroppedPaths } from "../host/host";
import { baseName, isImageFile } from "./editorActions";
import type { DocumentFlows } from "./flows";

const PASTED_IMAGE_ALT = "Pasted image";
// GTK hands the dropped paths to the host a moment around the page's drop event.
const DROPPED_PATH_ATTEMPTS = 5;
const DROPPED_PATH_WAIT_MS = 60;

const EXTENSION_TYPES: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
  svg: "image/svg+xml",
};

async function takeDroppedPaths(): Promise<string[]> {
  for (let attempt = 0; attempt < DROPPED_PATH_ATTEMPTS; attempt++) {
    const paths = await takeHostDroppedPaths().catch(() => []);
    if (paths.length > 0) return paths;
    await new Promise((done) => setTimeout(done, DROPPED_PATH_WAIT_MS));
  }
  return [];
}

async function readImagePath(path: string): Promise<Blob> {
  const { blob } = await readFileBlob(path);
  try {
    const bytes = await downloadBlob(blob);
    const extension = path.split(".").pop()?.toLowerCase() ?? "";
    return new Blob([bytes as BlobPart], { type: EXTENSION_TYPES[extension] ?? "application/octet-stream" });
  } finally {
    void releaseBlob(blob).catch(() => undefined);
  }
}

export interface DropAndPasteOptions {
  flows: DocumentFlows;
  desktop: boolean;
  hasEditor: () => boolean;
  insertImageFile: (file: Blob, alt: string) => Promise<void>;
}

export function useDropAndPaste({ flows, desktop, hasEditor, insertImageFile }: DropAndPasteOptions): void {
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      if (!hasEditor()) return;
      const item = Array.from(event.clipboardData?.items ?? []).find((entry) => entry.type.startsWith("image/"));
      const file = item?.getAsFile();
      if (!item) return;
      event.preventDefault();
      event.stopPropagation();
      if (file) void insertImageFile(file, file.name || PASTED_IMAGE_ALT);
    };
    window.addEventListener("paste", onPaste, true);
    return () => window.removeEventListener("paste", onPaste, true);
  }, []);

  useEffect(() => {
    const onDragOver = (event: DragEvent) => {
      if (!event.dataTransfer?.types.includes("Files")) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    };
    const onDrop = async (event: DragEvent) => {
      const transfer = event.dataTransfer;
      if (!transfer?.types.includes("Files")) return;
      event.preventDefault();
      event.stopPropagation();
      const file = transfer.files[0];
      const paths = desktop ? await takeDroppedPaths() : [];
      const name = file?.name ?? (paths[0] ? baseName(paths[0]) : "");
      if (!file && !paths[0]) return;
      if (isImageFile(name, file?.type ?? "") && hasEditor()) {
        const image = file ?? (await readImagePath(paths[0]).catch(() => null));
        if (image) void insertImageFile(image, name);
        return;
      }
      if (paths[0]) void flows.openPath(paths[0]);
      else if (file) void flows.openDropped(file);
    };
    window.addEventListener("dragover", onDragOver, true);
    window.addEventListener("drop", onDrop, true);
    return () => {
      window.removeEventListener("dragover", onDragOver, true);
      window.removeEventListener("drop", onDrop, true);
    };
  }, []);
}
