#pragma once
// The few CSS values a document's runs carry (textStyle's colour, highlight
// and font family, a paragraph's shade), read as the page view reads them.
// Sizes are read by doc::fontSizePoints, which the Word export shares.
#include <optional>
#include <string>
#include <string_view>

#include "convert/export/pdf/page_look.h"

namespace pryn::convert::typeset {

struct Colour {
  Rgb rgb;
  double alpha = 1;
};

// "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)", "rgba(r, g, b, a)" and the
// CSS colour names Pango knows; nothing for anything else or "transparent".
std::optional<Colour> cssColour(std::string_view text);

// A CSS font-family list as a Pango family list: quotes dropped, families
// joined by commas.
std::string pangoFamilies(std::string_view cssFamilies);

}  // namespace pryn::convert::typeset
