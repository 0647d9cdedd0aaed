/*
 * Trims by ICU's White_Space property and lower-cases with ICU's root locale. Both trimming
 * helpers step through UTF-8 one code point at a time and stop at the first character that is not
 * white space or at an ill-formed sequence.
 */
#include "base/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace pryn {
namespace {

// Offset just past the leading white space of `text`.
std::size_t leadingWhiteSpaceEnd(std::string_view text) {
  int32_t offset = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (offset < length) {
    int32_t next = offset;
    UChar32 c;
    U8_NEXT(text.data(), next, length, c);
    // A negative c is an ill-formed sequence; it ends the scan and stays in the result.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    offset = next;
  }
  return static_cast<std::size_t>(offset);
}

// Offset of the first trailing white-space character of `text`.
std::size_t trailingWhiteSpaceStart(std::string_view text) {
  auto offset = static_cast<int32_t>(text.size());
  while (offset > 0) {
    int32_t previous = offset;
    UChar32 c;
    // U8_PREV moves `previous` back by one whole code point, with 0 as the lower bound.
    U8_PREV(text.data(), 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    offset = previous;
  }
  return static_cast<std::size_t>(offset);
}

}  // namespace

std::string trimWhiteSpace(std::string_view text) {
  const std::size_t start = leadingWhiteSpaceEnd(text);
  // An all-white-space or empty text answers empty before the backward scan is needed.
  if (start == text.size()) return {};
  return std::string(text.substr(start, trailingWhiteSpaceStart(text) - start));
}

std::string lowerCased(std::string_view text) {
  std::string out;
  // The text goes through UTF-16 for ICU. Root-locale lower-casing applies no language rules, and
  // full mapping can change the length, as "İ" becomes "i" plus a combining dot.
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

}  // namespace pryn
