/*
 * Walks the text one UTF-8 sequence at a time. Each invalid byte becomes the replacement sequence,
 * and multi-byte sequences are copied unless they are one of the two non-characters. Single bytes
 * go through appendMarkupEscaped, except control characters other than tab, line feed and carriage
 * return, which are dropped.
 */
#include "convert/export/xml_text.h"

#include "base/markup.h"

namespace pryn::convert {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t validSequenceLength(std::string_view text) {
  auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  // Leads 0xC0, 0xC1 and 0xF5 and above give no length, as do bare continuation bytes 0x80 to
  // 0xBF; the caller never passes empty text.
  size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  if (length == 3) {
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0; // surrogate
  }
  if (length == 4) {
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0; // beyond U+10FFFF
  }
  return length;
}

bool isNonCharacter(std::string_view sequence) { return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF"; }

}  // namespace

void appendXmlEscaped(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  while (!text.empty()) {
    size_t length = validSequenceLength(text);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a three-byte sequence cut to two bytes yields two
      // replacements: the lead fails the length check, then the lone continuation byte fails too.
      text.remove_prefix(1);
      continue;
    }
    std::string_view sequence = text.substr(0, length);
    text.remove_prefix(length);
    if (length > 1) {
      if (!isNonCharacter(sequence)) out += sequence;
      continue;
    }
    char c = sequence.front();
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
      appendMarkupEscaped(out, sequence, Quotes::Escaped);
    }
  }
}

std::string xmlEscaped(std::string_view text) {
  std::string out;
  appendXmlEscaped(out, text);
  return out;
}

}  // namespace pryn::convert
