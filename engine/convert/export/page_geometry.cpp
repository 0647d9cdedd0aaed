/*
 * Turns page settings into exporter geometry: the paper size for the chosen orientation is
 * converted to points and twips, each margin is first made finite and non-negative, then each
 * opposite pair is scaled to leave an inch of text, and the column count is clamped.
 */
#include "convert/export/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace pryn::convert {

namespace {

// NaN and infinities fall back to one inch, and negative margins become zero.
double usableMargin(double inches) {
  if (!std::isfinite(inches)) return 1;
  return std::max(0.0, inches);
}

// Shrinks a pair of opposite margins so that at least one inch of the side stays for text.
void fitMargins(double& first, double& second, double sideInches) {
  // For 8.5-inch paper with 5-inch margins on both sides, room is 7.5 and the sum is 10, so each
  // margin becomes 3.75. A zero sum always returns early, so there is no division by zero. On a
  // side under one inch, room is 0 and the margins shrink to 0.
  double room = std::max(0.0, sideInches - 1);
  double sum = first + second;
  if (sum <= room) return;
  first = first / sum * room;
  second = second / sum * room;
}

}  // namespace

PageGeometry pageGeometry(const doc::PageSettings& settings) {
  doc::PaperSize paper = doc::paperSize(settings.size, settings.orientation);
  PageGeometry geometry;
  geometry.landscape = settings.orientation == doc::Orientation::Landscape;
  geometry.width = paper.widthInches * doc::kPointsPerInch;
  geometry.height = paper.heightInches * doc::kPointsPerInch;
  geometry.widthTwips = paper.widthTwips;
  geometry.heightTwips = paper.heightTwips;
  doc::Margins& margins = geometry.margins;
  margins.top = usableMargin(settings.margins.top);
  margins.bottom = usableMargin(settings.margins.bottom);
  margins.left = usableMargin(settings.margins.left);
  margins.right = usableMargin(settings.margins.right);
  // Left and right are fitted against the width and top and bottom against the height, both for
  // the orientation already applied by paperSize.
  fitMargins(margins.left, margins.right, paper.widthInches);
  fitMargins(margins.top, margins.bottom, paper.heightInches);
  geometry.columns = std::clamp(settings.columns, 1, 3);
  return geometry;
}

}  // namespace pryn::convert
