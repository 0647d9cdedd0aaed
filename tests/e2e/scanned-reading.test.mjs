// Reading scanned pages in the real app: by itself when the app was started
// with ZOREL_OCR_AUTO, and stopped half-way with Cancel.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, appBinary, buttonNamed, editorHtml, screenshot, statusText, waitForStatus } from "./harness.mjs";

const buildDir = join(appBinary, "..", "..");
const editorText = (app) => app.exec(`return document.querySelector(".zorel-doc")?.textContent ?? ""`);
const ocrBanner = (app) => app.exec(`return document.querySelector(".banner-ocr")?.textContent ?? null`);

test("started with ZOREL_OCR_AUTO, a scanned PDF is read on Edit as document without the banner's button", async () => {
  const memo = join(buildDir, "samples", "scanned-memo.pdf");
  const app = await App.launch({ env: { ZOREL_OPEN: memo, ZOREL_OCR_AUTO: "1" } });
  try {
    // The host opens the file twice (2 s and 6.5 s after start); edit after the second.
    await app.waitFor(async () => (await app.events("zorel-open")).length === 2, 20000, "two zorel-open events");
    await waitForStatus(app, "Opened scanned-memo.pdf");
    await app.waitFor(() => app.exec(`return document.querySelector('.pdf-pages img[alt="Page 1"]')?.complete`), 20000, "the scan drawn");
    screenshot("scanned-workspace");
    await buttonNamed(app, "Edit as document");
    const text = await app.waitFor(
      async () => {
        const now = await editorText(app);
        return /serviced on Thursday/.test(now) ? now : null;
      },
      90000,
      "the memo's text in the editor",
    );
    assert.match(text, /^MEMO/);
    assert.match(await statusText(app), /^Read scanned text on 1 page\./);
    assert.equal(await ocrBanner(app), null);
    assert.equal(await app.exec(`return localStorage.getItem("zorel.ocr.auto")`), null, "the preference is not changed");
    screenshot("scanned-after");
  } finally {
    await app.quit();
  }
});

test("Cancel while scanned pages are read keeps the pictures and the banner, and says so", async () => {
  const folder = mkdtempSync(join(tmpdir(), "pryn-scan-"));
  execFileSync(join(buildDir, "tools", "scans", "pryn_make_scan"), [folder, "6"]);
  const app = await App.launch();
  try {
    await app.exec(`window.__prynEmit("app-open-path", arguments[0])`, [join(folder, "scan.pdf")]);
    await waitForStatus(app, "Opened scan.pdf");
    await buttonNamed(app, "Edit as document");
    const banner = await app.waitFor(() => ocrBanner(app), 30000, "the scanned banner");
    assert.match(banner, /No usable text layer was found on 6 pages\./);
    const before = await editorHtml(app);
    assert.match(before, /<img/);
    screenshot("scanned-before");

    await app.exec(`document.querySelector(".banner-ocr .btn-primary").click()`);
    const loading = () =>
      app.exec(`return [...document.querySelectorAll(".notices .banner")].map((b) => b.textContent).find((t) => t.startsWith("Reading scanned text")) ?? ""`);
    // The loading banner shows the page being read (the status bar shows the scanned notice).
    await app.waitFor(async () => /^Reading scanned text… page \d of 6 Cancel$/.test(await loading()), 90000, "a page read");
    screenshot("scanned-reading");
    await app.exec(`[...document.querySelectorAll(".notices .banner button")].find((b) => b.textContent === "Cancel").click()`);
    await app.waitFor(async () => (await loading()) === "", 90000, "the reading to stop");

    // Nothing changed: the pictures, and the banner offering to read them again.
    await waitForStatus(app, "Reading scanned text was cancelled.");
    assert.equal(await editorHtml(app), before);
    assert.match(await ocrBanner(app), /No usable text layer was found on 6 pages\./);
    screenshot("scanned-cancelled");
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
