// Track changes and compare in the real app: with tracking on, typing and
// Backspace leave marks and the Review menu's checkbox follows the flag; a
// compare with a Word file loads the comparison with tracking on; accept all
// settles every change.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, answerDialogs, menu, screenshot, typeInBlankDocument, waitForStatus } from "./harness.mjs";

const pryn = join(process.env.PRYN_BUILD_DIR ?? resolve("build"), "cli", "pryn");
// The document HTML the editor saves, without the view's decorations.
const editorHtml = (app) => app.exec(`return window.__prynEditorAutomation.editor.getHTML()`);
const KEY_NAMES = { " ": "space", ".": "period" };
const keysFor = (text) => [...text].map((character) => KEY_NAMES[character] ?? character);

/** The Review menu's "Track changes" checkbox, read with the menu open, then closed again. */
async function trackingChecked(app) {
  const reviewButton = `[...document.querySelectorAll("button")].find((b) => b.textContent.trim().startsWith("Review"))`;
  const item = `[...document.querySelectorAll(".floating-menu .menu-item")].find((b) => b.textContent.endsWith("Track changes"))`;
  await app.exec(`${reviewButton}.click()`);
  await app.waitFor(() => app.exec(`return Boolean(${item})`), 5000, "the Review menu");
  const checked = await app.exec(`return ${item}.getAttribute("aria-checked")`);
  await app.exec(`${reviewButton}.click()`);
  await app.waitFor(() => app.exec(`return !${item}`), 5000, "the Review menu closed");
  return checked;
}

test("tracked typing and Backspace, compare with a Word file, accept all", async () => {
  const folder = mkdtempSync(join(tmpdir(), "pryn-track-"));
  const newer = join(folder, "newer.docx");
  writeFileSync(join(folder, "newer.html"), "<p>The dog sat.</p><p>It left.</p>");
  execFileSync(pryn, ["convert", join(folder, "newer.html"), newer]);
  const app = await App.launch();
  try {
    await typeInBlankDocument(app, ...keysFor("The cat sat."));
    await app.waitFor(async () => (await editorHtml(app)).includes("The cat sat."), 10000, "the typed text");
    assert.equal(await trackingChecked(app), "false");
    await menu(app, "review-track-changes");
    assert.equal(await trackingChecked(app), "true");

    await app.exec(`document.querySelector(".zorel-doc").focus()`);
    app.keys("End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", ...keysFor("ran"));
    await app.waitFor(async () => (await editorHtml(app)).includes(">ran</ins>"), 10000, "the typed insertion");
    const tracked = await editorHtml(app);
    assert.match(tracked, /The cat <ins class="track-ins"[^>]*>ran<\/ins><del class="track-del"[^>]*>sat\.<\/del>/);
    screenshot("tracked-paragraph");

    await answerDialogs(app, newer);
    await menu(app, "review-compare");
    await waitForStatus(app, "Compared with newer.docx");
    const compared = await editorHtml(app);
    assert.match(compared, /<ins class="track-ins"[^>]*>dog <\/ins>sat\./);
    assert.match(compared, /<ins class="track-ins"[^>]*>It left\.<\/ins>/);
    assert.equal(await trackingChecked(app), "true");
    screenshot("comparison");

    await menu(app, "review-accept-all");
    await app.waitFor(async () => !(await editorHtml(app)).includes("track-"), 10000, "every change settled");
    assert.match(await editorHtml(app), /The dog sat\./);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
