// The shared "Pryn Apps" folder end to end: the bot indicator, the presence
// file, and a document changed on disk by a scripted bot.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, buttonNamed, screenshot, sleep, waitForStatus } from "./harness.mjs";
import { presenceFile, ScriptedBot } from "./scripted-bot.mjs";

const emit = (app, name, payload) => app.exec(`window.__prynEmit(arguments[0], arguments[1])`, name, payload);
const indicatorLabel = (app) => app.exec(`return document.querySelector(".bot-indicator")?.getAttribute("aria-label") ?? null`);
const editorText = (app) => app.exec(`return document.querySelector(".zorel-doc").textContent`);
const bannerText = (app, kind) => app.exec(`return document.querySelector(arguments[0] + " .banner-text")?.textContent ?? null`, kind);

/** A temporary "Pryn Apps" folder holding Offers/Q3.txt, with a bot that has connected. */
function sharedFolder() {
  const home = mkdtempSync(join(tmpdir(), "pryn-shared-"));
  const root = join(home, "Pryn Apps");
  const bot = new ScriptedBot(root);
  bot.put("Offers/Q3.txt", "Quarter three offer.");
  bot.connect();
  return { home, root, bot, doc: join(root, "Offers", "Q3.txt") };
}

async function openShared(app, doc) {
  await emit(app, "app-open-path", [doc]);
  await waitForStatus(app, "Opened Q3.txt");
}

test("a bot in the shared folder: indicator, presence, reload with the bot's notice, no half-written load, presence gone on close", async () => {
  const { home, root, bot, doc } = sharedFolder();
  const presence = presenceFile(root, "Offers/Q3.txt");
  const app = await App.launch();
  try {
    await openShared(app, doc);
    await app.waitFor(async () => (await indicatorLabel(app)) === "1 bot connected", 10000, "1 bot connected");

    await app.waitFor(async () => existsSync(presence), 5000, "presence file");
    const written = readFileSync(presence, "utf8");
    assert.match(written, /^\{"v":1,"file":"Offers\/Q3\.txt","app":"Pryn Write","ts":\d+,"dirty":false,"hold":false\}$/);

    await app.exec(`document.querySelector(".bot-indicator").click()`);
    await app.waitFor(() => app.exec(`return document.querySelector(".bot-popover .bot-row") !== null`), 3000, "popover");
    assert.equal(await app.exec(`return document.querySelector(".bot-popover .bot-row").textContent`), "Writer BotOpsconnected");
    assert.equal(await app.exec(`return document.querySelector(".bot-popover .bot-event").textContent`), "Writer Botconnectedjust now");
    screenshot("indicator-popover");
    await app.exec(`document.querySelector(".bot-hold input").click()`);
    await app.waitFor(async () => JSON.parse(readFileSync(presence, "utf8")).hold === true, 3000, "hold in the presence file");
    await app.exec(`document.querySelector(".bot-hold input").click()`);
    await app.keys("Escape");

    bot.write("Offers/Q3.txt", "Quarter three offer, revised by the bot.");
    await app.waitFor(async () => (await editorText(app)) === "Quarter three offer, revised by the bot.", 15000, "reloaded text");
    assert.equal(await bannerText(app, ".banner-disk-notice"), "Writer Bot updated Q3.txt. Reloaded.");

    const whole = "Half of this line must never show on its own in the editor.";
    const seen = new Set();
    const writing = bot.writeInTwoSteps("Offers/Q3.txt", whole, 1000);
    await app.waitFor(async () => {
      const text = await editorText(app);
      seen.add(text);
      return text === whole;
    }, 20000, "the whole rewritten file");
    await writing;
    assert.deepEqual([...seen].filter((text) => text !== whole && !text.startsWith("Quarter three")), []);

    await app.finally(() => app.invoke("automation_close_window"));
    assert.equal(await app.exitStatus(), 0);
    assert.equal(existsSync(presence), false);
  } finally {
    await app.quit();
    rmSync(home, { recursive: true, force: true });
  }
});

test("with unsaved edits a change on disk shows the conflict; Keep mine keeps them", async () => {
  const { home, root, bot, doc } = sharedFolder();
  const presence = presenceFile(root, "Offers/Q3.txt");
  const app = await App.launch();
  try {
    await openShared(app, doc);
    await app.exec(`document.querySelector(".zorel-doc").focus()`);
    app.keys("ctrl+End", "space", "M", "i", "n", "e");
    await app.waitFor(async () => (await editorText(app)).endsWith(" Mine"), 5000, "typed text").catch(async (error) => {
      throw new Error(`${error.message}: ${JSON.stringify(await editorText(app))}`);
    });
    await app.waitFor(async () => existsSync(presence) && JSON.parse(readFileSync(presence, "utf8")).dirty === true, 5000, "dirty presence");

    bot.write("Offers/Q3.txt", "The bot's version.");
    await app.waitFor(async () => (await bannerText(app, ".banner-conflict")) !== null, 15000, "conflict banner");
    assert.equal(await bannerText(app, ".banner-conflict"), "A bot changed this file (Writer Bot). You also have unsaved changes.");
    screenshot("conflict-banner");
    await buttonNamed(app, "Keep mine");
    assert.equal(await bannerText(app, ".banner-conflict"), null);
    await sleep(5000);
    assert.equal(await bannerText(app, ".banner-conflict"), null);
    assert.equal(await editorText(app), "Quarter three offer. Mine");
  } finally {
    await app.quit();
    rmSync(home, { recursive: true, force: true });
  }
});

test("bad activity files hide the activity without stopping the page", async () => {
  const home = mkdtempSync(join(tmpdir(), "pryn-shared-home-"));
  const root = join(home, "pCloud Drive", "Pryn Apps");
  mkdirSync(root, { recursive: true });
  const bot = new ScriptedBot(root);
  bot.connect();
  const app = await App.launch({ env: { HOME: home } });
  try {
    // No document open: the indicator follows the host's default shared folder.
    await app.waitFor(async () => (await indicatorLabel(app)) === "1 bot connected", 10000, "the default root's bot");
    const event = { ts: new Date().toISOString(), bot: "Flood", kind: "write", file: "x.docx" };
    const events = (count) => JSON.stringify({ v: 1, bots: [], events: Array.from({ length: count }, () => event) });
    const cases = [
      ["not JSON", "{ this is not json"],
      ["version 2", JSON.stringify({ v: 2, bots: [{ id: "a", name: "A", lastSeen: event.ts }], events: [] })],
      ["100,000 events (more than the 2 MB read)", events(100_000)],
      ["deep nesting", "[".repeat(1_000_000) + "]".repeat(1_000_000)],
    ];
    for (const [what, text] of cases) {
      bot.connect();
      await app.waitFor(async () => (await indicatorLabel(app)) === "1 bot connected", 10000, `connected before ${what}`);
      bot.rawActivity(text);
      await app.waitFor(async () => (await indicatorLabel(app)) === "Bot activity", 10000, `no activity for ${what}`);
    }
    // 20,000 events fit in the read and are parsed; only the newest 8 show.
    writeFileSync(join(root, ".pryn-apps-activity.json"), events(20_000));
    await app.waitFor(async () => (await indicatorLabel(app)) === "New bot activity", 10000, "unseen flood");
    assert.equal(await app.exec(`return document.querySelector(".bot-badge").textContent`), "9+");
    await app.exec(`document.querySelector(".bot-indicator").click()`);
    await app.waitFor(() => app.exec(`return document.querySelectorAll(".bot-popover .bot-event").length === 8`), 5000, "8 events");
    assert.equal(await app.exec(`return document.querySelector(".bot-badge")`), null);
  } finally {
    await app.quit();
    rmSync(home, { recursive: true, force: true });
  }
});
