import { describe, expect, it } from "vitest";
import {
  badgeText,
  changingBot,
  eventText,
  indicatorLabel,
  NO_ACTIVITY,
  parseActivity,
  summarize,
} from "../../../ui/shared-folder/activity";
import type { ActivityEvent } from "../../../ui/shared-folder/activity";
import { sameStat, watchStep } from "../../../ui/shared-folder/diskWatch";
import { changeNotice, conflictText } from "../../../ui/shared-folder/messages";
import { joinPath, lastSegment, normalPath, parentFolder, relativePath } from "../../../ui/shared-folder/paths";
import { presenceJson, presencePath, sha1Hex } from "../../../ui/shared-folder/presence";
import { relativeTime } from "../../../ui/shared-folder/relativeTime";
import { findActivityRoot } from "../../../ui/shared-folder/rootSearch";

describe("paths", () => {
  it.each([
    ["C:\\Users\\ana\\Pryn Apps\\a.docx", "C:/Users/ana/Pryn Apps"],
    ["/home/ana/a.docx", "/home/ana"],
    ["/a.docx", "/"],
    ["/home/ana/", "/home"],
    ["C:\\a.docx", "C:/"],
    ["a.docx", null],
    ["/", null],
    ["C:/", null],
  ])("the parent of %s is %s", (path, parent) => {
    expect(parentFolder(path)).toBe(parent);
  });

  it.each([
    ["/home/ana/Pryn Apps/", ".pryn-apps-open", "/home/ana/Pryn Apps/.pryn-apps-open"],
    ["C:\\Pryn Apps\\\\", "x.json", "C:\\Pryn Apps\\x.json"],
    ["C:\\Pryn Apps/sub", "x.json", "C:\\Pryn Apps/sub/x.json"],
    ["/", "x", "/x"],
  ])("joins %s and %s", (folder, name, joined) => {
    expect(joinPath(folder, name)).toBe(joined);
  });

  it.each([
    ["C:\\Users\\Ana\\Pryn Apps\\Offers\\Q3.docx", "c:/users/ana/pryn apps", "Offers/Q3.docx"],
    ["/home/ana/Pryn Apps/a.docx", "/home/ana/Pryn Apps/", "a.docx"],
    ["/home/ana/Pryn Apps Old/a.docx", "/home/ana/Pryn Apps", null],
    ["/home/ana/Pryn Apps", "/home/ana/Pryn Apps", null],
    ["/elsewhere/a.docx", "/home/ana/Pryn Apps", null],
  ])("%s under %s is %s", (file, root, relative) => {
    expect(relativePath(file, root)).toBe(relative);
  });

  it("normal forms and last segments", () => {
    expect(normalPath("C:\\a\\b")).toBe("C:/a/b");
    expect(lastSegment("C:\\x\\Pryn Apps\\")).toBe("Pryn Apps");
    expect(lastSegment("/")).toBe("");
  });
});

describe("root search", () => {
  const existing = (...paths: string[]) => {
    const asked: string[] = [];
    const exists = async (path: string) => {
      asked.push(path);
      return paths.includes(path);
    };
    return { asked, exists };
  };
  const deep = (levels: number) => `/share/${Array.from({ length: levels }, (_, i) => `d${i + 1}`).join("/")}/doc.docx`.replace("//", "/");

  it("looks at the document's folder and its next 7 ancestors, nearest first", async () => {
    const activity = "/share/.pryn-apps-activity.json";
    expect(await findActivityRoot(deep(7), existing(activity).exists)).toBe("/share");
    const { asked, exists } = existing(activity);
    expect(await findActivityRoot(deep(8), exists)).toBeNull();
    expect(asked).toHaveLength(8);
    expect(asked[0]).toBe("/share/d1/d2/d3/d4/d5/d6/d7/d8/.pryn-apps-activity.json");
    const direct = existing(activity);
    expect(await findActivityRoot("/share/doc.docx", direct.exists)).toBe("/share");
    expect(direct.asked).toHaveLength(1);
  });

  it("falls back to the nearest folder named Pryn Apps, in any letter case", async () => {
    const { exists } = existing();
    expect(await findActivityRoot("/home/ana/PRYN APPS/Inner/pryn apps/x/doc.docx", exists)).toBe("/home/ana/PRYN APPS/Inner/pryn apps");
    expect(await findActivityRoot("C:\\Users\\ana\\Pryn Apps\\doc.docx", exists)).toBe("C:/Users/ana/Pryn Apps");
  });

  it("prefers a farther activity file to a nearer Pryn Apps folder", async () => {
    const { exists } = existing("/team/.pryn-apps-activity.json");
    expect(await findActivityRoot("/team/Pryn Apps/doc.docx", exists)).toBe("/team");
  });

  it("has no root without a path or in a plain folder", async () => {
    expect(await findActivityRoot(null, existing().exists)).toBeNull();
    expect(await findActivityRoot("/home/ana/doc.docx", existing().exists)).toBeNull();
  });
});

const NOW = Date.parse("2026-12-13T10:00:00Z");
const at = (minutesAgo: number) => new Date(NOW - minutesAgo * 60_000).toISOString();

describe("activity file", () => {
  it.each([
    ["not JSON", "{v:1"],
    ["version 2", JSON.stringify({ v: 2, bots: [], events: [] })],
    ["version as text", JSON.stringify({ v: "1", bots: [], events: [] })],
    ["bots not a list", JSON.stringify({ v: 1, bots: {}, events: [] })],
    ["no events", JSON.stringify({ v: 1, bots: [] })],
    ["a list", "[1]"],
    ["null", "null"],
  ])("counts %s as no activity data", (_, text) => {
    expect(parseActivity(text)).toBeNull();
  });

  it("drops entries without their required texts and events of other kinds or unreadable times", () => {
    const data = parseActivity(
      JSON.stringify({
        v: 1,
        updated: "whenever",
        bots: [
          { id: "a", name: "Alpha", lastSeen: at(30) },
          { id: "b", name: "Beta", owner: "Ops", lastSeen: at(1) },
          { id: "c", name: "Clock", lastSeen: "not a time" },
          { id: "d", lastSeen: at(1) },
          "bot",
        ],
        events: [
          { ts: at(5), bot: "Beta", kind: "write", file: "Offers/Q3.docx" },
          { ts: at(4), bot: "Beta", kind: "delete" },
          { ts: at(4), bot: "Beta" },
          { ts: "yesterday-ish", bot: "Beta", kind: "write" },
          { ts: at(3), kind: "write" },
          { ts: at(2), bot: "Alpha", kind: "blocked", summary: 7 },
        ],
      }),
    )!;
    expect(data.bots.map((bot) => [bot.name, bot.owner, bot.lastSeenMs])).toEqual([
      ["Beta", "Ops", NOW - 60_000],
      ["Alpha", undefined, NOW - 30 * 60_000],
      ["Clock", undefined, 0],
    ]);
    expect(data.events.map((event) => [event.bot, event.kind, event.summary])).toEqual([
      ["Beta", "write", undefined],
      ["Alpha", "blocked", undefined],
    ]);
  });

  it("stays bounded on 100,000 events and shows only the newest", () => {
    const ts = at(1);
    const events = Array.from({ length: 100_000 }, (_, i) => ({ ts, bot: `b${i}`, kind: "write" }));
    const data = parseActivity(JSON.stringify({ v: 1, bots: [], events }))!;
    expect(data.events.length).toBeLessThanOrEqual(1000);
    const summary = summarize(data, NOW, NOW - 1_000_000);
    expect(summary.recent.map((event) => event.bot)).toEqual(["b99999", "b99998", "b99997", "b99996", "b99995", "b99994", "b99993", "b99992"]);
    expect(badgeText(summary.unseen)).toBe("9+");
  });
});

describe("summary", () => {
  const event = (minutesAgo: number, kind: ActivityEvent["kind"], extra: Partial<ActivityEvent> = {}): object => ({
    ts: at(minutesAgo),
    bot: "Beta",
    kind,
    ...extra,
  });
  const data = (bots: object[], events: object[]) => parseActivity(JSON.stringify({ v: 1, bots, events }));

  it("counts bots seen within 15 minutes as connected, shows 6, most recent first", () => {
    const bots = [20, 14.9, 15, 1, 3, 40, 60, 2].map((minutes, i) => ({ id: `${i}`, name: `bot${minutes}`, lastSeen: at(minutes) }));
    const summary = summarize(data(bots, []), NOW, NOW);
    expect(summary.connected).toBe(4);
    expect(summary.bots.map((bot) => [bot.name, bot.connected])).toEqual([
      ["bot1", true],
      ["bot2", true],
      ["bot3", true],
      ["bot14.9", true],
      ["bot15", false],
      ["bot20", false],
    ]);
  });

  it("lists the last 8 events newest first and counts unseen ones other than connect", () => {
    const events = [event(30, "write"), ...Array.from({ length: 9 }, (_, i) => event(9 - i, i % 2 ? "connect" : "create"))];
    const summary = summarize(data([], events), NOW, NOW - 5.5 * 60_000);
    expect(summary.recent.map((e) => e.tsMs)).toEqual([1, 2, 3, 4, 5, 6, 7, 8].map((m) => NOW - m * 60_000));
    // Of the events 5, 4, …, 1 minutes ago, the creates at 5, 3 and 1.
    expect(summary.unseen).toBe(3);
    expect(summarize(null, NOW, 0)).toBe(NO_ACTIVITY);
  });

  it.each([
    [0, 0, "Bot activity", null],
    [0, 3, "New bot activity", "3"],
    [1, 0, "1 bot connected", null],
    [2, 10, "2 bots connected", "9+"],
    [0, 9, "New bot activity", "9"],
  ])("%i connected and %i unseen read %s with badge %s", (connected, unseen, label, badge) => {
    expect(indicatorLabel({ ...NO_ACTIVITY, connected, unseen })).toBe(label);
    expect(badgeText(unseen)).toBe(badge);
  });

  it.each([
    [{ kind: "connect", summary: "hello" }, "connected"],
    [{ kind: "write", summary: "Filled the table", tool: "docx", file: "Offers/Q3.docx" }, "Filled the table · Q3.docx"],
    [{ kind: "write", summary: "", tool: "docx-writer" }, "docx-writer"],
    [{ kind: "blocked", file: "a.docx" }, "blocked · a.docx"],
  ])("an event %o reads %s", (fields, text) => {
    expect(eventText({ tsMs: 0, bot: "Beta", ...fields } as ActivityEvent)).toBe(text);
  });

  it("names the newest bot that wrote or created the file since the window's start", () => {
    const held = data([], [
      { ts: at(10), bot: "Old", kind: "write", file: "offers/q3.docx" },
      { ts: at(0.5), bot: "Writer", kind: "write", file: "Offers/Q3.docx" },
      { ts: at(0.4), bot: "Other", kind: "write", file: "Offers/Q2.docx" },
      { ts: at(0.3), bot: "Blocked", kind: "blocked", file: "Offers/Q3.docx" },
    ]);
    expect(changingBot(held, "OFFERS/q3.docx", NOW - 2 * 60_000)).toBe("Writer");
    expect(changingBot(held, "Offers/Q3.docx", NOW - 20 * 60_000)).toBe("Writer");
    expect(changingBot(held, "Offers/Q3.docx", NOW)).toBeNull();
    expect(changingBot(held, null, 0)).toBeNull();
  });
});

describe("relative time", () => {
  it.each([
    [-5_000, "just now"],
    [44_000, "just now"],
    [44_600, "1 min ago"],
    [45_000, "1 min ago"],
    [59 * 60_000, "59 min ago"],
    [89 * 60_000, "1 hr ago"],
    [90 * 60_000, "2 hr ago"],
    [23 * 3_600_000, "23 hr ago"],
    [36 * 3_600_000, "2 d ago"],
  ])("%i ms ago reads %s", (elapsed, text) => {
    expect(relativeTime(elapsed)).toBe(text);
  });
});

describe("presence", () => {
  it("names the file by the SHA-1 of the lower-cased relative path", async () => {
    expect(await sha1Hex("abc")).toBe("a9993e364706816aba3e25717850c26c9cd0d89d");
    expect(await presencePath("/home/ana/Pryn Apps", "ABC")).toBe("/home/ana/Pryn Apps/.pryn-apps-open/a9993e364706816aba3e25717850c26c9cd0d89d.json");
    expect(await presencePath("C:\\Pryn Apps", "abc")).toBe("C:\\Pryn Apps\\.pryn-apps-open\\a9993e364706816aba3e25717850c26c9cd0d89d.json");
    // UTF-8 bytes, not UTF-16 units.
    expect(await sha1Hex("ü")).toBe("94a759fd37735430753c7b6b80684306d80ea16e");
  });

  it("writes compact JSON with the keys in order", () => {
    const text = presenceJson({ hold: true, dirty: false, ts: 1765620000000, app: "Pryn Write", file: "Offers/Q3 ü.docx" });
    expect(text).toBe('{"v":1,"file":"Offers/Q3 ü.docx","app":"Pryn Write","ts":1765620000000,"dirty":false,"hold":true}');
  });
});

describe("disk watch", () => {
  const stat = (size: number, mtimeMs: number) => ({ size, mtimeMs });
  const base = stat(10, 1000.25);

  it("treats equal sizes less than 1 ms apart as the same file", () => {
    expect(sameStat(base, stat(10, 1001.24))).toBe(true);
    expect(sameStat(base, stat(10, 1001.25))).toBe(false);
    expect(sameStat(base, stat(11, 1000.25))).toBe(false);
  });

  it.each([
    ["first stat", { baseline: null }, "take-baseline"],
    ["unchanged", { stat: stat(10, 1000.5) }, "unchanged"],
    ["first sighting", {}, "pending"],
    ["second sighting, clean", { pending: "2000:12" }, "reload"],
    ["second sighting, dirty", { pending: "2000:12", dirty: true }, "conflict"],
    ["another change since", { pending: "1500:11" }, "pending"],
    ["the conflict shown", { conflict: stat(12, 2000), pending: "2000:12", dirty: true }, "already-reported"],
  ])("%s", (_, input, action) => {
    const step = watchStep({ baseline: base, stat: stat(12, 2000), conflict: null, pending: null, dirty: false, ...input });
    expect(step.action).toBe(action);
  });
});

describe("banner texts", () => {
  it.each([
    [changeNotice("Q3.docx", "Writer", true), "Writer updated Q3.docx. Reloaded."],
    [changeNotice("Q3.docx", null, true), "Q3.docx changed on disk. Reloaded."],
    [changeNotice("Q3.docx", "Writer", false), "Q3.docx changed on disk, but it could not be reloaded yet."],
    [conflictText("Writer"), "A bot changed this file (Writer). You also have unsaved changes."],
    [conflictText(null), "This file was changed outside the app. You also have unsaved changes."],
  ])("%s", (text, expected) => {
    expect(text).toBe(expected);
  });
});
