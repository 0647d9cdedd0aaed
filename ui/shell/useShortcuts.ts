// Window-wide shortcuts: they act everywhere, text fields included.
import type { MutableRef } from "preact/hooks";
import { useEffect } from "preact/hooks";
import type { ShellCommand, ShortcutAction } from "./menuDispatch";
import { shortcutFor } from "./menuDispatch";

const SHORTCUT_COMMANDS: Record<ShortcutAction, ShellCommand> = {
  new: { type: "new" },
  open: { type: "open" },
  save: { type: "save" },
  "save-as": { type: "save-as-menu" },
  print: { type: "print" },
  find: { type: "find", mode: "find" },
  replace: { type: "find", mode: "replace" },
};

export function useShortcuts(commands: MutableRef<(command: ShellCommand) => void>): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutFor(event);
      if (!action) return;
      event.preventDefault();
      commands.current(SHORTCUT_COMMANDS[action]);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);
}
