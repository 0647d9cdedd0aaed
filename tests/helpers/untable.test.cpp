/*
 * Checks untableDocument and its helpers. untableDocument replaces each table with one paragraph
 * per row, with tabs between the cells at evenly spaced left stops across the content width.
 * contentWidthInches gives the page's usable width, tableCount counts tables, and previewLines
 * renders a document as plain lines with tabs padded into columns. inlineSummary and summaries
 * reduce each block to a string that shows tab positions and breaks, and untabled drops the
 * parser's trailing empty paragraph so cases compare only the rows.
 */
#include "helpers/untable.h"

#include <gtest/gtest.h>

#include "doc/html.h"

namespace pryn::helpers {
namespace {

using doc::Node;

constexpr double kLetterWidth = 6.5;  // Letter with 1-inch margins

// A block's inline content in short: text as is, "→{to}" for a tab, "/" for a line break.
std::string inlineSummary(const Node& block) {
  std::string out;
  for (const Node& node : block.content) {
    if (node.isText()) out += node.text;
    else if (node.type == "tab") out += "→" + node.attrs["to"].dump();
    else if (node.type == "hardBreak") out += "/";
  }
  return out;
}

std::vector<std::string> summaries(const Node& document) {
  std::vector<std::string> out;
  for (const Node& block : document.content) out.push_back(inlineSummary(block));
  return out;
}

// The HTML's document untabled, without the empty paragraph the parser puts after a closing table.
Node untabled(const std::string& html, double width = kLetterWidth) {
  Node result = untableDocument(doc::parseDocumentHtml(html), width);
  // The last block is dropped only when more than one remains, so at least one block is kept.
  if (result.content.size() > 1 && result.content.back().content.empty()) result.content.pop_back();
  return result;
}

TEST(ContentWidth, IsThePaperLessTheSideMarginsButAtLeastAnInch) {
  doc::PageSettings letter;
  // The defaults give 8.5 - 2 = 6.5 inches and landscape gives 11 - 2 = 9. Margins of 4 + 4 leave
  // 0.5, which is raised to the 1-inch floor.
  EXPECT_DOUBLE_EQ(contentWidthInches(letter), 6.5);
  doc::PageSettings landscape;
  landscape.orientation = doc::Orientation::Landscape;
  EXPECT_DOUBLE_EQ(contentWidthInches(landscape), 9);
  doc::PageSettings narrow;
  narrow.margins.left = 4;
  narrow.margins.right = 4;
  EXPECT_DOUBLE_EQ(contentWidthInches(narrow), 1);
}

TEST(TableCount, CountsNestedTables) {
  // The outer table, the table nested in it and the second table make 3.
  EXPECT_EQ(tableCount(doc::parseDocumentHtml("<p>none</p>")), 0);
  EXPECT_EQ(tableCount(doc::parseDocumentHtml(
                "<table><tr><td><table><tr><td><p>in</p></td></tr></table></td></tr></table><table><tr><td><p>b</p></td></tr></table>")),
            3);
}

TEST(Untable, RowsBecomeParagraphsWithEvenTabStopsAndTabsBetweenCells) {
  const Node result = untabled(
      "<p>before</p><table><tr><td><p>A</p></td><td><p><em>B</em></p></td><td><p>C</p></td></tr>"
      "<tr><td><p>D</p></td><td><p>E</p></td><td><p>F</p></td></tr></table>");
  ASSERT_EQ(result.content.size(), 3u);
  // Three columns across 6.5 inches put stops at 6.5 / 3 and 2 × 6.5 / 3, rounded to 2.17 and
  // 4.33. The first cell needs no stop.
  EXPECT_EQ(summaries(result), (std::vector<std::string>{"before", "A→2.17B→4.33C", "D→2.17E→4.33F"}));
  const Node& row = result.content[1];
  EXPECT_EQ(row.type, "paragraph");
  // Each stop is stored as an object with its position and left alignment, in that key order.
  EXPECT_EQ(row.attrs["tabStops"].dump(),
            R"([{"position":2.17,"alignment":"left"},{"position":4.33,"alignment":"left"}])");
  // The cell's marks stay on its text.
  ASSERT_EQ(row.content[2].text, "B");
  ASSERT_EQ(row.content[2].marks.size(), 1u);
  EXPECT_EQ(row.content[2].marks[0].type, "italic");
}

TEST(Untable, SpansAndNestedContentKeepReadingOrder) {
  struct Case {
    const char* name;
    const char* html;
    std::vector<std::string> rows;
  };
  // Two columns give a stop at 6.5 / 2 = 3.25, and the nested table's stop is also 3.25 across the
  // same width. The ordered list numbers from 1 whatever start says. Headings and quotes turn into
  // line-broken text, and the rule leaves nothing behind.
  const Case cases[] = {
      {"a column span takes one tab, to the stop after the span",
       "<table><tr><td colspan=\"2\"><p>wide</p></td><td><p>c</p></td></tr>"
       "<tr><td><p>a</p></td><td><p>b</p></td><td><p>c</p></td></tr></table>",
       {"wide→4.33c", "a→2.17b→4.33c"}},
      {"a row span leaves the next row starting with a tab",
       "<table><tr><td rowspan=\"2\"><p>tall</p></td><td><p>x</p></td></tr><tr><td><p>y</p></td></tr></table>",
       {"tall→3.25x", "→3.25y"}},
      {"a nested table becomes line-broken rows with its own stops",
       "<table><tr><td><p>outer</p><table><tr><td><p>i1</p></td><td><p>i2</p></td></tr>"
       "<tr><td><p>i3</p></td><td><p>i4</p></td></tr></table></td><td><p>z</p></td></tr></table>",
       {"outer/i1→3.25i2/i3→3.25i4→3.25z"}},
      {"lists read with markers, one item a line",
       "<table><tr><td><ul><li><p>one</p></li><li><p>two</p><p>more</p></li></ul>"
       "<ol start=\"5\"><li><p>first</p></li><li><p>second</p></li></ol></td></tr></table>",
       {"• one/• two/more/1. first/2. second"}},
      {"paragraphs of a cell are line-broken; empty blocks without content are left out",
       "<table><tr><td><h2>Head</h2><p>body</p><hr><blockquote><p>quoted</p></blockquote></td></tr></table>",
       {"Head/body/quoted"}},
      {"a single column gets no tabs", "<table><tr><td><p>only</p></td></tr><tr><td><p>next</p></td></tr></table>",
       {"only", "next"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summaries(untabled(c.html)), c.rows) << c.name;
  }
}

// The HTML reader repairs such spans; a document's JSON may still hold one.
TEST(Untable, ARowSpanPastTheLastRowAddsRowsOfTabsOnly) {
  auto cell = [](const char* text, int rowspan) {
    // Builds nodes directly, because only hand-made JSON can hold a row span that reaches past the
    // table's last row.
    return Node{.type = "tableCell",
                .attrs = {{"colspan", 1}, {"rowspan", rowspan}},
                .content = {Node{.type = "paragraph", .content = {Node{.type = "text", .text = text}}}}};
  };
  const Node row{.type = "tableRow", .content = {cell("tall", 3), cell("x", 1)}};
  const Node document{.type = "doc", .content = {Node{.type = "table", .content = {row}}}};
  // The span of 3 on a one-row table adds two rows that hold only the tab to the second column.
  EXPECT_EQ(summaries(untableDocument(document, kLetterWidth)), (std::vector<std::string>{"tall→3.25x", "→3.25", "→3.25"}));
}

TEST(Untable, MergesNeighbouringTextWithEqualMarks) {
  // The marker "• " and the plain "one" share marks and merge into one run. The bold "two" cannot
  // merge with its marker.
  const Node result = untabled("<table><tr><td><ul><li><p>one</p></li><li><p><b>two</b></p></li></ul></td></tr></table>");
  const std::vector<Node>& content = result.content[0].content;
  ASSERT_EQ(content.size(), 4u);  // "• one", a break, "• ", bold "two"
  EXPECT_EQ(content[0].text, "• one");
  EXPECT_EQ(content[2].text, "• ");
  EXPECT_EQ(content[3].text, "two");
}

TEST(Untable, TablesInsideOtherBlocksAndDocumentsWithNothingLeftStayValid) {
  // A table inside a blockquote is replaced in place, and the blockquote stays.
  const Node quoted = untabled("<blockquote><table><tr><td><p>q</p></td></tr></table></blockquote>");
  ASSERT_EQ(quoted.content[0].type, "blockquote");
  EXPECT_EQ(summaries(quoted.content[0]), (std::vector<std::string>{"q"}));

  Node table{.type = "table", .content = {Node{.type = "tableRow"}}};
  Node onlyEmptyTable{.type = "doc", .content = {table}};
  // A table with one empty row still leaves one paragraph, so the document keeps a block.
  const Node result = untableDocument(onlyEmptyTable, kLetterWidth);
  ASSERT_EQ(result.content.size(), 1u);
  EXPECT_EQ(result.content[0].type, "paragraph");
}

TEST(Untable, HostileSpansAreBounded) {
  // A colspan of 1e12 is capped at kMaxTableSpan columns, giving kMaxTableSpan - 1 stops. A
  // negative rowspan adds no rows.
  Node cell{.type = "tableCell", .attrs = {{"colspan", 1e12}, {"rowspan", -3}}, .content = {Node{.type = "paragraph"}}};
  Node document{.type = "doc", .content = {Node{.type = "table", .content = {Node{.type = "tableRow", .content = {cell}}}}}};
  const Node result = untableDocument(document, kLetterWidth);
  ASSERT_EQ(result.content.size(), 1u);
  EXPECT_EQ(result.content[0].attrs["tabStops"].size(), static_cast<size_t>(kMaxTableSpan - 1));
}

TEST(Preview, FitsCellsToColumnsAndListsTheWholeDocument) {
  const Node converted = untabled(
      "<h1>Title</h1><p>  spaced   out  </p><p></p>"
      "<table><tr><td><p>123456789012345678901234567890</p></td><td><p>b<br>c</p></td><td><p>end</p></td></tr></table>"
      "<ul><li><p>item</p></li></ul>");
  // Runs of spaces collapse, the empty paragraph stays as an empty line, and a break inside a cell
  // shows as " / ". Here each column is 24 characters wide, so the 30-digit cell is cut to 21
  // characters plus "…" and two spaces. List items show without their marker.
  EXPECT_EQ(previewLines(converted), (std::vector<std::string>{
                                          "Title",
                                          "spaced out",
                                          "",
                                          "123456789012345678901…  b / c                   end",
                                          "item",
                                      }));
}

TEST(Preview, TabsWithoutValidStopsJoinWithSpaces) {
  struct Case {
    const char* name;
    doc::Json stops;
    std::string line;
  };
  const std::string fitted = "a                       b";
  // In these cases a tab pads the next text to column 24 whatever the stop's position. That holds
  // for stops given as numbers, as objects with a position, or as comma-separated text. With no
  // stops, or only zero and negative ones, the tab becomes a single space.
  const Case cases[] = {
      {"no stops", doc::Json::array(), "a b"},
      {"numbers", doc::Json::array({1.5}), fitted},
      {"objects", doc::Json::parse(R"([{"position": 2}])"), fitted},
      {"text", "0,1.25", fitted},
      {"only zero or negative", doc::Json::array({0, -1}), "a b"},
  };
  for (const Case& c : cases) {
    Node paragraph{.type = "paragraph",
                   .attrs = {{"tabStops", c.stops}},
                   .content = {Node{.type = "text", .text = "a"}, Node{.type = "tab"}, Node{.type = "text", .text = "b"}}};
    EXPECT_EQ(previewLines(Node{.type = "doc", .content = {paragraph}}), std::vector<std::string>{c.line}) << c.name;
  }
}

}  // namespace
}  // namespace pryn::helpers
