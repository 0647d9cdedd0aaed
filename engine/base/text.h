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

}  // namespace pryn
