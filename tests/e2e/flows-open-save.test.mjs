// Open, rebuild, edit, save and reopen in the real app; the native dialogs are
// answered through the automation hook.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  answerDialogs,
  App,
  appBinary,
  buttonNamed,
  editorHtml,
  lastDialog,
  sleep,
  statusText,
  typeInBlankDocument,
  waitForStatus,
} from "./harness.mjs";

const emit = (app, name, payload) => app.exec(`window.__prynEmit(arguments[0], arguments[1])`, name, payload);

function scratchFolder() {
  return mkdtempSync(join(tmpdir(), "pryn-flows-"));
}

test("the letter sample: workspace, Edit as document, typing, Save As Word and reopening", async () => {
  const app = await App.launch();
  const folder = scratchFolder();
  try {
    await buttonNamed(app, "Business letter");
    await waitForStatus(app, "Opened letter.pdf");
    await app.waitFor(() => app.exec(`return document.querySelector('.pdf-pages img[alt="Page 1"]')?.complete`), 20000, "page 1 drawn");
    assert.deepEqual(
      await app.exec(`return [...document.querySelectorAll(".pdf-thumb")].map((e) => e.textContent)`),
      ["Page 1UpDown"],
    );
    assert.equal(await app.exec(`return document.querySelector(".pdf-toolbar .on").textContent`), "Highlight");
    assert.equal(await app.exec(`return document.querySelector(".pdf-label").textContent`), "letter.pdf");

    await buttonNamed(app, "Edit as document");
    await waitForStatus(app, "Reconstructed from letter.pdf");
    const html = await editorHtml(app);
    assert.match(html, /<h[12][^>]*>(<[^>]+>)*Harbor Lane Consulting(<\/[^>]+>)*<\/h[12]>/);
    // The rebuilt sizes and bold reach the editor as marks on the text.
    assert.match(html, /<span[^>]*font-size: 18pt[^>]*>(<[^>]+>)*Harbor Lane Consulting/);
    assert.match(html, /<strong>(<[^>]+>)*Harbor Lane Consulting/);
    assert.match(html, /<p[^>]*>(<[^>]+>)*Dear Ms. Okafor,(<\/[^>]+>)*<\/p>/);
    assert.match(html, /Thank you for meeting with our team last week/);
    assert.equal(await app.exec(`return document.querySelector(".pdf-workspace")`), null);

    await app.exec(`document.querySelector(".zorel-doc").focus()`);
    app.keys("ctrl+End", "Return", "Z", "e", "b", "r", "a");
    await app.waitFor(() => app.exec(`return document.querySelector(".zorel-doc").textContent.endsWith("Zebra")`), 5000, "typed text");
    assert.ok(await app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`));

    const target = join(folder, "letter-edited.docx");
    await answerDialogs(app, target);
    await buttonNamed(app, "Save As");
    await app.waitFor(() => app.exec(`return document.querySelector(".save-as-menu") !== null`), 3000, "Save As menu");
    await buttonNamed(app, "Word (.docx)");
    await waitForStatus(app, "Saved letter-edited.docx");
    const asked = await lastDialog(app);
    assert.deepEqual(
      { ...asked, filters: asked.filters[0] },
      { kind: "save", title: "Save As", defaultName: "letter.docx", filters: { name: "Word document", extensions: ["docx"] }, folder: "" },
    );
    assert.ok(existsSync(target));
    assert.equal(await app.exec(`return document.title`), "letter-edited.docx - Pryn Write");
    assert.equal(await app.exec(`return document.querySelector(".doc-dirty")`), null);

    await buttonNamed(app, "New");
    await waitForStatus(app, "New document");
    await answerDialogs(app, target);
    await buttonNamed(app, "Open");
    await waitForStatus(app, "Opened letter-edited.docx");
    const reopened = await editorHtml(app);
    assert.match(reopened, /<h[12][^>]*>(<[^>]+>)*Harbor Lane Consulting(<\/[^>]+>)*<\/h[12]>/);
    assert.match(reopened, /Zebra/);
    assert.equal((await lastDialog(app)).title, "Open document");
    const recent = (await app.invoke("get_recent_files")).ok;
    assert.equal(recent[0].path, target);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("text files open by extension in any case; other files fail with their name and the importer's message", async () => {
  const app = await App.launch();
  const folder = scratchFolder();
  try {
    const report = join(folder, "report.TXT");
    writeFileSync(report, "First line\nSecond line\n");
    await emit(app, "app-open-path", [report]);
    await waitForStatus(app, "Opened report.TXT");
    assert.match(await editorHtml(app), /Second line/);
    await answerDialogs(app, null);
    await app.exec(`window.__prynEmit("app-menu", "file-save")`);
    await app.waitFor(async () => (await lastDialog(app))?.defaultName === "report.txt", 5000, "proposed report.txt");

    const notes = join(folder, "notes.md");
    writeFileSync(notes, "# Notes\n");
    await emit(app, "app-open-path", [notes]);
    await waitForStatus(app, "Could not open notes.md.");
    assert.equal(await app.exec(`return document.documentElement.dataset.ready`), "reconstructed", "report.TXT stays open");
    assert.equal(
      await app.exec(`return document.querySelector(".banner-error").textContent`),
      "Could not open notes.md: Pryn Write can open PDF, Word (.docx, .doc), Pages, and text files.",
    );
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a cancelled save keeps the document and stops a pending close; the Pryn Show export keeps dirty", async () => {
  const app = await App.launch();
  const folder = scratchFolder();
  try {
    await typeInBlankDocument(app, "H", "i");
    await app.waitFor(() => app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`), 5000, "dirty");

    await answerDialogs(app, null);
    await app.invoke("automation_close_window");
    await app.waitFor(() => app.exec(`return document.querySelector("[role=alertdialog]") !== null`), 5000, "question");
    await buttonNamed(app, "Save");
    await app.waitFor(async () => (await lastDialog(app))?.defaultName === "Untitled.docx", 5000, "save dialog");
    await sleep(300);
    assert.equal(await app.exec(`return document.title`), "Untitled - Pryn Write");
    assert.ok(await app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`));

    const show = join(folder, "Untitled.prynshow");
    await answerDialogs(app, show);
    await app.exec(`window.__prynEmit("app-menu", "file-export-prynshow")`);
    await waitForStatus(app, "Exported Untitled.prynshow");
    assert.ok(existsSync(show));
    assert.ok(await app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`));
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("the scanned sample shows the banner for one page, and Read scanned text puts its words in the editor", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Scanned memo");
    await waitForStatus(app, "Opened scanned.pdf");
    await buttonNamed(app, "Edit as document");
    const banner = await app.waitFor(() => app.exec(`return document.querySelector(".banner-ocr")?.textContent`), 20000, "banner");
    assert.match(banner, /No usable text layer was found on 1 page\./);
    await app.exec(`document.querySelector(".ocr-auto input").click()`);
    assert.equal(await app.exec(`return localStorage.getItem("zorel.ocr.auto")`), "1");
    await app.exec(`document.querySelector(".banner-ocr .btn-primary").click()`);
    const text = await app.waitFor(
      async () => {
        const now = await app.exec(`return document.querySelector(".zorel-doc")?.textContent ?? ""`);
        return /serviced on Thursday/.test(now) ? now : null;
      },
      60000,
      "the memo's text in the editor",
    );
    assert.match(text, /^MEMO/);
    assert.match(await statusText(app), /^Read scanned text on 1 page\./);
    assert.equal(await app.exec(`return document.querySelector(".banner-ocr")`), null);
  } finally {
    await app.quit();
  }
});

test("two zorel-open events open the file twice without a question", async () => {
  const folder = scratchFolder();
  const path = join(folder, "memo.txt");
  writeFileSync(path, "Hello\n");
  const opened = await App.launch({ env: { ZOREL_OPEN: path } });
  try {
    await opened.waitFor(async () => (await opened.events("zorel-open")).length === 2, 15000, "two zorel-open events");
    await waitForStatus(opened, "Opened memo.txt");
    assert.equal(await opened.exec(`return document.querySelector("[role=alertdialog]")`), null);
    assert.match(await editorHtml(opened), /Hello/);
  } finally {
    await opened.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

const letterSample = join(appBinary, "..", "..", "samples", "letter.pdf");

/** Opens the letter sample and rebuilds it as a document. */
async function openRebuiltLetter(app) {
  await emit(app, "app-open-path", [letterSample]);
  await waitForStatus(app, "Opened letter.pdf");
  await buttonNamed(app, "Edit as document");
  await waitForStatus(app, "Reconstructed from letter.pdf");
}

/** Saves through the Save As menu's entry with that label, the dialog answering `path`. */
async function saveAsVia(app, label, path) {
  await answerDialogs(app, path);
  await buttonNamed(app, "Save As");
  await app.waitFor(() => app.exec(`return document.querySelector(".save-as-menu") !== null`), 3000, "Save As menu");
  await buttonNamed(app, label);
}

test("the app saves a rebuilt PDF as Word with the same content as pryn convert", async () => {
  const app = await App.launch();
  const folder = scratchFolder();
  try {
    await openRebuiltLetter(app);
    const saved = join(folder, "app.docx");
    await saveAsVia(app, "Word (.docx)", saved);
    await waitForStatus(app, "Saved app.docx");
    const converted = join(folder, "cli.docx");
    execFileSync(join(appBinary, "..", "..", "cli", "pryn"), ["convert", letterSample, converted], { stdio: "ignore" });
    // The archives differ only in their entries' timestamps.
    const body = (file) => execFileSync("unzip", ["-p", file, "word/document.xml"], { encoding: "utf8" });
    assert.equal(body(saved), body(converted));
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("Save As PDF keeps the page's fonts embedded; PDF (standard fonts) writes the small Times file", async () => {
  const app = await App.launch();
  const folder = scratchFolder();
  try {
    await openRebuiltLetter(app);
    const fonts = {};
    for (const [label, name] of [["PDF", "page.pdf"], ["PDF (standard fonts)", "small.pdf"]]) {
      await saveAsVia(app, label, join(folder, name));
      await waitForStatus(app, `Saved ${name}`);
      fonts[name] = execFileSync("pdffonts", [join(folder, name)], { encoding: "utf8" });
      const text = execFileSync("pdftotext", [join(folder, name), "-"], { encoding: "utf8" });
      assert.match(text, /Harbor Lane Consulting/);
    }
    assert.match(fonts["page.pdf"], /P052-Roman\s.*yes yes/);
    assert.match(fonts["small.pdf"], /Times-Roman\s.*no\s+no/);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
