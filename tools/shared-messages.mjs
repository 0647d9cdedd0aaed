// Texts the user reads from both the host and the page, and the house style's
// values both the engine and the page's templates use, written once in the
// C++ and put into the UI bundle and its tests from there.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");

/** Each bundle constant and the C++ constant it copies: [file, name]. */
const SHARED = {
  __PRYN_LEGACY_DOC_MESSAGE__: ["engine/convert/import/import_dispatcher.h", "kLegacyDocMessage"],
  __PRYN_NOT_YET_AVAILABLE__: ["app/core/menu_table.cpp", "kNotYetAvailable"],
  __PRYN_AVREL_NAVY__: ["engine/helpers/avrel_brand.h", "kAvrelNavy"],
  __PRYN_AVREL_ORANGE__: ["engine/helpers/avrel_brand.h", "kAvrelOrange"],
  __PRYN_AVREL_FONT_STACK__: ["engine/helpers/avrel_brand.h", "kAvrelFontStack"],
  __PRYN_AVREL_FIRM_NAME__: ["engine/helpers/avrel_brand.h", "kAvrelFirmName"],
};

export const sharedMessageFiles = () => [...new Set(Object.values(SHARED).map(([file]) => join(root, file)))];

const LITERAL = String.raw`"((?:[^"\\\n]|\\["\\])*)"`;

/** The value of `name = "…" "…";` in a C++ file (adjacent literals joined; only \" and \\ escapes). */
export function cppStringConstant(file, name) {
  const text = readFileSync(join(root, file), "utf8");
  const found = new RegExp(`\\b${name}\\s*=\\s*((?:${LITERAL}\\s*)+);`).exec(text);
  if (!found) throw new Error(`${file} has no plain string constant ${name}`);
  return [...found[1].matchAll(new RegExp(LITERAL, "g"))].map((literal) => literal[1].replace(/\\(["\\])/g, "$1")).join("");
}

/** esbuild/vite `define` entries for the shared messages. */
export const messageDefine = () =>
  Object.fromEntries(Object.entries(SHARED).map(([constant, [file, name]]) => [constant, JSON.stringify(cppStringConstant(file, name))]));
