// Words of a page into runs: spaces kept, looks kept apart, drawn
// decorations turned into marks.
#include "convert/rebuild/word_runs.h"

#include <gtest/gtest.h>

namespace pryn::rebuild {
namespace {

pdf::TextWord word(std::string text, double left, double right, bool spaceAfter = true) {
  pdf::TextWord w;
  w.text = std::move(text);
  w.xMin = left;
  w.xMax = right;
  w.baseline = 700;
  w.yMin = 697;
  w.yMax = 709;
  w.fontSize = 10;
  w.fontName = "Serif";
  w.spaceAfter = spaceAfter;
  return w;
}

// Builds a thin horizontal shape 0.6 high, centred on y. It is unfilled with colour 0 unless the
// caller says otherwise.
pdf::DrawnShape segment(double left, double right, double y, bool filled = false, std::uint32_t colour = 0) {
  return pdf::DrawnShape{left, y - 0.3, right, y + 0.3, colour, filled};
}

// Each word sits on the same line (baseline 700, box 697 to 709, size 10, font "Serif"), so only
// the text, the x extent and spaceAfter differ between words. spaceAfter defaults to true, so a
// word normally brings its trailing space into the run.
TEST(WordRuns, WordsOfOneLookJoinWithTheirSpacesAndWideGapsOrNewLooksSplit) {
  pdf::PageWords page;
  pdf::TextWord bold = word("bold", 102, 122);
  bold.bold = true;
  // The gaps are: Plain ends at 95 and bold starts at 102 (7); bold ends at 122 and text starts at
  // 125 (3); text ends at 140 with no space after it; far starts at 200, a gap of 60, which is six
  // times the font size of 10.
  page.lines.push_back({{word("Plain", 72, 95), bold, word("text", 125, 140, false), word("far", 200, 215)}});
  const std::vector<TextRun> runs = runsFromWords(page, 1, {612, 792});
  ASSERT_EQ(runs.size(), 4u);
  // "Plain " keeps its trailing space because spaceAfter is true. "text" was built with spaceAfter
  // false, so its run ends without one.
  EXPECT_EQ(runs[0].text, "Plain ");
  EXPECT_TRUE(runs[1].style.bold);
  EXPECT_EQ(runs[2].text, "text");
  EXPECT_EQ(runs[3].text, "far") << "a gap of six font sizes keeps a table cell apart";
  EXPECT_EQ(runs[0].line, 0);
  EXPECT_EQ(runs[2].line, 0);
  EXPECT_EQ(runs[3].line, 1) << "a wide gap starts a line of its own";
  EXPECT_DOUBLE_EQ(runs[0].style.fontSize, 10);
}

TEST(WordRuns, ATurnedLineIsOneRunWithItsBox) {
  pdf::PageWords page;
  pdf::WordLine label;
  // Read bottom to top up the left margin: each word is tall and narrow.
  for (int i = 0; i < 3; ++i) {
    // The middle word carries the number label. The check i < 2 makes the last word the only one
    // with no space after it.
    pdf::TextWord turned = word(i == 1 ? "2612.01234" : "Preprint", 20, 32, i < 2);
    turned.rotation = 3;
    turned.yMin = 200 + 60.0 * i;
    turned.yMax = 250 + 60.0 * i;
    turned.baseline = 30;
    label.words.push_back(turned);
  }
  page.lines.push_back(label);
  page.lines.push_back({{word("Body", 72, 95)}});
  const std::vector<TextRun> runs = runsFromWords(page, 1, {612, 792});
  ASSERT_EQ(runs.size(), 2u);
  // The words stand one above another, yet they join in list order with single spaces, as a line
  // of upright words would.
  EXPECT_EQ(runs[0].text, "Preprint 2612.01234 Preprint");
  EXPECT_EQ(runs[0].rotation, 3);
  EXPECT_DOUBLE_EQ(runs[0].x, 20);
  // y is the lowest yMin (200). The height spans from there to the top word's yMax (250 + 120 =
  // 370), giving 170.
  EXPECT_DOUBLE_EQ(runs[0].y, 200);
  EXPECT_DOUBLE_EQ(runs[0].height, 170);
  EXPECT_NE(runs[0].line, runs[1].line);
  EXPECT_EQ(runs[1].rotation, 0);
}

TEST(WordRuns, AJustifiedLineKeepsItsEvenWideGapsAsSpaces) {
  pdf::PageWords page;
  pdf::WordLine line;
  // Each word is 21 wide and starts 30 after the previous one. That leaves 9 point gaps, well
  // under the 60 that split a run in the first test.
  for (int i = 0; i < 6; ++i) line.words.push_back(word("word", 72 + 30.0 * i, 93 + 30.0 * i));  // 9 pt gaps
  page.lines.push_back(line);
  const std::vector<TextRun> runs = runsFromWords(page, 1, {612, 792});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "word word word word word word");
}

TEST(WordRuns, DrawnLinesAndBoxesBecomeStrikeUnderlineAndHighlight) {
  const pdf::TextWord target = word("not", 100, 115);
  struct Case {
    pdf::DrawnShape shape;
    bool strike, underline;
    std::int32_t highlight;
  } cases[] = {
      {segment(99, 116, 703), true, false, -1},                           // through the middle
      {segment(99, 116, 699), false, true, -1},                           // at the baseline
      {pdf::DrawnShape{98, 696, 117, 710, 0xFFFF00, true}, false, false, 0xFFFF00},  // yellow box behind
      {pdf::DrawnShape{98, 696, 117, 710, 0xFFFFFF, true}, false, false, -1},      // white box: no highlight
      {segment(20, 590, 703), false, false, -1},                          // a rule across the page
      {segment(99, 116, 730), false, false, -1},                          // far above
  };
  // The target spans x 100 to 115, with its box from 697 to 709 and its baseline at 700. A segment
  // at 703 crosses its middle and one at 699 sits near the baseline. The segment from 20 to 590
  // reaches past both 72 and 300, and the one at 730 lies above the box; neither yields a mark.
  for (const Case& c : cases) {
    const TextStyle style = decorationsOf(target, 72, 300, {c.shape});
    EXPECT_EQ(style.strike, c.strike) << c.shape.yMin;
    EXPECT_EQ(style.underline, c.underline) << c.shape.yMin;
    // A highlight of -1 stands for no highlight. A filled box gives a highlight carrying its
    // colour, except white.
    EXPECT_EQ(style.highlight, c.highlight) << c.shape.yMin;
  }
}

}  // namespace
}  // namespace pryn::rebuild
