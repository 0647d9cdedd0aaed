// A small scripted agent for the shared-folder tests: it keeps the activity
// file at a "Pryn Apps" root and changes documents there, as real bots do.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { createHash } from "node:crypto";

export const ACTIVITY_FILE = ".pryn-apps-activity.json";

/** Where the app announces the open document at `relative` under `root`. */
export const presenceFile = (root, relative) =>
  join(root, ".pryn-apps-open", `${createHash("sha1").update(relative.toLowerCase(), "utf8").digest("hex")}.json`);

export class ScriptedBot {
  constructor(root, { id = "writer", name = "Writer Bot", owner = "Ops" } = {}) {
    Object.assign(this, { root, id, name, owner, events: [] });
  }

  /** Says hello: the bot is seen now and a connect event is logged. */
  connect() {
    this.log({ kind: "connect" });
  }

  /** Writes a document in place (as a naive agent does) and logs the write. */
  write(relative, text, summary = "Updated the figures") {
    this.put(relative, text);
    this.log({ kind: "write", file: relative, summary, tool: "text-writer" });
  }

  /** Writes half the text, then the whole after `pauseMs`: a slow writer caught in the middle. */
  async writeInTwoSteps(relative, text, pauseMs = 1000) {
    this.put(relative, text.slice(0, Math.floor(text.length / 2)));
    await new Promise((done) => setTimeout(done, pauseMs));
    this.write(relative, text, "Rewrote the file");
  }

  put(relative, text) {
    const path = join(this.root, relative);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, text);
  }

  log(event) {
    const now = new Date().toISOString();
    this.events.push({ ts: now, bot: this.name, ...event });
    const bot = { id: this.id, name: this.name, owner: this.owner, lastSeen: now };
    this.rawActivity(JSON.stringify({ v: 1, updated: now, bots: [bot], events: this.events }));
  }

  /** Replaces the activity file with any text (for bad input). */
  rawActivity(text) {
    writeFileSync(join(this.root, ACTIVITY_FILE), text);
  }
}
