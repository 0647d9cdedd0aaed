// Bundles the UI (ui/main.tsx) with esbuild for WebKitGTK, and the grammar
// checker's worker as a script of its own (loaded on first need, never at start).
// Usage: node tools/build-ui.mjs <out-dir>
import { build } from "esbuild";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";
import { messageDefine } from "./shared-messages.mjs";
import { versionDefine } from "./version.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const outDir = process.argv[2] ?? join(root, "build", "ui");

const shared = {
  bundle: true,
  minify: true,
  sourcemap: false,
  target: ["safari16"],
  logLevel: "warning",
  define: { ...versionDefine(), ...messageDefine() },
};

await build({
  ...shared,
  entryPoints: { app: join(root, "ui", "main.tsx") },
  outdir: outDir,
  format: "esm",
  splitting: true,
  jsx: "automatic",
  jsxImportSource: "preact",
  loader: { ".wasm": "file" },
  entryNames: "[name]",
  chunkNames: "chunk-[hash]",
  metafile: false,
});

// A classic worker in one file: nothing shared with the page's chunks, which
// are not packed.
await build({
  ...shared,
  entryPoints: { "checker-worker": join(root, "ui", "editor", "proofing", "checker-worker.ts") },
  outdir: outDir,
  format: "iife",
  entryNames: "[name]",
  // Only reached under Node (a file:// binary); never in the web view.
  external: ["fs"],
});
