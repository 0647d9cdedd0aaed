// Table cells and the table's column group: how spans, column widths and cell
// alignment are read and written.
import type { Attrs, DOMOutputSpec, Node } from "prosemirror-model";
import { oneOf, readDecimal, readInteger, styleKeyword, styleOf } from "./dialect-values";

export const CELL_ALIGNS = ["left", "center", "right"] as const;
export const CELL_VERTICAL_ALIGNS = ["top", "middle", "bottom"] as const;
/** Thicker lines than this are not a table border but a mistake. */
const MAX_BORDER_POINTS = 12;
/** Columns without a width are drawn at least this wide (pixels). */
export const CELL_MIN_WIDTH = 25;
/** The HTML limits on spans; larger values are clamped as browsers do. */
const MAX_COLSPAN = 1000;
const MAX_ROWSPAN = 65534;

export const cellAttrSpecs = {
  colspan: { default: 1 },
  rowspan: { default: 1 },
  colwidth: { default: null as number[] | null },
  align: { default: null as string | null },
  verticalAlign: { default: null as string | null },
  background: { default: null as string | null },
};

/** A table's own border lines (points and "#rrggbb"); null: the default look. */
export const tableAttrSpecs = {
  borderWidth: { default: null as number | null },
  borderColor: { default: null as string | null },
};

/** "#rrggbb", lower-cased; null for any other text. */
function hexColour(text: string | null): string | null {
  return text !== null && /^#[0-9a-fA-F]{6}$/.test(text) ? text.toLowerCase() : null;
}

/** Reads a `table`'s own border lines. */
export function readTableAttrs(table: HTMLElement): Attrs {
  const width = readDecimal(table.getAttribute("data-border-width"));
  return {
    borderWidth: width !== null && width >= 0 ? Math.min(width, MAX_BORDER_POINTS) : null,
    borderColor: hexColour(table.getAttribute("data-border-color")),
  };
}

/** Reads a `td` or `th`. */
export function readCellAttrs(cell: HTMLElement): Attrs {
  const colspan = readSpan(cell.getAttribute("colspan"), MAX_COLSPAN);
  return {
    colspan,
    rowspan: readSpan(cell.getAttribute("rowspan"), MAX_ROWSPAN),
    colwidth: readColwidthAttribute(cell.getAttribute("colwidth"), colspan) ?? readTableColumnWidths(cell, colspan),
    align: oneOf(styleKeyword(cell, "text-align"), CELL_ALIGNS) ?? oneOf(cell.getAttribute("align"), CELL_ALIGNS),
    verticalAlign: oneOf(styleKeyword(cell, "vertical-align"), CELL_VERTICAL_ALIGNS),
    background: hexColour(cell.getAttribute("data-background")),
  };
}

function readSpan(text: string | null, limit: number): number {
  const value = readInteger(text);
  return value === null || value < 1 ? 1 : Math.min(value, limit);
}

/** "a,b": one positive integer per spanned column, else null. */
function readColwidthAttribute(text: string | null, colspan: number): number[] | null {
  if (text === null || !/^\s*\d+\s*(,\s*\d+\s*)*$/.test(text)) return null;
  const widths = text.split(",").map((part) => Number(part.trim()));
  return widths.length === colspan && widths.every((w) => w > 0) ? widths : null;
}

/**
 * The widths of the table's `col` elements under the cell's columns (its index
 * counts the colspans of the cells before it in its row); null unless every one
 * of them has a positive width.
 */
function readTableColumnWidths(cell: HTMLElement, colspan: number): number[] | null {
  const table = cell.closest("table");
  const row = cell.parentElement;
  if (!table || !row) return null;
  const cols = Array.from(table.children)
    .filter((child) => child.localName === "colgroup")
    .flatMap((group) => Array.from(group.children).filter((child) => child.localName === "col"));
  if (!cols.length) return null;
  let first = 0;
  for (const sibling of Array.from(row.children)) {
    if (sibling === cell) break;
    if (sibling.localName === "td" || sibling.localName === "th") first += readSpan(sibling.getAttribute("colspan"), MAX_COLSPAN);
  }
  const widths: number[] = [];
  for (let i = first; i < first + colspan; i++) {
    const col = cols[i];
    const width = col ? readInteger(col.getAttribute("width")) ?? readInteger(styleOf(col, "width")) : null;
    if (width === null || width <= 0) return null;
    widths.push(width);
  }
  return widths;
}

/** The attributes of a rendered cell. */
export function renderCellAttrs(attrs: Attrs): Record<string, string> {
  const out: Record<string, string> = {};
  if (attrs.colspan !== 1) out.colspan = String(attrs.colspan);
  if (attrs.rowspan !== 1) out.rowspan = String(attrs.rowspan);
  if (attrs.colwidth) out.colwidth = (attrs.colwidth as number[]).join(",");
  if (attrs.background) out["data-background"] = attrs.background;
  const style = [
    attrs.align && `text-align: ${attrs.align}`,
    attrs.verticalAlign && `vertical-align: ${attrs.verticalAlign}`,
    attrs.background && `background-color: ${attrs.background}`,
  ].filter(Boolean);
  if (style.length) out.style = style.join("; ");
  return out;
}

/**
 * The rendered table: a `colgroup` from the first row (each column's width, or
 * the 25-pixel minimum) and a `tbody`; `width` when every column has a width,
 * else `min-width`, of their sum.
 */
export function renderTable(table: Node): DOMOutputSpec {
  const cols: DOMOutputSpec[] = [];
  let total = 0;
  let fixed = true;
  const firstRow = table.firstChild;
  firstRow?.forEach((cell) => {
    const { colspan, colwidth } = cell.attrs as { colspan: number; colwidth: number[] | null };
    for (let j = 0; j < colspan; j++) {
      const width = colwidth?.[j];
      total += width || CELL_MIN_WIDTH;
      if (!width) fixed = false;
      cols.push(["col", { style: width ? `width: ${width}px` : `min-width: ${CELL_MIN_WIDTH}px` }]);
    }
  });
  let style = fixed && cols.length ? `width: ${total}px` : `min-width: ${total}px`;
  const attrs: Record<string, string> = {};
  const { borderWidth, borderColor } = table.attrs as { borderWidth: number | null; borderColor: string | null };
  if (borderWidth !== null) {
    attrs["data-border-width"] = String(borderWidth);
    if (borderColor) attrs["data-border-color"] = borderColor;
    style += `; --cell-border: ${borderWidth > 0 ? `${borderWidth}pt solid ${borderColor ?? "#000000"}` : "none"}`;
  }
  attrs.style = style;
  return ["table", attrs, ["colgroup", ...cols], ["tbody", 0]];
}
