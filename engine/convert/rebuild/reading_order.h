#pragma once
// The reading order of a page's lines and tables, from the white space
// between them (recursive cuts along empty vertical and horizontal bands):
// a full-width title and abstract, then each column top to bottom, then what
// spans the page again below the columns.
#include <vector>

#include "convert/rebuild/rebuild_types.h"
#include "convert/rebuild/table_detection.h"

namespace pryn::rebuild {

// A line or table as a box in page space (y up).
struct LayoutBox {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

struct ReadingPlace {
  int zone = 0;    // regions in reading order, 0 first
  int column = 0;  // 0 outside a column layout; 1, 2, … the column, left to right
};

// Places one page's boxes. A vertical cut needs a gap of at least
// `smallestGutter` points with text at least 18 % of the page wide on each
// side; stripes of the page that share a gutter are read as one column
// layout, stripes without one (a title, a full-width figure) on their own.
std::vector<ReadingPlace> readingPlaces(const std::vector<LayoutBox>& boxes, double pageWidth, double smallestGutter);

// Sets zone and column on every line and table block, page by page.
void placeForReading(std::vector<Line>& lines, std::vector<TableRegion>& tables);

LayoutBox boxOf(const Line& line);

}  // namespace pryn::rebuild
