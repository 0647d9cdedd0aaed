/*
 * Tests the plain-text import. textToDocumentHtml splits decoded text into paragraphs and line
 * breaks and escapes markup. decodeText picks UTF-16 by byte order mark and otherwise reads UTF-8,
 * putting U+FFFD where it cannot decode.
 */
#include "convert/import/text_import.h"

#include <gtest/gtest.h>

#include <string>

namespace pryn::convert {
namespace {

// Copies the characters as bytes, NULs included, since the inputs that hold NULs are built with an
// explicit length.
Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct TextCase {
  const char* name;
  std::string input;
  std::string html;
};

// A single CR, LF or CR LF becomes <br />, while two or more in a row end the paragraph, so
// "a\n\n" leaves an empty last paragraph. Only <, > and & are escaped.
TEST(TextImport, ParagraphsLineBreaksAndEscaping) {
  const TextCase cases[] = {
      {"empty file", "", "<p></p>"},
      {"CR LF with a blank line", "a\r\nb\r\n\r\nc", "<p>a<br />b</p><p>c</p>"},
      {"lone CR", "a\rb\r\rc", "<p>a<br />b</p><p>c</p>"},
      {"four LF separate two paragraphs", "a\n\n\n\nb", "<p>a</p><p>b</p>"},
      {"two trailing LF give a last empty paragraph", "a\n\n", "<p>a</p><p></p>"},
      {"a single trailing LF is a break", "a\n", "<p>a<br /></p>"},
      {"space-only line does not separate", "a\n  \nb", "<p>a<br />  <br />b</p>"},
      {"escaping, quotes untouched", "<b>&\"'</b>", "<p>&lt;b&gt;&amp;\"'&lt;/b&gt;</p>"},
      {"only line feeds", "\n\n", "<p></p><p></p>"},
      {"UTF-8 mark dropped", "\xEF\xBB\xBFhi", "<p>hi</p>"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(textToDocumentHtml(bytes(c.input)), c.html) << c.name;
  }
}

// Without a mark the bytes are read as UTF-8 and NULs stay. A truncated sequence gives one U+FFFD,
// while an overlong, surrogate or out-of-range sequence gives one per byte, as the 2, 3 and 4
// replacements show.
TEST(TextImport, DecodesByByteOrderMark) {
  const TextCase cases[] = {
      {"UTF-16LE with mark", std::string("\xFF\xFE" "h\0i\0", 6), "hi"},
      {"UTF-16BE with mark", std::string("\xFE\xFF\0h\0i", 6), "hi"},
      {"UTF-16LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16LE lone surrogate", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\xEF\xBF\xBD" "a"},
      {"UTF-16LE odd last byte", std::string("\xFF\xFE" "a\0b", 5), "a\xEF\xBF\xBD"},
      {"UTF-16 without mark is UTF-8 with NULs", std::string("h\0i\0", 4), std::string("h\0i\0", 4)},
      {"one byte FF is not a mark", "\xFF", "\xEF\xBF\xBD"},
      {"valid UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"truncated sequence", "a\xE2\x82", "a\xEF\xBF\xBD"},
      {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(decodeText(bytes(c.input)), c.html) << c.name;
  }
}

}  // namespace
}  // namespace pryn::convert
