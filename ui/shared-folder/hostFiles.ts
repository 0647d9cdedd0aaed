// The shared folder's file access through the host. Every failure counts as
// nothing: without the host the component stays silent.
import { blobUrl, fileStat, readFileBlob, releaseBlob, removeFileAtExit, removeFileQuiet, prynAppsDefaultRoots, writeFileBytes } from "../host/host";
import type { DiskStat } from "./diskWatch";
import type { SharedFolderFiles } from "./sharedFolder";

/** The largest activity file read; a larger one counts as no activity data. */
export const LARGEST_TEXT_READ = 2_000_000;

const nothing = () => null;
const ignored = () => undefined;

async function stat(path: string): Promise<DiskStat | null> {
  const found = await fileStat(path).catch(nothing);
  return found && { size: found.size, mtimeMs: found.mtime_ms };
}

// Sizes are checked before reading, and the bytes come as a blob: up to 2 MB
// as a JSON array of numbers every 5 s would hold the page up each time.
async function readText(path: string): Promise<string | null> {
  const found = await stat(path);
  if (!found || found.size > LARGEST_TEXT_READ) return null;
  const handle = await readFileBlob(path).catch(nothing);
  if (!handle) return null;
  try {
    if (handle.size > LARGEST_TEXT_READ) return null;
    const response = await fetch(blobUrl(handle.blob));
    return response.ok ? new TextDecoder().decode(await response.arrayBuffer()) : null;
  } catch {
    return null;
  } finally {
    void releaseBlob(handle.blob).catch(ignored);
  }
}

export const hostFiles: SharedFolderFiles = {
  stat,
  readText,
  writeText: (path, text) => writeFileBytes(path, [...new TextEncoder().encode(text)]).then(ignored, ignored),
  remove: (path) => removeFileQuiet(path).then(ignored, ignored),
  defaultRoots: () => prynAppsDefaultRoots().catch(() => []),
  removeAtExit: (path) => removeFileAtExit(path).then(ignored, ignored),
};
