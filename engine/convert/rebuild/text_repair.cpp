/*
 * Repairs PDF run text in two passes. First, listed private-use code points become ordinary
 * characters; then single letters spaced apart are gathered back into words, and long capital runs
 * are split by a scored search over listed words and digit groups. The remaining helpers count
 * code points and test for a single character, with ICU doing the decoding.
 */
#include "convert/rebuild/text_repair.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "base/ascii.h"

namespace pryn::rebuild {
namespace {

struct SymbolGlyph {
  std::string_view glyph;  // the private-use code point in UTF-8
  std::string_view text;
};

constexpr SymbolGlyph kSymbolGlyphs[] = {
    {"\xEE\x82\x9D", "\xE2\x86\x92"},  // U+E09D → U+2192
    {"\xEE\x82\x9F", "\xC3\x97"},      // U+E09F → U+00D7
    {"\xEE\x82\x81", "("},             // U+E081
    {"\xEE\x82\x82", ")"},             // U+E082
    {"\xEE\x82\x88", "-"},             // U+E088
    {"\xEE\x82\x89", "\xE2\x80\x93"},  // U+E089 → U+2013
    {"\xEE\x82\x9B", "="},             // U+E09B
};

// Every listed glyph starts with this byte.
bool mayHaveSymbolGlyphs(std::string_view text) { return text.find('\xEE') != std::string_view::npos; }

// Two spaces in a row give an empty piece, which repairLetterSpacing treats as a word break.
std::vector<std::string_view> splitAtSpaces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    pieces.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) return pieces;
    start = space + 1;
  }
}

// At least 3 pieces between single spaces, mostly (≥ 70 %) one character long.
bool isLetterSpaced(std::string_view text) {
  // Code points are counted by skipping UTF-8 continuation bytes. Empty pieces count as pieces but
  // not as single ones: "C O M  P A N Y" has 8 pieces and 7 single ones, and 70 ≥ 56 passes, while
  // "a b cd" gives 20 < 21 and fails.
  std::size_t pieces = 1, single = 0, pieceCharacters = 0;
  for (char c : text) {
    if (c == ' ') {
      single += pieceCharacters == 1 ? 1 : 0;
      ++pieces;
      pieceCharacters = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++pieceCharacters;
    }
  }
  single += pieceCharacters == 1 ? 1 : 0;
  return pieces >= 3 && single * 10 >= pieces * 7;
}

bool isSplittable(std::string_view letters) {
  if (letters.size() < 8) return false;
  for (char c : letters) {
    if (!isAsciiUpper(c) && !isAsciiDigit(c)) return false;
  }
  return true;
}

bool isWord(std::string_view candidate) {
  if (candidate.size() < 2) return false;
  bool digits = true;
  for (char c : candidate) digits = digits && c >= '0' && c <= '9';
  return digits || isListedWord(candidate);
}

}  // namespace

// Bytes that start no table entry, including the remaining bytes of multi-byte characters, are
// copied one at a time.
std::string replaceSymbolGlyphs(std::string_view text) {
  if (!mayHaveSymbolGlyphs(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const SymbolGlyph& symbol : kSymbolGlyphs) {
      if (text.compare(i, symbol.glyph.size(), symbol.glyph) == 0) {
        out += symbol.text;
        i += symbol.glyph.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// best[end] records whether the first end letters can be covered by words of 2 or more characters,
// the best sum of squared lengths, and where the last word starts. Squaring favours long words: 7
// + 8 letters score 113, more than any split of either word into smaller pieces.
std::string splitWords(std::string_view letters) {
  if (!isSplittable(letters)) return std::string(letters);
  struct Best {
    bool reachable = false;
    long score = 0;
    std::size_t lastStart = 0;
  };
  std::vector<Best> best(letters.size() + 1);
  best[0].reachable = true;
  for (std::size_t end = 1; end <= letters.size(); ++end) {
    for (std::size_t start = 0; start + 2 <= end; ++start) {
      if (!best[start].reachable || !isWord(letters.substr(start, end - start))) continue;
      const long length = static_cast<long>(end - start);
      const long score = best[start].score + length * length;
      // Equal scores replace: on a tie the split whose last word starts later wins.
      if (!best[end].reachable || score >= best[end].score) best[end] = Best{true, score, start};
    }
  }
  if (!best[letters.size()].reachable) return std::string(letters);
  std::vector<std::string_view> words;
  // Follows lastStart back from the end, so words come out last first and are then joined in
  // reverse order.
  for (std::size_t end = letters.size(); end > 0; end = best[end].lastStart) {
    words.push_back(letters.substr(best[end].lastStart, end - best[end].lastStart));
  }
  std::string out;
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (!out.empty()) out.push_back(' ');
    out += *word;
  }
  return out;
}

// Single-character pieces are gathered without spaces until a longer or empty piece appears, and
// the gathered letters then go through splitWords. So "C O M P A N Y  O V E R V I E W" gathers
// "COMPANY", which is under 8 letters and kept as it is, then "OVERVIEW", which splitWords
// handles.
std::string repairLetterSpacing(std::string_view text) {
  if (!isLetterSpaced(text)) return std::string(text);
  const std::vector<std::string_view> pieces = splitAtSpaces(text);
  std::string joined;
  std::string letters;
  const auto append = [&](std::string_view part) {
    if (!joined.empty()) joined.push_back(' ');
    joined += part;
  };
  const auto finishLetters = [&] {
    if (!letters.empty()) append(splitWords(letters));
    letters.clear();
  };
  for (std::string_view piece : pieces) {
    if (characterCount(piece) == 1) {
      letters += piece;
      continue;
    }
    finishLetters();
    if (!piece.empty()) append(piece);
  }
  finishLetters();
  return collapseSpaces(joined);
}

bool needsRepair(std::string_view text) { return mayHaveSymbolGlyphs(text) || isLetterSpaced(text); }

std::string repairText(std::string_view text) {
  return mayHaveSymbolGlyphs(text) ? repairLetterSpacing(replaceSymbolGlyphs(text)) : repairLetterSpacing(text);
}

// A space is written only between two other characters, so leading and trailing spaces and tabs
// vanish, while inner newlines stay. " a \t b " becomes "a b".
std::string collapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && !out.empty()) out.push_back(' ');
    pendingSpace = false;
    out.push_back(c);
  }
  const std::size_t first = out.find_first_not_of(" \n\r\f\v");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \n\r\f\v") - first + 1);
}

// Counts bytes that are not UTF-8 continuation bytes, without checking that the text is valid.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Malformed sequences decode to a negative value and are not counted.
std::size_t visibleCharacterCount(std::string_view text) {
  std::size_t count = 0;
  int32_t offset = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (offset < length) {
    UChar32 c;
    U8_NEXT(text.data(), offset, length, c);
    if (c >= 0 && !u_isUWhiteSpace(c)) ++count;
  }
  return count;
}

// Passes only when a single decoded code point makes up the whole trimmed text and ICU calls it
// alphanumeric: "é" passes and "ab" does not.
bool isSingleLetterOrDigit(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return false;
  std::size_t last = text.find_last_not_of(" \t\n\r\f\v");
  const std::string_view core = text.substr(first, last - first + 1);
  int32_t offset = 0;
  UChar32 c;
  U8_NEXT(core.data(), offset, static_cast<int32_t>(core.size()), c);
  return c >= 0 && offset == static_cast<int32_t>(core.size()) && u_isalnum(c);
}

}  // namespace pryn::rebuild
