// @vitest-environment jsdom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MergeCsv } from "../../../ui/host/host";
import { headerChoices, rowLine, withChoice } from "../../../ui/shell/mail-merge/mailMergeRules";

const host = vi.hoisted(() => ({
  mailMergeFields: vi.fn(),
  mailMergeReadCsv: vi.fn(),
  mailMergePreview: vi.fn(),
  mailMergeLetters: vi.fn(),
  openDialog: vi.fn(),
  releaseBlob: vi.fn(),
  downloadBlob: vi.fn(),
}));
vi.mock("../../../ui/host/host", () => host);

const { MailMergeDialog } = await import("../../../ui/shell/mail-merge/MailMergeDialog");

const csv = (rowCount: number, handle = "b1"): MergeCsv => ({
  csv: handle,
  size: 10,
  headers: ["Name", "Role", ""],
  rowCount,
  delimiter: ",",
  mapping: [
    { field: "Candidate Name", header: "Name" },
    { field: "Salary", header: null },
  ],
});

let root: HTMLDivElement;
beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
  for (const mock of Object.values(host)) mock.mockReset();
  host.releaseBlob.mockResolvedValue(null);
  host.mailMergeFields.mockResolvedValue(["Candidate Name", "Salary"]);
  host.openDialog.mockResolvedValue("/data/people.csv");
  host.mailMergePreview.mockResolvedValue({ html: "<p>Dear Ada</p>" });
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
const button = (text: string) => [...root.querySelectorAll("button")].find((b) => b.textContent === text)!;
const click = async (text: string) => {
  act(() => button(text).click());
  await settle();
};

async function open(onCreate = vi.fn(), onClose = vi.fn()) {
  act(() => render(<MailMergeDialog letterHtml="<p>{{Candidate Name}}</p>" onCreate={onCreate} onClose={onClose} />, root));
  await settle();
  return { onCreate, onClose };
}

describe("mail merge dialog", () => {
  it("says so when the letter has no fields, and cannot create letters", async () => {
    host.mailMergeFields.mockResolvedValue([]);
    await open();
    expect(root.textContent).toContain("This document has no merge fields. Add fields like {{Candidate Name}} first.");
    expect(button("Create letters").disabled).toBe(true);
    expect(root.querySelector(".mail-merge-choose")).toBeNull();
  });

  it("reads the chosen CSV, shows the proposed mapping and the preview, and creates the letters", async () => {
    host.mailMergeReadCsv.mockResolvedValue(csv(3));
    host.mailMergeLetters.mockResolvedValue({ blob: "b2", size: 5, letters: 3 });
    host.downloadBlob.mockResolvedValue(new TextEncoder().encode("<p>letters</p>"));
    const { onCreate } = await open();
    expect(root.querySelector(".mail-merge-fields")!.textContent).toBe("Fields in this letter: Candidate Name, Salary.");
    expect(button("Create letters").disabled).toBe(true);
    await click("Choose…");
    expect(host.mailMergeReadCsv).toHaveBeenCalledWith("/data/people.csv", ["Candidate Name", "Salary"]);
    const selects = [...root.querySelectorAll("select")];
    expect(selects.map((select) => select.value)).toEqual(["0", ""]);
    expect(root.querySelector(".mail-merge-rows")!.textContent).toBe("3 rows in the CSV. Preview of the first letter:");
    expect(root.querySelector(".mail-merge-preview")!.innerHTML).toBe("<p>Dear Ada</p>");

    act(() => {
      selects[1].value = "1";
      selects[1].dispatchEvent(new Event("change", { bubbles: true }));
    });
    await settle();
    const mapping = [
      { field: "Candidate Name", header: "Name" },
      { field: "Salary", header: "Role" },
    ];
    expect(host.mailMergePreview).toHaveBeenLastCalledWith("<p>{{Candidate Name}}</p>", "b1", mapping);

    await click("Create letters");
    expect(host.mailMergeLetters).toHaveBeenCalledWith("<p>{{Candidate Name}}</p>", "b1", mapping);
    expect(onCreate).toHaveBeenCalledWith("<p>letters</p>");
    expect(host.releaseBlob).toHaveBeenCalledWith("b2");
  });

  it("shows a failed read in the error line and keeps the CSV loaded before", async () => {
    host.mailMergeReadCsv.mockResolvedValueOnce(csv(1)).mockRejectedValueOnce("Could not read x.csv: This file holds binary data, not CSV text.");
    await open();
    await click("Choose…");
    await click("Choose…");
    expect(root.querySelector(".mail-merge-error")!.textContent).toBe(
      "Could not read x.csv: This file holds binary data, not CSV text.",
    );
    expect(root.querySelector(".mail-merge-rows")!.textContent).toBe("1 row in the CSV. Preview of the first letter:");
    expect(button("Create letters").disabled).toBe(false);
  });

  it("cannot create letters from a CSV with only its header row", async () => {
    host.mailMergeReadCsv.mockResolvedValue(csv(0));
    await open();
    await click("Choose…");
    expect(root.querySelector(".mail-merge-rows")!.textContent).toBe("0 rows in the CSV. Preview of the first letter:");
    expect(root.querySelector(".mail-merge-preview")!.innerHTML).toBe("");
    expect(button("Create letters").disabled).toBe(true);
  });

  it("releases the loaded CSV when a new one replaces it and when the dialog closes", async () => {
    host.mailMergeReadCsv.mockResolvedValueOnce(csv(1, "b1")).mockResolvedValueOnce(csv(1, "b3"));
    const { onClose } = await open();
    await click("Choose…");
    await click("Choose…");
    expect(host.releaseBlob).toHaveBeenCalledWith("b1");
    await click("Cancel");
    expect(onClose).toHaveBeenCalled();
    act(() => render(null, root));
    expect(host.releaseBlob).toHaveBeenLastCalledWith("b3");
  });
});

describe("mail merge choices", () => {
  it("offers skip and every header; a header without a name stands for skip", () => {
    expect(headerChoices(["Name", " "]).map((choice) => choice.value)).toEqual(["", "0", ""]);
    expect(withChoice([{ field: "Role", header: "Name" }], "Role", "", ["Name"])).toEqual([{ field: "Role", header: null }]);
  });

  it.each([
    [0, "0 rows in the CSV. Preview of the first letter:"],
    [1, "1 row in the CSV. Preview of the first letter:"],
    [50000, "50000 rows in the CSV. Preview of the first letter:"],
  ])("counts %i rows", (count, line) => expect(rowLine(count)).toBe(line));
});
