/*
 * Checks helpers that read and write values the way the editor's JavaScript does: number
 * formatting, parseFloat- and parseInt-style readers, font sizes converted to points, a strict
 * plain-number form, general values, and CSS declaration lists. Each table pairs an input with its
 * expected result, with std::nullopt where the input is refused.
 */
#include "doc/dialect_values.h"
#include "doc/node.h"

#include <cmath>

#include <gtest/gtest.h>

namespace pryn::doc {
namespace {

TEST(FormatNumber, WritesNumbersAsJavaScriptDoes) {
  const std::pair<double, const char*> cases[] = {
      {200, "200"},     {0.5, "0.5"},         {1.15, "1.15"},          {-0.25, "-0.25"},
      {-0.0, "0"},      {1e21, "1e+21"},      {1.5e300, "1.5e+300"},   {1e-7, "1e-7"},
      {0.000001, "0.000001"}, {123456789012.0, "123456789012"}, {0.1 + 0.2, "0.30000000000000004"},
  };
  // -0 prints as "0". Values from 1e21 up and below 1e-6 switch to exponent form, so 0.000001
  // stays decimal while 1e-7 does not. 0.1 + 0.2 shows the shortest digits that give back the same
  // double.
  for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), text) << value;
}

TEST(ReadDecimal, TakesTheLeadingNumberLikeParseFloat) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12.5pt", 12.5}, {"  -3", -3}, {".5", 0.5},   {"+.5e1", 5},       {"1e", 1},       {"7.", 7},
      {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1e400", std::nullopt}, {"Infinity", std::nullopt},
  };
  // Leading spaces are skipped and trailing text is ignored. An exponent without digits is
  // dropped, so "1e" gives 1. Infinities are refused, whether written out or reached by overflow.
  for (const auto& [text, value] : cases) EXPECT_EQ(readDecimal(std::string(text)), value) << text;
  EXPECT_EQ(readDecimal(std::nullopt), std::nullopt);
  EXPECT_EQ(readDecimal(std::string(100000, '9')), std::nullopt);  // overflows to infinity
}

TEST(FontSizePoints, ReadsTheUnitsATextStyleMayCarry) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12pt", 12},   {"16px", 12},     {" 20PX ", 15},  {"1.5em", 15},        {"2rem", 20},  {"150%", 15},
      {"11", 11},     {"-4pt", std::nullopt}, {"0", std::nullopt}, {"large", std::nullopt}, {"3cm", std::nullopt},
      {"5000pt", std::nullopt}, {"", std::nullopt},
  };
  // With base 10, 16px × 0.75 = 12 points, 1.5em × 10 = 15, 150% of 10 = 15, and a bare number is
  // already in points. Units are case-insensitive and spaces are trimmed. Non-positive, keyword,
  // cm and oversized values are refused.
  for (const auto& [text, points] : cases) EXPECT_EQ(fontSizePoints(text, 10), points) << text;
}

TEST(ReadPlainNumber, AcceptsOnlyTheGeneralRulesForm) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"2", 2}, {"+2", 2}, {"-1.5", -1.5}, {".5", 0.5}, {"5.", std::nullopt}, {"1e3", std::nullopt},
      {" 2", std::nullopt}, {"2px", std::nullopt}, {"", std::nullopt},
  };
  // Allowed are a sign, digits and a fraction with at least one digit; no exponent, spaces or
  // units.
  for (const auto& [text, value] : cases) EXPECT_EQ(readPlainNumber(std::string(text)), value) << text;
}

TEST(ReadGeneralValue, GivesNumbersBooleansOrText) {
  EXPECT_EQ(readGeneralValue(std::string("3")), Json(3));
  EXPECT_EQ(readGeneralValue(std::string("true")), Json(true));
  // Only the exact lower-case "true" becomes a boolean, and a missing value gives JSON null.
  EXPECT_EQ(readGeneralValue(std::string("False")), Json("False"));
  EXPECT_EQ(readGeneralValue(std::nullopt), Json(nullptr));
}

TEST(ReadInteger, ParsesLikeParseIntAndRefusesUnsafeValues) {
  EXPECT_EQ(readInteger(std::string(" 3px")), 3);
  EXPECT_EQ(readInteger(std::string("-2")), -2);
  EXPECT_EQ(readInteger(std::string("x3")), std::nullopt);
  // A 20-digit value is beyond the integers a double holds exactly, so it is refused.
  EXPECT_EQ(readInteger(std::string("99999999999999999999")), std::nullopt);
}

TEST(ReadStyleDeclarations, SplitsOutsideQuotesAndKeepsTheLastValue) {
  StyleDeclarations declarations =
      readStyleDeclarations("COLOR: red; font-family: 'a;b', serif; background: url(x;y); color: blue !important; empty: ;");
  // The later "color: blue" wins, with "!important" removed.
  EXPECT_EQ(styleValue(declarations, "color"), "blue");
  EXPECT_EQ(styleValue(declarations, "font-family"), "'a;b', serif");
  EXPECT_EQ(styleValue(declarations, "background"), "url(x;y)");
  EXPECT_EQ(styleValue(declarations, "empty"), std::nullopt);
  ASSERT_EQ(declarations.size(), 3u);
  EXPECT_EQ(declarations.front().first, "color");  // first position kept
}

}  // namespace
}  // namespace pryn::doc
