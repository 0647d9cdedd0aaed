// @vitest-environment jsdom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_ACTIVITY } from "../../../ui/shared-folder/activity";
import type { SharedFolder, SharedFolderView } from "../../../ui/shared-folder/sharedFolder";
import { BotIndicator, SharedFolderBanner } from "../../../ui/shared-folder/SharedFolderViews";

const NOW = Date.parse("2026-12-13T10:00:00Z");
let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
});
afterEach(() => {
  render(null, host);
  host.remove();
});

/** A folder that shows `initial` until `change` gives it another snapshot. */
function fakeFolder(initial: SharedFolderView) {
  let current = initial;
  const listeners = new Set<(next: SharedFolderView) => void>();
  const actions = {
    popoverOpened: vi.fn(),
    setHold: vi.fn(),
    reloadAfterConflict: vi.fn(async () => undefined),
    keepMine: vi.fn(),
    dismissNotice: vi.fn(),
  };
  const folder = {
    ...actions,
    view: () => current,
    subscribe: (listener: (next: SharedFolderView) => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  const change = (next: SharedFolderView) =>
    act(() => {
      current = next;
      for (const listener of listeners) listener(next);
    });
  return Object.assign(folder as unknown as SharedFolder, { actions, change });
}

const view = (fields: Partial<SharedFolderView> = {}): SharedFolderView => ({
  root: "/home/ana/Pryn Apps",
  underRoot: false,
  summary: NO_ACTIVITY,
  now: NOW,
  hold: false,
  conflict: null,
  notice: null,
  ...fields,
});
const show = (node: preact.ComponentChild) => act(() => render(node, host));
const button = (text: string) => [...document.querySelectorAll("button")].find((b) => b.textContent === text)!;

describe("bot indicator", () => {
  it("is absent without a shared folder", () => {
    show(<BotIndicator folder={fakeFolder(view({ root: null }))} />);
    expect(host.innerHTML).toBe("");
  });

  it("shows a green dot while bots are connected and nothing is unseen, else the badge", () => {
    show(<BotIndicator folder={fakeFolder(view({ summary: { ...NO_ACTIVITY, connected: 1 } }))} />);
    const indicator = host.querySelector(".bot-indicator")!;
    expect([indicator.getAttribute("aria-label"), indicator.getAttribute("title")]).toEqual(["1 bot connected", "1 bot connected"]);
    expect(host.querySelector(".bot-dot.is-connected")).not.toBeNull();
    show(<BotIndicator folder={fakeFolder(view({ summary: { ...NO_ACTIVITY, connected: 1, unseen: 12 } }))} />);
    expect(host.querySelector(".bot-badge")!.textContent).toBe("9+");
    expect(host.querySelector(".bot-dot")).toBeNull();
  });

  it("opens the popover with both lists, marking everything seen, and closes on Escape", () => {
    const summary = {
      connected: 1,
      unseen: 0,
      bots: [
        { id: "w", name: "Writer", owner: "Ops", lastSeenMs: NOW - 60_000, connected: true },
        { id: "o", name: "Old", lastSeenMs: NOW - 3 * 3_600_000, connected: false },
      ],
      recent: [
        { tsMs: NOW - 120_000, bot: "Writer", kind: "blocked" as const, file: "Offers/Q3.docx" },
        { tsMs: NOW - 10_000, bot: "Writer", kind: "connect" as const },
      ],
    };
    const folder = fakeFolder(view({ summary }));
    show(<BotIndicator folder={folder} />);
    act(() => (host.querySelector(".bot-indicator") as HTMLButtonElement).click());
    expect(folder.actions.popoverOpened).toHaveBeenCalledTimes(1);
    const popover = document.querySelector(".bot-popover")!;
    expect(popover.getAttribute("aria-label")).toBe("Bot activity");
    expect([...popover.querySelectorAll(".bot-row")].map((row) => row.textContent)).toEqual(["WriterOpsconnected", "Old3 hr ago"]);
    const events = [...popover.querySelectorAll(".bot-event")];
    expect(events.map((row) => row.textContent)).toEqual(["Writerblocked · Q3.docx2 min ago", "Writerconnectedjust now"]);
    expect(events.map((row) => row.classList.contains("is-blocked"))).toEqual([true, false]);
    const hold = popover.querySelector<HTMLInputElement>(".bot-hold input")!;
    expect(hold.disabled).toBe(true);
    expect(popover.querySelector(".bot-hint")!.textContent).toBe("Available for files in your Pryn Apps folder.");
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
    expect(document.querySelector(".bot-popover")).toBeNull();
  });

  it("offers the hold switch for a document under the shared folder", () => {
    const folder = fakeFolder(view({ underRoot: true }));
    show(<BotIndicator folder={folder} />);
    act(() => (host.querySelector(".bot-indicator") as HTMLButtonElement).click());
    expect(document.querySelector(".bot-empty")!.textContent).toBe("No bots have connected yet.");
    expect(document.querySelector(".bot-hint")!.textContent).toBe("Bots get a clear message instead of changing it.");
    act(() => document.querySelector<HTMLInputElement>(".bot-hold input")!.click());
    expect(folder.actions.setHold).toHaveBeenCalledWith(true);
  });
});

describe("banner", () => {
  it("shows the conflict before a notice, with its two actions", () => {
    const folder = fakeFolder(view({ conflict: { bot: "Writer" }, notice: "x" }));
    show(<SharedFolderBanner folder={folder} />);
    expect(host.querySelector(".banner-text")!.textContent).toBe("A bot changed this file (Writer). You also have unsaved changes.");
    act(() => button("Reload").click());
    act(() => button("Keep mine").click());
    expect([folder.actions.reloadAfterConflict, folder.actions.keepMine].map((action) => action.mock.calls.length)).toEqual([1, 1]);
    folder.change(view({ notice: "Q3.docx changed on disk. Reloaded." }));
    act(() => button("OK").click());
    expect(folder.actions.dismissNotice).toHaveBeenCalledTimes(1);
    folder.change(view());
    expect(host.innerHTML).toBe("");
  });
});
