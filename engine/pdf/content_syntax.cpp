/*
 * Spells raw bytes as escaped PDF literal strings and finite doubles as fixed three-decimal
 * numbers with trailing zeros trimmed.
 */
#include "pdf/content_syntax.h"

#include <cmath>
#include <cstdio>

namespace pryn::pdf {

std::string pdfString(std::string_view bytes) {
  std::string out = "(";
  for (char c : bytes) {
    switch (c) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out + ")";
}

std::string pdfNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  // Example: 12.5 prints "12.500" and trims to "12.5"; -0.0004 prints "-0.000", trims to "-0", and
  // returns "0".
  std::string text(buffer);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

}  // namespace pryn::pdf
