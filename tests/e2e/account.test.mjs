// The Halvex account in the real app against the reference account service:
// sign-in (the test plays the browser), passphrase set-up, an encrypted palette
// that Web Crypto reads, a second computer that unlocks and receives it,
// offline, sign-out and a refused refresh. Each app has a Secret Service of
// its own; no token, key or passphrase may reach the page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { App, menu, screenshot, sleep } from "./harness.mjs";
import { startTestKeyring } from "./account-keyring.mjs";
import { openAll } from "../account/webcrypto-vault.mjs";

const PASSPHRASE = "harbour lantern tide";

/** A picture of the screen once the window has painted what the page just showed. */
async function shot(name) {
  if (!process.env.PRYN_SHOTS_DIR) return;
  await sleep(1000);
  screenshot(name);
}

async function startReferenceService() {
  const child = spawn(process.execPath, ["tests/account/reference-service.mjs"], { stdio: ["ignore", "pipe", "inherit"] });
  const line = await new Promise((done) => child.stdout.once("data", (chunk) => done(String(chunk))));
  const origin = `http://127.0.0.1:${JSON.parse(line).port}`;
  const call = async (path, body) =>
    (await fetch(origin + path, body ? { method: "POST", body: JSON.stringify(body) } : undefined)).json();
  return {
    origin,
    control: (switches) => call("/_test/control", switches),
    stored: () => call("/_test/state"),
    stop: () => child.kill(),
  };
}

const dialogText = (app) => app.exec(`return document.querySelector(".account-dialog")?.textContent ?? null`);
const statusLine = (app) => app.exec(`return document.querySelector(".account-status")?.textContent ?? null`);
const clickInDialog = (app, label) =>
  app.exec(
    `[...document.querySelectorAll(".account-dialog button")].find((b) => b.textContent.trim() === arguments[0]).click()`,
    label,
  );
const waitForDialog = (app, text, what = text) =>
  app.waitFor(async () => (await dialogText(app))?.includes(text), 30000, what);

/** Types into the dialog's password fields as input events, then submits. */
async function submitPassphrase(app, ...values) {
  await app.exec(
    `const fields = document.querySelectorAll(".account-dialog input[type=password]");
     arguments[0].forEach((value, i) => {
       fields[i].value = value;
       fields[i].dispatchEvent(new Event("input", { bubbles: true }));
     });`,
    values,
  );
  await app.waitFor(
    () => app.exec(`return !document.querySelector(".account-dialog button[type=submit]").disabled`),
    5000,
    "submit enabled",
  );
  await app.exec(`document.querySelector(".account-dialog button[type=submit]").click()`);
}

/** Signs in through the dialog; the test is the browser: it follows the authorize redirect to the listener. */
async function signIn(app, shotName) {
  await menu(app, "help-account");
  await waitForDialog(app, "Sign in to Halvex");
  if (shotName) await shot(shotName);
  await clickInDialog(app, "Sign in with a passkey…");
  const url = await app.waitFor(async () => (await app.invoke("automation_opened_urls")).ok?.[0], 30000, "the authorize address");
  return url;
}

async function playBrowser(url) {
  const page = await (await fetch(url)).text();
  assert.match(page, /You can go back to the app\./);
}

/** Everything the page holds that a secret could leak into. */
const pageMaterial = (app) =>
  app.exec(`return JSON.stringify([window.__prynEvents, { ...localStorage }, document.body.innerHTML])`);

test("account: sign in, encrypted sync between two computers, offline, sign-out, refused refresh", async () => {
  const service = await startReferenceService();
  const keyringA = await startTestKeyring();
  const keyringB = await startTestKeyring();
  const env = (keyring) => ({ PRYN_TEST_ACCOUNT_ORIGIN: service.origin, DBUS_SESSION_BUS_ADDRESS: keyring.address });
  const first = await App.launch({ args: ["--automation"], env: env(keyringA) });
  let second;
  try {
    const url = await signIn(first, "account-signed-out");
    await waitForDialog(first, "Finish signing in with your passkey");
    await shot("account-signing-in");
    assert.match(url, /\/app\/authorize\?app=pryn-write&redirect_uri=http%3A%2F%2F127\.0\.0\.1%3A\d+%2Fcallback&state=/);
    await playBrowser(url);
    await waitForDialog(first, "Choose a sync passphrase.", "the set-up screen");
    assert.match(await dialogText(first), /Signed in as Ada Tester/);
    await shot("account-setup");

    await submitPassphrase(first, PASSPHRASE, "something else");
    await first.waitFor(async () => (await statusLine(first)) === "The two passphrases don't match.", 5000, "mismatch");
    await submitPassphrase(first, PASSPHRASE, PASSPHRASE);
    await first.waitFor(async () => (await statusLine(first)) === "Encrypted sync is on.", 60000, "sync on");
    await shot("account-ready");

    // A palette change is pushed, encrypted: Web Crypto opens it with the passphrase.
    await menu(first, "view-palette-matrix");
    const record = await first.waitFor(async () => {
      const user = (await service.stored()).users["user-1"];
      const data = user.settings["pryn-write"];
      if (!data) return null;
      const opened = await openAll({ passphrase: PASSPHRASE, vault: user.vault, settings: data, userId: "user-1", appId: "pryn-write" });
      return opened.settings.prefs["zorel.palette"] === "matrix" ? data : null;
    }, 30000, "the encrypted palette on the service");
    assert.ok(!JSON.stringify(record).includes("matrix"));

    // Nothing secret in the page.
    const { tokens } = await service.stored();
    const material = await pageMaterial(first);
    for (const secret of [...tokens, PASSPHRASE]) assert.ok(!material.includes(secret), "a secret reached the page");
    assert.match(keyringA.lookup("pryn-write"), /"vaultKey":"[A-Za-z0-9_-]{43}"/);

    // The second computer: another data folder and secret store.
    second = await App.launch({ args: ["--automation"], env: env(keyringB) });
    await playBrowser(await signIn(second));
    await waitForDialog(second, "Enter your sync passphrase", "the unlock screen");
    await shot("account-locked");
    await submitPassphrase(second, "not the passphrase");
    await second.waitFor(async () => (await statusLine(second)) === "That passphrase doesn't match. Try again.", 60000, "refused");
    await submitPassphrase(second, PASSPHRASE);
    await second.waitFor(() => second.exec(`return document.documentElement.dataset.palette === "matrix"`), 60000, "the palette arrived");
    await waitForDialog(second, "Last synced", "the sync summary");

    await service.control({ offline: true });
    await clickInDialog(second, "Sync now");
    await second.waitFor(async () => (await statusLine(second)) === "You're offline. Settings will sync when you're back online.", 30000, "offline note");
    await waitForDialog(second, "Offline. Changes will sync when you're back online.");
    await shot("account-offline");
    await service.control({ offline: false });

    await clickInDialog(second, "Sign out");
    await waitForDialog(second, "Sign in to Halvex", "signed out");
    assert.equal(keyringB.lookup("pryn-write"), "");
    await second.quit(); // its window would hide the first one's in the pictures
    second = undefined;

    // The first computer's refresh token is refused: it is signed out with the notice.
    await service.control({ failWith: 401 });
    await clickInDialog(first, "Sync now");
    await first.waitFor(async () => (await statusLine(first)) === "Request failed (401)", 30000, "401");
    await service.control({ failWith: null, refuseRefresh: true });
    await clickInDialog(first, "Sync now");
    await first.waitFor(async () => (await statusLine(first)) === "This app was signed out from your Halvex account.", 30000, "refused refresh");
    await waitForDialog(first, "Sign in to Halvex", "signed out");
    await shot("account-signed-out-by-service");
    assert.equal(keyringA.lookup("pryn-write"), "");
  } finally {
    await first.quit();
    await second?.quit();
    keyringA.stop();
    keyringB.stop();
    service.stop();
  }
});
