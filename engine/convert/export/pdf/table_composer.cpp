/*
 * Lays out a table node as galley items that the page breaker can place and cut. gridOf puts each
 * cell on a row/column grid, respecting spans and the slots that merged cells from earlier rows
 * already hold. The column widths and the composed cell contents then give the row heights, and
 * rowGroups joins rows that merged cells tie together. Each group becomes one item whose cell
 * pieces are shared by its draw and split closures, so a one-row item can later be cut by
 * splitRow. Leading header rows become items that every body item points to, so they can be drawn
 * again on a new page.
 */
#include "convert/export/pdf/table_composer.h"

#include <algorithm>
#include <numeric>

#include "convert/export/pdf/block_composer.h"
#include "convert/export/pdf/css_values.h"
#include "convert/export/pdf/page_look.h"

namespace pryn::convert::typeset {

namespace {

// Caps the grid's width: a row stops taking cells once its next free column reaches this, and
// colspan is clamped to the columns left.
constexpr int kMaxColumns = 1000;
// Shade for banded rows, used by cellFill only when a cell has no background of its own and is not
// a header.
constexpr Rgb kBand{0xf8 / 255.0, 0xf7 / 255.0, 0xf7 / 255.0};

// A cell as placed in the grid: the row and column of its top-left slot, its spans after clamping,
// and later its composed content and the height it needs including vertical padding.
struct Cell {
  const Json* node;
  int row;
  int column;
  int rowSpan;
  int columnSpan;
  bool header;
  std::vector<GalleyItem> content;
  double contentHeight = 0;
};

struct Grid {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;
  std::vector<bool> headerRow;  // every cell of the row is a header cell
};

// Reads a span attribute, defaulting to 1 and clamped to [1, limit]; max(1, limit) keeps the upper
// bound from falling below the lower. Example: a colspan of 5 at column 998 gives 2.
int span(const Json& cell, std::string_view name, int limit) {
  return std::clamp(static_cast<int>(numberAttr(cell, name).value_or(1)), 1, std::max(1, limit));
}

// taken[r][c] marks slots already held, by this row's earlier cells or by rowspans from rows
// above, so each new cell starts at the first free column. Example: a rowspan-2 cell at column 0
// of row 0 makes row 1's first cell start at column 1.
Grid gridOf(const Json& table) {
  Grid grid;
  std::vector<std::vector<bool>> taken;
  for (const Json& row : nodeChildren(table)) {
    if (nodeType(row) != "tableRow") continue;
    // Children that are not rows are skipped, so r counts rows only; taken may already be longer
    // than r because of earlier rowspans.
    int r = grid.rows++;
    if (static_cast<int>(taken.size()) <= r) taken.resize(r + 1);
    bool allHeaders = true;
    int column = 0;
    for (const Json& cellNode : nodeChildren(row)) {
      auto& occupied = taken[r];
      while (column < static_cast<int>(occupied.size()) && occupied[column]) ++column;
      // Cells past the cap are dropped from the row.
      if (column >= kMaxColumns) break;
      int columnSpan = span(cellNode, "colspan", kMaxColumns - column);
      // The rowspan may still run past the last row here; it is cut to the table's rows after the
      // loop.
      int rowSpan = span(cellNode, "rowspan", 1000);
      for (int rr = r; rr < r + rowSpan; ++rr) {
        if (static_cast<int>(taken.size()) <= rr) taken.resize(rr + 1);
        if (static_cast<int>(taken[rr].size()) < column + columnSpan) taken[rr].resize(column + columnSpan, false);
        for (int c = column; c < column + columnSpan; ++c) taken[rr][c] = true;
      }
      bool header = nodeType(cellNode) == "tableHeader";
      allHeaders = allHeaders && header;
      grid.cells.push_back({&cellNode, r, column, rowSpan, columnSpan, header, {}, 0});
      column += columnSpan;
      grid.columns = std::max(grid.columns, column);
    }
    // A row with no cell of its own is never a header row, even though allHeaders stays true for
    // it.
    grid.headerRow.push_back(allHeaders && column > 0);
  }
  // A merged cell reaches no further than the last row.
  for (Cell& cell : grid.cells) cell.rowSpan = std::min(cell.rowSpan, grid.rows - cell.row);
  return grid;
}

// Column widths in points: the cells' colwidth (pixels) where given, the rest
// shared equally, all scaled to the table's width as a fixed-layout table
// that fills its container is.
std::vector<double> columnWidths(const Grid& grid, double width) {
  std::vector<double> widths(grid.columns, 0);
  for (const Cell& cell : grid.cells) {
    const Json& given = nodeAttr(*cell.node, "colwidth");
    if (!given.is_array()) continue;
    for (int i = 0; i < cell.columnSpan && i < static_cast<int>(given.size()); ++i) {
      auto pixels = finiteNumber(given[i]);
      // The first cell that gives a width for a column sets it; later cells spanning that column
      // are ignored there.
      if (pixels && *pixels > 0 && widths[cell.column + i] == 0) widths[cell.column + i] = *pixels * kPointsPerPixel;
    }
  }
  double known = std::accumulate(widths.begin(), widths.end(), 0.0);
  int unknown = static_cast<int>(std::count(widths.begin(), widths.end(), 0.0));
  if (unknown > 0) {
    // Columns without a width share what the given ones leave, with kMinimumColumn as the floor
    // for each, so they keep some room even when the given widths already fill the table. Example:
    // a width of 400 with one column given at 100 points and two unknown gives 150 to each unknown
    // column.
    double share = std::max(kMinimumColumn, (width - known) / unknown);
    for (double& w : widths) {
      if (w == 0) w = share;
    }
  }
  double total = std::accumulate(widths.begin(), widths.end(), 0.0);
  if (total > 0) {
    // Every width is scaled by width/total, so the columns always add up to the table's width.
    // Example: given widths of 200 and 600 points on a 400-point table become 100 and 300.
    for (double& w : widths) w *= width / total;
  }
  return widths;
}

// columnX has columns+1 entries, so cellWidth can read the right edge of any span.
struct TableShape {
  std::vector<double> columnX;  // left edge of each column, and the right edge last
};

double cellWidth(const TableShape& shape, const Cell& cell) {
  return shape.columnX[cell.column + cell.columnSpan] - shape.columnX[cell.column];
}

void fillRect(cairo_t* cr, const Rgb& colour, double x, double y, double w, double h) {
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The lines drawn round every cell: the table's own when it has them (a
// width of 0 draws none), else the page view's paper-edge rule.
struct CellLines {
  double width = kRuleWidth;
  Rgb colour = kPaperEdge;
};

// A missing, non-finite or negative borderWidth keeps the defaults. A usable width with a missing
// or unreadable borderColor draws black.
CellLines cellLinesOf(const Json& table) {
  auto width = finiteNumber(nodeAttr(table, "borderWidth"));
  if (!width || *width < 0) return {};
  const Json& colour = nodeAttr(table, "borderColor");
  auto parsed = colour.is_string() ? cssColour(colour.get<std::string>()) : std::nullopt;
  return {*width, parsed ? parsed->rgb : Rgb{0, 0, 0}};
}

// A cell's own shading, else the header or band shade, else none.
std::optional<Rgb> cellFill(const Json& cell, bool header, bool band) {
  const Json& background = nodeAttr(cell, "background");
  if (background.is_string()) {
    if (auto colour = cssColour(background.get<std::string>())) return colour->rgb;
  }
  if (header) return kHeaderCell;
  if (band) return kBand;
  return std::nullopt;
}

// One drawn piece of a cell: its box and the content shown in it.
struct CellPiece {
  double x;
  double width;
  double top;  // from the row group's top
  double height;
  std::optional<Rgb> fill;
  CellLines lines;
  std::vector<GalleyItem> content;
};

// All fills and contents are drawn before any border is stroked, so a neighbour's fill never
// covers a line. Content sits inside the cell padding, and its width is reduced by both side
// paddings.
void drawPieces(const std::vector<CellPiece>& pieces, const Placement& at) {
  for (const CellPiece& piece : pieces) {
    double x = at.x + piece.x;
    double y = at.y + piece.top;
    if (piece.fill) fillRect(at.cr, *piece.fill, x, y, piece.width, piece.height);
    drawStacked(piece.content, {at.cr, at.canvas, at.page, x + kCellPaddingX, y + kCellPaddingY,
                                piece.width - 2 * kCellPaddingX});
  }
  for (const CellPiece& piece : pieces) {
    if (piece.lines.width <= 0) continue;
    cairo_set_source_rgb(at.cr, piece.lines.colour.r, piece.lines.colour.g, piece.lines.colour.b);
    cairo_set_line_width(at.cr, piece.lines.width);
    cairo_rectangle(at.cr, at.x + piece.x, at.y + piece.top, piece.width, piece.height);
    cairo_stroke(at.cr);
  }
}

// Adds the item heights and the gaps between them; the first item's gapBefore is not counted, the
// same way splitRow measures.
double stackedHeight(const std::vector<GalleyItem>& items) {
  double height = 0;
  for (size_t i = 0; i < items.size(); ++i) height += (i == 0 ? 0 : items[i].gapBefore) + items[i].height;
  return height;
}

// Declared ahead because splitRow builds its two halves with it, and groupItem's split closure
// calls splitRow.
GalleyItem groupItem(std::vector<CellPiece> pieces, double height);

// The part of a one-row group that fits in `room`, and the rest: each cell's
// content is cut before its first item that no longer fits.
std::optional<std::pair<GalleyItem, GalleyItem>> splitRow(const std::vector<CellPiece>& pieces, double room) {
  // If even the top and bottom padding do not fit, there is nothing to cut.
  double inner = room - 2 * kCellPaddingY;
  if (inner <= 0) return std::nullopt;
  std::vector<CellPiece> first = pieces;
  std::vector<CellPiece> rest = pieces;
  bool anyPlaced = false;
  bool anyLeft = false;
  for (size_t p = 0; p < pieces.size(); ++p) {
    const auto& content = pieces[p].content;
    size_t cut = 0;
    double used = 0;
    while (cut < content.size()) {
      double next = used + (cut == 0 ? 0 : content[cut].gapBefore) + content[cut].height;
      // Each cell is cut on its own, so the cells of one row may break at different items.
      if (next > inner) break;
      used = next;
      ++cut;
    }
    first[p].content.assign(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(cut));
    rest[p].content.assign(content.begin() + static_cast<std::ptrdiff_t>(cut), content.end());
    anyPlaced = anyPlaced || cut > 0;
    anyLeft = anyLeft || cut < content.size();
  }
  // No pair is returned when no cell can fit its first item in the room, or when every cell fits
  // whole.
  if (!anyPlaced || !anyLeft) return std::nullopt;
  double restHeight = 0;
  // The first half fills exactly the room. The rest is as tall as the tallest leftover cell plus
  // padding, and every piece of it takes that height so the borders line up.
  for (CellPiece& piece : first) piece.height = room;
  for (CellPiece& piece : rest) restHeight = std::max(restHeight, stackedHeight(piece.content) + 2 * kCellPaddingY);
  for (CellPiece& piece : rest) piece.height = restHeight;
  // Both halves are group items again, so the rest can be cut once more.
  return std::make_pair(groupItem(std::move(first), room), groupItem(std::move(rest), restHeight));
}

GalleyItem groupItem(std::vector<CellPiece> pieces, double height) {
  // The pieces are held once and shared by the draw and split closures, so copies of the item,
  // such as those in the repeated header list, share the same cell contents.
  auto shared = std::make_shared<const std::vector<CellPiece>>(std::move(pieces));
  GalleyItem item;
  item.height = height;
  item.draw = [shared](const Placement& at) { drawPieces(*shared, at); };
  // Only a group whose pieces all start at its top gets a split; a group with a piece starting
  // lower stays whole.
  bool oneRow = std::all_of(shared->begin(), shared->end(), [](const CellPiece& p) { return p.top == 0; });
  if (oneRow) item.split = [shared](double room) { return splitRow(*shared, room); };
  return item;
}

// Rows joined by merged cells form one group, kept on one page.
std::vector<std::pair<int, int>> rowGroups(const Grid& grid) {
  std::vector<std::pair<int, int>> groups;
  int start = 0;
  int end = 0;  // exclusive
  for (int r = 0; r < grid.rows; ++r) {
    // end is the furthest row reached by any cell that started so far. A group closes only at a
    // row that no merged cell runs past. Example: a rowspan-3 cell in row 0 sets end to 3, so rows
    // 0 to 2 form the group (0, 3).
    end = std::max(end, r + 1);
    for (const Cell& cell : grid.cells) {
      if (cell.row == r) end = std::max(end, r + cell.rowSpan);
    }
    if (end == r + 1) {
      groups.emplace_back(start, end);
      start = end;
    }
  }
  return groups;
}

}  // namespace

Galley composeTable(const Json& table, double width, BlockComposer& composer) {
  Grid grid = gridOf(table);
  Galley galley;
  // An empty grid gives an empty galley, without a trailing gap.
  if (grid.rows == 0 || grid.columns == 0) return galley;
  TableShape shape;
  std::vector<double> widths = columnWidths(grid, width);
  shape.columnX.push_back(0);
  for (double w : widths) shape.columnX.push_back(shape.columnX.back() + w);

  std::vector<double> rowHeights(grid.rows, 0);
  for (Cell& cell : grid.cells) {
    const Json& align = nodeAttr(*cell.node, "align");
    BlockComposer::CellLook look{kTableSize, cell.header,
                                 align.is_string() ? std::optional(align.get<std::string>()) : std::nullopt};
    // Content is set at the cell's width less the side padding, never under 1 point. contentHeight
    // adds the content's trailing gap and the top and bottom padding.
    Galley content = composer.cellBlocks(*cell.node, std::max(1.0, cellWidth(shape, cell) - 2 * kCellPaddingX), look);
    cell.contentHeight = content.height() + content.trailingGap + 2 * kCellPaddingY;
    // Keep flags from the composed blocks are cleared; splitRow cuts cell content by height alone.
    for (GalleyItem& item : content.items) item.keepWithPrevious = false;
    cell.content = std::move(content.items);
    // Only unmerged cells set row heights here; merged cells are fitted afterwards.
    if (cell.rowSpan == 1) rowHeights[cell.row] = std::max(rowHeights[cell.row], cell.contentHeight);
  }
  // A merged cell taller than its rows makes its last row taller.
  for (const Cell& cell : grid.cells) {
    if (cell.rowSpan == 1) continue;
    double spanned = 0;
    for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) spanned += rowHeights[r];
    // Example: a cell over rows of 20 and 30 that needs 80 adds 30 to the second row, making it
    // 60.
    if (spanned < cell.contentHeight) rowHeights[cell.row + cell.rowSpan - 1] += cell.contentHeight - spanned;
  }
  std::vector<double> rowTop(grid.rows + 1, 0);
  // rowTop has rows+1 entries: rowTop[r] is the top of row r from the table's top, and the last
  // entry is the table's height.
  for (int r = 0; r < grid.rows; ++r) rowTop[r + 1] = rowTop[r] + rowHeights[r];

  const CellLines lines = cellLinesOf(table);
  auto header = std::make_shared<std::vector<GalleyItem>>();
  bool inHeader = true;
  for (auto [start, end] : rowGroups(grid)) {
    std::vector<CellPiece> pieces;
    for (Cell& cell : grid.cells) {
      if (cell.row < start || cell.row >= end) continue;
      // Piece tops are measured from the group's first row, and a merged cell's piece is as tall
      // as all its rows. Banding goes by the cell's first row, shading zero-based odd rows. The
      // content can be moved because each cell belongs to exactly one group.
      pieces.push_back({shape.columnX[cell.column], cellWidth(shape, cell), rowTop[cell.row] - rowTop[start],
                        rowTop[cell.row + cell.rowSpan] - rowTop[cell.row],
                        cellFill(*cell.node, cell.header, cell.row % 2 == 1), lines, std::move(cell.content)});
    }
    GalleyItem item = groupItem(std::move(pieces), rowTop[end] - rowTop[start]);
    // Header items are only leading single-row groups of all-header rows, and never the last row,
    // so a table made only of header rows repeats nothing. Once a body row appears, inHeader stays
    // false.
    inHeader = inHeader && end - start == 1 && grid.headerRow[start] && end < grid.rows;
    if (inHeader) {
      // Each header row after the first keeps with the one before it, so the header is not split
      // across pages.
      item.keepWithPrevious = !header->empty();
      header->push_back(item);
    } else if (!header->empty()) {
      item.repeatedHeader = header;
      // Every body item carries the shared header list for repeating. Only the first body row
      // keeps with the header, so the header never stands alone at a page's foot.
      item.keepWithPrevious = galley.items.size() == header->size();
    }
    galley.items.push_back(std::move(item));
  }
  galley.trailingGap = kTableGapEm * kTableSize;
  return galley;
}

}  // namespace pryn::convert::typeset
