// The shared folder's file access through the host. Every failure counts as
// nothing: without the host the component stays silent.
import { downloadBlob, fileStat, readFileBlob, releaseBlob, removeFileAtExit, removeFileQuiet, prynAppsDefaultRoots, writeFileBytes } from "../host/host";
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

async function readBlobText(path: string): Promise<string | null> {
  const handle = await readFileBlob(path).catch(nothing);
  if (!handle) return null;
  try {
    return handle.size > LARGEST_TEXT_READ ? null : new TextDecoder().decode(await downloadBlob(handle.blob));
  } catch {
    return null;
  } finally {
    void releaseBlob(handle.blob).catch(ignored);
  }
}

/**
 * Reads small text files (the activity file, every 5 s). The size is checked
 * first and the bytes come as a blob: 2 MB as a JSON array of numbers takes
 * about 2.7 s here, as a blob about 0.3 s. A file whose size and modification
 * time are those of the last read is not read again.
 */
function textReader() {
  let last: { path: string; stat: DiskStat; text: string } | null = null;
  return async (path: string): Promise<string | null> => {
    const found = await stat(path);
    if (!found || found.size > LARGEST_TEXT_READ) return null;
    if (last && last.path === path && last.stat.size === found.size && last.stat.mtimeMs === found.mtimeMs) return last.text;
    const text = await readBlobText(path);
    last = text === null ? null : { path, stat: found, text };
    return text;
  };
}

/** The host's file commands for one shared-folder component. */
export const createHostFiles = (): SharedFolderFiles => ({
  stat,
  readText: textReader(),
  writeText: (path, text) => writeFileBytes(path, [...new TextEncoder().encode(text)]).then(ignored, ignored),
  remove: (path) => removeFileQuiet(path).then(ignored, ignored),
  defaultRoots: () => prynAppsDefaultRoots().catch(() => []),
  removeAtExit: (path) => removeFileAtExit(path).then(ignored, ignored),
});
