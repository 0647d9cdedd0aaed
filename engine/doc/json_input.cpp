/*
 * Measures JSON nesting without parsing and shortens nlohmann's parse messages; both work on the
 * raw text, so broken input still gets an answer.
 */
#include "doc/json_input.h"

#include <algorithm>

namespace pryn::doc {

std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // A backslash skips the next character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::string jsonErrorMessage(const nlohmann::json::exception& error) {
  std::string message = error.what();
  if (message.rfind("[json.exception.", 0) == 0) {
    std::size_t end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  constexpr std::string_view kQuote = "last read: '";
  std::size_t quoteAt = message.find(kQuote);
  if (quoteAt == std::string::npos) return message;
  std::size_t start = quoteAt + kQuote.size();
  std::size_t end = message.rfind('\'');
  // Left unchanged when no closing quote follows or the quoted part is at most kExcerptLength
  // bytes; a 100-byte token keeps its first 24 bytes, then a marker and the closing quote onward.
  if (end == std::string::npos || end < start || end - start <= kExcerptLength) return message;
  // Cut at a character boundary so the excerpt stays valid UTF-8.
  std::size_t cut = start + kExcerptLength;
  while (cut > start && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
  return message.substr(0, cut) + "\xE2\x80\xA6" + message.substr(end);
}

}  // namespace pryn::doc
