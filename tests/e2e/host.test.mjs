// The desktop host end to end: start-up events, menu, command channel, exit guard.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, sleep } from "./harness.mjs";

test("one existing path on the command line gives one app-open-path with it alone", async () => {
  const dir = mkdtempSync(join(tmpdir(), "pryn-e2e-files-"));
  const file = join(dir, "letter.pdf");
  writeFileSync(file, "%PDF-1.4\n");
  const app = await App.launch({ args: ["-x", file, join(dir, "missing.pdf")] });
  try {
    const event = await app.waitForEvent("app-open-path");
    assert.deepEqual(event.payload, [file]);
    await sleep(600);
    assert.equal((await app.events("app-open-path")).length, 1);
  } finally {
    await app.quit();
  }
});

test("Ctrl+N is the page's own shortcut; File › New sends app-menu file-new", async () => {
  const app = await App.launch();
  try {
    // The page handles Ctrl+N itself and suppresses the key, so the accelerator does not fire twice.
    app.keys("ctrl+n");
    await app.waitFor(() => app.exec("return document.title === 'Untitled - Pryn Write'"), 5000, "new document");
    app.keys("F10", "Down", "Return");
    const event = await app.waitForEvent("app-menu");
    assert.equal(event.payload, "file-new");
    assert.equal((await app.events("app-menu")).length, 1);
  } finally {
    await app.quit();
  }
});

test("commands answer results, and refuse unknown names and bad arguments", async () => {
  const app = await App.launch();
  try {
    assert.deepEqual(await app.invoke("read_file_if_exists", { path: "/definitely/missing" }), { ok: null });
    assert.deepEqual(await app.invoke("no_such_command"), { err: "Unknown command: no_such_command" });
    assert.deepEqual(await app.invoke("file_stat", { path: 7 }), {
      err: "Command file_stat: argument `path` must be a string",
    });
    const missing = await app.invoke("read_file_bytes", { path: "/definitely/missing" });
    assert.equal(missing.err, "Could not read /definitely/missing: No such file or directory (os error 2)");
  } finally {
    await app.quit();
  }
});

test("bulk bytes go up and come back through the scheme", async () => {
  const app = await App.launch();
  try {
    const roundTrip = await app.execAsync(`
      const done = arguments[arguments.length - 1];
      const bytes = new Uint8Array(1 << 20).map((_, i) => (i * 7) & 255);
      fetch("/_upload", { method: "POST", body: bytes })
        .then((r) => r.json())
        .then((ref) => fetch("/_blob/" + ref.blob).then((r) => r.arrayBuffer()).then((back) => [ref.size, back]))
        .then(([size, back]) => {
          const same = new Uint8Array(back).every((b, i) => b === bytes[i]);
          done({ size, same, length: back.byteLength });
        }, (error) => done({ error: String(error) }));`);
    assert.deepEqual(roundTrip, { size: 1 << 20, same: true, length: 1 << 20 });
  } finally {
    await app.quit();
  }
});

test("closing a clean window exits 0 without an event", async () => {
  const app = await App.launch();
  try {
    await app.finally(() => app.invoke("automation_close_window"));
    assert.equal(await app.exitStatus(), 0);
  } finally {
    await app.quit();
  }
});

test("closing a dirty window asks the page; after permit_exit it exits 0", async () => {
  const app = await App.launch();
  try {
    // The page answers the close request the way the shell does after its question.
    await app.exec(`
      window.__prynCloseAsked = 0;
      const previous = window.__prynEmit;
      window.__prynEmit = (name, payload) => {
        // Kept from the shell, which would answer a close of its clean document at once.
        if (name === "window-close-requested") window.__prynCloseAsked++;
        else previous(name, payload);
      };`);
    await app.invoke("set_document_dirty", { dirty: true });
    await app.invoke("automation_close_window");
    await app.waitFor(() => app.exec("return window.__prynCloseAsked === 1"), 5000, "close request");
    assert.deepEqual((await app.events("app-exit-requested")).length, 0);
    await app.invoke("permit_exit");
    await app.finally(() => app.invoke("destroy_window"));
    assert.equal(await app.exitStatus(), 0);
  } finally {
    await app.quit();
  }
});

test("allow_app_exit exits 0 even while dirty", async () => {
  const app = await App.launch();
  try {
    await app.invoke("set_document_dirty", { dirty: true });
    await app.finally(() => app.invoke("allow_app_exit"));
    assert.equal(await app.exitStatus(), 0);
  } finally {
    await app.quit();
  }
});

test("Ctrl+A, Ctrl+C and Ctrl+V still work in the page's own text fields", async () => {
  const app = await App.launch();
  try {
    await app.exec(`
      for (const id of ["source", "target"]) {
        const input = document.createElement("input");
        input.id = id;
        document.body.append(input);
      }
      document.getElementById("source").value = "copied words";
      document.getElementById("source").focus();`);
    app.keys("ctrl+a", "ctrl+c");
    await app.exec(`document.getElementById("target").focus()`);
    app.keys("ctrl+v");
    await app.waitFor(() => app.exec(`return document.getElementById("target").value === "copied words"`), 5000, "paste");
    assert.equal((await app.events("app-menu")).length, 0);
  } finally {
    await app.quit();
  }
});
