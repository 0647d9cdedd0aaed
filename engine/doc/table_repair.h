#pragma once
// Makes every table in a document rectangular, as the editor's table plugin
// does when a document is loaded: cells overlapped by a span lose the
// overlapping columns, rows short of cells get empty cells (at their start
// when only the first or single row is short, else at their end), row spans
// reaching past the table are shortened, column widths that disagree with
// the column are corrected and tables without cells are removed.
#include "doc/node.h"

namespace pryn::doc {

void repairTables(Node& doc);

}  // namespace pryn::doc
