/*
 * Formats a colour number as the lowercase hex text the rebuilt HTML uses for colours.
 */
#include "convert/rebuild/html_text.h"

namespace pryn::rebuild {

std::string hexColour(std::uint32_t rgb) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out = "#";
  // Six hex digits, from bits 23–20 down to bits 3–0; any bits above bit 23 are dropped.
  for (int shift = 20; shift >= 0; shift -= 4) out.push_back(kDigits[(rgb >> shift) & 0xF]);
  return out;
}

}  // namespace pryn::rebuild
