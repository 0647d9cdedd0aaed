#pragma once
// The page settings as the exporters lay pages out: sizes and margins in
// points and twips, made safe to compute with.
#include "doc/page_settings.h"

namespace pryn::convert {

struct PageGeometry {
  bool landscape = false;
  double width = 0;   // points
  double height = 0;  // points
  int widthTwips = 0;
  int heightTwips = 0;
  doc::Margins margins;  // inches, finite and not negative
  int columns = 1;       // 1 to 3
  double marginTop() const { return margins.top * doc::kPointsPerInch; }
  double marginBottom() const { return margins.bottom * doc::kPointsPerInch; }
  double marginLeft() const { return margins.left * doc::kPointsPerInch; }
  double marginRight() const { return margins.right * doc::kPointsPerInch; }
};

// The geometry of `settings`. Margins that are not finite take the default
// (1 inch), negative ones become 0, and two opposite margins that would leave
// less than an inch of text are scaled down so an inch remains; columns are
// kept within 1 to 3. Sensible settings pass unchanged.
PageGeometry pageGeometry(const doc::PageSettings& settings);

}  // namespace pryn::convert
