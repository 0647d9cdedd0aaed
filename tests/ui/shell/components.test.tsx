// @vitest-environment jsdom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AboutDialog, UnsavedChangesDialog } from "../../../ui/shell/Dialogs";
import { OpenRecentDialog } from "../../../ui/shell/document-flows/FlowViews";
import { FloatingMenu } from "../../../ui/common/FloatingMenu";
import { Wordmark } from "../../../ui/shell/Wordmark";
import { UpdatePrompt } from "../../../ui/shell/UpdatePrompt";
import type { UpdateProgress } from "../../../ui/host/host";

let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
});
afterEach(() => {
  render(null, host);
  host.remove();
  vi.unstubAllGlobals();
  delete (window as { webkit?: unknown }).webkit;
});

const show = (node: preact.ComponentChild) => act(() => render(node, host));
const press = (key: string) => act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true })));
const mouseDown = (element: Element) => act(() => void element.dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
const buttonNamed = (text: string) => [...host.querySelectorAll("button")].find((b) => b.textContent === text)!;

describe("unsaved-changes dialog", () => {
  it("asks about the last path component, focuses Save, and ignores Escape and the backdrop", () => {
    const choose = vi.fn();
    show(<UnsavedChangesDialog name={"C:\\docs\\Offer.docx"} onChoose={choose} />);
    const dialog = host.querySelector("[role=alertdialog]")!;
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(host.querySelector(".unsaved-question")!.textContent).toBe("Do you want to save changes to Offer.docx?");
    expect(document.activeElement?.textContent).toBe("Save");
    press("Escape");
    mouseDown(host.querySelector(".modal-backdrop")!);
    expect(choose).not.toHaveBeenCalled();
    for (const [label, choice] of [["Save", "save"], ["Don't Save", "dont-save"], ["Cancel", "cancel"]]) {
      act(() => buttonNamed(label).click());
      expect(choose).toHaveBeenLastCalledWith(choice);
    }
  });
});

describe("About", () => {
  it("shows version and legal lines, and closes on Escape and the backdrop but not inside", () => {
    const close = vi.fn();
    show(<AboutDialog onClose={close} />);
    expect(host.querySelector(".about-version")!.textContent).toBe("Version 0.5.7");
    expect(host.querySelector(".about-copy")!.textContent).toContain("Pryn Labs");
    expect(host.querySelector(".about-trademark")).not.toBeNull();
    expect(host.querySelector("img.about-icon")!.getAttribute("width")).toBe("48");
    mouseDown(host.querySelector(".about-dialog")!);
    expect(close).not.toHaveBeenCalled();
    mouseDown(host.querySelector(".modal-backdrop")!);
    press("Escape");
    act(() => buttonNamed("Close").click());
    expect(close).toHaveBeenCalledTimes(3);
  });

  it("names the licence and shows the text packed with the app", async () => {
    const fetch = vi.fn(async () => new Response("GNU GENERAL PUBLIC LICENSE\nVersion 3"));
    vi.stubGlobal("fetch", fetch);
    show(<AboutDialog onClose={() => undefined} />);
    expect(host.querySelector(".about-copy")!.textContent).toContain("GPL-3.0-or-later");
    expect(host.textContent).not.toContain("All rights reserved");
    await act(async () => buttonNamed("Show the licence").click());
    expect(fetch).toHaveBeenCalledWith("/LICENSE.txt");
    await vi.waitFor(() =>
      expect(host.querySelector(".about-licence")!.textContent).toBe("GNU GENERAL PUBLIC LICENSE\nVersion 3"),
    );
  });

  it("opens the site through the host, and in a new context when the host refuses", async () => {
    const open = vi.fn();
    vi.stubGlobal("open", open);
    const postMessage = vi.fn(async (_message: string) => JSON.stringify({ ok: null }));
    (window as { webkit?: unknown }).webkit = { messageHandlers: { pryn: { postMessage } } };
    show(<AboutDialog onClose={() => undefined} />);
    const link = host.querySelector<HTMLButtonElement>(".about-link")!;
    expect(link.textContent).toBe("pryn-labs.example.com");
    await act(async () => link.click());
    expect(JSON.parse(postMessage.mock.calls[0][0])).toEqual({ name: "open_external", args: { uri: "https://pryn-labs.example.com/" } });
    expect(open).not.toHaveBeenCalled();
    postMessage.mockImplementation(async () => JSON.stringify({ err: "no browser" }));
    await act(async () => link.click());
    expect(open).toHaveBeenCalledWith("https://pryn-labs.example.com/", "_blank", "noopener,noreferrer");
  });
});

describe("Open Recent", () => {
  it("opens an entry, and closes on Escape, the backdrop and Close", () => {
    const open = vi.fn();
    const close = vi.fn();
    show(<OpenRecentDialog files={[{ name: "a.docx", path: "/d/a.docx" }]} onOpen={open} onClose={close} />);
    act(() => buttonNamed("a.docx").click());
    expect(open).toHaveBeenCalledWith({ name: "a.docx", path: "/d/a.docx" });
    press("Escape");
    mouseDown(host.querySelector(".modal-backdrop")!);
    act(() => buttonNamed("Close").click());
    expect(close).toHaveBeenCalledTimes(3);
  });
});

describe("wordmark", () => {
  it.each([
    ["Pryn Write", "title", ["wordmark-in:Pryn", "wordmark-rest:Write"]],
    ["Pryn  Show Deluxe", "about", ["wordmark-in:Pryn", "wordmark-rest:Show Deluxe"]],
    ["Writer", "about", ["wordmark-rest:Writer"]],
    ["Prynx Write", "title", ["wordmark-rest:Prynx Write"]],
  ] as const)("%s", (name, size, parts) => {
    show(<Wordmark name={name} size={size} />);
    const mark = host.querySelector(".wordmark")!;
    expect(mark.classList.contains(`wordmark-${size}`)).toBe(true);
    expect(mark.getAttribute("aria-label")).toBe(name);
    expect([...mark.children].map((span) => `${span.className}:${span.textContent}`)).toEqual(parts);
  });
});

describe("floating menu", () => {
  function setup() {
    const anchor = { current: document.createElement("button") };
    document.body.append(anchor.current);
    const close = vi.fn();
    show(
      <FloatingMenu anchor={anchor} align="end" onClose={close} class="save-as-menu">
        <button type="button">Item</button>
      </FloatingMenu>,
    );
    const panel = document.querySelector<HTMLElement>(".floating-menu.save-as-menu")!;
    return { anchor: anchor.current, close, panel };
  }

  it("hangs off the body above everything, shown once placed", () => {
    const { panel, anchor } = setup();
    expect(panel.parentElement).toBe(document.body);
    expect(panel.style.position).toBe("fixed");
    expect(panel.style.zIndex).toBe("10000");
    expect(panel.style.visibility).toBe("visible");
    anchor.remove();
  });

  it("closes on Escape (default suppressed) and on a press outside panel and anchor only", () => {
    const { panel, anchor, close } = setup();
    mouseDown(panel.querySelector("button")!);
    mouseDown(anchor);
    expect(close).not.toHaveBeenCalled();
    const escape = new KeyboardEvent("keydown", { key: "Escape", cancelable: true });
    act(() => void window.dispatchEvent(escape));
    expect(escape.defaultPrevented).toBe(true);
    mouseDown(document.body);
    expect(close).toHaveBeenCalledTimes(2);
    anchor.remove();
  });
});

describe("floating menu placement in the page", () => {
  it("places itself by the anchor and again after a resize", () => {
    const anchor = { current: document.createElement("button") };
    document.body.append(anchor.current);
    let anchorTop = 100;
    anchor.current.getBoundingClientRect = () => ({ top: anchorTop, bottom: anchorTop + 28, left: 300, right: 380 }) as DOMRect;
    const size = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({ width: 200, height: 150 } as DOMRect);
    show(
      <FloatingMenu anchor={anchor} align="end" onClose={() => undefined}>
        <span>Item</span>
      </FloatingMenu>,
    );
    const panel = document.querySelector<HTMLElement>(".floating-menu")!;
    expect([panel.style.top, panel.style.left]).toEqual(["132px", "180px"]);
    anchorTop = window.innerHeight - 60;
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(panel.style.top).toBe(`${anchorTop - 4 - 150}px`);
    size.mockRestore();
    anchor.current.remove();
  });
});

describe("update prompt", () => {
  const update = { currentVersion: "0.5.7", version: "0.6.0", date: "2026-12-01", body: "Faster saves." };

  it("shows the version and notes; only Later closes it, neither Escape nor the backdrop", () => {
    const later = vi.fn();
    const steps = { downloadAndInstall: vi.fn(), beforeRestart: vi.fn(), restart: vi.fn() };
    show(<UpdatePrompt update={update} steps={steps} onLater={later} />);
    expect(host.querySelector("#update-title")!.textContent).toBe("Update available");
    expect(host.querySelector(".update-text")!.textContent).toBe("Pryn Write 0.6.0 is ready to install.");
    expect(host.querySelector(".update-notes")!.textContent).toBe("Faster saves.");
    press("Escape");
    mouseDown(host.querySelector(".modal-backdrop")!);
    expect(later).not.toHaveBeenCalled();
    act(() => buttonNamed("Later").click());
    expect(later).toHaveBeenCalledTimes(1);
  });

  it("reads Installing… and hides Later while installing, and shows a failure with Later back", async () => {
    let fail: (reason: unknown) => void = () => undefined;
    const steps = {
      downloadAndInstall: vi.fn((onProgress: (progress: UpdateProgress) => void) => {
        onProgress({ event: "Started", data: { contentLength: null } });
        return new Promise<void>((_done, reject) => (fail = reject));
      }),
      beforeRestart: vi.fn(),
      restart: vi.fn(),
    };
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    show(<UpdatePrompt update={{ ...update, body: "" }} steps={steps} onLater={() => undefined} />);
    expect(host.querySelector(".update-notes")).toBeNull();
    await act(async () => buttonNamed("Install update").click());
    const install = buttonNamed("Installing…");
    expect(install.disabled).toBe(true);
    expect(host.querySelector(".update-status")!.textContent).toBe("Downloading…");
    expect(buttonNamed("Later")).toBeUndefined();
    await act(async () => fail({ reason: "disk full" }));
    expect(host.querySelector(".update-error")!.textContent).toBe("disk full");
    expect(host.querySelector(".update-status")).toBeNull();
    expect(buttonNamed("Install update").disabled).toBe(false);
    expect(buttonNamed("Later")).toBeDefined();
  });
});
