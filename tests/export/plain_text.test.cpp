/*
 * Checks documentPlainText, which flattens a document's block tree into text. Blocks are parted by
 * one empty line, and runs of empty paragraphs collapse. Trailing white space, the no-break space
 * too, is dropped, and the result ends with a single newline.
 */
#include "convert/export/plain_text.h"

#include <gtest/gtest.h>

#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

TEST(PlainText, BlocksBreaksAndTabs) {
  struct Case {
    const char* name;
    Json content;
    const char* expected;
  } cases[] = {
      {"two paragraphs", {paragraph("a"), paragraph("b")}, "a\n\nb\n"},
      {"empty document", Json::array(), "\n"},
      {"many empty paragraphs", {paragraph("a"), paragraph(""), paragraph(""), paragraph(""), paragraph("b")},
       "a\n\nb\n"},
      {"trailing white space", {paragraph("a  "), paragraph(" \t"), paragraph("")}, "a\n"},
      {"trailing no-break space", {paragraph("a\xC2\xA0")}, "a\n"},
      {"tab and hard break",
       {node("paragraph", {text("a"), node("tab"), text("b"), node("hardBreak"), text("c")})},
       "a\tb\nc\n"},
      {"heading and rule", {node("heading", {text("T")}, {{"level", 1}}), node("horizontalRule"), paragraph("x")},
       "T\n\nx\n"},
      {"list items",
       {node("bulletList", {node("listItem", {paragraph("one")}), node("listItem", {paragraph("two")})})},
       "one\n\ntwo\n"},
      {"image and section break give nothing",
       {paragraph("a"), node("image", Json::array(), {{"src", "x"}}), node("sectionBreak"), node("columnBreak"),
        paragraph("b")},
       "a\n\nb\n"},
      {"page break", {paragraph("a"), node("pageBreak"), paragraph("b")}, "a\n\nb\n"},
      {"table cells", {node("table", {node("tableRow", {node("tableCell", {paragraph("x")}),
                                                         node("tableCell", {paragraph("y")})})})},
       "x\ny\n"},
  };
  // The case name goes into the failure message so a mismatch points at its case.
  for (const Case& c : cases) {
    EXPECT_EQ(documentPlainText(documentOf(c.content)), c.expected) << c.name;
  }
}

TEST(PlainText, NeverHoldsTwoEmptyLinesInARow) {
  Json content = Json::array();
  // Paragraphs 0, 5, 10 and 15 hold text; the fifteen empty ones between and after them must
  // collapse.
  for (int i = 0; i < 20; ++i) content.push_back(paragraph(i % 5 == 0 ? "text" : ""));
  std::string result = documentPlainText(documentOf(content));
  EXPECT_EQ(result.find("\n\n\n"), std::string::npos);
  // These two checks say the text ends in exactly one newline, so the four trailing empty
  // paragraphs add nothing.
  EXPECT_EQ(result.back(), '\n');
  EXPECT_NE(result[result.size() - 2], '\n');
}

}  // namespace
}  // namespace pryn::convert
