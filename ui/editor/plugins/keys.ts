// The editor's key bindings: history, marks, lists, tables and hard breaks, on
// top of the base editing keys.
import { baseKeymap, chainCommands, exitCode, toggleMark } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import { keymap } from "prosemirror-keymap";
import type { Schema } from "prosemirror-model";
import { liftListItem, sinkListItem, splitListItem } from "prosemirror-schema-list";
import type { Command, Plugin } from "prosemirror-state";
import { goToNextCell } from "prosemirror-tables";

export function editorKeys(schema: Schema): Plugin[] {
  const { marks, nodes } = schema;
  const hardBreak: Command = chainCommands(exitCode, (state, dispatch) => {
    if (dispatch) dispatch(state.tr.replaceSelectionWith(nodes.hardBreak.create()).scrollIntoView());
    return true;
  });
  const own: Record<string, Command> = {
    "Mod-z": undo,
    "Mod-Shift-z": redo,
    "Mod-y": redo,
    "Mod-b": toggleMark(marks.bold),
    "Mod-i": toggleMark(marks.italic),
    "Mod-u": toggleMark(marks.underline),
    "Mod-Shift-s": toggleMark(marks.strike),
    "Mod-e": toggleMark(marks.code),
    "Mod-,": toggleMark(marks.subscript),
    "Mod-.": toggleMark(marks.superscript),
    "Shift-Enter": hardBreak,
    "Mod-Enter": hardBreak,
    Enter: splitListItem(nodes.listItem),
    Tab: chainCommands(goToNextCell(1), sinkListItem(nodes.listItem)),
    "Shift-Tab": chainCommands(goToNextCell(-1), liftListItem(nodes.listItem)),
  };
  return [keymap(own), keymap(baseKeymap)];
}
