#pragma once
// Tables whose cells are bounded by drawn lines: the grid the rules make,
// cells merged where an inner line is missing, text placed by position.
#include <vector>

#include "convert/rebuild/rebuild_types.h"
#include "convert/rebuild/table_detection.h"
#include "pdf/pdf_document.h"

namespace pryn::rebuild {

// The page's rules: drawn segments and filled rectangles at most 2.5 pt thick
// and at least 4 pt long.
std::vector<Rule> rulesOf(const std::vector<pdf::DrawnShape>& shapes, int page);

// Ruled tables of all pages: groups of touching rules with at least two
// horizontal and two vertical ones that bound a grid of at least two columns
// and two rows with text in two cells or more. A cell spans the next column
// where the vertical line between them is missing along its row. Runs are
// placed by their middle; the first row is a header row when its text is bold
// or a row of its own above merged cells.
std::vector<TableRegion> findRuledTables(const std::vector<TextRun>& runs, const std::vector<Rule>& rules);

// Whether the run's middle lies inside the region's box.
bool insideTable(const TextRun& run, const TableRegion& region);

}  // namespace pryn::rebuild
