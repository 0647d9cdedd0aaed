// Path rules of the shared folder. A document's path may use "\" or "/";
// everything here compares and builds paths in the normal form ("/" only),
// except joining, which keeps a Windows-style folder's separator.
import { lastPathComponent } from "../convert/fileRules";

/** Every "\" replaced by "/". */
export const normalPath = (path: string): string => path.replace(/\\/g, "/");

const withoutTrailingSlashes = (path: string) => path.replace(/\/+$/, "");

/**
 * The parent folder in normal form, or null at the top. The parent of "/a" is
 * "/", and a drive letter keeps its slash ("C:/x" → "C:/").
 */
export function parentFolder(path: string): string | null {
  const normal = withoutTrailingSlashes(normalPath(path));
  const cut = normal.lastIndexOf("/");
  if (cut < 0) return null;
  if (cut === 0) return "/";
  const parent = normal.slice(0, cut);
  return /^[A-Za-z]:$/.test(parent) ? `${parent}/` : parent;
}

/** The folder, one separator ("\" for a folder written only with "\"), the name. */
export function joinPath(folder: string, name: string): string {
  const separator = folder.includes("\\") && !folder.includes("/") ? "\\" : "/";
  return `${folder.replace(/[\\/]+$/, "")}${separator}${name}`;
}

/** The file's path below the root in normal form, letter case as in the file's path; null when it is not under the root. */
export function relativePath(file: string, root: string): string | null {
  const normalFile = normalPath(file);
  const prefix = `${withoutTrailingSlashes(normalPath(root))}/`;
  if (normalFile.slice(0, prefix.length).toLowerCase() !== prefix.toLowerCase()) return null;
  const rest = normalFile.slice(prefix.length);
  return rest === "" ? null : rest;
}

/** The last segment of a path or folder ("" for "/"). */
export const lastSegment = (path: string): string => lastPathComponent(withoutTrailingSlashes(normalPath(path)));
