// The toolbar's table group: "Table" opens a rows × columns picker that
// inserts a table; "Edit table" opens the table commands, each enabled only
// where it applies.
import { useRef, useState } from "preact/hooks";
import type { EditorState } from "prosemirror-state";
import type { PrynEditor } from "../editor";
import { FloatingMenu } from "../../common/FloatingMenu";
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
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [size, setSize] = useState({ rows: 1, columns: 1 });
  const choose = (rows: number, columns: number) => {
    setOpen(false);
    runOn(editor, insertTable(rows, columns));
  };
  return (
    <>
      <button
        ref={anchor}
        type="button"
        class="tool-btn"
        title={canInsert ? "Insert table" : "A table cannot be inserted inside a table"}
        aria-label="Insert table"
        aria-haspopup="dialog"
        aria-expanded={open}
        disabled={!canInsert}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        Table
      </button>
      {open && (
        <FloatingMenu anchor={anchor} align="start" onClose={() => setOpen(false)} label="Insert table" class="table-picker">
          <div
            class="table-picker-grid"
            role="grid"
            style={{ gridTemplateColumns: `repeat(${TABLE_PICKER_SIZE.columns}, 18px)` }}
          >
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
                  onClick={() => choose(row + 1, column + 1)}
                />
              )),
            )}
          </div>
          <div class="table-picker-size" aria-live="polite">
            {tableSizeText(size.rows, size.columns)}
          </div>
        </FloatingMenu>
      )}
    </>
  );
}

function TableMenu({ editor, state }: { editor: PrynEditor; state: EditorState }) {
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        ref={anchor}
        type="button"
        class="tool-btn"
        title="Rows, columns, merging and the header row of the table at the caret"
        aria-label="Edit table"
        aria-haspopup="menu"
        aria-expanded={open}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        Edit table
      </button>
      {open && (
        <FloatingMenu anchor={anchor} align="start" onClose={() => setOpen(false)} label="Edit table" class="table-menu">
          {TABLE_ACTIONS.map(([label, command]) => (
            <button
              key={label}
              type="button"
              role="menuitem"
              class="menu-item"
              disabled={!command(state)}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => {
                setOpen(false);
                runOn(editor, command);
              }}
            >
              {label}
            </button>
          ))}
        </FloatingMenu>
      )}
    </>
  );
}
