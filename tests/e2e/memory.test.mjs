// Opening one document after another must not make the app grow: the page
// releases the host's blobs of each document it leaves. Fifty opens of real
// files (LibreOffice and pandoc Word files, Cairo-drawn PDFs shown in the
// workspace, long texts) in one window; the web process and the app's own memory
// late in the run stay near what they were early on, each time measured with the
// same document open. The grammar checker's worker (some 160 MB once made, more
// after a long document) is measured on its own: where it stands in being made
// or let go at a given moment would otherwise swing the figures.
import { test } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, appBinary, buttonNamed, sleep, statusText } from "./harness.mjs";

const OPENS = 50;
// Measured after these opens, all of the same PDF; the late figures are
// compared with the early ones.
const EARLY = [10, 20, 25];
const LATE = [35, 40, 50];
// The app holds each document's bytes as a blob: room for caches that fill
// once, well below what the forty later opens would keep if their blobs were
// never released (thirteen text files of 2 MB among them).
const ALLOWED_APP_GROWTH_KB = 20 * 1024;
// The web process's script heap is collected lazily: right after an open it
// holds up to 80 MB more than a few seconds later, and between collections its
// settled size saws by up to about 45 MB with no trend (150 opens measured).
// So it is measured once settled and the lowest of three figures is compared;
// the bound catches a document kept per open (a long text holds some 80 MB
// while it is open, and thirteen are opened).
const ALLOWED_WEB_GROWTH_KB = 48 * 1024;
const SETTLE_STEP_MS = 500;
const SETTLE_STEPS = 8;
const SETTLE_LIMIT_MS = 30000;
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

/** Opens the file as the menu's Open does and waits until the status names it. */
async function open(app, path) {
  await app.exec(`window.__prynEmit("app-open-path", [arguments[0]])`, path);
  const name = path.slice(path.lastIndexOf("/") + 1);
  await app.waitFor(async () => /^(Opened|Reconstructed from) /.test(await statusText(app)) && (await statusText(app)).endsWith(name), 30000, name);
  return name;
}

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

/** The web process's resident memory once it stops falling (no new low for `steps` samples). */
async function settledWebKb(app, { steps = SETTLE_STEPS, limitMs = SETTLE_LIMIT_MS } = {}) {
  const end = Date.now() + limitMs;
  let lowest = app.residentKb();
  for (let unchanged = 0; unchanged < steps && Date.now() < end; ) {
    await sleep(SETTLE_STEP_MS);
    const now = app.residentKb();
    if (now < lowest) {
      lowest = now;
      unchanged = 0;
    } else {
      unchanged++;
    }
  }
  return lowest;
}

test("fifty documents opened in a row leave the memory flat", async () => {
  const folder = mkdtempSync(join(tmpdir(), "pryn-memory-"));
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    await buttonNamed(app, "Grammar");
    await app.waitFor(() => app.exec(`return localStorage.getItem("zorel.grammarAid") === "0"`), 5000, "the grammar aid off");
    const figures = new Map();
    for (const [index, path] of documents(folder).entries()) {
      const name = await open(app, path);
      if (EARLY.includes(index + 1) || LATE.includes(index + 1)) {
        figures.set(index + 1, { name, web: await settledWebKb(app), host: app.residentKb("prynwrite") });
      }
    }
    console.log([...figures].map(([opens, f]) => `${opens} opens (${f.name}): web ${f.web} kB, app ${f.host} kB`).join("; "));
    const lowest = (opens, key) => Math.min(...opens.map((count) => figures.get(count)[key]));
    const [early, late] = [EARLY, LATE].map((opens) => ({ web: lowest(opens, "web"), host: lowest(opens, "host") }));
    assert.ok(early.web > 0 && early.host > 0, "found the processes");
    assert.ok(late.web - early.web < ALLOWED_WEB_GROWTH_KB, `web process grew ${late.web - early.web} kB`);
    assert.ok(late.host - early.host < ALLOWED_APP_GROWTH_KB, `app grew ${late.host - early.host} kB`);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

// WebAssembly memory never shrinks: the checker's worker keeps the size the
// longest document checked gave it until the worker goes. With the short text
// open again, the web process is back near its figure from before the long one.
// The page's own heap still holds the long text until it is collected, which
// can take a while (the bound leaves room for it); garbage made on purpose
// prompts the collector, and the figures settle for longer than above.
const GRAMMAR_LINE = "He go to school every day and reads the long report again. ".repeat(16) + "\n";
const ALLOWED_AFTER_LONG_TEXT_KB = 100 * 1024;
const CHECK_LIMIT_MS = 120000;
const PROMPT_COLLECTION = "let made = 0; for (let i = 0; i < 40; i++) made += new Array(250000).fill(i).length; return made";

test("the grammar checker grown by a long text gives its memory back when another document opens", async () => {
  const folder = mkdtempSync(join(tmpdir(), "pryn-memory-"));
  const [before, long, after] = ["short.txt", "long.txt", "short-again.txt"].map((name) => join(folder, name));
  writeFileSync(before, GRAMMAR_LINE);
  writeFileSync(long, GRAMMAR_LINE.repeat(2000));
  writeFileSync(after, GRAMMAR_LINE);
  const app = await App.launch();
  const checkedKb = async (path) => {
    await open(app, path);
    const underlined = `return [...document.querySelectorAll(".zorel-doc .zorel-lint")].some((el) => el.textContent === "go")`;
    await app.waitFor(() => app.exec(underlined), CHECK_LIMIT_MS, "the check");
    await app.exec(PROMPT_COLLECTION);
    return settledWebKb(app, { steps: 16, limitMs: 45000 });
  };
  try {
    const [first, grown, last] = [await checkedKb(before), await checkedKb(long), await checkedKb(after)];
    console.log(`web process: ${first} kB with the short text, ${grown} kB with the long one checked, then ${last} kB`);
    assert.ok(last - first < ALLOWED_AFTER_LONG_TEXT_KB, `the web process kept ${last - first} kB after the long text`);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
