// Drives the real prynwrite under X through WebKitWebDriver (W3C WebDriver
// over HTTP), plus xdotool for what only native code sees (keys, menus).
// Each app gets its own driver process so it can get its own environment.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, existsSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createServer } from "node:net";

const buildDir = process.env.PRYN_BUILD_DIR ?? resolve("build");
export const appBinary = join(buildDir, "app", "prynwrite");
const wrapper = resolve("tests/e2e/app-wrapper.sh");

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
    server.on("error", fail);
  });
}

// No WebDriver call may hang a run: CI gives the whole suite 90 minutes.
const REQUEST_TIMEOUT_MS = 120_000;
const SESSION_TIMEOUT_MS = 60_000;
const PAGE_READY_TIMEOUT_MS = 30_000;
const LAUNCH_ATTEMPTS = 2;

async function request(base, method, path, body, timeoutMs = REQUEST_TIMEOUT_MS) {
  const response = await fetch(base + path, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = await response.json();
  if (json.value && json.value.error) throw new Error(`${json.value.error}: ${json.value.message}`);
  return json.value;
}

/** Clicks the first button whose text is `text`. */
export const buttonNamed = (app, text) =>
  app.exec(`[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]).click()`, text);

/** As if the menu item `id` was chosen. */
export const menu = (app, id) => app.exec(`window.__prynEmit("app-menu", arguments[0])`, id);

/** The status bar's text. */
export const statusText = (app) => app.exec(`return document.querySelector(".status-text")?.textContent`);

export const waitForStatus = (app, text, timeoutMs = 30000) =>
  app.waitFor(async () => (await statusText(app)) === text, timeoutMs, `status "${text}"`);

export const editorHtml = (app) => app.exec(`return document.querySelector(".zorel-doc").innerHTML`);

/** Queues answers for the next native file dialogs: paths, null (cancelled) or {path, filter}. */
export const answerDialogs = (app, ...answers) => app.invoke("automation_answer_dialogs", { answers });

/** The last file dialog the page asked for: {kind, title, defaultName, filters, folder}. */
export const lastDialog = async (app) => (await app.invoke("automation_dialog_requests")).ok.at(-1);

/** The usual start of an editing test: a blank document, focused, with `keys` typed into it. */
export async function typeInBlankDocument(app, ...keys) {
  await buttonNamed(app, "Blank document");
  await app.exec(`document.querySelector(".zorel-doc").focus()`);
  app.keys(...keys);
}

/**
 * Saves a picture of the whole X screen as `{name}.png` in PRYN_SHOTS_DIR when
 * that is set (for looking at the app as a user would); otherwise does nothing.
 */
export function screenshot(name) {
  const folder = process.env.PRYN_SHOTS_DIR;
  if (!folder) return;
  execFileSync("import", ["-window", "root", join(folder, `${name}.png`)]);
}

// Each driver runs in a process group of its own with the app it starts, so a
// failed launch or a test that ends early can end both; whatever is still
// running when node exits is ended too, so `node --test` never waits on it.
const runningGroups = new Set();
process.on("exit", () => {
  for (const group of runningGroups) endGroup(group);
});

function endGroup(group) {
  try {
    process.kill(-group, "SIGKILL");
  } catch {
    // Already gone.
  }
  runningGroups.delete(group);
}

/** A running app with a WebDriver session. Close it with `quit()`. */
export class App {
  /**
   * Starts the app; a launch that fails or times out is ended and tried once more (machines under load are slow).
   * The welcome tips a fresh profile shows are closed unless `keepTips` is set.
   */
  static async launch(options = {}) {
    for (let attempt = 1; ; attempt++) {
      try {
        return await App.launchOnce(options);
      } catch (error) {
        if (attempt >= LAUNCH_ATTEMPTS) throw error;
        console.log(`app launch failed (${error.message}); trying once more`);
      }
    }
  }

  static async launchOnce({ args = [], env = {}, keepTips = false }) {
    const home = mkdtempSync(join(tmpdir(), "pryn-e2e-"));
    const exitFile = join(home, "exit-status");
    const port = await freePort();
    const driverEnv = {
      ...process.env,
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      PRYN_E2E_APP: appBinary,
      PRYN_E2E_EXIT_FILE: exitFile,
      ...env,
    };
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env: driverEnv, stdio: "ignore", detached: true });
    runningGroups.add(driver.pid);
    // node may exit while the driver runs; the exit handler then ends it.
    driver.unref();
    const base = `http://127.0.0.1:${port}`;
    try {
      for (let i = 0; i < 200; i++) {
        try {
          await request(base, "GET", "/status", undefined, 1000);
          break;
        } catch {
          await sleep(50);
        }
      }
      const capabilities = {
        alwaysMatch: { "webkitgtk:browserOptions": { binary: wrapper, args: ["--automation", ...args] } },
      };
      const session = await request(base, "POST", "/session", { capabilities }, SESSION_TIMEOUT_MS);
      const app = new App(driver, base, session.sessionId, home, exitFile);
      await app.waitFor(() => app.exec("return document.querySelector('[data-ready]') !== null"), PAGE_READY_TIMEOUT_MS, "page ready");
      // Every fresh profile shows the welcome tips; tests that are not about them start past them.
      if (!keepTips) await app.exec(`[...document.querySelectorAll(".tips-dialog button")].find((b) => b.textContent === "Close")?.click()`);
      return app;
    } catch (error) {
      endGroup(driver.pid);
      rmSync(home, { recursive: true, force: true });
      throw error;
    }
  }

  constructor(driver, base, sessionId, home, exitFile) {
    Object.assign(this, { driver, base, sessionId, home, exitFile });
  }

  /** Resident memory in kB of the app's processes whose name starts with `name` (the web process by default). */
  residentKb(name = "WebKitWebProces") {
    const children = new Map();
    for (const entry of readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
        const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
        children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
      } catch {
        // The process ended while we looked.
      }
    }
    let total = 0;
    const visit = (pid) => {
      for (const child of children.get(pid) ?? []) {
        try {
          const status = readFileSync(`/proc/${child}/status`, "utf8");
          if (status.match(/^Name:\s+(.*)$/m)[1].startsWith(name)) total += Number(status.match(/^VmRSS:\s+(\d+)/m)?.[1] ?? 0);
        } catch {
          continue;
        }
        visit(child);
      }
    };
    visit(this.driver.pid);
    return total;
  }

  exec(script, ...args) {
    return request(this.base, "POST", `/session/${this.sessionId}/execute/sync`, { script, args });
  }

  /** For an action after which the app may quit before WebDriver can answer. */
  async finally(action) {
    await action().catch(() => undefined);
  }

  /** Runs an async function body; `done` is its last argument. */
  execAsync(script, ...args) {
    return request(this.base, "POST", `/session/${this.sessionId}/execute/async`, { script, args });
  }

  /** Calls a host command from the page: {ok} or {err}. */
  invoke(name, args = {}) {
    return this.execAsync(
      `const [name, args, done] = arguments;
       window.webkit.messageHandlers.pryn.postMessage(JSON.stringify({ name, args }))
         .then((raw) => done(JSON.parse(raw)), (error) => done({ err: String(error) }));`,
      name,
      args,
    );
  }

  /**
   * Presses the mouse on the element `selector` at `points[0]` (pixels from its
   * top left, inside the view), moves through the other points and releases:
   * real pointer events, as a person's mouse makes them.
   */
  async pointerPath(selector, points) {
    const origin = await this.exec(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left, y: r.top };`,
      selector,
    );
    const move = ({ x, y }, duration = 0) => ({
      type: "pointerMove",
      origin: "viewport",
      duration,
      x: Math.round(origin.x + x),
      y: Math.round(origin.y + y),
    });
    const [first, ...rest] = points;
    const actions = [move(first), { type: "pointerDown", button: 0 }, ...rest.map((point) => move(point, 50)), { type: "pointerUp", button: 0 }];
    await request(this.base, "POST", `/session/${this.sessionId}/actions`, {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
    });
    await request(this.base, "DELETE", `/session/${this.sessionId}/actions`);
  }

  /**
   * Drags with the X pointer (xdotool) from the centre of `fromSelector` to
   * the centre of `toSelector`: for what WebDriver cannot do, such as HTML drag and drop.
   */
  async mouseDrag(fromSelector, toSelector) {
    const centres = await this.exec(
      `return [arguments[0], arguments[1]].map((s) => { const r = document.querySelector(s).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; }).concat([[0, innerHeight]]);`,
      fromSelector,
      toSelector,
    );
    const [[fromX, fromY], [toX, toY], [, viewHeight]] = centres;
    const id = this.windowId();
    const geometry = Object.fromEntries(
      execFileSync("xdotool", ["getwindowgeometry", "--shell", id], { encoding: "utf8" })
        .trim()
        .split("\n")
        .map((line) => line.split("=")),
    );
    // The page fills the window below the menu bar.
    const left = Number(geometry.X);
    const top = Number(geometry.Y) + Number(geometry.HEIGHT) - viewHeight;
    const pointer = (...args) => execFileSync("xdotool", args.map(String));
    pointer("mousemove", Math.round(left + fromX), Math.round(top + fromY));
    pointer("mousedown", 1);
    for (let step = 1; step <= 10; step++) {
      await sleep(40);
      pointer("mousemove", Math.round(left + fromX + ((toX - fromX) * step) / 10), Math.round(top + fromY + ((toY - fromY) * step) / 10));
    }
    await sleep(200);
    pointer("mouseup", 1);
  }

  /** The window's content as PNG bytes. */
  async screenshot() {
    return Buffer.from(await request(this.base, "GET", `/session/${this.sessionId}/screenshot`), "base64");
  }

  /** Host events the page received so far. */
  async events(name) {
    const all = (await this.exec("return window.__prynEvents || []")) ?? [];
    return name ? all.filter((event) => event.name === name) : all;
  }

  async waitFor(check, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await check().catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(50);
    }
  }

  async waitForEvent(name, timeoutMs = 5000) {
    return this.waitFor(async () => (await this.events(name))[0], timeoutMs, `event ${name}`);
  }

  /** The X window id of the app, for xdotool. */
  windowId() {
    const ids = execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--name", "Pryn Write"], { encoding: "utf8" })
      .trim()
      .split("\n");
    return ids[ids.length - 1];
  }

  /** Sends keys to the focused app window, as a user would press them. */
  keys(...keys) {
    const id = this.windowId();
    execFileSync("xdotool", ["windowfocus", "--sync", id]);
    for (const key of keys) execFileSync("xdotool", ["key", "--clearmodifiers", key]);
  }

  /** Waits for the process to end; answers its exit status. */
  async exitStatus(timeoutMs = 10000) {
    await this.waitFor(async () => existsSync(this.exitFile) && readFileSync(this.exitFile, "utf8").trim() !== "", timeoutMs, "app exit");
    return Number(readFileSync(this.exitFile, "utf8").trim());
  }

  async quit() {
    await request(this.base, "DELETE", `/session/${this.sessionId}`, undefined, SESSION_TIMEOUT_MS).catch(() => undefined);
    endGroup(this.driver.pid);
    rmSync(this.home, { recursive: true, force: true });
  }
}
