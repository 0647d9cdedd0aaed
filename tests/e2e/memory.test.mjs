// Opening one document after another must not make the app grow: the page
// releases the host's blobs of each document it leaves. Fifty opens of real
// files (LibreOffice and pandoc Word files, Cairo-drawn PDFs shown in the
// workspace, long texts) in one window; the web process and the app's own memory
// after the last open stay near what they were after the first ten.
import { test } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, appBinary, statusText } from "./harness.mjs";

const OPENS = 50;
const WARM_UP = 10;
// The app holds each document's bytes as a blob: room for caches that fill
// once, well below what the forty later opens would keep if their blobs were
// never released (thirteen text files of 2 MB among them).
const ALLOWED_APP_GROWTH_KB = 20 * 1024;
// The web process keeps more after large documents (its heap is collected
// lazily); this bound catches a document kept whole per open.
const ALLOWED_WEB_GROWTH_KB = 64 * 1024;
const TEXT_LINE = "Every third file is a long text of two megabytes. ".repeat(20) + "\n";

const fixtures = resolve(import.meta.dirname, "../fixtures/import");
const samples = join(appBinary, "..", "..", "samples");
const sources = [
  join(fixtures, "writer.docx"),
  join(samples, "letter.pdf"),
  join(fixtures, "pandoc.docx"),
  join(samples, "flyer-with-logo.pdf"),
  join(samples, "comparison-table.pdf"),
];

function documents(folder) {
  return Array.from({ length: OPENS }, (_, index) => {
    if (index % 3 === 2) {
      const path = join(folder, `note-${index}.txt`);
      writeFileSync(path, TEXT_LINE.repeat(2000));
      return path;
    }
    const source = sources[index % sources.length];
    const path = join(folder, `file-${index}${source.slice(source.lastIndexOf("."))}`);
    copyFileSync(source, path);
    return path;
  });
}


test("fifty documents opened in a row leave the memory flat", async () => {
  const folder = mkdtempSync(join(tmpdir(), "pryn-memory-"));
  const app = await App.launch();
  try {
    const figures = [];
    for (const [index, path] of documents(folder).entries()) {
      await app.exec(`window.__prynEmit("app-open-path", [arguments[0]])`, path);
      const name = path.slice(path.lastIndexOf("/") + 1);
      await app.waitFor(async () => /^(Opened|Reconstructed from) /.test(await statusText(app)) && (await statusText(app)).endsWith(name), 30000, name);
      if (index + 1 === WARM_UP || index + 1 === OPENS) {
        await app.exec(`return new Promise((done) => setTimeout(done, 1500))`).catch(() => undefined);
        figures.push({ web: app.residentKb(), host: app.residentKb("prynwrite") });
      }
    }
    const [warm, last] = figures;
    console.log(
      `web process: ${warm.web} kB after ${WARM_UP} opens, ${last.web} kB after ${OPENS}; ` +
        `app: ${warm.host} kB, ${last.host} kB`,
    );
    assert.ok(warm.web > 0 && warm.host > 0, "found the processes");
    assert.ok(last.web - warm.web < ALLOWED_WEB_GROWTH_KB, `web process grew ${last.web - warm.web} kB`);
    assert.ok(last.host - warm.host < ALLOWED_APP_GROWTH_KB, `app grew ${last.host - warm.host} kB`);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
