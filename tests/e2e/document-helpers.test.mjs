// Templates, the welcome tips, Untable and Avrel Resume in the real app: a
// fresh profile shows the tips once; a template opens unsaved under its file
// name; Untable previews and converts in one undo step; the resume command run
// twice leaves one firm line.
import { test } from "node:test";
import assert from "node:assert/strict";
import { answerDialogs, App, buttonNamed, lastDialog, menu, screenshot, waitForStatus } from "./harness.mjs";

const exists = (app, selector) => app.exec(`return document.querySelector(arguments[0]) !== null`, selector);
const waitFor = (app, selector, what = selector) => app.waitFor(() => exists(app, selector), 15000, what);
const waitGone = (app, selector, what = `${selector} gone`) =>
  app.waitFor(async () => !(await exists(app, selector)), 15000, what);
const textOf = (app, selector) => app.exec(`return document.querySelector(arguments[0])?.textContent ?? null`, selector);
const documentName = (app) => textOf(app, ".status-name");
const editorCount = (app, selector) => app.exec(`return document.querySelectorAll(".zorel-doc " + arguments[0]).length`, selector);

/** Loads document HTML into the editor as an edit would, so it is dirty and undoable from there. */
const loadDocument = (app, html) =>
  app.exec(
    `const { editor, parseHtml } = window.__prynEditorAutomation;
     const { state } = editor.view;
     const doc = state.schema.nodeFromJSON(JSON.parse(parseHtml(arguments[0])));
     editor.view.dispatch(state.tr.replaceWith(0, state.doc.content.size, doc.content));`,
    html,
  );

const TABLE_DOCUMENT =
  "<p>Before the table</p>" +
  "<table><tr><th><p>Company</p></th><th><p>Role</p></th><th><p>Years</p></th></tr>" +
  "<tr><td><p><em>Acme</em> Corporation of Greater Springfield</p></td><td><p>Lead</p></td><td><p>2019–2024</p></td></tr>" +
  "<tr><td colspan=\"2\"><p>Initech, two columns</p></td><td><p>2015–2019</p></td></tr></table>" +
  "<p>After the table</p>";

test("a fresh profile shows the tips once; Help › Show Tips opens them again at the first", async () => {
  const app = await App.launch({ keepTips: true });
  try {
    await waitFor(app, ".tips-dialog", "the tips at start");
    assert.equal(await textOf(app, ".tips-dialog h2"), "Start from a template");
    await buttonNamed(app, "Next");
    assert.equal(await textOf(app, ".tips-counter"), "2 of 4");
    await buttonNamed(app, "Close");
    await waitGone(app, ".tips-dialog");
    assert.equal(await app.exec(`return localStorage.getItem("zorel.tips.seen")`), "1");

    await menu(app, "help-tips");
    await waitFor(app, ".tips-dialog", "the tips from the Help menu");
    assert.equal(await textOf(app, ".tips-counter"), "1 of 4");
  } finally {
    await app.quit();
  }
});

test("New from template opens the offer letter unsaved under its file name, and Save asks for a place", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "New from template");
    await waitFor(app, ".templates-dialog");
    screenshot("templates-dialog");
    await app.exec(`[...document.querySelectorAll(".template-card")].find((b) => b.textContent.startsWith("Offer letter")).click()`);
    await waitForStatus(app, "Offer letter");
    assert.equal(await documentName(app), "Offer-letter.docx");
    assert.ok(await exists(app, ".doc-dirty.is-dirty"), "the new document is unsaved");
    const text = await textOf(app, ".zorel-doc");
    assert.ok(text.includes("AVREL RECRUITING") || text.includes("Avrel Recruiting"), text);
    assert.ok(text.includes(`Signature: ${"_".repeat(22)}`), text);
    screenshot("offer-letter-from-template");

    await answerDialogs(app, null);
    await menu(app, "file-save");
    await app.waitFor(async () => (await lastDialog(app))?.kind === "save", 10000, "the save dialog");
    assert.equal((await lastDialog(app)).defaultName, "Offer-letter.docx");
  } finally {
    await app.quit();
  }
});

test("Untable previews the converted document, converts every table, and one Ctrl+Z brings them back", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    await loadDocument(app, TABLE_DOCUMENT);
    await app.waitFor(async () => (await editorCount(app, "table")) === 1, 5000, "the table loaded");

    await menu(app, "format-untable");
    await waitFor(app, ".untable-dialog");
    assert.match(await textOf(app, ".untable-note"), /^Convert 1 table into paragraphs/);
    const lines = await app.exec(`return [...document.querySelectorAll(".untable-preview-line")].map((l) => l.textContent)`);
    assert.deepEqual(lines.slice(0, 5), [
      "Before the table",
      "Company                 Role                    Years",
      "Acme Corporation of G…  Lead                    2019–2024",
      "Initech, two columns    2015–2019",
      "After the table",
    ]);
    screenshot("untable-preview");
    await buttonNamed(app, "Convert");
    await waitGone(app, ".untable-dialog");
    await app.waitFor(async () => (await editorCount(app, "table")) === 0, 10000, "the tables converted");
    assert.equal(await editorCount(app, ".zorel-tab"), 5);
    assert.equal(await editorCount(app, "em"), 1, "the cell's italic stays");

    await app.exec(`document.querySelector(".zorel-doc").focus()`);
    app.keys("ctrl+z");
    await app.waitFor(async () => (await editorCount(app, "table")) === 1, 10000, "the table back after one undo");
    assert.equal(await editorCount(app, ".zorel-tab"), 0);
  } finally {
    await app.quit();
  }
});

test("Avrel Resume run twice gives one firm line, restyled text and untabled tables", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    await loadDocument(
      app,
      "<h2>Jane Doe</h2><p>EXPERIENCE</p>" +
        "<table><tr><td><p>Acme</p></td><td><p>2019–2024</p></td></tr></table>" +
        '<p>Led a <span style="background-color: yellow">team</span> of <em>twelve</em>.</p><p>Skills:</p><p>C++, Python</p>',
    );
    const firmLines = () =>
      app.exec(`return [...document.querySelectorAll(".zorel-doc > p")].filter((p) => p.textContent.trim() === "Avrel Recruiting").length`);
    for (let run = 1; run <= 2; run++) {
      await menu(app, "format-avrel-resume");
      await app.waitFor(async () => (await firmLines()) === 1 && (await editorCount(app, "table")) === 0, 10000, `resume run ${run}`);
    }
    assert.equal(await textOf(app, ".zorel-doc > p"), "Avrel Recruiting", "the firm line is first");
    assert.equal(await editorCount(app, "em"), 1, "italic stays");
    const heading = await app.exec(`return document.querySelector(".zorel-doc h2 span").getAttribute("style")`);
    assert.match(heading, /font-size: 20px/);
    const highlighted = await app.exec(`return [...document.querySelectorAll(".zorel-doc span")].some((s) => s.style.backgroundColor)`);
    assert.equal(highlighted, false, "the highlight is gone");
    screenshot("formatted-resume");
  } finally {
    await app.quit();
  }
});
