import { describe, expect, it } from "vitest";
import {
  chosenSaveFormat,
  failureText,
  fileFailureText,
  fileKind,
  folderOf,
  saveFilters,
  lastPathComponent,
  saveBaseName,
  saveFileName,
  saveFormatFor,
  showBaseName,
} from "../../../ui/convert/fileRules";
import { moveInOrder, toggleSelection } from "../../../ui/pdf/pageOrder";
import { pageScale, scaledSide } from "../../../ui/convert/engine";
import { scannedBannerText } from "../../../ui/shell/document-flows/FlowViews";

describe("file kinds", () => {
  it.each([
    ["letter.pdf", "pdf"],
    ["Report.TXT", "txt"],
    ["notes.text", "txt"],
    ["Offer.DocX", "docx"],
    ["old.doc", "doc"],
    ["Deck.pages", "pages"],
    ["archive.tar.pdf", "pdf"],
    ["notes.md", null],
    ["README", null],
    ["pdf", null],
    ["trailing.", null],
  ])("%s → %s", (name, kind) => expect(fileKind(name)).toBe(kind));
});

describe("base names", () => {
  it.each([
    [null, "Untitled", "Untitled"],
    ["", "Untitled", "Untitled"],
    ["Letter.docx", "Letter", "Letter"],
    ["Letter.PDF", "Letter", "Letter"],
    ["report.final.txt", "report.final", "report.final"],
    ["twice.pdf.pdf", "twice.pdf", "twice.pdf"],
    ["deck.prynshow", "deck.prynshow", "deck"],
    ["old.dpdoc", "old.dpdoc", "old"],
    ["notes.md", "notes.md", "notes.md"],
    ["no extension", "no extension", "no extension"],
  ])("%s → save %s, Pryn Show %s", (name, save, show) => {
    expect(saveBaseName(name)).toBe(save);
    expect(showBaseName(name)).toBe(show);
  });
});

describe("save format", () => {
  it.each([
    [null, false, "docx"],
    [null, true, "pdf"],
    ["/home/u/report.TXT", false, "txt"],
    ["/home/u/Letter.Docx", true, "docx"],
    ["/home/u/scan.pdf", false, "docx"], // a rebuilt PDF saves as Word
    ["/home/u/scan.PDF", true, "pdf"],
    ["/home/u/notes.md", false, "docx"],
    ["/home/u/notes.md", true, "pdf"],
    ["/home/u/a.pdf/readme", false, "docx"],
  ])("%s (workspace %s) → %s", (path, workspace, format) => expect(saveFormatFor(path, workspace)).toBe(format));
});

describe("save names", () => {
  it.each([
    ["docx", "Letter.docx"],
    ["pdf", "Letter.pdf"],
    ["pdf-standard", "Letter.pdf"],
    ["txt", "Letter.txt"],
  ] as const)("%s → %s", (format, name) => expect(saveFileName("Letter", format)).toBe(name));

  it.each([
    ["/o/a.pdf", "pdf-standard", "pdf-standard"],
    ["/o/a.PDF", "pdf", "pdf"],
    ["/o/a.docx", "pdf-standard", "docx"],
    ["/o/a.pdf", "docx", "pdf"],
    ["/o/a", "pdf-standard", "pdf-standard"],
  ] as const)("%s chosen for %s writes %s", (path, proposed, format) =>
    expect(chosenSaveFormat(path, proposed)).toBe(format),
  );

  it("offers the standard-fonts PDF only when it was chosen", () => {
    expect(saveFilters("pdf-standard").map((filter) => filter.name)).toEqual(["PDF (standard fonts)", "Word document", "Text"]);
    expect(saveFilters("docx").map((filter) => filter.name)).toEqual(["Word document", "PDF", "Text"]);
  });
});

describe("small rules", () => {
  it("takes the last path component with either separator", () => {
    expect(lastPathComponent("/home/u/Letter.docx")).toBe("Letter.docx");
    expect(lastPathComponent("C:\\Users\\u\\Letter.docx")).toBe("Letter.docx");
  });

  it("names the file and the reason of a failure", () => {
    expect(fileFailureText("open", "broken.pdf", new Error("This PDF is damaged and cannot be read."), "x")).toBe(
      "Could not open broken.pdf: This PDF is damaged and cannot be read.",
    );
    expect(fileFailureText("save", "a.docx", "Permission denied (os error 13)", "x")).toBe(
      "Could not save a.docx: Permission denied (os error 13)",
    );
    expect(fileFailureText("open", "a.txt", new Error(""), "The file could not be read.")).toBe(
      "Could not open a.txt: The file could not be read.",
    );
  });

  it("offers every save format in the dialog, the proposed one first", () => {
    expect(saveFilters("pdf").map((filter) => filter.extensions[0])).toEqual(["pdf", "docx", "txt"]);
    expect(saveFilters("txt").map((filter) => filter.extensions[0])).toEqual(["txt", "docx", "pdf"]);
  });

  it("takes the folder of a path", () => {
    expect(folderOf("/home/u/Letter.pdf")).toBe("/home/u");
    expect(folderOf("C:\\u\\Letter.pdf")).toBe("C:\\u");
    expect(folderOf("Letter.pdf")).toBeNull();
    expect(folderOf(null)).toBeNull();
  });

  it("shows an error object's message and the fixed text for anything else", () => {
    expect(failureText(new Error("Disk full"), "Could not save that file.")).toBe("Disk full");
    expect(failureText(new Error(""), "Could not save that file.")).toBe("Could not save that file.");
    expect(failureText("host said no", "Could not save that file.")).toBe("Could not save that file.");
  });

  it("counts scanned pages in the singular for one", () => {
    expect(scannedBannerText(1)).toBe("This PDF looks scanned. No usable text layer was found on 1 page.");
    expect(scannedBannerText(3)).toBe("This PDF looks scanned. No usable text layer was found on 3 pages.");
  });

  it("scales pages to at most 800 pixels wide and at most 1.35", () => {
    expect(pageScale(500)).toBe(1.35);
    expect(pageScale(612)).toBeCloseTo(800 / 612);
    expect(pageScale(1600)).toBe(0.5);
    expect(scaledSide(792, 1.35)).toBe(1069);
    expect(scaledSide(0.2, 1)).toBe(1);
  });

  it("moves pages within the order and toggles the selection", () => {
    expect(moveInOrder([0, 1, 2], 1, -1)).toEqual([1, 0, 2]);
    expect(moveInOrder([0, 1, 2], 2, 1)).toEqual([0, 1, 2]);
    expect(moveInOrder([0, 1, 2], 0, -1)).toEqual([0, 1, 2]);
    expect(toggleSelection([2], 0)).toEqual([2, 0]);
    expect(toggleSelection([2, 0], 2)).toEqual([0]);
  });
});
