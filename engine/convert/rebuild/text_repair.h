#pragma once
// Repairs the text of a PDF text run: symbol-font code points that stand for
// ordinary characters, and words written letter by letter ("C O M P A N Y").
#include <string>
#include <string_view>

namespace pryn::rebuild {

// The whole repair: private-use symbol glyphs first, then letter spacing.
std::string repairText(std::string_view text);

// Whether repairText would change anything: most text needs no repair, and
// this answers without copying it.
bool needsRepair(std::string_view text);

// U+E09D → "→", U+E09F → "×", U+E081 → "(", U+E082 → ")", U+E088 → "-",
// U+E089 → "–", U+E09B → "="; everything else unchanged.
std::string replaceSymbolGlyphs(std::string_view text);

// When at least 3 pieces between single spaces are mostly (≥ 70 %) one
// character long, gathers the single characters back into words (two spaces
// separate words) and splits long runs of capitals with splitWords.
std::string repairLetterSpacing(std::string_view text);

// Splits a run of 8 or more of A–Z/0–9 into listed words and digit groups,
// maximising the sum of squared word lengths ("COMPANYOVERVIEW" →
// "COMPANY OVERVIEW"); anything else, or a run no split covers, comes back
// unchanged.
std::string splitWords(std::string_view letters);

// Whether `word` is in the list of upper-case words splitWords knows.
bool isListedWord(std::string_view word);

// Runs of spaces and tabs become one space; the ends are trimmed of both.
std::string collapseSpaces(std::string_view text);

// Characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

// Characters that are not white space.
std::size_t visibleCharacterCount(std::string_view text);

// Whether the text, trimmed, is exactly one letter or digit.
bool isSingleLetterOrDigit(std::string_view text);

}  // namespace pryn::rebuild
