#pragma once
// Numbers and strings as content streams and PDF objects spell them.
#include <string>
#include <string_view>

namespace pryn::pdf {

// A PDF literal string "(...)" of raw bytes, with ( ) \ and line breaks escaped.
std::string pdfString(std::string_view bytes);

// A number for a content stream: at most 3 decimals, no exponent ("12.5", "0").
std::string pdfNumber(double value);

}  // namespace pryn::pdf
