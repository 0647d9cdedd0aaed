/*
 * Parses and formats the raw attribute text of the HTML dialect with hand-written scanners. The
 * number readers share skipDigits and decimalValue: isPlainNumber or leadingDecimalLength first
 * checks or measures a literal, then decimalValue turns it into a double. JavaScript white space
 * is judged on UTF-8 code points that nextCodePoint decodes and isJsSpace classifies. Style
 * attributes are split by splitOutsideQuotes and cleaned by withoutImportant and trimJs.
 * formatNumber and jsonNumber go the other way, writing doubles as JavaScript's String and the
 * editor's JSON do.
 */
#include "doc/dialect_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/ascii.h"

namespace pryn::doc {

namespace {

// The five ASCII white-space characters; vertical tab is not among them, unlike isJsSpace's set.
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns `at` unchanged when no digit follows, which callers use to tell that a part is absent.
std::size_t skipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

// Length of [+-]?(\d*\.)?\d+ matching the whole text, or 0.
bool isPlainNumber(std::string_view text) {
  // Accepts "-2", "+.5" and "3.25" but not "5.", "." or a lone sign: a point needs a digit after
  // it, and without a point the integer part must be non-empty and reach the end. No exponent or
  // surrounding space is allowed.
  std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  std::size_t intEnd = skipDigits(text, at);
  if (intEnd < text.size() && text[intEnd] == '.') {
    std::size_t fracEnd = skipDigits(text, intEnd + 1);
    return fracEnd > intEnd + 1 && fracEnd == text.size();
  }
  return intEnd > at && intEnd == text.size();
}

// Length of the leading [+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? or 0.
std::size_t leadingDecimalLength(std::string_view text) {
  // Unlike the plain form, a trailing point ("5.") counts. An exponent is taken only with a digit:
  // "1e3" gives 3, "1e+x" gives 1, "12.5pt" gives 4.
  std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  std::size_t intEnd = skipDigits(text, at);
  std::size_t end;
  if (intEnd > at) {
    end = intEnd;
    if (end < text.size() && text[end] == '.') end = skipDigits(text, end + 1);
  } else if (at < text.size() && text[at] == '.' && skipDigits(text, at + 1) > at + 1) {
    end = skipDigits(text, at + 1);
  } else {
    return 0;
  }
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t expAt = end + 1;
    if (expAt < text.size() && (text[expAt] == '+' || text[expAt] == '-')) ++expAt;
    std::size_t expEnd = skipDigits(text, expAt);
    if (expEnd > expAt) end = expEnd;
  }
  return end;
}

// Number(text) for a text already known to be a decimal literal.
double decimalValue(std::string_view literal) {
  // from_chars rejects a leading '+', so it is removed first.
  if (!literal.empty() && literal[0] == '+') literal.remove_prefix(1);
  double value = 0;
  auto [ptr, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  // On overflow or underflow from_chars leaves `value` untouched, so a negative exponent and the
  // sign choose zero ("1e-400") or infinity ("1e400", or a 400-digit integer).
  if (error == std::errc::result_out_of_range) {
    bool tiny = literal.find("e-") != std::string_view::npos || literal.find("E-") != std::string_view::npos;
    bool negative = !literal.empty() && literal[0] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

std::string_view skipAsciiSpace(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isAsciiSpace(text[at])) ++at;
  return text.substr(at);
}

// Decodes one UTF-8 character at `at` (advancing it); invalid bytes read as
// themselves so they never count as white space.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  // Example C2 A0: the lead's top bits 110 give length 2 and payload 0xC2 & 0x1F = 0x02, then
  // (0x02 << 6) | (0xA0 & 0x3F) = 0xA0, the no-break space. A sequence cut off by the text's end
  // falls back to one byte.
  unsigned char lead = static_cast<unsigned char>(text[at]);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (at + length > text.size()) length = 1;
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  at += length;
  return code;
}

bool isJsSpace(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::vector<std::string_view> splitOutsideQuotes(std::string_view style) {
  // A semicolon splits only outside quotes and parentheses, so "background:url(a;b);color:red"
  // gives two parts. Depth never drops below zero, so a stray ')' cannot hide later semicolons.
  // The last part is always added, even when empty ("a:1;" gives "a:1" and "").
  std::vector<std::string_view> parts;
  char quote = 0;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < style.size(); ++i) {
    char c = style[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    } else if (c == ';' && depth == 0) {
      parts.push_back(style.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(style.substr(start));
  return parts;
}

// Removes a trailing "!\s*important\s*" (any case).
std::string_view withoutImportant(std::string_view value) {
  // Works from the end: it skips trailing space, compares the last nine characters with
  // "important" ignoring case, skips space before them and then requires '!'. "red ! IMPORTANT "
  // becomes "red ", and the caller's trimJs removes the space that is left.
  std::size_t end = value.size();
  while (end > 0 && isJsSpace(static_cast<unsigned char>(value[end - 1]))) --end;
  constexpr std::string_view kWord = "important";
  if (end < kWord.size()) return value;
  std::string word = asciiLowered(value.substr(end - kWord.size(), kWord.size()));
  if (word != kWord) return value;
  std::size_t bang = end - kWord.size();
  while (bang > 0 && isJsSpace(static_cast<unsigned char>(value[bang - 1]))) --bang;
  if (bang == 0 || value[bang - 1] != '!') return value;
  return value.substr(0, bang - 1);
}

}  // namespace

nlohmann::ordered_json readGeneralValue(const std::optional<std::string>& text) {
  // The checks need exact text: " 5" and "5." stay strings and "True" stays text. A plain number
  // goes through jsonNumber, so "2.0" becomes the integer 2.
  if (!text) return nullptr;
  if (isPlainNumber(*text)) return jsonNumber(decimalValue(*text));
  if (*text == "true") return true;
  if (*text == "false") return false;
  return *text;
}

std::optional<double> readPlainNumber(const std::optional<std::string>& text) {
  if (!text || !isPlainNumber(*text)) return std::nullopt;
  return decimalValue(*text);
}

std::optional<double> readDecimal(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // An overflowing literal becomes infinity and is refused by the isfinite check, while an
  // underflowing one ("1e-400") reads as 0.
  std::string_view rest = skipAsciiSpace(*text);
  std::size_t length = leadingDecimalLength(rest);
  if (length == 0) return std::nullopt;
  double value = decimalValue(rest.substr(0, length));
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> readInteger(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view rest = skipAsciiSpace(*text);
  // Only digits after an optional sign are read, so "3.7" reads 3 and "1e3" reads 1.
  std::size_t at = (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) ? 1 : 0;
  std::size_t end = skipDigits(rest, at);
  if (end == at) return std::nullopt;
  double value = decimalValue(rest.substr(0, end));
  if (std::fabs(value) > 9007199254740991.0) return std::nullopt;
  return value;
}

StyleDeclarations readStyleDeclarations(std::string_view style) {
  StyleDeclarations declarations;
  for (std::string_view part : splitOutsideQuotes(style)) {
    std::size_t colon = part.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = asciiLowered(trimJs(part.substr(0, colon)));
    std::string value = trimJs(withoutImportant(part.substr(colon + 1)));
    if (name.empty() || value.empty()) continue;
    auto existing = std::find_if(declarations.begin(), declarations.end(),
                                 [&](const auto& declaration) { return declaration.first == name; });
    if (existing != declarations.end()) {
      existing->second = std::move(value);
    } else {
      declarations.emplace_back(std::move(name), std::move(value));
    }
  }
  return declarations;
}

std::optional<std::string> styleValue(const StyleDeclarations& declarations, std::string_view property) {
  // Names are stored lower-cased, so `property` matches only in lower case.
  for (const auto& [name, value] : declarations) {
    if (name == property) return value;
  }
  return std::nullopt;
}

std::string formatNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // -0 compares equal to 0 and so prints "0".
  if (value == 0) return "0";
  // Shortest round-trip digits and exponent, then JavaScript's layout rules.
  char buffer[64];
  // to_chars in scientific format gives the shortest round-trip digits: for 1234.5 it gives
  // "1.2345e+03", so digits "12345", k = 5, exponent 3, n = 4, and the second layout writes
  // "1234.5".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, result.ptr - buffer);
  bool negative = scientific.front() == '-';
  if (negative) scientific.remove_prefix(1);
  std::size_t ePos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, ePos)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponentText = scientific.substr(ePos + 1);
  // from_chars for int rejects '+', so it is stripped; "-07" reads -7.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  int k = static_cast<int>(digits.size());
  int n = exponent + 1;  // the decimal point sits after n digits
  std::string out = negative ? "-" : "";
  // 200 ("2e+02", k = 1, n = 3) is padded to "200"; 0.5 (n = 0) gives "0.5"; 1e-7 (n = −6) and
  // 1e21 (n = 22) fall to the exponent form "1e-7" and "1e+21".
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  }
  return out;
}

nlohmann::ordered_json jsonNumber(double value) {
  // 2.0 becomes the integer 2 and −0 becomes 0; fractions, infinities, NaN and values past 2^53 −
  // 1 such as 1e20 stay doubles.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= 9007199254740991.0) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

std::string trimJs(std::string_view text) {
  // Both ends go by decoded code points, so a no-break space (C2 A0) is removed whole. `end` stays
  // just past the last non-space character; an all-space text leaves begin == end and gives "".
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isJsSpace(nextCodePoint(text, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    if (!isJsSpace(nextCodePoint(text, at))) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

bool hasNonSpace(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!isJsSpace(nextCodePoint(text, at))) return true;
  }
  return false;
}

std::optional<std::string> linkScheme(std::string_view href) {
  // Bytes up to 0x20 and 0x7F are dropped everywhere, not only at the ends, so "java\tscript:x"
  // gives "javascript". The scheme needs a leading letter, then letters, digits, '+', '.' or '-',
  // then ':'; "a/b:c" stops at '/' and counts as relative.
  std::string cleaned;
  for (char c : href) {
    if (static_cast<unsigned char>(c) > 0x20 && c != 0x7f) cleaned += c;
  }
  if (cleaned.empty() || !isAsciiLetter(cleaned[0])) return std::nullopt;
  std::size_t at = 0;
  while (at < cleaned.size() && (isAsciiAlphanumeric(cleaned[at]) || cleaned[at] == '+' ||
                                 cleaned[at] == '.' || cleaned[at] == '-')) {
    ++at;
  }
  if (at >= cleaned.size() || cleaned[at] != ':') return std::nullopt;
  return asciiLowered(std::string_view(cleaned).substr(0, at));
}

bool isAllowedLinkHref(std::string_view href) {
  // With no scheme the address is relative and kept. The scheme is already lower-cased, so
  // "HTTPS:" passes and "JavaScript:" does not.
  std::optional<std::string> scheme = linkScheme(href);
  return !scheme || *scheme == "http" || *scheme == "https" || *scheme == "mailto" || *scheme == "ftp" ||
         *scheme == "tel";
}

std::optional<double> fontSizePoints(std::string_view text, double parentPoints) {
  // strtod leaves `end` at the unit, which is trimmed, so "12 pt" reads. For example 16px × 72/96
  // = 12 pt, 1.5em of a 12 pt parent = 18 pt, and 50% of it = 6 pt. "rem" also uses parentPoints.
  std::string value = asciiLowered(trimJs(text));
  char* end = nullptr;
  double number = std::strtod(value.c_str(), &end);
  if (end == value.c_str() || !std::isfinite(number) || number <= 0) return std::nullopt;
  std::string unit = trimJs(end);
  double points = number;
  if (unit == "px") points = number * 72 / 96;
  else if (unit == "em" || unit == "rem") points = number * parentPoints;
  else if (unit == "%") points = number / 100 * parentPoints;
  else if (unit != "pt" && !unit.empty()) return std::nullopt;
  if (points > 1000) return std::nullopt;
  return points;
}

}  // namespace pryn::doc
