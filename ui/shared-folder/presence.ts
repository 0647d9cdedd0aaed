// The presence file that tells the agents a document is open: its name (the
// SHA-1 of the lower-cased root-relative path) and its compact JSON record.
import { joinPath } from "./paths";
import { PRESENCE_FOLDER } from "./rootSearch";

export interface PresenceRecord {
  /** Root-relative, "/" separators, letter case as in the document's path. */
  file: string;
  app: string;
  /** Time of writing, ms since 1970. */
  ts: number;
  dirty: boolean;
  hold: boolean;
}

/** SHA-1 of the text's UTF-8 bytes, 40 lower-case hexadecimal digits (Web Crypto). */
export async function sha1Hex(text: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-1", new TextEncoder().encode(text));
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** The presence file's full path for a document at `relative` under `root`. */
export async function presencePath(root: string, relative: string): Promise<string> {
  return joinPath(joinPath(root, PRESENCE_FOLDER), `${await sha1Hex(relative.toLowerCase())}.json`);
}

/** Compact JSON with the keys in the agents' order: v, file, app, ts, dirty, hold. */
export function presenceJson(record: PresenceRecord): string {
  const { file, app, ts, dirty, hold } = record;
  return JSON.stringify({ v: 1, file, app, ts, dirty, hold });
}
