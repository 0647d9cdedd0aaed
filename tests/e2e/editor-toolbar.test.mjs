// The toolbar, find bar and page view in the real app: the format painter's
// locked mode, replace all, and fit width following the window.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { App, buttonNamed, menu, sleep } from "./harness.mjs";


/** Opens a blank document and loads the HTML into the editor. */
async function openDocument(app, html) {
  await buttonNamed(app, "Blank document");
  await app.waitFor(() => app.exec(`return document.documentElement.dataset.ready === "reconstructed"`), 5000, "blank document");
  await app.exec(`window.__prynEditorAutomation.editor.setContent(arguments[0])`, html);
}

/** Selects the first occurrence of the text in the editor. */
function selectText(app, text) {
  return app.exec(
    `const { view } = window.__prynEditorAutomation.editor;
     let from = -1;
     view.state.doc.descendants((node, pos) => {
       if (from < 0 && node.isText && node.text.includes(arguments[0])) from = pos + node.text.indexOf(arguments[0]);
     });
     // The selection after loading is a text selection: its class makes the new one.
     const TextSelection = view.state.selection.constructor;
     const $from = view.state.doc.resolve(from), $to = view.state.doc.resolve(from + arguments[0].length);
     view.dispatch(view.state.tr.setSelection(new TextSelection($from, $to)));`,
    text,
  );
}

/** Fills a text field as typing would and fires its input event. */
const type = (app, selector, text) =>
  app.exec(
    `const field = document.querySelector(arguments[0]);
     field.focus();
     field.value = arguments[1];
     field.dispatchEvent(new Event("input", { bubbles: true }));`,
    selector,
    text,
  );

/** Resizes the app's window the way a window manager would. */
function setWindowSize(app, width, height) {
  execFileSync("xdotool", ["windowsize", "--sync", app.windowId(), String(width), String(height)]);
}

const html = (app) => app.exec(`return window.__prynEditorAutomation.editor.getHTML()`);

test("a double-clicked painter stays on and applies to each new selection", async () => {
  const app = await App.launch();
  try {
    await openDocument(app, "<p><strong><em>model</em></strong> alpha beta gamma</p>");
    await selectText(app, "model");
    await app.exec(
      `const button = document.querySelector(".painter-btn");
       button.click();
       button.click();
       button.dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));`,
    );
    await app.waitFor(() => app.exec(`return document.querySelector(".painter-btn").textContent === "Painter on"`), 3000, "locked painter");
    assert.ok(await app.exec(`return document.querySelector(".paper").classList.contains("is-painting")`));
    await selectText(app, "alpha");
    await selectText(app, "gamma");
    const result = await html(app);
    assert.match(result, /<strong><em>alpha<\/em><\/strong>/);
    assert.match(result, /<strong><em>gamma<\/em><\/strong>/);
    assert.doesNotMatch(result, /<em>beta/);
    assert.equal(await app.exec(`return document.querySelector(".painter-btn").getAttribute("aria-label")`), "Format painter on, click to turn off");
    app.keys("Escape");
    await app.waitFor(() => app.exec(`return document.querySelector(".painter-btn").textContent === "Paint"`), 3000, "painter off");
  } finally {
    await app.quit();
  }
});

test("replace all with an empty replacement deletes every match", async () => {
  const app = await App.launch();
  try {
    await openDocument(app, "<p>Cat one, <strong>cat</strong> two.</p><p>Concat cat!</p>");
    await menu(app, "edit-replace");
    await app.waitFor(() => app.exec(`return document.querySelector(".find-bar [aria-label=Replace]") !== null`), 3000, "replace mode");
    await type(app, ".find-bar [aria-label=Find]", "cat");
    await app.waitFor(() => app.exec(`return document.querySelector(".find-status").textContent === "1 of 4"`), 3000, "4 matches");
    assert.equal(await app.exec(`return document.activeElement.getAttribute("aria-label")`), "Find");
    await buttonNamed(app, "Replace all");
    const text = await app.exec(`return window.__prynEditorAutomation.editor.view.state.doc.textContent`);
    assert.equal(text, " one,  two.Con !");
    assert.equal(await app.exec(`return document.querySelector(".find-status").textContent`), "0 of 0");
  } finally {
    await app.quit();
  }
});

const zoomMode = (app) => app.exec(`return document.querySelector(".zoom-preset.is-active")?.textContent.trim() ?? "fixed"`);
const zoomPercent = (app) => app.exec(`return Number(document.querySelector("[aria-label='Zoom percent']").value)`);

test("fit width follows a window resize until the slider sets a fixed zoom", async () => {
  const app = await App.launch();
  try {
    await openDocument(app, "<p>Page</p>");
    await buttonNamed(app, "Fit width");
    const expected = () =>
      app.exec(`const area = document.querySelector(".paper-scroll");
        return Math.round(Math.min(2, Math.max(0.5, Math.round((area.clientWidth - 48) / (816 + 22) * 100) / 100)) * 100);`);
    await app.waitFor(async () => (await zoomPercent(app)) === (await expected()), 3000, "fitted zoom");
    const before = await zoomPercent(app);
    await setWindowSize(app, 900, 700);
    await app.waitFor(async () => (await zoomPercent(app)) !== before, 5000, "zoom after resize");
    assert.equal(await zoomPercent(app), await expected());
    assert.equal(await zoomMode(app), "Fit width");

    await app.exec(
      `const slider = document.querySelector("[aria-label='Zoom level']");
       slider.value = "120";
       slider.dispatchEvent(new Event("input", { bubbles: true }));`,
    );
    await app.waitFor(async () => (await zoomPercent(app)) === 120, 3000, "slider zoom");
    assert.equal(await zoomMode(app), "fixed");
    await setWindowSize(app, 1300, 800);
    await sleep(400);
    assert.equal(await zoomPercent(app), 120);
  } finally {
    await app.quit();
  }
});
