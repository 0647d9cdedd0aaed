// "Improve this sentence" in the real app, against a scripted model server:
// the item appears once a model answers, the dialog compares, the fact guard
// refuses a rewrite that adds a date, and an accepted rewrite is one undo step.
import { test } from "node:test";
import assert from "node:assert/strict";
import { App, screenshot, typeInBlankDocument } from "./harness.mjs";
import { startFakeModelServer } from "./fake-model-server.mjs";

const KEY_NAMES = { " ": "space", ".": "period" };
const keysFor = (text) => [...text].map((character) => KEY_NAMES[character] ?? character);

const editorText = (app) => app.exec(`return document.querySelector(".zorel-doc").textContent`);
const dialogText = (app) => app.exec(`return document.querySelector(".improve-dialog")?.textContent ?? null`);

async function chooseImprove(app) {
  await app.waitFor(
    () =>
      app.exec(`
        document.querySelector(".floating-menu") ||
          [...document.querySelectorAll("button")].find((b) => b.textContent.trim().startsWith("Review")).click();
        return [...document.querySelectorAll(".floating-menu .menu-item")].some((b) => b.textContent === "Improve this sentence");
      `),
    30000,
    "Improve this sentence in the Review menu",
  );
  await app.exec(
    `[...document.querySelectorAll(".floating-menu .menu-item")].find((b) => b.textContent === "Improve this sentence").click()`,
  );
}

const acceptEnabled = (app) =>
  app.exec(`return [...document.querySelectorAll(".improve-dialog button")].find((b) => b.textContent === "Accept").disabled === false`);

test("a rewrite is compared, refused when it adds a date, and accepted as one undo step", async () => {
  const server = await startFakeModelServer();
  const app = await App.launch({ env: { PRYN_TEST_OLLAMA_PORT: String(server.port) } });
  try {
    await typeInBlankDocument(app, ...keysFor("Their are two cats. It is fine."), "ctrl+Home");
    await app.waitFor(async () => (await editorText(app)) === "Their are two cats. It is fine.", 10000, "the typed text");

    server.reply("There are two cats on Monday.");
    await chooseImprove(app);
    await app.waitFor(async () => (await dialogText(app))?.includes("it added dates (monday)"), 30000, "the refusal");
    assert.equal(server.prompts.at(-1).split('"""\n')[1], "Their are two cats.\n");
    assert.equal(await acceptEnabled(app), false);
    screenshot("rewrite-refused");
    app.keys("Escape");
    await app.waitFor(async () => (await dialogText(app)) === null, 5000, "the dialog closed");

    server.reply("There are two cats.");
    await chooseImprove(app);
    await app.waitFor(() => acceptEnabled(app), 30000, "Accept enabled");
    const removed = await app.exec(`return [...document.querySelectorAll(".improve-dialog .diff-removed")].map((s) => s.textContent)`);
    const added = await app.exec(`return [...document.querySelectorAll(".improve-dialog .diff-added")].map((s) => s.textContent)`);
    assert.deepEqual([removed, added], [["Their"], ["There"]]);
    screenshot("rewrite-accepted");
    await app.exec(`[...document.querySelectorAll(".improve-dialog button")].find((b) => b.textContent === "Accept").click()`);
    await app.waitFor(async () => (await editorText(app)) === "There are two cats. It is fine.", 5000, "the sentence replaced");

    app.keys("ctrl+z");
    await app.waitFor(async () => (await editorText(app)) === "Their are two cats. It is fine.", 5000, "undone in one step");
  } finally {
    await app.quit();
    await server.close();
  }
});
