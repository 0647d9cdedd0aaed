/*
 * Formats list markers. Bullets pick a glyph by nesting depth. Numbered items are written in
 * roman, alphabetic or decimal form, and the upper-case forms are made by upper-casing the
 * lower-case ones.
 */
#include "convert/export/pdf/list_markers.h"

#include <array>

namespace pryn::convert::typeset {

namespace {

std::string roman(long number) {
  static constexpr std::array<std::pair<int, const char*>, 13> kNumerals{{{1000, "m"}, {900, "cm"}, {500, "d"},
                                                                           {400, "cd"}, {100, "c"}, {90, "xc"},
                                                                           {50, "l"}, {40, "xl"}, {10, "x"},
                                                                           {9, "ix"}, {5, "v"}, {4, "iv"},
                                                                           {1, "i"}}};
  std::string text;
  // Works greedily from the largest value, subtractive pairs included: 1994 gives m, cm, xc and
  // iv, so "mcmxciv".
  for (auto [value, numeral] : kNumerals) {
    while (number >= value) {
      text += numeral;
      number -= value;
    }
  }
  return text;
}

// a … z, aa … zz, as browsers count.
std::string alphabetic(long number) {
  std::string text;
  while (number > 0) {
    // Counts in bijective base 26. Decrementing first makes 26 "z" and 27 "aa".
    --number;
    text.insert(text.begin(), static_cast<char>('a' + number % 26));
    number /= 26;
  }
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

}  // namespace

std::string bulletMarker(int nesting) {
  // Every nesting of 2 or deeper uses the square.
  if (nesting <= 0) return "\u2022 ";
  return nesting == 1 ? "\u25E6 " : "\u25AA ";
}

std::string numberMarker(long number, std::string_view type) {
  // Roman and alphabetic numbering only exist for positive numbers; browsers fall back to decimal.
  if (number > 0 && number < 4000 && (type == "i" || type == "I")) {
    return (type == "i" ? roman(number) : upper(roman(number))) + ". ";
  }
  if (number > 0 && (type == "a" || type == "A")) {
    return (type == "a" ? alphabetic(number) : upper(alphabetic(number))) + ". ";
  }
  // Zero, negative numbers, unknown types and roman numbers from 4000 up all fall through to
  // decimal: -3 gives "-3. ".
  return std::to_string(number) + ". ";
}

}  // namespace pryn::convert::typeset
