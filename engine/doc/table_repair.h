#pragma once
// Makes every table in a document rectangular, as the editor's table plugin
// does when a document is loaded: cells overlapped by a span lose the
// overlapping columns, rows short of cells get empty cells of the row's first
// cell's kind (at the row's end, or at its start where the editor puts them
// there), row spans reaching past the table are shortened, column widths
// that disagree with their column are corrected and tables without cells are
// removed. Tables of more than a million grid slots, or needing more than
// 100,000 new cells, are left as they are.
#include "doc/node.h"

namespace pryn::doc {

void repairTables(Node& doc);

}  // namespace pryn::doc
