// The component's timers and file access against an in-memory file system.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DiskStat } from "../../../ui/shared-folder/diskWatch";
import type { SharedFolderFiles } from "../../../ui/shared-folder/sharedFolder";
import { createSharedFolder } from "../../../ui/shared-folder/sharedFolder";

const ROOT = "/home/ana/Pryn Apps";
const DOC = `${ROOT}/Offers/Q3.docx`;
const ACTIVITY = `${ROOT}/.pryn-apps-activity.json`;
// SHA-1 of "offers/q3.docx".
const PRESENCE = `${ROOT}/.pryn-apps-open/16d7c22739972e0c9e68d37974e958e56db51d46.json`;

function fakeDisk() {
  const files = new Map<string, { text: string; stat: DiskStat }>();
  let clock = 1_000;
  const log: string[] = [];
  const disk = {
    files,
    log,
    exitFile: null as string | null,
    put(path: string, text: string) {
      files.set(path, { text, stat: { size: text.length, mtimeMs: (clock += 1000) + 0.5 } });
    },
    api: {
      stat: async (path) => files.get(path)?.stat ?? null,
      readText: async (path) => files.get(path)?.text ?? null,
      writeText: async (path, text) => {
        log.push(`write ${path}`);
        disk.put(path, text);
      },
      remove: async (path) => {
        log.push(`remove ${path}`);
        files.delete(path);
      },
      defaultRoots: async () => ["/home/ana/pCloud Drive/Pryn Apps"],
      removeAtExit: async (path) => {
        disk.exitFile = path;
      },
    } satisfies SharedFolderFiles,
  };
  return disk;
}

function setUp({ dirty = false, reloadFails = false } = {}) {
  const disk = fakeDisk();
  disk.put(DOC, "v1");
  const reload = vi.fn(async () => {
    if (reloadFails) throw new Error("no");
    folder.synced(DOC);
  });
  const folder = createSharedFolder({ files: disk.api, appName: "Pryn Write", reload, now: Date.now });
  const view = () => folder.view();
  const open = async () => {
    folder.setDocument(DOC, dirty);
    folder.synced(DOC);
    await settle();
  };
  return { disk, folder, reload, view, open };
}

const presenceRecord = (disk: ReturnType<typeof fakeDisk>) => JSON.parse(disk.files.get(PRESENCE)!.text);

// Hashing (Web Crypto) finishes outside the fake clock: real turns of the event loop let it.
const realTurn = () => new Promise((done) => setImmediate(done));
async function settle() {
  for (let turn = 0; turn < 5; turn++) {
    await vi.advanceTimersByTimeAsync(0);
    await realTurn();
  }
}
async function until(check: () => boolean) {
  for (let turn = 0; turn < 1000 && !check(); turn++) {
    await vi.advanceTimersByTimeAsync(0);
    await realTurn();
  }
  expect(check()).toBe(true);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(Date.parse("2026-12-13T10:00:00Z"));
});
afterEach(() => vi.useRealTimers());

describe("presence", () => {
  it("is written at once, every 30 s and on dirty and hold changes, and removed when the path changes", async () => {
    const { disk, folder, open } = setUp();
    await open();
    await until(() => disk.files.has(PRESENCE));
    expect(presenceRecord(disk)).toEqual({ v: 1, file: "Offers/Q3.docx", app: "Pryn Write", ts: Date.now(), dirty: false, hold: false });
    expect(disk.exitFile).toBe(PRESENCE);

    folder.setDocument(DOC, true);
    await vi.advanceTimersByTimeAsync(0);
    expect(presenceRecord(disk).dirty).toBe(true);
    folder.setHold(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(presenceRecord(disk).hold).toBe(true);
    const writes = disk.log.length;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(disk.log.length).toBe(writes + 1);
    expect(presenceRecord(disk).ts).toBe(Date.now());

    folder.setDocument("/home/ana/elsewhere/Q3.docx", false);
    await vi.advanceTimersByTimeAsync(0);
    expect(disk.files.has(PRESENCE)).toBe(false);
    expect(disk.exitFile).toBeNull();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(disk.log.filter((entry) => entry.startsWith("write"))).toHaveLength(writes + 1);
  });

  it("is removed when the component goes", async () => {
    const { disk, folder, open } = setUp();
    await open();
    await until(() => disk.files.has(PRESENCE));
    await folder.dispose();
    expect(disk.files.has(PRESENCE)).toBe(false);
  });
});

describe("the indicator's folder", () => {
  it("is the activity root for its document, else the host's first default root", async () => {
    const { disk, folder, view, open } = setUp();
    folder.setDocument(null, false);
    await vi.advanceTimersByTimeAsync(0);
    expect(view()).toMatchObject({ root: "/home/ana/pCloud Drive/Pryn Apps", underRoot: false });
    disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [{ id: "w", name: "Writer", lastSeen: new Date().toISOString() }], events: [] }));
    await open();
    expect(view()).toMatchObject({ root: ROOT, underRoot: true });
    expect(view().summary.connected).toBe(1);
  });

  it("follows the activity file every 5 s", async () => {
    const { disk, view, open } = setUp();
    disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [], events: [] }));
    await open();
    expect(view().summary.bots).toEqual([]);
    disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [{ id: "w", name: "Writer", lastSeen: new Date().toISOString() }], events: [] }));
    await vi.advanceTimersByTimeAsync(5_000);
    expect(view().summary.bots.map((bot) => bot.name)).toEqual(["Writer"]);
    disk.put(ACTIVITY, "{ broken");
    await vi.advanceTimersByTimeAsync(5_000);
    expect(view().summary.bots).toEqual([]);
    expect(view().root).toBe(ROOT);
  });
});

describe("watching the open file", () => {
  it("reloads a change on the second look, not the first, and says which bot made it", async () => {
    const { disk, reload, view, open } = setUp();
    const since = new Date(Date.now() - 30_000).toISOString();
    disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [], events: [{ ts: since, bot: "Writer", kind: "write", file: "offers/q3.docx" }] }));
    await open();
    await vi.advanceTimersByTimeAsync(2_000);
    disk.put(DOC, "v2");
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reload).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(view().notice).toBe("Writer updated Q3.docx. Reloaded.");
    await vi.advanceTimersByTimeAsync(8_900);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(view().notice).toBe("Writer updated Q3.docx. Reloaded.");
    await vi.advanceTimersByTimeAsync(100);
    expect(view().notice).toBeNull();
  });

  it("waits while the file keeps changing, and starts over when it returns to the baseline", async () => {
    const { disk, reload, open } = setUp();
    await open();
    await vi.advanceTimersByTimeAsync(2_000);
    for (let look = 0; look < 4; look++) {
      disk.put(DOC, `part ${look}`);
      await vi.advanceTimersByTimeAsync(2_000);
    }
    expect(reload).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reload).toHaveBeenCalledTimes(1);

    const settled = disk.files.get(DOC)!;
    disk.put(DOC, "changed");
    const changed = disk.files.get(DOC)!;
    await vi.advanceTimersByTimeAsync(2_000);
    disk.files.set(DOC, settled);
    await vi.advanceTimersByTimeAsync(2_000);
    disk.files.set(DOC, changed);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reload).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it("does not reload after the shell saved the file", async () => {
    const { disk, folder, reload, open } = setUp();
    await open();
    await vi.advanceTimersByTimeAsync(2_000);
    disk.put(DOC, "saved by us");
    folder.synced(DOC);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(reload).not.toHaveBeenCalled();
  });

  it("with unsaved changes shows the conflict once per change; Keep mine keeps the document", async () => {
    const { disk, folder, reload, view, open } = setUp({ dirty: true });
    await open();
    await vi.advanceTimersByTimeAsync(2_000);
    disk.put(DOC, "v2");
    await vi.advanceTimersByTimeAsync(4_000);
    expect(view().conflict).toEqual({ bot: null });
    folder.keepMine();
    expect(view().conflict).toBeNull();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(view().conflict).toBeNull();
    disk.put(DOC, "v3");
    await vi.advanceTimersByTimeAsync(4_000);
    expect(view().conflict).toEqual({ bot: null });
    expect(reload).not.toHaveBeenCalled();
  });

  it("names the bot in the conflict from the activity file read afresh, not from a read seconds old", async () => {
    const { disk, view, open } = setUp({ dirty: true });
    disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [], events: [] }));
    await open();
    await vi.advanceTimersByTimeAsync(5_100);
    disk.put(DOC, "v2");
    disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [], events: [{ ts: new Date().toISOString(), bot: "Writer", kind: "write", file: "Offers/Q3.docx" }] }));
    await vi.advanceTimersByTimeAsync(2_900);
    expect(view().conflict).toEqual({ bot: "Writer" });
  });

  it("Reload in the conflict banner reloads; a failed reload says so and is not retried", async () => {
    const { disk, folder, reload, view, open } = setUp({ dirty: true, reloadFails: true });
    await open();
    await vi.advanceTimersByTimeAsync(2_000);
    disk.put(DOC, "v2");
    await vi.advanceTimersByTimeAsync(4_000);
    await folder.reloadAfterConflict();
    expect(reload).toHaveBeenCalledTimes(1);
    expect(view()).toMatchObject({ conflict: null, notice: "That file could not be reloaded yet. Try again in a moment." });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(view().conflict).toBeNull();
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("a failed reload of a clean document is reported and not retried", async () => {
    const { disk, reload, view, open } = setUp({ reloadFails: true });
    await open();
    await vi.advanceTimersByTimeAsync(2_000);
    disk.put(DOC, "v2");
    await vi.advanceTimersByTimeAsync(4_000);
    expect(view().notice).toBe("Q3.docx changed on disk, but it could not be reloaded yet.");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(reload).toHaveBeenCalledTimes(1);
  });
});

describe("seen-at mark", () => {
  it("starts at the first use, so nothing is unseen, and moves when the popover opens", async () => {
    const store = new Map<string, string>();
    vi.stubGlobal("localStorage", { getItem: (key: string) => store.get(key) ?? null, setItem: (key: string, value: string) => store.set(key, value) });
    try {
      const { disk, folder, view, open } = setUp();
      expect(store.get("pryn.bots.seenAt")).toBe(String(Date.now()));
      await vi.advanceTimersByTimeAsync(60_000);
      const event = { ts: new Date().toISOString(), bot: "Writer", kind: "create", file: "x.docx" };
      disk.put(ACTIVITY, JSON.stringify({ v: 1, bots: [], events: [event, event] }));
      await open();
      expect(view().summary.unseen).toBe(2);
      await vi.advanceTimersByTimeAsync(1_000);
      folder.popoverOpened();
      expect(view().summary.unseen).toBe(0);
      expect(store.get("pryn.bots.seenAt")).toBe(String(Date.now()));
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
