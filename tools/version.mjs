// The product version for the UI bundle and its tests, read from the one
// place it is written: project(... VERSION x.y.z) in CMakeLists.txt.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");

export function productVersion() {
  const cmake = readFileSync(join(root, "CMakeLists.txt"), "utf8");
  const found = /project\(\s*\w+\s+VERSION\s+([0-9.]+)/.exec(cmake);
  if (!found) throw new Error("CMakeLists.txt names no project VERSION");
  return found[1];
}

/** esbuild/vite `define` entries that put the version into the bundle. */
export const versionDefine = () => ({ __PRYN_VERSION__: JSON.stringify(productVersion()) });
