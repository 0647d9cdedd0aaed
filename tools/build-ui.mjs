// Bundles the UI (ui/main.tsx) with esbuild for WebKitGTK.
// Usage: node tools/build-ui.mjs <out-dir>
import { build } from "esbuild";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";
import { messageDefine } from "./shared-messages.mjs";
import { versionDefine } from "./version.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const outDir = process.argv[2] ?? join(root, "build", "ui");

await build({
  entryPoints: { app: join(root, "ui", "main.tsx") },
  outdir: outDir,
  bundle: true,
  format: "esm",
  splitting: true,
  minify: true,
  sourcemap: false,
  target: ["safari16"],
  jsx: "automatic",
  jsxImportSource: "preact",
  loader: { ".wasm": "file" },
  entryNames: "[name]",
  chunkNames: "chunk-[hash]",
  logLevel: "warning",
  metafile: false,
  define: { ...versionDefine(), ...messageDefine() },
});
