import { describe, expect, it } from "vitest";
import { resetSize, shownSize } from "../../../ui/editor/format-panel/FormatPanel";
import { columnsLabel } from "../../../ui/editor/toolbar/LayoutTab";
import { paperClasses } from "../../../ui/editor/page-view/EditorWorkspace";
import { DEFAULT_PAGE_SETTINGS } from "../../../ui/editor/page-view/page-settings";

describe("format panel sizes", () => {
  it.each([
    [{ width: 120.6, height: 80.4 }, { width: 121, height: 80 }],
    [{ width: null, height: null }, { width: 200, height: 80 }],
  ])("shows %j as %j", (attrs, shown) => {
    expect(shownSize(attrs)).toEqual(shown);
  });

  it.each([
    [{ width: 50, height: 40, naturalWidth: 640, naturalHeight: 480 }, { width: 640, height: 480 }],
    [{ width: 50, height: 40, naturalWidth: 0, naturalHeight: 0 }, { width: 50, height: 40 }],
  ])("reset size of %j → %j", (attrs, size) => {
    expect(resetSize(attrs)).toEqual(size);
  });
});

describe("page view classes and labels", () => {
  it("names the paper's settings in its classes", () => {
    expect(paperClasses(DEFAULT_PAGE_SETTINGS, false)).toBe("paper");
    expect(paperClasses({ ...DEFAULT_PAGE_SETTINGS, columns: 3, lineNumbers: "continuous", hyphenation: "auto" }, true)).toBe(
      "paper is-painting has-line-numbers has-hyphens cols-3",
    );
  });

  it("labels the column buttons", () => {
    expect([1, 2, 3].map(columnsLabel)).toEqual(["1 column", "2 columns", "3 columns"]);
  });
});
