// @vitest-environment jsdom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AboutDialog, UnsavedChangesDialog } from "../../../ui/shell/Dialogs";
import { Wordmark } from "../../../ui/shell/Wordmark";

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

  it("opens the site through the host, and in a new context when the host refuses", async () => {
    const open = vi.fn();
    vi.stubGlobal("open", open);
    const postMessage = vi.fn(async () => JSON.stringify({ ok: null }));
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
