// Reading order from white-space cuts, and running heads left out.
#include "convert/rebuild/reading_order.h"

#include <gtest/gtest.h>

#include "convert/rebuild/page_furniture.h"

namespace pryn::rebuild {
namespace {

// Page width in points used by all reading-order cases.
constexpr double kPageWidth = 612;

// A line's box reaches from three points below its baseline to eight above it.
LayoutBox lineBox(double left, double right, double baseline) { return LayoutBox{left, baseline - 3, right, baseline + 8}; }

TEST(ReadingOrder, FullWidthTitleThenLeftColumnThenRightColumnThenFullWidthFoot) {
  // Box indices: 0 title, 1 abstract, 2 to 6 left column, 7 to 11 right column, 12 caption; the
  // columns are split by a 20 point gutter from 296 to 316.
  std::vector<LayoutBox> boxes = {lineBox(150, 460, 740), lineBox(60, 550, 710)};  // title, abstract
  for (int i = 0; i < 5; ++i) boxes.push_back(lineBox(60, 296, 670 - 12.0 * i));   // left column
  for (int i = 0; i < 5; ++i) boxes.push_back(lineBox(316, 552, 670 - 12.0 * i));  // right column
  boxes.push_back(lineBox(60, 550, 560));  // a figure caption across both columns
  const std::vector<ReadingPlace> places = readingPlaces(boxes, kPageWidth, 6);
  // Column 0 marks full-width text and 1 and 2 the left and right columns; zones rise in reading
  // order.
  EXPECT_EQ(places[0].zone, places[1].zone);
  EXPECT_EQ(places[0].column, 0);
  for (int i = 2; i < 7; ++i) {
    EXPECT_EQ(places[i].column, 1);
    EXPECT_GT(places[i].zone, places[0].zone);
    EXPECT_LT(places[i].zone, places[7].zone) << "the whole left column is read before the right one";
  }
  for (int i = 7; i < 12; ++i) EXPECT_EQ(places[i].column, 2);
  EXPECT_GT(places[12].zone, places[11].zone);
  EXPECT_EQ(places[12].column, 0);
}

TEST(ReadingOrder, ShortColumnHeadingsAboveTheColumnsBelongToThem) {
  // Two short headings at y 700 sit over the left and right columns at 60 to 130 and 316 to 390,
  // below a centred title.
  std::vector<LayoutBox> boxes = {lineBox(200, 410, 740), lineBox(60, 130, 700), lineBox(316, 390, 700)};
  for (int i = 0; i < 3; ++i) {
    boxes.push_back(lineBox(60, 296, 680 - 12.0 * i));
    boxes.push_back(lineBox(316, 552, 680 - 12.0 * i));
  }
  const std::vector<ReadingPlace> places = readingPlaces(boxes, kPageWidth, 6);
  EXPECT_EQ(places[0].column, 0);
  EXPECT_EQ(places[1].column, 1);
  EXPECT_EQ(places[2].column, 2);
  // Box 3 is the left column's first line, whose zone must come before the right column's heading.
  EXPECT_LT(places[3].zone, places[2].zone) << "the left column's text comes before the right column's heading";
}

TEST(ReadingOrder, AlignedGapsInBothColumnsDoNotTurnThemIntoRows) {
  // Headings at the same height in both columns leave empty bands across the page.
  std::vector<LayoutBox> boxes;
  // Two three-line groups per column, at 700 and 600, leave empty bands across both columns
  // between them.
  for (double top : {700.0, 600.0}) {
    for (int i = 0; i < 3; ++i) {
      boxes.push_back(lineBox(60, 296, top - 12 * i));
      boxes.push_back(lineBox(316, 552, top - 12 * i));
    }
  }
  const std::vector<ReadingPlace> places = readingPlaces(boxes, kPageWidth, 6);
  // Even indices were pushed at x 60, so they are left column 1; odd ones at 316 are right column
  // 2; box 6 starts the left column's second group and box 1 the right column.
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(places[i].column, i % 2 == 0 ? 1 : 2) << i;
  EXPECT_LT(places[6].zone, places[1].zone) << "the left column's second part comes before the right column";
}

TEST(ReadingOrder, NarrowSideBySideTextIsNotAColumnLayout) {
  // A label and its value (a form), or table cells: each side far narrower than a column.
  std::vector<LayoutBox> boxes;
  for (int i = 0; i < 4; ++i) {
    // The two sides are 58 and 60 points wide with a 30 point gap, far narrower than the 236 point
    // columns above.
    boxes.push_back(lineBox(72, 130, 700 - 14.0 * i));
    boxes.push_back(lineBox(160, 220, 700 - 14.0 * i));
  }
  const std::vector<ReadingPlace> places = readingPlaces(boxes, kPageWidth, 6);
  for (const ReadingPlace& place : places) {
    EXPECT_EQ(place.column, 0);
    EXPECT_EQ(place.zone, places[0].zone);
  }
}

Line pageLine(std::string text, int page, double y) {
  // Every line is 200 wide at x 72 in 10 point text, so only the text, page and height differ
  // between lines.
  Line line;
  line.text = std::move(text);
  line.page = page;
  line.y = y;
  line.x = 72;
  line.width = 200;
  line.fontSize = 10;
  return line;
}

TEST(RunningHeads, RepeatedHeadsAndPageNumbersInTheMarginsAreLeftOut) {
  std::vector<Line> lines;
  for (int page = 1; page <= 3; ++page) {
    // Per page: a head at 770 differing only in its page number, two body lines that differ, and a
    // page number at 30; only the six body lines may remain.
    lines.push_back(pageLine("Reading Line Graphs " + std::to_string(page), page, 770));
    lines.push_back(pageLine("Body text that differs on page " + std::to_string(page) + " of the paper", page, 600));
    lines.push_back(pageLine("Body text at the foot " + std::string(page, 'x'), page, 80));
    lines.push_back(pageLine("- " + std::to_string(page) + " -", page, 30));
  }
  const std::vector<Line> kept = withoutRunningHeads(lines);
  ASSERT_EQ(kept.size(), 6u);
  for (const Line& line : kept) EXPECT_EQ(line.text.rfind("Body text", 0), 0u) << line.text;
}

TEST(RunningHeads, PageNumbersInTheirCommonFormsAreLeftOut) {
  struct Case {
    std::vector<std::string> footers;  // pages 1, 2, 3
    bool leftOut;
  };
  const std::vector<Case> cases = {
      {{"1", "2", "3"}, true},
      {{"Page 1 of 3", "Page 2 of 3", "page 3 of 3"}, true},
      {{"\u2013 1 \u2013", "\u2014 2 \u2014", "(3)"}, true},
      {{"[1]", "2/3", "3 / 3"}, true},
      {{"i", "ii", "III"}, true},
      {{"12345", "12346", "12347"}, false},
      {{"1 a", "2 b", "3 c"}, false},
      {{"Page", "Page two", "of 3"}, false},
  };
  for (const Case& test : cases) {
    std::vector<Line> lines;
    for (int page = 1; page <= 3; ++page) {
      lines.push_back(pageLine("Body text " + std::string(page, 'x'), page, 600));
      lines.push_back(pageLine("More body text " + std::string(page, 'y'), page, 400));
      lines.push_back(pageLine(test.footers[page - 1], page, 30));
    }
    // Six lines left means all three footers at y 30 were dropped; nine means none were.
    EXPECT_EQ(withoutRunningHeads(lines).size(), test.leftOut ? 6u : 9u) << test.footers[0];
  }
}

TEST(RunningHeads, OnePageTextRepeatedInTheBodyAndTableCellsInTheMarginStay) {
  // With one page nothing can repeat, so a lone number in the margin stays.
  EXPECT_EQ(withoutRunningHeads({pageLine("7", 1, 30), pageLine("Body", 1, 400)}).size(), 2u);
  std::vector<Line> lastRows;
  for (int page = 1; page <= 2; ++page) {
    lastRows.push_back(pageLine("Body " + std::string(page, 'z'), page, 400));
    lastRows.push_back(pageLine("Designers " + std::string(page, 'q'), page, 60));
    // The "11" at x 300 shares the height 60 with other text, so it reads as a table cell and
    // stays.
    Line cell = pageLine("11", page, 60);
    cell.x = 300;
    lastRows.push_back(cell);
  }
  EXPECT_EQ(withoutRunningHeads(lastRows).size(), 6u) << "a number beside other text is a table cell";
  EXPECT_EQ(withoutRunningHeads({pageLine("Dear reader", 1, 750), pageLine("Dear reader", 2, 750)}).size(), 2u)
      << "pages holding nothing else keep their line";
  std::vector<Line> lines;
  for (int page = 1; page <= 2; ++page) {
    // "Summary" repeats on both pages but at 400, mid-page, so it stays.
    lines.push_back(pageLine("Summary", page, 400));  // repeated, but not in a margin
    lines.push_back(pageLine("Other " + std::string(page, 'y'), page, 380));
  }
  EXPECT_EQ(withoutRunningHeads(lines).size(), 4u);
}

}  // namespace
}  // namespace pryn::rebuild
