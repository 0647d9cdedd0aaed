#include "convert/rebuild/text_repair.h"

#include <gtest/gtest.h>

namespace pryn::rebuild {
namespace {

TEST(TextRepair, LetterSpacedWordsAreJoinedAndSplit) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"C O M P A N Y O V E R V I E W", "COMPANY OVERVIEW"},
      {"M E E T I N G N O T E S", "MEETING NOTES"},
      {"2 0 2 6 A N N U A L R E P O R T", "2026 ANNUAL REPORT"},
      {"T O G E T H E R", "TOGETHER"},                 // 64 beats TO GET HER (22)
      {"Q X Z Q X Z Q X Z", "QXZQXZQXZ"},             // no words: joined, not split
      {"M E M O", "MEMO"},                             // under 8 letters: joined only
      {"V E N D O R  C O M P A R I S O N", "VENDOR COMPARISON"},  // two spaces end a word
      {"S a l e s", "Sales"},                          // lower case is never split
      {"A B C D E F G H plan", "ABCDEFGH plan"},        // a longer piece ends the run, kept as it is
      {"Total cost of the plan", "Total cost of the plan"},  // ordinary text untouched
      {"a b", "a b"},                                  // fewer than 3 pieces
  };
  for (const Case& c : cases) EXPECT_EQ(repairText(c.input), c.expected) << c.input;
}

TEST(TextRepair, MixedPiecesKeepTheLongerOnesUnchanged) {
  // 9 of 10 pieces are single letters: the run is gathered, "plan" is kept.
  EXPECT_EQ(repairLetterSpacing("P R O J E C T S U M plan"), "PROJECTSUM plan");
  // 4 of 6 pieces (the empty one counts) is under 70 %: left alone.
  EXPECT_EQ(repairLetterSpacing("T E A M  plan"), "T E A M  plan");
}

TEST(TextRepair, SplitsPreferLongWordsAndLaterStartsOnTies) {
  EXPECT_EQ(splitWords("COMPANYOVERVIEW"), "COMPANY OVERVIEW");
  EXPECT_EQ(splitWords("2026ANNUALREPORT"), "2026 ANNUAL REPORT");
  EXPECT_EQ(splitWords("SHORT"), "SHORT");
  EXPECT_EQ(splitWords("NOTAWORDX"), "NOTAWORDX");
  EXPECT_EQ(splitWords("Company1"), "Company1");
  EXPECT_EQ(splitWords("12345678"), "12345678");  // one digit group is one word
}

TEST(TextRepair, SymbolGlyphsBecomeOrdinaryCharacters) {
  EXPECT_EQ(replaceSymbolGlyphs("a\xEE\x82\x9D" "b"), "a\xE2\x86\x92" "b");
  EXPECT_EQ(replaceSymbolGlyphs("3\xEE\x82\x9F" "4\xEE\x82\x9B" "12"), "3\xC3\x97" "4=12");
  EXPECT_EQ(replaceSymbolGlyphs("\xEE\x82\x81x\xEE\x82\x82 \xEE\x82\x88 \xEE\x82\x89"), "(x) - \xE2\x80\x93");
  EXPECT_EQ(replaceSymbolGlyphs("\xEE\x80\x80"), "\xEE\x80\x80");  // other private-use code points stay
}

TEST(TextRepair, CountsAndSpaces) {
  EXPECT_EQ(collapseSpaces("  a \t\t b  "), "a b");
  EXPECT_EQ(characterCount("caf\xC3\xA9"), 4u);
  EXPECT_EQ(visibleCharacterCount(" a b\t\xC2\xA0" "c "), 3u);
  EXPECT_TRUE(isSingleLetterOrDigit(" \xC3\xA9 "));
  EXPECT_TRUE(isSingleLetterOrDigit("7"));
  EXPECT_FALSE(isSingleLetterOrDigit("-"));
  EXPECT_FALSE(isSingleLetterOrDigit("ab"));
  EXPECT_FALSE(isSingleLetterOrDigit(""));
}

}  // namespace
}  // namespace pryn::rebuild
