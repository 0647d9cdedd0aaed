import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { EDITOR_HOST_MENU_IDS, shellCommandFor, shortcutFor } from "../../../ui/shell/menuDispatch";

// The host's menu is the source of the ids; every one must have exactly one owner.
const hostMenuIds = [
  ...readFileSync(new URL("../../../app/core/menu_table.cpp", import.meta.url), "utf8").matchAll(/command\("([a-z0-9-]+)"/g),
].map((match) => match[1]);

describe("menu dispatch", () => {
  it("gives each of the host's 42 ids exactly one owner", () => {
    expect(hostMenuIds).toHaveLength(42);
    for (const id of hostMenuIds) {
      const shell = shellCommandFor(id) !== null;
      const editorHost = EDITOR_HOST_MENU_IDS.includes(id);
      expect(shell !== editorHost, id).toBe(true);
    }
  });

  it.each([
    ["file-new", { type: "new" }],
    ["file-save-as", { type: "save-as-menu" }],
    ["file-export-pdf", { type: "export-pdf" }],
    ["edit-replace", { type: "find", mode: "replace" }],
    ["format-underline", { type: "editor", command: "underline" }],
    ["view-zoom-0", { type: "zoom", step: "reset" }],
    ["view-appearance-dark", { type: "appearance", appearance: "dark" }],
    ["view-palette-miami", { type: "palette", id: "miami" }],
    ["help-about", { type: "about" }],
  ])("%s", (id, command) => expect(shellCommandFor(id)).toEqual(command));

  it.each(["", "view-palette-", "view-palette-sepia", "view-palette-Miami", "review-compare", "file-mail-merge", "toString", "nope"])(
    "ignores %j",
    (id) => expect(shellCommandFor(id)).toBeNull(),
  );
});

describe("shortcuts", () => {
  const key = (k: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; altKey: boolean; shiftKey: boolean }> = {}) => ({
    key: k,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    ...mods,
  });
  it.each([
    [key("n", { ctrlKey: true }), "new"],
    [key("O", { metaKey: true }), "open"],
    [key("s", { ctrlKey: true }), "save"],
    [key("S", { ctrlKey: true, shiftKey: true }), "save-as"], // as the menu's accelerator says
    [key("N", { ctrlKey: true, shiftKey: true }), "new"],
    [key("p", { ctrlKey: true }), "print"],
    [key("f", { ctrlKey: true }), "find"],
    [key("F", { ctrlKey: true, altKey: true }), "replace"],
    [key("s"), null],
    [key("s", { altKey: true }), null],
    [key("z", { ctrlKey: true }), null],
  ])("%j → %s", (event, action) => expect(shortcutFor(event)).toBe(action));
});
