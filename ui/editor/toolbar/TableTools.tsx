// The toolbar's table group: "Table" opens a rows × columns picker that
// inserts a table; "Edit table" opens the table commands, each enabled only
// where it applies.
import { useState } from "preact/hooks";
import type { EditorState } from "prosemirror-state";
import type { PrynEditor } from "../editor";
import { PopupButton } from "../../common/PopupButton";
import { insertTable, TABLE_ACTIONS, TABLE_PICKER_SIZE } from "../table-commands";
import { runOn } from "./controls";

export function TableTools({ editor, state }: { editor: PrynEditor; state: EditorState }) {
  return (
    <>
      <TablePicker editor={editor} canInsert={insertTable(1, 1)(state)} />
      <TableMenu editor={editor} state={state} />
    </>
  );
}

/** "{rows} × {columns}", as the picker's caption and the cells' labels say it. */
export function tableSizeText(rows: number, columns: number): string {
  return `${rows} × ${columns}`;
}

function TablePicker({ editor, canInsert }: { editor: PrynEditor; canInsert: boolean }) {
  const [size, setSize] = useState({ rows: 1, columns: 1 });
  return (
    <PopupButton
      label="Insert table"
      title={canInsert ? "Insert table" : "A table cannot be inserted inside a table"}
      class="tool-btn"
      disabled={!canInsert}
      popup="dialog"
      align="start"
      menuClass="table-picker"
      face="Table"
    >
      {(close) => (
        <>
          <div class="table-picker-grid" role="grid" style={{ gridTemplateColumns: `repeat(${TABLE_PICKER_SIZE.columns}, 18px)` }}>
            {Array.from({ length: TABLE_PICKER_SIZE.rows }, (_, row) =>
              Array.from({ length: TABLE_PICKER_SIZE.columns }, (_, column) => (
                <button
                  key={`${row}-${column}`}
                  type="button"
                  class={`table-picker-cell${row < size.rows && column < size.columns ? " is-picked" : ""}`}
                  aria-label={tableSizeText(row + 1, column + 1)}
                  onMouseDown={(event) => event.preventDefault()}
                  onMouseEnter={() => setSize({ rows: row + 1, columns: column + 1 })}
                  onFocus={() => setSize({ rows: row + 1, columns: column + 1 })}
                  onClick={() => {
                    close();
                    runOn(editor, insertTable(row + 1, column + 1));
                  }}
                />
              )),
            )}
          </div>
          <div class="table-picker-size" aria-live="polite">
            {tableSizeText(size.rows, size.columns)}
          </div>
        </>
      )}
    </PopupButton>
  );
}

function TableMenu({ editor, state }: { editor: PrynEditor; state: EditorState }) {
  return (
    <PopupButton
      label="Edit table"
      title="Rows, columns, merging and the header row of the table at the caret"
      class="tool-btn"
      align="start"
      menuClass="table-menu"
      face="Edit table"
    >
      {(close) =>
        TABLE_ACTIONS.map(([label, command]) => (
          <button
            key={label}
            type="button"
            role="menuitem"
            class="menu-item"
            disabled={!command(state)}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => {
              close();
              runOn(editor, command);
            }}
          >
            {label}
          </button>
        ))
      }
    </PopupButton>
  );
}
