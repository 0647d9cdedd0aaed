#pragma once
// Finds, on each page, at most one region of text laid out as a table (three
// or more aligned columns over several rows) and rebuilds its rows and cells.
// Cells spanning several columns are not recognised: each cell goes to the
// nearest column.
#include <optional>
#include <string>
#include <vector>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

struct TableRegion {
  int page = 1;
  double yTop = 0;     // first table band's y plus its font size
  double yBottom = 0;  // last table band's y
  double xLeft = 0;    // the table's runs' extent
  double xRight = 0;
  Block block;         // kind Table, column 0, y = yTop
};

// Regions of all pages, in the order the pages first occur among the runs.
std::vector<TableRegion> findTableRegions(const std::vector<TextRun>& runs);

// The region of one page's runs, if it has one.
std::optional<TableRegion> findPageTable(std::vector<TextRun> pageRuns);

// "<table>" with a "<thead>" when a cell of the first row is a header cell;
// empty for no rows.
std::string tableHtml(const std::vector<TableRow>& rows);

}  // namespace pryn::rebuild
