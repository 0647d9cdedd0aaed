#pragma once
// Cuts a galley into columns and pages: an item that does not fit in the
// room left starts the next column or page, taking with it the items it is
// kept with; a table row that does not fit is cut where its cells' lines
// allow, and the table's header rows are repeated above it.
#include <vector>

#include "convert/export/page_geometry.h"
#include "convert/export/pdf/galley.h"

namespace pryn::convert::typeset {

struct PlacedItem {
  GalleyItem item;
  double x;
  double y;
  double width;
};

using FlowPage = std::vector<PlacedItem>;

// The width of one text column of the page.
double columnWidth(const PageGeometry& page);

// At least one page, however empty the galley.
std::vector<FlowPage> paginate(std::vector<GalleyItem> items, const PageGeometry& page);

}  // namespace pryn::convert::typeset
