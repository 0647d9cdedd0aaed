/*
 * Checks the HTML comparison helpers. comparedText flattens document HTML into plain lines,
 * comparedTokens splits that text into words and whitespace runs, and comparisonHtml marks the new
 * version's changes with track-del and track-ins elements. Each test walks a table of input and
 * expected output and prints the input on failure.
 */
#include "helpers/compare_html.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace pryn::helpers {
namespace {

struct TextCase {
  const char* html;
  const char* text;
};

TEST(ComparedText, ReducesDocumentHtmlToLines) {
  const TextCase cases[] = {
      {"<p>one</p><p>two</p>", "one\n\ntwo"},
      {"<h1>Title</h1><ul><li><p>item</p></li></ul>", "Title\n\nitem"},
      {"<p>a<br>b</p>", "a\nb"},
      {"<p>a <strong>bo</strong>ld, H<sub>2</sub>O <a href=\"x\">link</a></p>", "a bold, H2O link"},
      {"<p>a<img src=\"x.png\">b</p>", "a b"},
      {"<p>x &amp; y &lt;z&gt; &quot;q&quot;&nbsp;end</p>", "x & y <z> \"q\" end"},
      {"<p>it&#39;s</p>", "it&#39;s"},
      {"<p>a   </p>\n<p></p><p></p><p>  b</p>", "a\n\nb"},
      {"  <p> </p> ", ""},
      {"<table><tr><td><p>1</p></td><td><p>2</p></td></tr><tr><td>3</td></tr></table>", "1\n\n2\n\n3"},
  };
  // By these cases, blocks are parted by a blank line and a <br> by one newline. Inline marks are
  // dropped, an image becomes a space, and the named entities are decoded while &#39; stays as
  // written. Trailing spaces and empty paragraphs vanish.
  for (const TextCase& c : cases) EXPECT_EQ(comparedText(c.html), c.text) << c.html;
}

TEST(ComparedText, SplitsIntoWordsAndRunsOfWhiteSpace) {
  // Whitespace runs stay whole, newline included, so that joining the tokens gives back the text.
  const std::vector<std::string_view> expected = {"a", " ", "b,", " \n", "c"};
  EXPECT_EQ(comparedTokens("a b, \nc"), expected);
  EXPECT_TRUE(comparedTokens("").empty());
}

struct CompareCase {
  const char* oldHtml;
  const char* newHtml;
  const char* comparison;
};

TEST(ComparisonHtml, MarksWhatTheNewVersionTookOutAndBroughtIn) {
  const CompareCase cases[] = {
      {"<p>a b c</p>", "<p>a x c</p>", "<p>a <del class=\"track-del\">b</del><ins class=\"track-ins\">x</ins> c</p>"},
      {"<p>same <em>text</em></p><p>two</p>", "<p>same text</p><p>two</p>", "<p>same text</p><p>two</p>"},
      {"<p></p>", "<p>hello</p>", "<p><ins class=\"track-ins\">hello</ins></p>"},
      {"", "", "<p></p>"},
      {"<p>one</p>", "<p>one<br>more</p>", "<p>one<ins class=\"track-ins\"><br>more</ins></p>"},
      {"<p>keep</p>",
       "<p>keep</p><p>new one</p><p>new two</p>",
       "<p>keep</p><p><ins class=\"track-ins\">new one</ins></p><p><ins class=\"track-ins\">new two</ins></p>"},
      {"<p>a &amp; b</p>", "<p>a &lt; b</p>",
       "<p>a <del class=\"track-del\">&amp;</del><ins class=\"track-ins\">&lt;</ins> b</p>"},
  };
  // A change of formatting alone, such as the removed em, leaves no marks. Two empty inputs still
  // give one empty paragraph, an added break goes inside the ins with its text, and entities stay
  // escaped inside the marks.
  for (const CompareCase& c : cases) EXPECT_EQ(comparisonHtml(c.oldHtml, c.newHtml), c.comparison) << c.newHtml;
}

TEST(ComparisonHtml, FailsWithAMessageBeyondTheBound) {
  try {
    // The third argument is the edit bound. All six words differ, so far more than four edits are
    // needed, and the refusal message quotes the bound.
    comparisonHtml("<p>a b c d e f</p>", "<p>u v w x y z</p>", 4);
    FAIL() << "expected a refusal";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "The documents differ in more than 4 words and spaces, too many to compare.");
  }
}

}  // namespace
}  // namespace pryn::helpers
