/*
 * Escapes text for HTML or XML, in place or into a new string.
 */
#include "base/markup.h"

namespace pryn {

void appendMarkupEscaped(std::string& out, std::string_view text, Quotes quotes) {
  // Reserves only the unescaped length; each entity grows the string further.
  out.reserve(out.size() + text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (quotes == Quotes::Escaped) out += "&quot;";
        else out += c;
        break;
      default: out += c;
    }
  }
}

// Builds on appendMarkupEscaped with an empty string.
std::string markupEscaped(std::string_view text, Quotes quotes) {
  std::string out;
  appendMarkupEscaped(out, text, quotes);
  return out;
}

}  // namespace pryn
