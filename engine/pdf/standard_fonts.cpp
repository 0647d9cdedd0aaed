/*
 * Maps UTF-8 text to the single-byte WinAnsi codes of the standard PDF fonts and measures text
 * with the generated metric tables. codeOf alone decides which characters can be encoded:
 * printable ASCII and 0xA0–0xFF map to themselves, and the 0x80–0x9F block is looked up in
 * kHighControlRange. The three encoders share nextCharacter and differ only in how they treat a
 * character without a code: they report it, throw a UserError, or write a replacement byte. Widths
 * are in thousandths of an em and include pair kerning before they are scaled by the font size.
 */
#include "pdf/standard_fonts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "base/ascii.h"
#include "base/errors.h"
#include "pdf/standard_font_tables.h"

namespace pryn::pdf {
namespace {

// U+FFFD has no WinAnsi code, so malformed UTF-8 counts as unencodable.
constexpr char32_t kReplacement = 0xFFFD;

// 0x80-0x9F, where WinAnsi differs from Latin-1; 0 marks an undefined code.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Indexes the tables by the enum value, so the tables must follow the order of StandardFont.
const detail::FontMetricsTable& table(StandardFont font) {
  return detail::kFontMetrics[static_cast<std::size_t>(font)];
}

std::optional<std::uint8_t> codeOf(char32_t character) {
  if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<std::uint8_t>(character);
  }
  // Zero entries are skipped, so U+0000 cannot match an undefined code.
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] != 0 && kHighControlRange[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at `offset` and advances it; malformed input
// answers U+FFFD and moves one byte on.
char32_t nextCharacter(std::string_view text, std::size_t& offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(offset);
  // A lead byte 0xxxxxxx starts 1 byte, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4. A continuation byte
  // or any other lead gives 0. For example, "é" is C3 A9: C3 gives length 2, the value bits are
  // 0x03, and (0x03 << 6) | 0x29 = 0xE9.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || offset + length > text.size()) {
    ++offset;
    return kReplacement;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // On a bad continuation only the lead byte is consumed, so the next byte is decoded afresh.
    if ((byte(offset + i) & 0xC0) != 0x80) {
      ++offset;
      return kReplacement;
    }
    value = (value << 6) | (byte(offset + i) & 0x3F);
  }
  offset += length;
  return value;
}

}  // namespace

std::string_view postScriptName(StandardFont font) { return table(font).postScriptName; }

// The family is compared case-insensitively. Bold adds 1 and italic adds 2 to the regular face, so
// the enum must list each family as regular, bold, italic, bold italic.
std::optional<StandardFont> standardFontFor(std::string_view family, bool bold, bool italic) {
  const std::string name = asciiLowered(family);
  int first;
  if (name == "times") first = static_cast<int>(StandardFont::TimesRoman);
  else if (name == "helvetica") first = static_cast<int>(StandardFont::Helvetica);
  else if (name == "courier") first = static_cast<int>(StandardFont::Courier);
  else return std::nullopt;
  return static_cast<StandardFont>(first + (bold ? 1 : 0) + (italic ? 2 : 0));
}

// Stops at the first character without a code. `bytes` then holds the codes before it, and
// unencodableOffset is the byte offset where that character starts.
WinAnsiText encodeWinAnsi(std::string_view utf8) {
  WinAnsiText result;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const std::size_t start = offset;
    const char32_t character = nextCharacter(utf8, offset);
    const std::optional<std::uint8_t> code = codeOf(character);
    if (!code) {
      result.unencodable = character;
      result.unencodableOffset = start;
      return result;
    }
    result.bytes.push_back(static_cast<char>(*code));
  }
  return result;
}

std::string encodeWinAnsiOrFail(std::string_view utf8) {
  WinAnsiText text = encodeWinAnsi(utf8);
  if (!text.unencodable) return text.bytes;
  std::size_t offset = text.unencodableOffset;
  std::size_t length = 1;
  while (offset + length < utf8.size() && (static_cast<unsigned char>(utf8[offset + length]) & 0xC0) == 0x80) ++length;
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(*text.unencodable));
  throw UserError("The PDF cannot be written: the character \"" + std::string(utf8.substr(offset, length)) + "\" (" +
                  codePoint + ") is not in the Windows-1252 (WinAnsi) encoding of the standard PDF fonts.");
}

// Every decoded character gives one byte, so each malformed UTF-8 byte also becomes one
// replacement.
std::string encodeWinAnsiLossy(std::string_view utf8, char replacement) {
  std::string bytes;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const std::optional<std::uint8_t> code = codeOf(nextCharacter(utf8, offset));
    bytes.push_back(code ? static_cast<char>(*code) : replacement);
  }
  return bytes;
}

// Control codes, 0x7F and undefined codes in the 0x80–0x9F block give U+FFFD. All other codes are
// their own code points.
char32_t winAnsiToUnicode(std::uint8_t code) {
  if (code >= 0x80 && code <= 0x9F) {
    const char32_t mapped = kHighControlRange[code - 0x80];
    return mapped == 0 ? kReplacement : mapped;
  }
  return code < 0x20 || code == 0x7F ? kReplacement : code;
}

int glyphWidth(StandardFont font, std::uint8_t code) { return table(font).widths[code]; }

int kerning(StandardFont font, std::uint8_t left, std::uint8_t right) {
  const detail::FontMetricsTable& metrics = table(font);
  const detail::KerningPair* end = metrics.pairs + metrics.pairCount;
  // Binary search relies on the pairs being sorted by (left, right). A missing pair adds nothing.
  const detail::KerningPair* found =
      std::lower_bound(metrics.pairs, end, std::pair{left, right}, [](const detail::KerningPair& pair, auto key) {
        return std::pair{pair.left, pair.right} < key;
      });
  return found != end && found->left == left && found->right == right ? found->adjust : 0;
}

// Kerning is added only between adjacent codes. For example, widths 500 and 600 with a pair of -50
// give 1050 units, which is 12.6 points at size 12.
double textWidth(StandardFont font, std::string_view winAnsi, double size) {
  long units = 0;
  for (std::size_t i = 0; i < winAnsi.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(winAnsi[i]);
    units += glyphWidth(font, code);
    if (i + 1 < winAnsi.size()) units += kerning(font, code, static_cast<std::uint8_t>(winAnsi[i + 1]));
  }
  return static_cast<double>(units) * size / 1000.0;
}

// Characters without a code are measured as the replacement byte.
double textWidthUtf8(StandardFont font, std::string_view utf8, double size) {
  return textWidth(font, encodeWinAnsiLossy(utf8), size);
}

VerticalMetrics verticalMetrics(StandardFont font) {
  const detail::FontMetricsTable& metrics = table(font);
  return {metrics.ascender, metrics.descender, metrics.capHeight};
}

}  // namespace pryn::pdf
