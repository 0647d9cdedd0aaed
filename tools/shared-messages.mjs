// Texts the user reads from both the host and the page, written once in the
// C++ (where the host needs them) and put into the UI bundle and its tests
// from there.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");

/** Each bundle constant and the C++ constant it copies: [file, name]. */
const SHARED = {
  __PRYN_LEGACY_DOC_MESSAGE__: ["engine/convert/import/import_dispatcher.h", "kLegacyDocMessage"],
  __PRYN_NOT_YET_AVAILABLE__: ["app/core/menu_table.cpp", "kNotYetAvailable"],
};

export const sharedMessageFiles = () => [...new Set(Object.values(SHARED).map(([file]) => join(root, file)))];

/** The value of `name = "…" "…";` in a C++ file (adjacent literals joined; no escapes). */
export function cppStringConstant(file, name) {
  const text = readFileSync(join(root, file), "utf8");
  const found = new RegExp(`\\b${name}\\s*=\\s*((?:"[^"\\\\\\n]*"\\s*)+);`).exec(text);
  if (!found) throw new Error(`${file} has no plain string constant ${name}`);
  return [...found[1].matchAll(/"([^"]*)"/g)].map((literal) => literal[1]).join("");
}

/** esbuild/vite `define` entries for the shared messages. */
export const messageDefine = () =>
  Object.fromEntries(Object.entries(SHARED).map(([constant, [file, name]]) => [constant, JSON.stringify(cppStringConstant(file, name))]));
