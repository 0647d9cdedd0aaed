// The application shell in the real app: unsaved-changes close, focus mode,
// palettes from the menu, and the appearance kept across a restart.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, buttonNamed, menu, sleep, typeInBlankDocument } from "./harness.mjs";


test("a dirty close asks first; Don't Save lets the window close", async () => {
  const app = await App.launch();
  try {
    await typeInBlankDocument(app, "H", "i");
    await app.waitFor(() => app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`), 5000, "dirty dot");
    await app.invoke("automation_close_window");
    const question = await app.waitFor(
      () => app.exec(`return document.querySelector("[role=alertdialog] .unsaved-question")?.textContent`),
      5000,
      "unsaved-changes question",
    );
    assert.equal(question, "Do you want to save changes to Untitled?");
    assert.equal(await app.exec(`return document.activeElement.textContent`), "Save");
    app.keys("Escape");
    await sleep(200);
    assert.ok(await app.exec(`return document.querySelector("[role=alertdialog]") !== null`), "Escape must not close it");
    await app.finally(() => buttonNamed(app, "Don't Save"));
    assert.equal(await app.exitStatus(), 0);
  } finally {
    await app.quit();
  }
});

test("Cancel keeps the dirty window open", async () => {
  const app = await App.launch();
  try {
    await typeInBlankDocument(app, "x");
    await app.waitFor(() => app.exec(`return document.querySelector(".doc-dirty") !== null`), 5000, "dirty dot");
    await app.invoke("automation_close_window");
    await app.waitFor(() => app.exec(`return document.querySelector("[role=alertdialog]") !== null`), 5000, "question");
    await buttonNamed(app, "Cancel");
    await sleep(300);
    assert.equal(await app.exec(`return document.title`), "Untitled - Pryn Write");
    assert.equal((await app.invoke("get_window_geometry")).ok.width > 0, true);
  } finally {
    await app.quit();
  }
});

test("focus mode hides the chrome and Escape leaves it", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Focus");
    await app.waitFor(() => app.exec(`return document.documentElement.classList.contains("is-focus-mode")`), 3000, "focus mode");
    assert.equal(await app.exec(`return getComputedStyle(document.querySelector(".titlebar")).display`), "none");
    assert.notEqual(await app.exec(`return getComputedStyle(document.querySelector(".statusbar")).display`), "none");
    assert.equal(await app.exec(`return document.querySelector(".focus-exit-hint").textContent`), "Focus mode — press Esc to exit");
    app.keys("Escape");
    await app.waitFor(() => app.exec(`return !document.documentElement.classList.contains("is-focus-mode")`), 3000, "focus off");
  } finally {
    await app.quit();
  }
});

test("a palette from the menu applies; an unknown one changes nothing", async () => {
  const app = await App.launch();
  try {
    await menu(app, "view-palette-miami");
    await app.waitFor(() => app.exec(`return document.documentElement.dataset.palette === "miami"`), 3000, "miami");
    await menu(app, "view-palette-sepia");
    await sleep(200);
    assert.equal(await app.exec(`return document.documentElement.dataset.palette`), "miami");
    assert.equal(await app.exec(`return localStorage.getItem("zorel.palette")`), "miami");
    assert.equal(await app.exec(`return document.querySelector(".palette-btn").getAttribute("aria-label")`), "Theme: Miami");
  } finally {
    await app.quit();
  }
});

test("the chosen appearance is there again after a restart, before the script runs", async () => {
  const home = mkdtempSync(join(tmpdir(), "pryn-e2e-shell-"));
  const env = { XDG_DATA_HOME: join(home, "data"), XDG_CONFIG_HOME: join(home, "config") };
  try {
    const first = await App.launch({ env });
    try {
      await buttonNamed(first, "Dark");
      assert.equal(await first.exec(`return document.documentElement.dataset.theme`), "dark");
      await sleep(1000); // let the web view write its storage
    } finally {
      await first.quit();
    }
    const second = await App.launch({ env });
    try {
      const root = await second.exec(`const r = document.documentElement; return [r.dataset.theme, r.dataset.appearance, r.style.colorScheme]`);
      assert.deepEqual(root, ["dark", "dark", "dark"]);
      assert.equal(await second.exec(`return document.querySelector(".appearance-btn.is-active").textContent`), "Dark");
    } finally {
      await second.quit();
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test("the window's size and position are saved after a move and restored at the next start", async () => {
  const home = mkdtempSync(join(tmpdir(), "pryn-e2e-shell-"));
  const env = { XDG_DATA_HOME: join(home, "data"), XDG_CONFIG_HOME: join(home, "config") };
  try {
    const first = await App.launch({ env });
    try {
      assert.deepEqual(await first.invoke("set_window_geometry", { width: 1000, height: 700, x: 30, y: 40 }), { ok: null });
      const stored = await first.waitFor(
        async () => JSON.parse((await first.exec(`return localStorage.getItem("zorel.window")`)) ?? "null")?.width === 1000 &&
          first.exec(`return localStorage.getItem("zorel.window")`),
        5000,
        "stored window state",
      );
      assert.deepEqual(JSON.parse(stored), { width: 1000, height: 700, x: 30, y: 40 });
      await sleep(1000); // let the web view write its storage
    } finally {
      await first.quit();
    }
    const second = await App.launch({ env });
    try {
      const geometry = await second.waitFor(async () => {
        const { ok } = await second.invoke("get_window_geometry");
        return ok.width === 1000 && ok.height === 700 && ok;
      }, 5000, "restored size");
      assert.deepEqual([geometry.x, geometry.y], [30, 40]);
    } finally {
      await second.quit();
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test("Ctrl+Shift+S is Save As in the page, as in the menu: it opens the Save As menu and saves nothing", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    app.keys("ctrl+shift+s");
    await app.waitFor(() => app.exec(`return document.querySelector(".save-as-menu") !== null`), 3000, "Save As menu");
    await sleep(300);
    assert.deepEqual((await app.invoke("automation_dialog_requests")).ok, []);
  } finally {
    await app.quit();
  }
});

test("an exit the host holds back asks first; Don't Save lets the application quit", async () => {
  const app = await App.launch();
  try {
    await typeInBlankDocument(app, "x");
    await app.waitFor(() => app.exec(`return document.querySelector(".doc-dirty") !== null`), 5000, "dirty dot");
    await app.exec(`window.__prynEmit("app-exit-requested", null)`);
    await app.waitFor(() => app.exec(`return document.querySelector("[role=alertdialog]") !== null`), 5000, "question");
    await app.finally(() => buttonNamed(app, "Don't Save"));
    assert.equal(await app.exitStatus(), 0);
  } finally {
    await app.quit();
  }
});
