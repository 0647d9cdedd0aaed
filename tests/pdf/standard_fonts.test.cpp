/*
 * Checks the standard-font helpers against fixed expected values: glyph widths and kerning pairs
 * in thousandths of an em, the text widths they add up to at a given size, UTF-8 to WinAnsi
 * encoding with the first character that has no code reported, and the mapping between faces,
 * PostScript names and family, bold and italic choices.
 */
#include "pdf/standard_fonts.h"

#include <gtest/gtest.h>

namespace pryn::pdf {
namespace {

TEST(StandardFonts, WidthsComeFromTheFontsOwnMetrics) {
  EXPECT_EQ(glyphWidth(StandardFont::Helvetica, 'A'), 667);
  EXPECT_EQ(glyphWidth(StandardFont::TimesRoman, 'A'), 722);
  EXPECT_EQ(glyphWidth(StandardFont::HelveticaBold, 'i'), 278);
  EXPECT_EQ(glyphWidth(StandardFont::Courier, 'W'), 600);
  // The expected value is the hyphen's width plus 167, so with the en dash at 500 the hyphen in
  // Times-Roman must come out at 333.
  EXPECT_EQ(glyphWidth(StandardFont::TimesRoman, 0x96), glyphWidth(StandardFont::TimesRoman, '-') + 167);  // en dash 500
  EXPECT_EQ(glyphWidth(StandardFont::Helvetica, 0x81), 0);  // undefined code
}

TEST(StandardFonts, TextWidthIncludesKerning) {
  EXPECT_EQ(kerning(StandardFont::TimesRoman, 'A', 'V'), -135);
  EXPECT_EQ(kerning(StandardFont::TimesRoman, 'V', 'x'), 0);
  // At size 10 the width is (722 + 722 − 135) / 1000 × 10 = 13.09 points, written here as the same
  // sum divided by 100.
  EXPECT_DOUBLE_EQ(textWidth(StandardFont::TimesRoman, "AV", 10), (722 + 722 - 135) / 100.0);
  EXPECT_DOUBLE_EQ(textWidth(StandardFont::Helvetica, "", 12), 0);
  // The non-breaking space kerns like the space it draws.
  EXPECT_EQ(kerning(StandardFont::TimesRoman, 0xA0, 'A'), kerning(StandardFont::TimesRoman, ' ', 'A'));
}

TEST(StandardFonts, Utf8IsEncodedInWinAnsi) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"Hello", "Hello"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x80\x9CQ\xE2\x80\x9D \xE2\x82\xAC", "\x93Q\x94 \x80"},
      {"a\xE2\x80\x93" "b", "a\x96" "b"},
  };
  for (const Case& c : cases) {
    const WinAnsiText text = encodeWinAnsi(c.utf8);
    EXPECT_EQ(text.bytes, c.bytes) << c.utf8;
    EXPECT_FALSE(text.unencodable) << c.utf8;
  }
}

TEST(StandardFonts, ReportsTheFirstCharacterWithoutACode) {
  // Encoding stops at the first character with no WinAnsi code: the bytes keep only "ok ", and the
  // offset 3 counts the bytes of "ok " before the arrow.
  const WinAnsiText text = encodeWinAnsi("ok \xE2\x86\x92 no");  // arrow
  EXPECT_EQ(text.bytes, "ok ");
  ASSERT_TRUE(text.unencodable);
  EXPECT_EQ(*text.unencodable, U'\u2192');
  EXPECT_EQ(text.unencodableOffset, 3u);

  // A lead byte with nothing after it is a broken sequence, reported as U+FFFD at offset 1, just
  // after "a".
  const WinAnsiText broken = encodeWinAnsi("a\xC3");
  ASSERT_TRUE(broken.unencodable);
  EXPECT_EQ(*broken.unencodable, U'\uFFFD');
  EXPECT_EQ(broken.unencodableOffset, 1u);

  // The lossy form puts "?" in place of the arrow and goes on, and textWidthUtf8 measures that
  // same "?".
  EXPECT_EQ(encodeWinAnsiLossy("x\xE2\x86\x92y"), "x?y");
  EXPECT_DOUBLE_EQ(textWidthUtf8(StandardFont::Helvetica, "\xE2\x86\x92", 10),
                   textWidth(StandardFont::Helvetica, "?", 10));
}

TEST(StandardFonts, NamesAndFaces) {
  EXPECT_EQ(postScriptName(StandardFont::TimesRoman), "Times-Roman");
  EXPECT_EQ(postScriptName(StandardFont::HelveticaBoldOblique), "Helvetica-BoldOblique");
  EXPECT_EQ(standardFontFor("Times", true, false), StandardFont::TimesBold);
  // The lowercase "helvetica" still matches, and an unknown family such as "Comic" gives nullopt
  // rather than a fallback face.
  EXPECT_EQ(standardFontFor("helvetica", false, true), StandardFont::HelveticaOblique);
  EXPECT_EQ(standardFontFor("Courier", true, true), StandardFont::CourierBoldOblique);
  EXPECT_EQ(standardFontFor("Comic", false, false), std::nullopt);
  EXPECT_EQ(winAnsiToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(winAnsiToUnicode(0x8D), U'\uFFFD');
  EXPECT_GT(verticalMetrics(StandardFont::Helvetica).ascender, 0);
  EXPECT_LT(verticalMetrics(StandardFont::Helvetica).descender, 0);
}

}  // namespace
}  // namespace pryn::pdf
