// Finding the shared folder a document lies in: the nearest of its 8 nearest
// folders that holds the activity file, else the nearest named "Pryn Apps".
import { joinPath, lastSegment, parentFolder } from "./paths";

export const ACTIVITY_FILE = ".pryn-apps-activity.json";
export const PRESENCE_FOLDER = ".pryn-apps-open";
const ROOT_FOLDER_NAME = "pryn apps";
/** The document's own folder and its next 7 ancestors. */
export const FOLDERS_SEARCHED = 8;

/** Answers whether a path exists (has a stat); failures answer false. */
export type Exists = (path: string) => Promise<boolean>;

/** The activity root of the document at `documentPath` (in normal form), or null. */
export async function findActivityRoot(documentPath: string | null, exists: Exists): Promise<string | null> {
  if (!documentPath) return null;
  let fallback: string | null = null;
  let folder = parentFolder(documentPath);
  for (let checked = 0; folder !== null && checked < FOLDERS_SEARCHED; checked++) {
    if (await exists(joinPath(folder, ACTIVITY_FILE))) return folder;
    if (fallback === null && lastSegment(folder).toLowerCase() === ROOT_FOLDER_NAME) fallback = folder;
    folder = parentFolder(folder);
  }
  return fallback;
}
