/*
 * Turns poppler Unicode arrays into UTF-8 text and strips subset tags from font names.
 */
#include "pdf/glyph_text.h"

#include "base/ascii.h"
#include "base/text.h"

namespace pryn::pdf::detail {
namespace {

const char* ligatureLetters(Unicode u) {
  // Indexed by code point minus 0xFB00; U+FB05 and U+FB06 both spell "st".
  static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  return u >= 0xFB00 && u <= 0xFB06 ? kLetters[u - 0xFB00] : nullptr;
}

}  // namespace

void appendUnicode(std::string& out, const Unicode* u, int uLen) {
  for (int i = 0; i < uLen; ++i) {
    if (u[i] < 0x80 && u[i] != 0) {
      out.push_back(static_cast<char>(u[i]));
    } else if (const char* letters = ligatureLetters(u[i])) {
      out += letters;
    } else if (u[i] != 0 && u[i] <= 0x10FFFF && (u[i] < 0xD800 || u[i] > 0xDFFF)) {
      appendUtf8(out, u[i]);
    }
  }
}

std::string withoutSubsetTag(const std::string& name) {
  // The tag must be exactly six ASCII upper-case letters before '+', with at least one character
  // after; otherwise the name is returned unchanged.
  if (name.size() > 7 && name[6] == '+') {
    bool tag = true;
    for (int i = 0; i < 6; ++i) tag = tag && isAsciiUpper(name[i]);
    if (tag) return name.substr(7);
  }
  return name;
}

}  // namespace pryn::pdf::detail
