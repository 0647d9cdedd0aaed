// Ruled tables from drawn lines: the grid, merged cells, text by position.
#include "convert/rebuild/ruled_tables.h"

#include <gtest/gtest.h>

#include "make_run.h"

namespace pryn::rebuild {
namespace {

// Each rule is a 0.4-wide strip around its line, built with page 1. For example,
// horizontalRule(100, 400, 700) covers y 699.8 to 700.2.
Rule horizontalRule(double left, double right, double y) { return Rule{1, left, y - 0.2, right, y + 0.2}; }
Rule verticalRule(double x, double bottom, double top) { return Rule{1, x - 0.2, bottom, x + 0.2, top}; }

// A 3-column, 3-row grid from x 100 to 400 and y 700 down to 640; the first
// row's line between columns 2 and 3 is missing (a merged header cell).
std::vector<Rule> gridRules() {
  std::vector<Rule> rules;
  for (double y : {700.0, 680.0, 660.0, 640.0}) rules.push_back(horizontalRule(100, 400, y));
  rules.push_back(verticalRule(100, 640, 700));
  rules.push_back(verticalRule(200, 640, 700));
  // This rule stops at y 680, so the top row, from 700 down to 680, has no line between the second
  // and third columns. That joins its cells from x 200 to 400 into one.
  rules.push_back(verticalRule(300, 640, 680));
  rules.push_back(verticalRule(400, 640, 700));
  return rules;
}

TEST(RuledTables, GridWithAMergedHeaderCellAndTextPlacedByPosition) {
  std::vector<TextRun> runs = {makeRun("Style", 105, 686, 10), makeRun("Accuracy", 230, 686, 10),
                               makeRun("Direct", 105, 666, 10),  makeRun("0.91", 210, 666, 10),
                               makeRun("0.04", 310, 666, 10),    makeRun("Legend", 105, 646, 10),
                               makeRun("0.84", 210, 646, 10),    makeRun("0.07", 310, 646, 10),
                               makeRun("Body text below the table", 100, 600, 10)};
  // Only the top row's runs, at y 686, are bold, and only that row must come back as header cells.
  for (TextRun& run : runs) run.style.bold = run.y > 680;
  const std::vector<TableRegion> tables = findRuledTables(runs, gridRules());
  ASSERT_EQ(tables.size(), 1u);
  const std::vector<TableRow>& rows = tables[0].block.rows;
  ASSERT_EQ(rows.size(), 3u);
  // The top row has two cells: "Style" and the merged cell with span 2, which together cover three
  // columns.
  ASSERT_EQ(rows[0].size(), 2u);
  EXPECT_EQ(rows[0][1].text, "Accuracy");
  EXPECT_EQ(rows[0][1].columnSpan, 2);
  EXPECT_TRUE(rows[0][0].header);
  EXPECT_EQ(rows[2][2].text, "0.07");
  EXPECT_FALSE(rows[1][0].header);
  // The last run, at y 600, lies below the lowest rule at 640.
  EXPECT_FALSE(insideTable(runs.back(), tables[0])) << "the body text below stays out of the table";
  // rfind at 0 checks that the HTML starts with a thead row of th cells, with colspan="2" on the
  // merged cell.
  EXPECT_EQ(tableHtml(rows).rfind("<table><thead><tr><th>Style</th><th colspan=\"2\">Accuracy</th></tr></thead>", 0), 0u);
}

// A four-rule box has one cell, and three horizontal rules between only the two outer verticals
// form a single column. Neither layout may count as a table.
TEST(RuledTables, AFramedParagraphOrOneColumnIsNotATable) {
  const std::vector<Rule> frame = {horizontalRule(100, 400, 700), horizontalRule(100, 400, 600),
                                   verticalRule(100, 600, 700), verticalRule(400, 600, 700)};
  const std::vector<Rule> oneColumnRows = {horizontalRule(100, 400, 700), horizontalRule(100, 400, 650),
                                           horizontalRule(100, 400, 600), verticalRule(100, 600, 700),
                                           verticalRule(400, 600, 700)};
  const std::vector<TextRun> runs = {makeRun("Boxed note", 110, 680, 10), makeRun("More", 110, 620, 10)};
  EXPECT_TRUE(findRuledTables(runs, frame).empty());
  EXPECT_TRUE(findRuledTables(runs, oneColumnRows).empty());
}

TEST(RuledTables, RulesComeFromThinShapesOnly) {
  // Rules must be kept only for the 0.4-tall line and the 0.5-wide border. The 20-tall filled box
  // and the 2-by-1 dot must be dropped. The page passed to rulesOf, 3, must appear on the rules,
  // as rules[0] shows.
  const std::vector<pdf::DrawnShape> shapes = {{100, 700, 400, 700.4, 0, true},   // a rule
                                               {100, 600, 100.5, 700, 0, false},  // a vertical border
                                               {100, 500, 200, 520, 0xFFFF00, true},  // a filled box
                                               {100, 400, 102, 401, 0, true}};    // a dot
  const std::vector<Rule> rules = rulesOf(shapes, 3);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_TRUE(rules[0].horizontal());
  EXPECT_FALSE(rules[1].horizontal());
  EXPECT_EQ(rules[0].page, 3);
}

}  // namespace
}  // namespace pryn::rebuild
