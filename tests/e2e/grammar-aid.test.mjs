// The grammar aid in the real app: the checker runs in its worker, underlines
// appear once typing pauses, the popover applies a fix, Ignore lasts across a
// restart, a rule switched off in "Checks" takes its issues along, and turning
// the aid off removes every underline.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, buttonNamed, screenshot, sleep, typeInBlankDocument } from "./harness.mjs";

// The first check compiles the checker and builds its dictionary: seconds on a loaded machine.
const FIRST_CHECK_MS = 60000;

const XDOTOOL_KEYS = { " ": "space", ".": "period", ",": "comma" };
const keysFor = (text) => [...text].map((char) => XDOTOOL_KEYS[char] ?? char);

const text = (app) => app.exec(`return window.__prynEditorAutomation.editor.view.state.doc.textContent`);

/** The underlines now: [problem text, kind, tone class]. */
const underlines = (app) =>
  app.exec(`return [...document.querySelectorAll(".zorel-doc .zorel-lint")].map((el) =>
    [el.textContent, el.dataset.lintKind, [...el.classList].find((c) => c.startsWith("zorel-lint-"))])`);

const waitForUnderline = (app, words, timeoutMs = FIRST_CHECK_MS) =>
  app.waitFor(async () => (await underlines(app)).some(([problem]) => problem === words), timeoutMs, `underline on "${words}"`);

/** Loads document HTML as an edit, so the pause rule schedules a check. */
const load = (app, html) => app.exec(`window.__prynEditorAutomation.editor.setContent(arguments[0], { emitUpdate: true })`, html);

/** Points at an underline as the mouse would: the popover opens below it. */
const hover = (app, words) =>
  app.exec(
    `const el = [...document.querySelectorAll(".zorel-lint")].find((e) => e.textContent === arguments[0]);
     el.dispatchEvent(new MouseEvent("mouseover", { bubbles: true }));`,
    words,
  );

const popoverItems = (app) => app.exec(`return [...document.querySelectorAll(".lint-pop button")].map((b) => b.textContent.trim())`);

const clickPopoverItem = (app, label) =>
  app.exec(`[...document.querySelectorAll(".lint-pop button")].find((b) => b.textContent.trim() === arguments[0]).click()`, label);

test("typing a mistake underlines it after the pause and the popover's fix corrects it", async () => {
  const app = await App.launch();
  try {
    await typeInBlankDocument(app, ...keysFor("He go to school."));
    await waitForUnderline(app, "go");
    assert.deepEqual((await underlines(app)).find(([problem]) => problem === "go"), ["go", "Agreement", "zorel-lint-grammar"]);
    await hover(app, "go");
    await app.waitFor(() => app.exec(`return document.querySelector(".lint-pop") !== null`), 5000, "popover");
    assert.deepEqual(await popoverItems(app), ["×", "goes", "Ignore"]);
    screenshot("grammar-popover");
    await clickPopoverItem(app, "goes");
    assert.equal(await text(app), "He goes to school.");
    assert.equal(await app.exec(`return document.querySelector(".lint-pop")`), null);
    // The edit schedules the next check, which finds nothing more.
    await app.waitFor(async () => (await underlines(app)).length === 0, 10000, "no underlines");
  } finally {
    await app.quit();
  }
});

test("an ignored issue is hidden at once and stays hidden after a restart", async () => {
  const home = mkdtempSync(join(tmpdir(), "pryn-e2e-grammar-"));
  const env = { XDG_DATA_HOME: join(home, "data"), XDG_CONFIG_HOME: join(home, "config") };
  const html = "<p>I has a dog.</p><p>She go home.</p>";
  try {
    const first = await App.launch({ env });
    try {
      await buttonNamed(first, "Blank document");
      await load(first, html);
      await waitForUnderline(first, "has");
      await hover(first, "has");
      await first.waitFor(() => first.exec(`return document.querySelector(".lint-pop") !== null`), 5000, "popover");
      await clickPopoverItem(first, "Ignore");
      assert.deepEqual((await underlines(first)).map(([problem]) => problem), ["go"]);
      await first.waitFor(() => first.exec(`return localStorage.getItem("zorel.harper.ignored")?.length > 2`), 5000, "stored ignore list");
      await sleep(1000); // let the web view write its storage
    } finally {
      await first.quit();
    }
    const second = await App.launch({ env });
    try {
      await buttonNamed(second, "Blank document");
      await load(second, html);
      await waitForUnderline(second, "go");
      assert.deepEqual((await underlines(second)).map(([problem]) => problem), ["go"]);
    } finally {
      await second.quit();
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test("a rule switched off in Checks takes its issues along; the aid off removes every underline", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    await load(app, "<p>He go to school. It is a very unique idea.</p><p>The the cat sat on an mat.</p>");
    await app.waitFor(async () => (await underlines(app)).length >= 4, FIRST_CHECK_MS, "four underlines");
    const tones = new Set((await underlines(app)).map(([, , tone]) => tone));
    assert.deepEqual([...tones].sort(), ["zorel-lint-grammar", "zorel-lint-other", "zorel-lint-style", "zorel-lint-usage"]);
    screenshot("grammar-underlines");

    await buttonNamed(app, "Review ▾");
    await buttonNamed(app, "Check document");
    await app.waitFor(() => app.exec(`return document.querySelector(".review-panel .review-tab")?.textContent === "Issues (4)"`), 10000, "issues tab");
    screenshot("grammar-panel-issues");

    await buttonNamed(app, "Checks");
    await app.waitFor(() => app.exec(`return document.querySelectorAll(".review-rule").length > 100`), 10000, "rule list");
    await sleep(1000); // let the long list be painted before the picture
    screenshot("grammar-panel-checks");
    await app.exec(
      `const rule = [...document.querySelectorAll(".review-rule")].find((r) => r.querySelector("strong").textContent === "PronounVerbAgreement");
       rule.querySelector("input").click();`,
    );
    await app.waitFor(async () => !(await underlines(app)).some(([problem]) => problem === "go"), 10000, "the rule's underline gone");
    assert.equal(JSON.parse(await app.exec(`return localStorage.getItem("zorel.harper.config")`)).PronounVerbAgreement, false);
    assert.equal((await underlines(app)).length, 3);

    await buttonNamed(app, "Grammar");
    assert.deepEqual(await underlines(app), []);
    assert.equal(await app.exec(`return localStorage.getItem("zorel.grammarAid")`), "0");
  } finally {
    await app.quit();
  }
});
