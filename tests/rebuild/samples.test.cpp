// The packed sample PDFs rebuilt end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/files.h"
#include "convert/rebuild/assembly.h"
#include "convert/rebuild/pdf_rebuild.h"

namespace pryn::rebuild {
namespace {

// Reads a packed sample from the samples folder under PRYN_BUILD_DIR and rebuilds it through
// openPdfBytes.
RebuildResult rebuildSample(const std::string& name) {
  return openPdfBytes(readWholeFile(std::string(PRYN_BUILD_DIR) + "/samples/" + name));
}

// The HTML with each data URL cut short to "data:image/png;base64,…".
std::string readable(std::string html) {
  const std::string prefix = "data:image/png;base64,";
  // The next search starts at at + 1, so the loop moves forward after each replacement shortens
  // the text. Without a closing quote, end is npos, and replace cuts the rest of the string.
  for (std::size_t at = html.find(prefix); at != std::string::npos; at = html.find(prefix, at + 1)) {
    const std::size_t end = html.find('"', at);
    html.replace(at + prefix.size(), end - at - prefix.size(), "…");
  }
  return html;
}

// The samples draw their text in a near-black grey; sizes and colour are
// marks on spans, which the editor reads.
std::string spanStart(int size) {
  return "<span style=\"font-size: " + std::to_string(size) + "pt; color: #212126\">";
}
// For example, span(12, "x") gives the 12 pt opening tag with the fixed colour, then x, then
// </span>.
std::string span(int size, const std::string& inner) { return spanStart(size) + inner + "</span>"; }

// Splits on newlines and keeps empty pieces. The <= test makes "a\nb\n" give "a", "b" and "", and
// makes an empty string give one empty line.
std::vector<std::string> linesOf(const std::string& html) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= html.size()) {
    const std::size_t end = html.find('\n', start);
    lines.push_back(html.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> tagsOf(const std::string& html) {
  std::vector<std::string> tags;
  // Each line is cut at its first space or '>', so both '<h1 style=...' and '<h1>' reduce to
  // "<h1".
  for (const std::string& line : linesOf(readable(html))) tags.push_back(line.substr(0, line.find_first_of(" >")));
  return tags;
}

TEST(Samples, LetterKeepsItsTitleAddressLinesAndParagraphs) {
  const RebuildResult result = rebuildSample("letter.pdf");
  const std::vector<std::string> lines = linesOf(result.html);
  ASSERT_EQ(lines.size(), 9u) << result.html;
  EXPECT_EQ(lines[0], "<h1>" + span(18, "<strong>Harbor Lane Consulting</strong>") + "</h1>");
  EXPECT_EQ(lines[1], "<p>" + span(11, "March 3, 2026") + "</p>");
  EXPECT_EQ(lines[2], "<p>" + span(12, "Dear Ms. Okafor,") + "</p>");
  for (int i = 3; i <= 5; ++i) {
    EXPECT_EQ(lines[i].rfind("<p>" + spanStart(12), 0), 0u) << lines[i];
    EXPECT_GT(lines[i].size(), 150u) << "a body paragraph holds both of its lines: " << lines[i];
  }
  EXPECT_EQ(lines[6], "<p>" + span(12, "Kind regards,") + "</p>");
  EXPECT_EQ(lines[7], "<p>" + span(12, "<strong>Daniel Reyes</strong>") + "</p>");
  EXPECT_EQ(lines[8], "<p>" + span(11, "Senior Project Manager") + "</p>");
  EXPECT_TRUE(result.document.warnings.empty());
  EXPECT_TRUE(result.scannedPages.empty());
  EXPECT_EQ(result.runs.size(), 12u);  // one per line
}

TEST(Samples, TwoColumnsComeOneAfterTheOther) {
  const RebuildResult result = rebuildSample("two-column.pdf");
  EXPECT_EQ(tagsOf(result.html),
            (std::vector<std::string>{"<h1", "<p", "<h2", "<p", "<p", "<p", "<hr", "<h2", "<p", "<p", "<p"}))
      << result.html;
  const std::vector<std::string> lines = linesOf(result.html);
  EXPECT_EQ(lines[0], "<h1 style=\"text-align: center\">" + span(20, "<strong>Northwind Field Report</strong>") + "</h1>");
  EXPECT_EQ(lines[1], "<p>" + span(10, "Quarterly update for the regional teams") + "</p>");
  EXPECT_EQ(lines[2], "<h2>" + span(14, "<strong>Operations</strong>") + "</h2>");
  EXPECT_EQ(lines[7], "<h2>" + span(14, "<strong>Customers</strong>") + "</h2>");
  EXPECT_EQ(result.document.warnings, std::vector<std::string>{kColumnsWarning});
}

TEST(Samples, ComparisonTableBecomesOneTableWithAHeaderRow) {
  // Expects four lines: a bold label paragraph, an h2, one table line whose header row starts with
  // "Vendor", and a note paragraph. The table block has 7 rows of 4 cells, and only row 0 is a
  // header. The only warning is kTableWarning.
  const RebuildResult result = rebuildSample("comparison-table.pdf");
  const std::vector<std::string> lines = linesOf(result.html);
  ASSERT_EQ(lines.size(), 4u) << result.html;
  EXPECT_EQ(lines[0], "<p>" + span(11, "<strong>VENDOR COMPARISON</strong>") + "</p>");
  EXPECT_EQ(lines[1], "<h2>" + span(16, "<strong>Document scanning services</strong>") + "</h2>");
  EXPECT_EQ(lines[2].rfind("<table><thead><tr><th>Vendor</th><th>Monthly price</th>", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("<p>" + spanStart(10) + "Prices are quoted", 0), 0u);

  const std::vector<Block>& blocks = result.document.pages.at(0).blocks;
  const auto table = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.kind == BlockKind::Table; });
  ASSERT_NE(table, blocks.end());
  ASSERT_EQ(table->rows.size(), 7u);
  for (const TableRow& row : table->rows) EXPECT_EQ(row.size(), 4u);
  EXPECT_TRUE(table->rows[0][0].header);
  EXPECT_FALSE(table->rows[1][0].header);
  EXPECT_EQ(table->rows[3][2].text, "Next business day");
  EXPECT_EQ(result.document.warnings, std::vector<std::string>{kTableWarning});
}

TEST(Samples, FlyerStartsWithItsLogo) {
  const RebuildResult result = rebuildSample("flyer-with-logo.pdf");
  const std::vector<std::string> lines = linesOf(readable(result.html));
  ASSERT_EQ(lines.size(), 4u) << readable(result.html);
  // The logo comes first as a floating image. HTML sizes here are 4/3 of the image sizes in
  // points: 72 becomes 96, as 612 by 792 becomes 816 by 1056 in the scanned memo.
  EXPECT_EQ(lines[0], "<img src=\"data:image/png;base64,…\" alt=\"Extracted image\" width=\"96\" height=\"96\" data-wrap=\"top-bottom\" "
                      "data-pos-from=\"page\" data-float-x=\"3.75\" data-float-y=\"0.83\" />");
  EXPECT_EQ(lines[1], "<h1 style=\"text-align: center\">" + span(22, "<strong>Open House at Maple Street</strong>") + "</h1>");
  EXPECT_EQ(lines[2].rfind("<p>" + spanStart(12), 0), 0u);
  EXPECT_EQ(lines[3].rfind("<p>" + spanStart(13), 0), 0u);
  ASSERT_EQ(result.images.size(), 1u);
  EXPECT_EQ(result.images[0].width, 72);
  EXPECT_EQ(result.images[0].height, 72);
  EXPECT_TRUE(result.document.warnings.empty());
}

TEST(Samples, ScannedMemoIsOnePictureAndTwoWarnings) {
  // A page with no text layer becomes one full-page picture. Page 1 must be listed as scanned, the
  // two warnings must come in this order, and no runs may remain.
  const RebuildResult result = rebuildSample("scanned-memo.pdf");
  EXPECT_EQ(readable(result.html),
            "<img src=\"data:image/png;base64,…\" alt=\"Extracted image\" width=\"816\" height=\"1056\" />");
  EXPECT_EQ(result.scannedPages, std::vector<int>{1});
  EXPECT_EQ(result.document.warnings,
            (std::vector<std::string>{"This PDF looks scanned. No usable text layer was found on 1 page.", kNoTextWarning}));
  ASSERT_EQ(result.images.size(), 1u);
  EXPECT_EQ(result.images[0].width, 612);  // the whole page, in points
  EXPECT_EQ(result.images[0].height, 792);
  EXPECT_TRUE(result.runs.empty());
}

}  // namespace
}  // namespace pryn::rebuild
