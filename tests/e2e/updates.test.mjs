// Updates end to end: the build installed into a temporary prefix, a local
// feed offering a package signed by the real minisign tool with a test key,
// and the app's update prompt driven as a user would.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, buttonNamed, screenshot, sleep, typeInBlankDocument } from "./harness.mjs";

const buildDir = process.env.PRYN_BUILD_DIR ?? resolve("build");
const NEXT = "0.5.8";
let work, prefix, server, feedUrl, brokenFeedUrl, embeddedKey, currentVersion;

const run = (program, ...args) => execFileSync(program, args, { encoding: "utf8" }).trim();

/**
 * The next version's package: the installed tree with its program patched to
 * report NEXT, packed as the release tarball is and signed with the test key.
 */
function makePackage() {
  const top = `pryn-write-${NEXT}-linux-x86_64`;
  cpSync(prefix, join(work, top), { recursive: true });
  const program = join(work, top, "bin", "prynwrite");
  const bytes = readFileSync(program);
  const old = Buffer.from(`Pryn Write ${currentVersion}\0`);
  const at = bytes.indexOf(old);
  assert.ok(at >= 0, "the program's version text was not found");
  Buffer.from(`Pryn Write ${NEXT}\0`).copy(bytes, at);
  writeFileSync(program, bytes);
  run("tar", "-C", work, "-czf", join(work, "package.tar.gz"), top);
  run("minisign", "-G", "-W", "-p", join(work, "test.pub"), "-s", join(work, "test.key"));
  run("minisign", "-S", "-s", join(work, "test.key"), "-m", join(work, "package.tar.gz"), "-t", `pryn-write ${NEXT}`);
  embeddedKey = readFileSync(join(work, "test.pub")).toString("base64");
}

function feed(base, packagePath) {
  const signature = readFileSync(join(work, "package.tar.gz.minisig")).toString("base64");
  return JSON.stringify({
    version: NEXT,
    notes: "Saves are faster.\nThe licence is shown in About.",
    pub_date: "2026-12-13T09:00:00Z",
    platforms: { "linux-x86_64": { url: base + packagePath, signature } },
  });
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), "pryn-e2e-update-"));
  prefix = join(work, "pryn-write");
  run("cmake", "--install", buildDir, "--prefix", prefix);
  currentVersion = run(join(prefix, "bin", "prynwrite"), "--version").replace("Pryn Write ", "");
  makePackage();
  server = createServer((request, reply) => {
    const base = `http://127.0.0.1:${server.address().port}`;
    const routes = {
      "/updates/zorel/latest.json": () => reply.end(feed(base, "/package.tar.gz")),
      "/broken/latest.json": () => reply.end(feed(base, "/missing.tar.gz")),
      "/package.tar.gz": () => reply.end(readFileSync(join(work, "package.tar.gz"))),
    };
    const route = routes[request.url];
    if (route) return route();
    reply.statusCode = 404;
    reply.end("not here");
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const base = `http://127.0.0.1:${server.address().port}`;
  feedUrl = `${base}/updates/zorel/latest.json`;
  brokenFeedUrl = `${base}/broken/latest.json`;
});

after(() => {
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

const launch = (feed) =>
  App.launch({ binary: join(prefix, "bin", "prynwrite"), env: { PRYN_TEST_UPDATE_FEED: feed, PRYN_TEST_UPDATE_KEY: embeddedKey } });
const prompt = (app) => app.waitFor(() => app.exec(`return document.querySelector(".update-dialog") !== null`), 20000, "update prompt");
const text = (app, selector) => app.exec(`return document.querySelector(arguments[0])?.textContent ?? null`, selector);

test("a failed download shows its reason in the prompt, and Later closes it", async () => {
  const app = await launch(brokenFeedUrl);
  try {
    await prompt(app);
    await buttonNamed(app, "Install update");
    const error = await app.waitFor(() => text(app, ".update-error"), 20000, "update error");
    assert.equal(error, "The update could not be downloaded: the server answered HTTP 404.");
    assert.equal(await text(app, ".update-status"), null);
    screenshot("update-failed");
    await buttonNamed(app, "Later");
    assert.ok(await app.exec(`return document.querySelector(".update-dialog") === null`));
    assert.equal(run(join(prefix, "bin", "prynwrite"), "--version"), `Pryn Write ${currentVersion}`);
  } finally {
    await app.quit();
  }
});

test("Install with unsaved changes asks after the download; Cancel keeps the prompt, Don't Save restarts into the new version", async () => {
  const app = await launch(feedUrl);
  try {
    await prompt(app);
    assert.equal(await text(app, "#update-title"), "Update available");
    assert.equal(await text(app, ".update-text"), `Pryn Write ${NEXT} is ready to install.`);
    assert.equal(await text(app, ".update-notes"), "Saves are faster.\nThe licence is shown in About.");
    screenshot("update-prompt");
    app.keys("Escape");
    await sleep(200);
    assert.ok(await app.exec(`return document.querySelector(".update-dialog") !== null`), "Escape must not close the prompt");

    await typeInBlankDocument(app, "H", "i");
    await app.waitFor(() => app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`), 5000, "dirty dot");
    await buttonNamed(app, "Install update");
    const question = await app.waitFor(() => text(app, "[role=alertdialog] .unsaved-question"), 30000, "unsaved question");
    assert.equal(question, "Do you want to save changes to Untitled?");
    assert.equal(await text(app, ".update-status"), "Restarting…");
    screenshot("update-restart-question");
    assert.equal(run(join(prefix, "bin", "prynwrite"), "--version"), `Pryn Write ${NEXT}`, "installed before the question");
    assert.ok(existsSync(`${prefix}.previous`), "the old version is kept until the new one has started");

    await buttonNamed(app, "Cancel");
    await app.waitFor(async () => (await text(app, ".update-actions button")) === "Install update", 5000, "prompt back");
    assert.equal(await text(app, ".update-error"), null);
    assert.equal(await text(app, ".update-status"), null);
    screenshot("update-after-cancel");

    await buttonNamed(app, "Install update");
    await app.waitFor(() => text(app, "[role=alertdialog] .unsaved-question"), 30000, "unsaved question again");
    await app.finally(() => buttonNamed(app, "Don't Save"));
    // The new version's page asks for the update check at start, which removes the old version.
    await app.waitFor(async () => !existsSync(`${prefix}.previous`), 60000, "the new version started");
    assert.equal(run(join(prefix, "bin", "prynwrite"), "--version"), `Pryn Write ${NEXT}`);
  } finally {
    await app.quit();
  }
});
