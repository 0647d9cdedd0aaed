#pragma once
// Writing pieces of HTML: code points and compact numbers (escaping is in base/markup.h).
#include <string>
#include <string_view>

namespace pryn::convert {

// Appends a code point as UTF-8 (no checks: callers pass scalar values).
void appendUtf8(std::string& out, char32_t c);

// A number with at most `decimals` decimals and no trailing zeros ("0.5", "-1.25", "12").
std::string compactNumber(double value, int decimals = 3);

}  // namespace pryn::convert
