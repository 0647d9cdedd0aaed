// @vitest-environment jsdom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TemplatesDialog, TipsDialog } from "../../../ui/shell/WelcomeDialogs";
import { tipsShowAtStart } from "../../../ui/shell/tips";
import { UntableDialog, untableNote } from "../../../ui/shell/UntableDialog";

let host: HTMLDivElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  localStorage.clear();
});
afterEach(() => {
  render(null, host);
  host.remove();
  vi.unstubAllGlobals();
});

const show = (node: preact.ComponentChild) => act(() => render(node, host));
const buttonNamed = (text: string) => [...host.querySelectorAll("button")].find((b) => b.textContent === text);
const click = (element: Element | undefined) => act(() => (element as HTMLElement).click());
const mouseDown = (element: Element) => act(() => void element.dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));

describe("tips", () => {
  it("show at start until dismissed once, and not when storage cannot be read", () => {
    expect(tipsShowAtStart()).toBe(true);
    localStorage.setItem("zorel.tips.seen", "1");
    expect(tipsShowAtStart()).toBe(false);
    vi.stubGlobal("localStorage", {
      getItem: () => {
        throw new Error("denied");
      },
    });
    expect(tipsShowAtStart()).toBe(false);
  });

  it("step through the four tips from the first; Close, Get started and the backdrop dismiss them", () => {
    for (const dismiss of ["Close", "Get started", "backdrop"]) {
      localStorage.clear();
      const closed = vi.fn();
      show(<TipsDialog onClose={closed} />);
      expect(host.querySelector(".tips-kicker")!.textContent).toBe("Welcome to Pryn Write");
      expect(host.querySelector("h2")!.textContent).toBe("Start from a template");
      expect(host.querySelector(".tips-counter")!.textContent).toBe("1 of 4");
      if (dismiss === "Get started") {
        for (let i = 0; i < 3; i++) click(buttonNamed("Next"));
        expect(host.querySelector("h2")!.textContent).toBe("Track changes and mail merge");
        expect(host.querySelector(".tips-counter")!.textContent).toBe("4 of 4");
        expect(buttonNamed("Next")).toBeUndefined();
      }
      if (dismiss === "backdrop") mouseDown(host.querySelector(".modal-backdrop")!);
      else click(buttonNamed(dismiss));
      expect(closed).toHaveBeenCalledOnce();
      expect(localStorage.getItem("zorel.tips.seen")).toBe("1");
      render(null, host);
    }
  });
});

describe("templates dialog", () => {
  it("offers a card per template and answers the chosen one; Cancel and the backdrop close it", () => {
    const choose = vi.fn();
    const close = vi.fn();
    show(<TemplatesDialog onChoose={choose} onClose={close} />);
    expect(host.querySelector("h2")!.textContent).toBe("New from template");
    const cards = [...host.querySelectorAll(".template-card")];
    expect(cards.map((card) => card.querySelector("strong")!.textContent)).toEqual(["Resume", "Cover letter", "Offer letter", "Submittal"]);
    click(cards[2]);
    expect(choose.mock.calls[0][0]).toMatchObject({ name: "Offer letter", fileName: "Offer-letter.docx" });
    click(buttonNamed("Cancel"));
    mouseDown(host.querySelector(".modal-backdrop")!);
    expect(close).toHaveBeenCalledTimes(2);
  });
});

describe("Untable dialog", () => {
  it("names the table count and previews every line, an empty one as a no-break space", () => {
    expect(untableNote(1)).toBe(
      "Convert 1 table into paragraphs with tab-stop alignment. Nested and merged cells keep their reading order. This can be undone.",
    );
    expect(untableNote(3).startsWith("Convert 3 tables into")).toBe(true);
    const convert = vi.fn();
    show(<UntableDialog tables={2} preview={["a", "", "b"]} onConvert={convert} onCancel={() => undefined} />);
    expect([...host.querySelectorAll(".untable-preview-line")].map((line) => line.textContent)).toEqual(["a", "\u00a0", "b"]);
    click(buttonNamed("Convert"));
    expect(convert).toHaveBeenCalledOnce();
  });

  it("says when there is nothing to convert and cannot convert no tables", () => {
    show(<UntableDialog tables={0} preview={[]} onConvert={() => undefined} onCancel={() => undefined} />);
    expect(host.querySelector(".untable-preview")!.textContent).toBe("Nothing to convert.");
    expect(buttonNamed("Convert")!.disabled).toBe(true);
  });
});
