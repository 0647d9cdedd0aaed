#pragma once
// Reading and writing attribute values of the document HTML dialect. The rules
// work on the raw attribute text (never a browser's normalised style), so the
// engine and the editor read the same values from the same HTML.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pryn::doc {

// The general attribute rule: a plain decimal number (optional sign, optional
// fraction: "-2", "+.5", "3.25") becomes a number, "true" and "false" become
// booleans, anything else stays text. A missing attribute gives null.
nlohmann::ordered_json readGeneralValue(const std::optional<std::string>& text);

// A plain decimal number in the general rule's form, or nullopt.
std::optional<double> readPlainNumber(const std::optional<std::string>& text);

// A decimal parse: the longest number at the start of the text after ASCII
// white space ("12.5pt" reads 12.5, "1e3" reads 1000), nullopt when there is
// none or it is not finite.
std::optional<double> readDecimal(const std::optional<std::string>& text);

// A leading integer after white space ("3px" reads 3); nullopt when there is
// none or it is outside the range a double holds exactly (±2^53 − 1).
std::optional<double> readInteger(const std::optional<std::string>& text);

// The declarations of a style attribute in their first order of appearance:
// property names lower-cased, values trimmed and without "!important"; the
// last declaration of a property gives its value, empty values are left out,
// semicolons inside quotes or parentheses do not split.
using StyleDeclarations = std::vector<std::pair<std::string, std::string>>;
StyleDeclarations readStyleDeclarations(std::string_view style);
std::optional<std::string> styleValue(const StyleDeclarations& declarations, std::string_view property);

// A number written as JavaScript's String(number) writes it ("200", "0.5",
// "1e-7", "1e+21", "-0" as "0"), so both sides render identical text.
std::string formatNumber(double value);

// A JSON number that keeps integral values as integers, so they print without
// a fraction exactly as the editor's JSON does.
nlohmann::ordered_json jsonNumber(double value);

// A font size in points from "12pt", "16px", "1.5em" (of `parentPoints`) or a
// bare number (points), as the page view reads a text style's size; nothing
// when unreadable, not positive or absurd.
std::optional<double> fontSizePoints(std::string_view text, double parentPoints);

// Trims the white space JavaScript's trim() removes, in UTF-8 text.
std::string trimJs(std::string_view text);

// Whether a UTF-8 text holds a character outside JavaScript's \s class.
bool hasNonSpace(std::string_view text);

// The lower-cased scheme of a link address, ignoring control characters and
// spaces as browsers do; nullopt for a relative address.
std::optional<std::string> linkScheme(std::string_view href);
// Whether a link keeps its address: relative ones and the schemes http, https,
// mailto, ftp and tel; anything else (javascript:, data:, …) keeps only its text.
bool isAllowedLinkHref(std::string_view href);

}  // namespace pryn::doc
