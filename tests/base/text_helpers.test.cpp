/*
 * Checks byte-level text helpers: markup escaping, ASCII-only case changes and comparisons, and
 * trimming of the white space a script's trim removes. The cases mix in non-ASCII UTF-8 and broken
 * bytes to show they pass through unchanged, and empty input to show it stays empty.
 */
#include <gtest/gtest.h>

#include "base/ascii.h"
#include "base/markup.h"
#include "base/text.h"

namespace pryn {
namespace {

TEST(MarkupEscaped, EscapesTheMarkupCharactersAndQuotesOnlyWhenAsked) {
  struct Case {
    const char* text;
    const char* kept;
    const char* escaped;
  } cases[] = {
      {"a & b < c > d", "a &amp; b &lt; c &gt; d", "a &amp; b &lt; c &gt; d"},
      {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
      {"&amp;", "&amp;amp;", "&amp;amp;"},
      {"caf\xC3\xA9 \xC2\xA0'", "caf\xC3\xA9 \xC2\xA0'", "caf\xC3\xA9 \xC2\xA0'"},
      {"", "", ""},
  };
  // Ampersands are escaped even when they already start an entity. The apostrophe is left alone in
  // both modes, and double quotes change only with Quotes::Escaped.
  for (const Case& c : cases) {
    EXPECT_EQ(markupEscaped(c.text, Quotes::Kept), c.kept) << c.text;
    EXPECT_EQ(markupEscaped(c.text, Quotes::Escaped), c.escaped) << c.text;
  }
  std::string out = "<p>";
  // Appends after what the buffer already holds and leaves "<p>" untouched.
  appendMarkupEscaped(out, "1 < 2", Quotes::Kept);
  EXPECT_EQ(out, "<p>1 &lt; 2");
}

TEST(AsciiCase, ChangesOnlyAsciiLettersWhateverTheBytesAround) {
  EXPECT_EQ(asciiLowered("R\xC3\x89SUM\xC3\x89.DOCX Iİ"), "r\xC3\x89sum\xC3\x89.docx i\xC4\xB0");
  EXPECT_EQ(asciiLower('Z'), 'z');
  EXPECT_EQ(asciiUpper('q'), 'Q');
  EXPECT_EQ(asciiLower('\xC3'), '\xC3');
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {{"TRUE", "true", true}, {"Heading 1", "heading 1", true}, {"true", "tru", false},
               {"\xC3\x89", "\xC3\xA9", false}, {"", "", true}};
  // Texts of different lengths compare unequal, and the upper and lower forms of a non-ASCII
  // letter count as different.
  for (const Case& c : cases) EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_TRUE(endsWithIgnoringAsciiCase("Fonts/NotoSans.TTC", ".ttc"));
  // A text shorter than the suffix never matches.
  EXPECT_FALSE(endsWithIgnoringAsciiCase("tc", ".ttc"));
  EXPECT_FALSE(endsWithIgnoringAsciiCase("file.ttf", ".ttc"));
}

TEST(ScriptWhiteSpace, TrimsWhatAScriptsTrimDoesAndNothingElse) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {"  plain\t\n", "plain"},
      {"\u00a0Skills:\u00a0", "Skills:"},
      {"\u2003\u3000wide\ufeff\u2029", "wide"},
      {"inner  \u00a0 kept", "inner  \u00a0 kept"},
      {"\u200bzero width\u200b", "\u200bzero width\u200b"},
      {"\u00a0 \u2002", ""},
      {"", ""},
      {"\xff broken \xc3", "\xff broken \xc3"},
  };
  // The cases show that outer no-break, wide, byte-order-mark and paragraph-separator spaces are
  // trimmed. Inner spaces, zero-width spaces and invalid UTF-8 bytes are kept.
  for (const Case& c : cases) EXPECT_EQ(trimmedScriptWhiteSpace(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace pryn
