/*
 * Tests findTableRegions on hand-placed runs. The grid helper puts each row's cells on one
 * baseline in four fixed columns, 28 apart by default. The tests check which layouts become
 * tables, how wrapped or marked lines join or open rows, and where a region's top and bottom fall.
 * They also check that assemble places a found table before the paragraph below it and warns, and
 * how tableHtml writes header rows and escapes text.
 */
#include "convert/rebuild/table_detection.h"

#include <gtest/gtest.h>

#include "convert/rebuild/assembly.h"
#include "make_run.h"

namespace pryn::rebuild {
namespace {

TextRun cell(std::string text, double x, double y, double size = 10) { return makeRun(std::move(text), x, y, size); }

// Left edges used by grid; each row passed to grid holds at most four entries, one per x here.
const double kColumns[] = {56, 170, 310, 450};

// One band per row, y from 680 down in steps of `step`.
std::vector<TextRun> grid(const std::vector<std::vector<std::string>>& rows, double step = 28, double top = 680,
                          double size = 10) {
  std::vector<TextRun> runs;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // An empty string leaves that column's cell out, so a row can have gaps, as the almost empty
      // first column test needs.
      if (!rows[r][c].empty()) runs.push_back(cell(rows[r][c], kColumns[c], top - step * r, size));
    }
  }
  return runs;
}

// Reduces a table block to its cell texts, row by row, so whole rows can be compared at once.
std::vector<std::vector<std::string>> texts(const Block& block) {
  std::vector<std::vector<std::string>> out;
  for (const TableRow& row : block.rows) {
    out.emplace_back();
    for (const TableCell& c : row) out.back().push_back(c.text);
  }
  return out;
}

// Eight single-column lines, and eight pairs of lines at x 48 and 324, all 14 apart, must both
// give no table.
TEST(TableDetection, ParagraphsAndTwoColumnPagesHaveNoTable) {
  std::vector<TextRun> paragraphs, twoColumns;
  for (int i = 0; i < 8; ++i) {
    paragraphs.push_back(cell("An ordinary line of a letter, nothing more.", 72, 700 - 14 * i));
    twoColumns.push_back(cell("left column line", 48, 700 - 14 * i));
    twoColumns.push_back(cell("right column line", 324, 700 - 14 * i));
  }
  EXPECT_TRUE(findTableRegions(paragraphs).empty());
  EXPECT_TRUE(findTableRegions(twoColumns).empty());
}

// Three full rows followed by three one-cell rows give no table, but four full rows give one
// region of 4 rows. Its top is 690, 10 above the first baseline, and its bottom is the fourth
// baseline, 680 - 3 * 28 = 596.
TEST(TableDetection, ThreeFilledBandsAreNotATableButFourAre) {
  const std::vector<std::string> filled = {"Item", "One", "Two"}, label = {"A note"};
  const std::vector<TextRun> three = grid({filled, filled, filled, label, label, label});
  EXPECT_TRUE(findTableRegions(three).empty());
  const std::vector<TextRun> four = grid({filled, filled, filled, filled, label});
  const std::vector<TableRegion> regions = findTableRegions(four);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].block.rows.size(), 4u);
  EXPECT_DOUBLE_EQ(regions[0].yTop, 690);
  EXPECT_DOUBLE_EQ(regions[0].yBottom, 680 - 3 * 28);
}

TEST(TableDetection, WrappedCellsStartingInLowerCaseJoinTheirRow) {
  // The second row's cells wrap onto a second baseline 12 pt lower.
  std::vector<TextRun> runs = grid({{"Plan", "Price", "Seats", "Support"}, {"Basic", "$10", "5", "Email"}});
  // This third row, at 624, wraps. "month" and "and more" sit 12 lower at 612 in columns two and
  // three, and they start in lower case.
  runs.push_back(cell("Team", 56, 624));
  runs.push_back(cell("$30 per", 170, 624));
  runs.push_back(cell("25 seats", 310, 624));
  runs.push_back(cell("Phone", 450, 624));
  runs.push_back(cell("month", 170, 612));
  runs.push_back(cell("and more", 310, 612));
  // Two more rows start at 584, 28 below the wrapped pieces.
  const std::vector<TextRun> more = grid({{"Pro", "$90", "100", "Manager"}, {"Max", "$200", "500", "Team"}}, 28, 584);
  runs.insert(runs.end(), more.begin(), more.end());
  const std::vector<TableRegion> regions = findTableRegions(runs);
  ASSERT_EQ(regions.size(), 1u);
  const auto rows = texts(regions[0].block);
  ASSERT_EQ(rows.size(), 5u);
  // The wrapped pieces join their cells after a space, giving five rows in all, with the first row
  // marked as header.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Team", "$30 per month", "25 seats and more", "Phone"}));
  EXPECT_TRUE(regions[0].block.rows[0][0].header);
}

// Four rows only 12 apart each hold a mark in the second column. Each must still open its own row,
// giving 1 + 4 = 5 rows.
TEST(TableDetection, MarkRowsAlwaysOpenANewRow) {
  std::vector<TextRun> runs = grid({{"Feature", "Free", "Plus", "Pro"}});
  const char* marks[] = {"\u2713", "\u2610", "\u2713"};
  for (int r = 0; r < 4; ++r) {
    runs.push_back(cell("Feature " + std::to_string(r), 56, 660 - 12 * r));
    runs.push_back(cell(marks[r % 3], 170, 660 - 12 * r));
    runs.push_back(cell("x", 310, 660 - 12 * r));
  }
  const std::vector<TableRegion> regions = findTableRegions(runs);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].block.rows.size(), 5u);
}

TEST(TableDetection, ABigBandMidTableIsAHeaderRowInsideTheBody) {
  // Names longer than 8 characters set the reference size to the 10 pt body.
  std::vector<TextRun> runs =
      grid({{"Region name", "Q1", "Q2", "Q3"}, {"North region", "1", "2", "3"}, {"South region", "4", "5", "6"}});
  for (const TextRun& r : grid({{"All regions", "5", "7", "9"}}, 28, 596, 14)) runs.push_back(r);
  for (const TextRun& r : grid({{"East region", "7", "8", "9"}, {"West region", "1", "1", "1"}}, 28, 568)) runs.push_back(r);
  const std::vector<TableRegion> regions = findTableRegions(runs);
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(regions[0].block.rows.size(), 6u);
  EXPECT_TRUE(regions[0].block.rows[3][0].header);
  const std::string html = tableHtml(regions[0].block.rows);
  // North region opens tbody, so only row 0 is in thead. The 14 pt row is then written as th cells
  // inside the body.
  EXPECT_NE(html.find("<tbody><tr><td>North region</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<tr><th>All regions</th><th>5</th>"), std::string::npos) << html;
}

TEST(TableDetection, AnAlmostEmptyFirstColumnIsRemoved) {
  const std::vector<TextRun> runs = grid(
      {{"Key", "Alpha", "Beta", "Gamma"}, {"", "a1", "b1", "c1"}, {"", "a2", "b2", "c2"}, {"", "a3", "b3", "c3"},
       {"", "a4", "b4", "c4"}});
  // The first column needs four starts to count: give it some below the table's bands.
  std::vector<TextRun> all = runs;
  // Three footnote lines far below add starts at x 56, making four with "Key". That column still
  // holds one cell inside the table, so it must be dropped, leaving three cells per row.
  for (int i = 0; i < 3; ++i) all.push_back(cell("Footnote line", 56, 400 - 14 * i));
  const std::vector<TableRegion> regions = findTableRegions(all);
  ASSERT_EQ(regions.size(), 1u);
  const auto rows = texts(regions[0].block);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST(TableDetection, AFarParagraphEndsTheTableBeforeALaterFilledBand) {
  const std::vector<std::string> filled = {"Item", "One", "Two", "Three"};
  std::vector<TextRun> runs = grid({filled, filled, filled, filled});
  // A paragraph at 480 lies far below the last band at 596, with one more full band at 300. The
  // region must end at 596 and not reach the later band.
  runs.push_back(cell("A paragraph far below the table.", 56, 480));
  for (const TextRun& r : grid({filled}, 28, 300)) runs.push_back(r);
  const std::vector<TableRegion> regions = findTableRegions(runs);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_DOUBLE_EQ(regions[0].yBottom, 680 - 3 * 28);

  // Assembling the same runs must give kTableWarning first and put the table and then the
  // paragraph as the page's first two blocks.
  const RebuiltDocument document = assemble(runs, {});
  ASSERT_FALSE(document.warnings.empty());
  EXPECT_EQ(document.warnings[0], kTableWarning);
  const std::vector<Block>& blocks = document.pages.at(0).blocks;
  EXPECT_EQ(blocks.at(0).kind, BlockKind::Table);
  EXPECT_EQ(blocks.at(1).text, "A paragraph far below the table.");
}

// Empty rows give empty HTML. A thead is written for header rows and left out when no cell is a
// header, and &, <, > and quotes are escaped.
TEST(TableDetection, TableHtmlWritesHeaderAndEscapes) {
  EXPECT_EQ(tableHtml({}), "");
  const std::vector<TableRow> rows = {{{"A&B", true}, {"<C>", true}}, {{"1", false}, {"\"2\"", false}}};
  EXPECT_EQ(tableHtml(rows),
            "<table><thead><tr><th>A&amp;B</th><th>&lt;C&gt;</th></tr></thead><tbody><tr><td>1</td>"
            "<td>&quot;2&quot;</td></tr></tbody></table>");
  const std::vector<TableRow> plain = {{{"1", false}}, {{"2", false}}};
  EXPECT_EQ(tableHtml(plain), "<table><tbody><tr><td>1</td></tr><tr><td>2</td></tr></tbody></table>");
}

}  // namespace
}  // namespace pryn::rebuild
