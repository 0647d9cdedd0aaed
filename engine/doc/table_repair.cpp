/*
 * Repairs tables in a document tree so their cells tile a rectangular grid. computeMap places each
 * row's cells on a row-major grid from colspan and rowspan and records what does not fit:
 * overlaps, short rows, rowspans past the last row, cells disagreeing with a column's width, an
 * empty grid. repairTable then shrinks spans, rewrites colwidth and pads rows with new cells, or
 * asks for the table's removal. repairTablesIn applies this depth first to every table, nested
 * ones included, and gives empty cells a paragraph.
 */
#include "doc/table_repair.h"

#include <algorithm>
#include <optional>

#include "doc/dialect_values.h"
#include "doc/schema.h"

namespace pryn::doc {

namespace {

// Tables whose grid (columns × rows) is larger, or that would need more new
// cells than this, are left as they are: a few bytes of spans could
// otherwise ask for millions of cells.
constexpr long long kMaxMappedCells = 1'000'000;
constexpr long long kMaxAddedCells = 100'000;

// A missing or non-numeric value reads as 1, the default of colspan and rowspan; any number, zero
// or negative included, is taken as it is.
int intAttr(const Json& attrs, const char* name) {
  auto found = attrs.find(name);
  return found != attrs.end() && found->is_number() ? found->get<int>() : 1;
}

int intAttr(const Node& cell, const char* name) { return intAttr(cell.attrs, name); }

struct CellRef {
  std::size_t row;
  std::size_t index;
};

// `n` counts, per kind, a cell's columns left without a free slot (Collision), a row's empty slots
// (Missing) or the rows a span reaches past the table (OverlongRowspan); `colwidth` is the
// replacement array for ColwidthMismatch.
struct Problem {
  enum Kind { Collision, Missing, OverlongRowspan, ColwidthMismatch, ZeroSized } kind;
  std::size_t row = 0;
  int cell = 0;  // 1-based id into the cell list; 0 for none
  int n = 0;
  Json colwidth = nullptr;
};

// The layout of a table's cells over its grid, with what does not fit.
struct TableMap {
  // `map` is row-major: the slot of row r and column c is r × width + c.
  int width = 0;
  int height = 0;
  std::vector<int> map;  // cell id per grid slot, 0 when empty
  std::vector<CellRef> cells;
  std::vector<Problem> problems;
};

// The widest row, each row also counting the colspan of earlier cells whose rowspan reaches it; -1
// for no rows. Example: rows [A rowspan 2, B] and [C] give 2, then 1 (A) + 1 (C) = 2.
int findWidth(const Node& table) {
  int width = -1;
  bool hasRowSpan = false;
  for (std::size_t row = 0; row < table.content.size(); ++row) {
    int rowWidth = 0;
    if (hasRowSpan) {
      for (std::size_t j = 0; j < row; ++j) {
        for (const Node& cell : table.content[j].content) {
          if (static_cast<long long>(j) + intAttr(cell, "rowspan") > static_cast<long long>(row)) {
            rowWidth += intAttr(cell, "colspan");
          }
        }
      }
    }
    for (const Node& cell : table.content[row].content) {
      rowWidth += intAttr(cell, "colspan");
      if (intAttr(cell, "rowspan") > 1) hasRowSpan = true;
    }
    width = width == -1 ? rowWidth : std::max(width, rowWidth);
  }
  return width;
}

const Node& cellOf(const Node& table, const TableMap& map, int id) {
  const CellRef& ref = map.cells[id - 1];
  return table.content[ref.row].content[ref.index];
}

// The cell's colwidth array if it has one, otherwise one 0 per spanned column.
Json freshColwidth(const Node& cell) {
  if (cell.attrs.contains("colwidth") && cell.attrs["colwidth"].is_array()) return cell.attrs["colwidth"];
  return Json::array_t(std::max(0, intAttr(cell, "colspan")), 0);
}

// 0 stands for no width: no attribute, not an array, index past its end, or not a number.
double colwidthAt(const Node& cell, int index) {
  const Json& widths = cell.attrs.contains("colwidth") ? cell.attrs["colwidth"] : Json();
  if (!widths.is_array() || index >= static_cast<int>(widths.size()) || !widths[index].is_number()) return 0;
  return widths[index].get<double>();
}

// Each cell is handled once, at its top-left slot, the first in row-major order; (i + j) % width
// is the column of its j-th spanned slot. A cell without widths, or whose width differs from the
// column's chosen one, gets a replacement array, inserted ahead of the grid problems.
void findBadColwidths(const Node& table, TableMap& map, const std::vector<std::optional<std::pair<double, int>>>& colWidths) {
  std::vector<bool> seen(map.cells.size() + 1, false);
  for (std::size_t i = 0; i < map.map.size(); ++i) {
    int id = map.map[i];
    if (id == 0 || seen[id]) continue;
    seen[id] = true;
    const Node& cell = cellOf(table, map, id);
    const bool hasWidths = cell.attrs.contains("colwidth") && cell.attrs["colwidth"].is_array();
    std::optional<Json> updated;
    for (int j = 0; j < intAttr(cell, "colspan"); ++j) {
      const auto& colWidth = colWidths[(i + j) % map.width];
      if (colWidth && (!hasWidths || colwidthAt(cell, j) != colWidth->first)) {
        if (!updated) updated = freshColwidth(cell);
        if (j < static_cast<int>(updated->size())) (*updated)[j] = jsonNumber(colWidth->first);
      }
    }
    if (updated) map.problems.insert(map.problems.begin(), Problem{Problem::ColwidthMismatch, 0, id, 0, *updated});
  }
}

std::optional<TableMap> computeMap(const Node& table) {
  TableMap map;
  map.width = std::max(0, findWidth(table));
  map.height = static_cast<int>(table.content.size());
  if (static_cast<long long>(map.width) * map.height > kMaxMappedCells) return std::nullopt;
  map.map.assign(static_cast<std::size_t>(map.width) * map.height, 0);
  std::vector<std::optional<std::pair<double, int>>> colWidths(std::max(1, map.width));
  // The next grid slot to fill; it only moves forward.
  std::size_t mapPos = 0;
  for (int row = 0; row < map.height; ++row) {
    const Node& rowNode = table.content[row];
    for (std::size_t i = 0;; ++i) {
      while (mapPos < map.map.size() && map.map[mapPos] != 0) ++mapPos;
      // The skip also runs after the last cell, so slots that rowspans from above hold at the
      // row's end are passed before counting what is missing.
      if (i == rowNode.content.size()) break;
      const Node& cell = rowNode.content[i];
      map.cells.push_back({static_cast<std::size_t>(row), i});
      int id = static_cast<int>(map.cells.size());
      int colspan = intAttr(cell, "colspan");
      int rowspan = intAttr(cell, "rowspan");
      for (int h = 0; h < rowspan; ++h) {
        if (h + row >= map.height) {
          map.problems.push_back({Problem::OverlongRowspan, 0, id, rowspan - h});
          break;
        }
        // Row h of the span lies h grid rows below mapPos; each slot already taken or past the
        // grid's end adds a Collision for the cell's columns left from there.
        std::size_t start = mapPos + static_cast<std::size_t>(h) * map.width;
        for (int w = 0; w < colspan; ++w) {
          if (start + w < map.map.size() && map.map[start + w] == 0) {
            map.map[start + w] = id;
          } else {
            map.problems.push_back({Problem::Collision, static_cast<std::size_t>(row), id, colspan - w});
          }
          double colW = colwidthAt(cell, w);
          if (colW != 0 && map.width > 0) {
            // Each column keeps a candidate width and how many cells agree; a different width
            // replaces it only while it has one vote. Example: 100, 100, 120 down a three-row
            // column keep 100 with count 2, below the height 3, so the 120 cell is rewritten to
            // 100.
            auto& slot = colWidths[(start + w) % map.width];
            if (!slot || (slot->first != colW && slot->second == 1)) {
              slot = std::pair{colW, 1};
            } else if (slot->first == colW) {
              ++slot->second;
            }
          }
        }
      }
      mapPos += colspan;
    }
    // Slots still empty up to this row's end are missing cells; those filled by rowspans are
    // passed over.
    std::size_t expectedPos = static_cast<std::size_t>(row + 1) * map.width;
    int missing = 0;
    while (mapPos < expectedPos) {
      if (map.map[mapPos++] == 0) ++missing;
    }
    if (missing) map.problems.push_back({Problem::Missing, static_cast<std::size_t>(row), 0, missing});
  }
  if (map.width == 0 || map.height == 0) map.problems.push_back({Problem::ZeroSized});
  bool badWidths = std::any_of(colWidths.begin(), colWidths.end(),
                               [&](const auto& slot) { return slot && slot->second < map.height; });
  if (badWidths) findBadColwidths(table, map, colWidths);
  return map;
}

// The cell's attributes without `n` of its columns from `pos` on.
Json removeColspan(const Json& attrs, int pos, int n) {
  // Example: colspan 3 with colwidth [100, 0, 50], pos 2 and n 1 give colspan 2 and [100, 0]; if
  // no positive width remains, colwidth becomes null.
  Json result = attrs;
  result["colspan"] = intAttr(attrs, "colspan") - n;
  if (result["colwidth"].is_array()) {
    Json& widths = result["colwidth"];
    int begin = std::clamp(pos, 0, static_cast<int>(widths.size()));
    int end = std::clamp(pos + n, begin, static_cast<int>(widths.size()));
    widths.erase(widths.begin() + begin, widths.begin() + end);
    bool anyPositive = std::any_of(widths.begin(), widths.end(), [](const Json& w) { return w.is_number() && w.get<double>() > 0; });
    if (!anyPositive) result["colwidth"] = nullptr;
  }
  return result;
}

// Repairs one table; answers false when the table is to be removed.
bool repairTable(Node& table) {
  std::optional<TableMap> map = computeMap(table);
  if (!map || map->problems.empty()) return true;
  // Only the cells' attributes change before cells are added: their first
  // values are all the repair reads and all a rollback needs (copying the
  // whole table, text and all, cost more than the repair).
  std::vector<Json> originalAttrs;
  originalAttrs.reserve(map->cells.size());
  for (const CellRef& ref : map->cells) originalAttrs.push_back(table.content[ref.row].content[ref.index].attrs);
  std::vector<int> mustAdd(map->height, 0);
  for (const Problem& problem : map->problems) {
    if (problem.kind == Problem::ZeroSized) return false;
    if (problem.kind == Problem::Missing) {
      mustAdd[problem.row] += problem.n;
      continue;
    }
    // Each repair starts from the cell's attributes as first read (`before`), not from an earlier
    // repair.
    const CellRef& ref = map->cells[problem.cell - 1];
    const Json& before = originalAttrs[problem.cell - 1];
    Json& attrs = table.content[ref.row].content[ref.index].attrs;
    if (problem.kind == Problem::Collision) {
      // The columns that found no slot are cut from the cell's end, and each row the cell spans
      // gets n new cells in their place.
      for (int j = 0; j < intAttr(before, "rowspan"); ++j) {
        std::size_t row = problem.row + j;
        if (row < mustAdd.size()) mustAdd[row] += problem.n;
      }
      attrs = removeColspan(before, intAttr(before, "colspan") - problem.n, problem.n);
    } else if (problem.kind == Problem::OverlongRowspan) {
      attrs = before;
      // The span is cut by the rows it reached past the end, so the cell ends on the last row.
      attrs["rowspan"] = intAttr(before, "rowspan") - problem.n;
    } else {
      attrs = before;
      attrs["colwidth"] = problem.colwidth;
    }
  }
  long long added = 0;
  for (int count : mustAdd) added += std::max(0, count);
  // Over the limit every cell gets its first attributes back and the table is kept as it was.
  if (added > kMaxAddedCells) {
    for (std::size_t id = 0; id < map->cells.size(); ++id) {
      const CellRef& ref = map->cells[id];
      table.content[ref.row].content[ref.index].attrs = std::move(originalAttrs[id]);
    }
    return true;
  }
  int first = -1;
  int last = -1;
  for (int i = 0; i < static_cast<int>(mustAdd.size()); ++i) {
    if (mustAdd[i]) {
      if (first < 0) first = i;
      last = i;
    }
  }
  const Schema& schema = Schema::document();
  for (int i = 0; i < map->height; ++i) {
    if (mustAdd[i] <= 0) continue;
    Node& row = table.content[i];
    // New cells take the type of the row's first cell, so header rows get tableHeader; an empty
    // row or unknown type gets tableCell.
    const NodeType* cellType = schema.node(row.content.empty() ? "tableCell" : row.content.front().type);
    if (!cellType) cellType = schema.node("tableCell");
    // Example: only row 0 short puts the cells at its start, only row 3 short at its end; with
    // rows 2 and 3 short, row 2 gets them at its end and row 3 at its start.
    bool atStart = (i == 0 || first == i - 1) && last == i;
    row.content.insert(atStart ? row.content.begin() : row.content.end(), static_cast<std::size_t>(mustAdd[i]),
                       cellType->createAndFill());
  }
  return true;
}

// Repairs the tables among `parent`'s children and inside them.
void repairTablesIn(Node& parent, int depth) {
  // Deeper than kMaxDocumentDepth the walk stops and tables there stay as they are.
  if (depth > kMaxDocumentDepth) return;
  for (std::size_t i = 0; i < parent.content.size();) {
    Node& child = parent.content[i];
    // After an erase i stays, so the child that moved into place i is checked next.
    if (child.type == "table" && !repairTable(child)) {
      parent.content.erase(parent.content.begin() + i);
      continue;
    }
    repairTablesIn(child, depth + 1);
    ++i;
  }
  // Cell content is "block+", so a cell left empty, for example by removing its only table, gets
  // one empty paragraph.
  bool needsBlock = parent.type == "tableCell" || parent.type == "tableHeader";
  if (needsBlock && parent.content.empty()) parent.content.push_back(Schema::document().node("paragraph")->createAndFill());
}

}  // namespace

void repairTables(Node& doc) { repairTablesIn(doc, 0); }

}  // namespace pryn::doc
