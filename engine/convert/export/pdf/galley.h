#pragma once
// A galley: the document set for one column width as a list of items (lines
// of text, table rows, pictures, breaks) with their heights and the rules for
// cutting it into pages. Items draw themselves once the pages are known.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <cairo.h>

namespace pryn::convert::typeset {

class PdfCanvas;

// Where an item is drawn: its top-left corner and width in points (y grows
// downward from the page's top), and the page it lands on.
struct Placement {
  cairo_t* cr;
  PdfCanvas* canvas;
  int page;  // from 1
  double x;
  double y;
  double width;
};

enum class FlowBreak { None, Column, Page };
// Floating pictures and shapes are drawn under or over the page's text.
enum class Layer { Behind, Text, Front };

struct GalleyItem {
  double height = 0;
  // Space above the item; dropped when the item starts a page or a column.
  double gapBefore = 0;
  // No page may be cut between this item and the one before (widows, orphans,
  // a heading and what it introduces, a table's header and its first row).
  bool keepWithPrevious = false;
  // A break item draws nothing and starts the next column or page.
  FlowBreak breakBefore = FlowBreak::None;
  Layer layer = Layer::Text;
  std::function<void(const Placement&)> draw;
  // Items that may be cut (a table row taller than the room left) answer the
  // part that fits in `room` and the rest, or nothing when no part fits.
  std::function<std::optional<std::pair<GalleyItem, GalleyItem>>(double room)> split;
  // A table's header rows, drawn again above this row when it starts a page.
  std::shared_ptr<const std::vector<GalleyItem>> repeatedHeader;
};

struct Galley {
  std::vector<GalleyItem> items;
  // The space the last block asks below itself (inside a table cell it stays).
  double trailingGap = 0;

  double height() const;
  // Appends `other`; its first item's gap collapses with this galley's trailing gap.
  void append(Galley other);
  // Space between blocks collapses as the page view's margins do: the larger wins.
  void addGap(double gap);
};

// Draws a galley's items one below the other from (x, y), as in a table cell.
void drawStacked(const std::vector<GalleyItem>& items, const Placement& at);

}  // namespace pryn::convert::typeset
