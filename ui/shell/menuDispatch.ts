// The meaning of every application-menu id: which listener owns it (the shell
// or the editor host) and, for the shell, what it asks for.
import { isPaletteId } from "./appearance";
import type { Appearance } from "./appearance";

export type ShellCommand =
  | { type: "new" }
  | { type: "new-template" }
  | { type: "open" }
  | { type: "open-recent" }
  | { type: "save" }
  | { type: "save-as-menu" }
  | { type: "export-pdf" }
  | { type: "export-prynshow" }
  | { type: "print" }
  | { type: "editor"; command: "undo" | "redo" | "bold" | "italic" | "underline" }
  | { type: "find"; mode: "find" | "replace" }
  | { type: "paste-plain" }
  | { type: "zoom"; step: "in" | "out" | "reset" }
  | { type: "rulers" }
  | { type: "focus" }
  | { type: "appearance"; appearance: Appearance }
  | { type: "palette"; id: string }
  | { type: "tips" }
  | { type: "account" }
  | { type: "about" };

const SHELL_COMMANDS: Record<string, ShellCommand> = {
  "file-new": { type: "new" },
  "file-new-template": { type: "new-template" },
  "file-open": { type: "open" },
  "file-open-recent": { type: "open-recent" },
  "file-save": { type: "save" },
  "file-save-as": { type: "save-as-menu" },
  "file-export-pdf": { type: "export-pdf" },
  "file-export-prynshow": { type: "export-prynshow" },
  "file-print": { type: "print" },
  "edit-undo": { type: "editor", command: "undo" },
  "edit-redo": { type: "editor", command: "redo" },
  "edit-find": { type: "find", mode: "find" },
  "edit-replace": { type: "find", mode: "replace" },
  "edit-paste-plain": { type: "paste-plain" },
  "view-zoom-in": { type: "zoom", step: "in" },
  "view-zoom-out": { type: "zoom", step: "out" },
  "view-zoom-0": { type: "zoom", step: "reset" },
  "view-rulers": { type: "rulers" },
  "view-focus": { type: "focus" },
  "view-appearance-light": { type: "appearance", appearance: "light" },
  "view-appearance-dark": { type: "appearance", appearance: "dark" },
  "view-appearance-system": { type: "appearance", appearance: "system" },
  "format-bold": { type: "editor", command: "bold" },
  "format-italic": { type: "editor", command: "italic" },
  "format-underline": { type: "editor", command: "underline" },
  "help-tips": { type: "tips" },
  "help-account": { type: "account" },
  "help-about": { type: "about" },
};

/** The ids the editor host's own listener acts on; the shell ignores them. */
export const EDITOR_HOST_MENU_IDS: readonly string[] = [
  "file-mail-merge",
  "format-untable",
  "format-avrel-resume",
  "review-track-changes",
  "review-accept-all",
  "review-reject-all",
  "review-compare",
];

const PALETTE_PREFIX = "view-palette-";

/**
 * What the shell does for a menu id, or null for ids it does not own (the
 * editor host's, unknown ones, an empty id, and "view-palette-" followed by
 * anything that is not a known palette).
 */
export function shellCommandFor(id: string): ShellCommand | null {
  if (id.startsWith(PALETTE_PREFIX)) {
    const palette = id.slice(PALETTE_PREFIX.length);
    return isPaletteId(palette) ? { type: "palette", id: palette } : null;
  }
  return Object.hasOwn(SHELL_COMMANDS, id) ? SHELL_COMMANDS[id] : null;
}

export type ShortcutAction = "new" | "open" | "save" | "save-as" | "print" | "find" | "replace";

export interface ShortcutKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/**
 * The shell's window-wide shortcut for a key press: only with Ctrl or Cmd,
 * letters compared case-insensitively. Shift matters only for S: Ctrl+Shift+S
 * is Save As, as the menu says.
 */
export function shortcutFor(event: ShortcutKey): ShortcutAction | null {
  if (!event.ctrlKey && !event.metaKey) return null;
  switch (event.key.toLowerCase()) {
    case "n": return "new";
    case "o": return "open";
    case "s": return event.shiftKey ? "save-as" : "save";
    case "p": return "print";
    case "f": return event.altKey ? "replace" : "find";
    default: return null;
  }
}
