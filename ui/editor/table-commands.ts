// Tables from the toolbar: a new table of rows × columns and the editing
// commands of prosemirror-tables, each answering whether it applies where the
// caret is (the toolbar disables what does not).
import {
  addColumnAfter,
  addColumnBefore,
  addRowAfter,
  addRowBefore,
  deleteColumn,
  deleteRow,
  deleteTable,
  mergeCells,
  splitCell,
  toggleHeaderRow,
} from "prosemirror-tables";
import { TextSelection, type Command } from "prosemirror-state";
import { schema } from "./schema";

/** The largest table the picker offers. */
export const TABLE_PICKER_SIZE = { rows: 8, columns: 10 } as const;

/** Inserts an empty table of rows × columns after the caret's block and puts the caret in its first cell. */
export function insertTable(rows: number, columns: number): Command {
  return (state, dispatch) => {
    if (!Number.isInteger(rows) || !Number.isInteger(columns) || rows < 1 || columns < 1 || rows > 100 || columns > 50) {
      return false;
    }
    const { $from } = state.selection;
    for (let depth = $from.depth; depth > 0; depth--) {
      if ($from.node(depth).type === schema.nodes.table) return false;
    }
    if (!dispatch) return true;
    const { table, tableRow, tableCell, paragraph } = schema.nodes;
    const row = () => tableRow.create(null, Array.from({ length: columns }, () => tableCell.create(null, paragraph.create())));
    const node = table.create(null, Array.from({ length: rows }, row));
    const tr = state.tr.replaceSelectionWith(node);
    // The inserted node keeps its identity in the new document.
    let tablePos = -1;
    tr.doc.descendants((candidate, pos) => {
      if (candidate === node) tablePos = pos;
      return tablePos < 0;
    });
    const inside = tablePos >= 0 ? TextSelection.findFrom(tr.doc.resolve(tablePos + 1), 1, true) : null;
    if (inside) tr.setSelection(inside);
    dispatch(tr.scrollIntoView());
    return true;
  };
}

/** The table menu's items: label and command. */
export const TABLE_ACTIONS: ReadonlyArray<readonly [string, Command]> = [
  ["Insert row above", addRowBefore],
  ["Insert row below", addRowAfter],
  ["Delete row", deleteRow],
  ["Insert column left", addColumnBefore],
  ["Insert column right", addColumnAfter],
  ["Delete column", deleteColumn],
  ["Merge cells", mergeCells],
  ["Split cell", splitCell],
  ["Header row", toggleHeaderRow],
  ["Delete table", deleteTable],
];
