/*
 * Turns a code point into UTF-8 with ICU's unchecked append macro, and formats a double with
 * snprintf before trimming its trailing fractional zeros.
 */
#include "convert/import/html_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <unicode/utf8.h>

namespace pryn::convert {

void appendUtf8(std::string& out, char32_t c) {
  char buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
  out.append(buffer, static_cast<std::size_t>(length));
}

std::string compactNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // Zeros are stripped only after a '.', so 100 stays "100", while 2.500 becomes "2.5" and 3.000
  // becomes "3".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value such as -0.0001 prints as "-0.000" and trims to "-0".
  if (text == "-0") text = "0";
  return text;
}

}  // namespace pryn::convert
