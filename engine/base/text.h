#pragma once
// Small text helpers shared by the importers and the HTML parser.
#include <string>
#include <string_view>

namespace pryn {

// CR LF and lone CR become LF; everything else is kept.
std::string normalizeLineEnds(std::string_view text);

// Appends code point `c` as UTF-8; the caller keeps it a valid scalar value.
void appendUtf8(std::string& out, char32_t c);

// The bytes as valid UTF-8: each maximal ill-formed subpart becomes one
// U+FFFD, as web decoders do.
std::string decodeUtf8Lossy(std::string_view bytes);

// White space as a script's \s and trim() see it: ASCII white space, U+00A0,
// U+FEFF, the Unicode space separators and the line and paragraph separators.
bool isScriptWhiteSpace(char32_t c);

// `text` without leading and trailing white space of that kind.
std::string_view trimmedScriptWhiteSpace(std::string_view text);

}  // namespace pryn
