/*
 * Small text helpers over UTF-8 strings. They normalize line ends, encode code points, replace
 * ill-formed bytes with U+FFFD, and trim the white space a script's trim() sees. The decoding
 * steps use ICU's UTF-8 macros.
 */
#include "base/text.h"

#include <cstdint>

#include <unicode/utf8.h>

namespace pryn {

std::string normalizeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // A CR followed by LF is written as one LF, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  // Each branch picks the sequence length from the code point's range. U+00E9 gives 0xC0|(0xE9>>6)
  // = 0xC3 and then 0x80|(0xE9&0x3F) = 0xA9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string decodeUtf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto length = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    // The macro advances i past one code point, or past one maximal ill-formed subpart, which then
    // gives U+FFFD. The loop therefore always makes progress.
    U8_NEXT_OR_FFFD(bytes.data(), i, length, c);
    appendUtf8(out, static_cast<char32_t>(c));
  }
  return out;
}

bool isScriptWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trimmedScriptWhiteSpace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // ICU's macros take int32 offsets, so the length is narrowed to that type.
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    // A negative c marks an ill-formed sequence; trimming stops there and keeps those bytes.
    if (c < 0 || !isScriptWhiteSpace(static_cast<char32_t>(c))) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c = 0;
    // The backward scan is bounded by `start`, so it never steps into what the forward scan
    // already trimmed.
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !isScriptWhiteSpace(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace pryn
