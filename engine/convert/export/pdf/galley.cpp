/*
 * Measures, merges and draws galleys. Gaps between blocks collapse to the larger value, and the
 * first item's gap counts neither in the height nor when drawing.
 */
#include "convert/export/pdf/galley.h"

#include <algorithm>

namespace pryn::convert::typeset {

double Galley::height() const {
  double total = 0;
  for (size_t i = 0; i < items.size(); ++i) total += (i == 0 ? 0 : items[i].gapBefore) + items[i].height;
  return total;
}

void Galley::append(Galley other) {
  if (!other.items.empty()) {
    // The gaps collapse rather than add, so a trailing gap of 10 and a first gap of 6 give 10. An
    // empty `other` leaves the trailing gap waiting for the next block.
    other.items.front().gapBefore = std::max(other.items.front().gapBefore, trailingGap);
    trailingGap = 0;
  }
  for (GalleyItem& item : other.items) items.push_back(std::move(item));
  trailingGap = std::max(trailingGap, other.trailingGap);
}

void Galley::addGap(double gap) { trailingGap = std::max(trailingGap, gap); }

void drawStacked(const std::vector<GalleyItem>& items, const Placement& at) {
  Placement here = at;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) here.y += items[i].gapBefore;
    if (items[i].draw) items[i].draw(here);
    here.y += items[i].height;
  }
}

}  // namespace pryn::convert::typeset
