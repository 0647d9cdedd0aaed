// Checks or regenerates the expected outputs of the document dialect's golden
// corpus (tests/fixtures/doc-corpus) from the editor's own rules, under jsdom.
// Usage: node tools/doc-corpus.mjs            report outdated or missing files (exit 1 if any)
//        node tools/doc-corpus.mjs --update   rewrite the expected files
import { build } from "esbuild";
import { JSDOM } from "jsdom";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const folder = join(root, "tests", "fixtures", "doc-corpus");
const update = process.argv.includes("--update");

const { window } = new JSDOM("<!DOCTYPE html><html><body></body></html>");
for (const name of ["window", "document", "DOMParser", "Node", "NodeFilter", "Element", "HTMLElement"]) {
  globalThis[name] = name === "window" ? window : window[name];
}

const scratch = mkdtempSync(join(tmpdir(), "doc-corpus-"));
try {
  const bundle = join(scratch, "corpus.mjs");
  await build({
    entryPoints: [join(root, "tests", "ui", "editor", "corpus.ts")],
    outfile: bundle,
    bundle: true,
    platform: "node",
    format: "esm",
    logLevel: "warning",
  });
  const { corpusCases } = await import(pathToFileURL(bundle).href);
  let stale = 0;
  const files = Object.fromEntries(readdirSync(folder).map((name) => [name, readFileSync(join(folder, name), "utf8")]));
  for (const { input, expected, actual } of corpusCases(files)) {
    const path = join(folder, expected);
    if (existsSync(path) && readFileSync(path, "utf8") === actual) continue;
    if (update) {
      writeFileSync(path, actual);
      console.log(`wrote ${expected} (from ${input})`);
    } else {
      console.log(`${expected} is ${existsSync(path) ? "out of date" : "missing"} (from ${input})`);
      stale++;
    }
  }
  if (stale) {
    console.log(`${stale} expected file(s) differ; run node tools/doc-corpus.mjs --update and review the changes.`);
    process.exitCode = 1;
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
