/*
 * Turns CSS strings taken from document marks into values the typesetter can use. cssColour
 * lower-cases and trims the text, then sends rgb() and rgba() forms to a number scanner and every
 * other form, eight-digit hex included, to Pango's colour parser, giving channels from 0 to 1.
 * pangoFamilies rewrites a comma-separated family list into the form Pango accepts. Neither
 * function keeps any state.
 */
#include "convert/export/pdf/css_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <pango/pango.h>

#include "base/ascii.h"
#include "doc/dialect_values.h"

namespace pryn::convert::typeset {

namespace {

std::string trimmed(std::string_view text) { return doc::trimJs(text); }

// The numbers inside "rgb(…)" or "rgba(…)", separated by commas, spaces or a slash.
std::optional<Colour> functionalColour(const std::string& text) {
  // Everything between the first "(" and the last ")" is read; a missing or reversed pair gives no
  // colour.
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::vector<double> values;
  std::string inside = text.substr(open + 1, close - open - 1);
  const char* at = inside.c_str();
  while (*at) {
    char* end = nullptr;
    double value = std::strtod(at, &end);
    // A character that does not start a number, such as a comma, space or slash, is skipped one
    // byte at a time.
    if (end == at) {
      ++at;
      continue;
    }
    // A percentage scales to 0–255 on the first three values and to 0–1 on the fourth, so "50%" is
    // 127.5 as a channel but 0.5 as alpha; the '%' itself is skipped on the next pass.
    if (*end == '%') value = value * (values.size() < 3 ? 2.55 : 0.01);
    values.push_back(value);
    at = end;
  }
  // Only three or four numbers make a colour. Channels are clamped to 0–255 and then divided, so
  // "rgb(300, 128, 0)" gives 1, about 0.502 and 0.
  if (values.size() < 3 || values.size() > 4) return std::nullopt;
  auto channel = [](double v) { return std::clamp(v, 0.0, 255.0) / 255.0; };
  Colour colour{{channel(values[0]), channel(values[1]), channel(values[2])}, 1};
  if (values.size() == 4) colour.alpha = std::clamp(values[3], 0.0, 1.0);
  return colour;
}

}  // namespace

std::optional<Colour> cssColour(std::string_view text) {
  std::string value = asciiLowered(trimmed(text));
  if (value.empty() || value == "transparent" || value == "inherit" || value == "initial") return std::nullopt;
  if (value.starts_with("rgb")) return functionalColour(value);
  // With eight hex digits, Pango reads the first six and the last two become alpha: "#ff000080" is
  // red at 128/255, about 0.5.
  if (value.size() == 9 && value[0] == '#') {
    PangoColor colour;
    if (!pango_color_parse(&colour, value.substr(0, 7).c_str())) return std::nullopt;
    double alpha = std::strtol(value.substr(7).c_str(), nullptr, 16) / 255.0;
    return Colour{{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0}, alpha};
  }
  PangoColor colour;
  // Colour names and the shorter hex forms go to Pango, whose 16-bit channels are divided by
  // 65535.
  if (!pango_color_parse(&colour, value.c_str())) return std::nullopt;
  return Colour{{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0}, 1};
}

std::string pangoFamilies(std::string_view cssFamilies) {
  std::string families;
  size_t start = 0;
  // Each comma-separated piece loses every quote character, is trimmed, and is dropped if empty:
  // `"Times New Roman", serif,` gives "Times New Roman,serif". An empty list gives an empty
  // string.
  while (start <= cssFamilies.size()) {
    size_t comma = cssFamilies.find(',', start);
    std::string family(cssFamilies.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    std::erase_if(family, [](char c) { return c == '"' || c == '\''; });
    family = trimmed(family);
    if (!family.empty()) families += (families.empty() ? "" : ",") + family;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return families;
}

}  // namespace pryn::convert::typeset
