// The editor's key bindings: history, marks, paragraph styles, lists, tables
// and hard breaks, on top of the base editing keys. Ctrl+Shift+S is the
// window's Save As, so strikethrough is Ctrl+Shift+X.
import { baseKeymap, chainCommands, exitCode, toggleMark } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import { keymap } from "prosemirror-keymap";
import type { Schema } from "prosemirror-model";
import { liftListItem, sinkListItem, splitListItem } from "prosemirror-schema-list";
import type { Command, Plugin } from "prosemirror-state";
import { goToNextCell } from "prosemirror-tables";
import { setParagraphStyle } from "../paragraph-styles";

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
    "Mod-Shift-x": toggleMark(marks.strike),
    "Mod-Alt-0": setParagraphStyle("normal"),
    "Mod-Alt-1": setParagraphStyle("h1"),
    "Mod-Alt-2": setParagraphStyle("h2"),
    "Mod-Alt-3": setParagraphStyle("h3"),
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
