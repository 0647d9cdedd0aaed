// PDFs from real producers (tests/fixtures/real-pdf, made by make.py there),
// rebuilt end to end: the cases each producer gets wrong in its own way.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "base/files.h"
#include "convert/rebuild/pdf_rebuild.h"

namespace pryn::rebuild {
namespace {

// Base names of the fixture PDFs. Tests that loop over this list run every check once per producer
// and stream the name into each expectation, so a failure says which producer's file broke.
const char* const kProducers[] = {"pdftex", "libreoffice", "groff", "enscript", "weasyprint", "cairo"};

// Reads the whole fixture into memory and rebuilds it through openPdfBytes. The directory comes
// from the PRYN_FIXTURES macro, so "cairo" becomes PRYN_FIXTURES + "/real-pdf/cairo.pdf".
RebuildResult rebuildFixture(const std::string& producer) {  // a file of the corpus, without ".pdf"
  return openPdfBytes(readWholeFile(std::string(PRYN_FIXTURES) + "/real-pdf/" + producer + ".pdf"));
}

// Flattens the pages into one list in reading order: page order first, then block order within a
// page. This lets position checks compare blocks across page breaks. The pointers point into the
// document, so the document must outlive the returned vector.
std::vector<const Block*> allBlocks(const RebuiltDocument& document) {
  std::vector<const Block*> blocks;
  for (const RebuiltPage& page : document.pages) {
    for (const Block& block : page.blocks) blocks.push_back(&block);
  }
  return blocks;
}

// Ends every block's text with a newline so find() can look for a phrase anywhere in the body. A
// phrase split across two blocks is never found as one string.
std::string bodyText(const RebuiltDocument& document) {
  std::string text;
  for (const Block* block : allBlocks(document)) text += block->text + "\n";
  return text;
}

// Returns the first table block in reading order whose first row's first cell has exactly this
// text, or nullptr. The empty() test comes first, so rows[0] is never read on a table without
// rows.
const Block* tableStartingWith(const RebuiltDocument& document, const std::string& firstCell) {
  for (const Block* block : allBlocks(document)) {
    if (block->kind == BlockKind::Table && !block->rows.empty() && block->rows[0][0].text == firstCell) return block;
  }
  return nullptr;
}

// For each producer, the title and author line must be in the body text. The running head must not
// be, except for the one producer whose head only starts on page 2. The title's words must not run
// together as "Linegraphs".
TEST(RealPdf, WordsKeepTheirSpacesAndRunningHeadsStayOut) {
  for (const char* producer : kProducers) {
    const RebuildResult result = rebuildFixture(producer);
    const std::string text = bodyText(result.document);
    EXPECT_NE(text.find("How People Read Line Graphs"), std::string::npos) << producer;
    EXPECT_NE(text.find("Mira Santos and Jonas Weber"), std::string::npos) << producer;
    // groff's -ms prints its head from page 2 on: on two pages it repeats nowhere.
    if (std::string(producer) != "groff") {
      EXPECT_EQ(text.find("Reading Line Graphs"), std::string::npos) << producer << ": the running head is not body";
    }
    EXPECT_EQ(text.find("Linegraphs"), std::string::npos) << producer;
  }
}

TEST(RealPdf, TwoColumnPagesReadColumnByColumn) {
  for (const char* producer : kProducers) {
    const RebuildResult result = rebuildFixture(producer);
    const std::vector<const Block*> blocks = allBlocks(result.document);
    // Gives the index of the first block whose text begins with start, since rfind at 0 is a
    // prefix test. It gives blocks.size() when no block matches, so a missing heading sorts after
    // every found one.
    const auto position = [&](const std::string& start) {
      return std::find_if(blocks.begin(), blocks.end(), [&](const Block* b) { return b->text.rfind(start, 0) == 0; }) -
             blocks.begin();
    };
    // The headings in their order, though some share a height with the other column's text.
    EXPECT_LT(position("Abstract."), position("1 Introduction")) << producer;
    EXPECT_LT(position("1 Introduction"), position("2 Method")) << producer;
    EXPECT_LT(position("2 Method"), position("3 Results")) << producer;
    EXPECT_LT(position("3 Results"), position("4 Discussion")) << producer;
    // This only proves "4 Discussion" was found at all, because a missing heading would yield
    // blocks.size() and fail here.
    EXPECT_LT(position("4 Discussion"), static_cast<long>(blocks.size())) << producer;
  }
}

// Only two producers are checked. The margin label must be page 1's first block, whole and as a
// Paragraph, followed by the title. No later block on that page may contain "Preprint", which
// shows no piece of the label leaked into the columns.
TEST(RealPdf, AMarginLabelTurnedUpThePageStaysWholeAndOutOfTheColumns) {
  for (const char* producer : {"pdftex", "cairo"}) {
    const RebuildResult result = rebuildFixture(producer);
    const std::vector<Block>& firstPage = result.document.pages.at(0).blocks;
    // ASSERT returns from the whole test, so firstPage[1] is never read on a page with fewer than
    // two blocks.
    ASSERT_GE(firstPage.size(), 2u) << producer;
    EXPECT_EQ(firstPage[0].text, "Preprint 2612.01234 submitted 13 December 2026") << producer;
    EXPECT_EQ(firstPage[0].kind, BlockKind::Paragraph) << producer;
    EXPECT_EQ(firstPage[1].text, "How People Read Line Graphs") << producer;
    for (std::size_t i = 1; i < firstPage.size(); ++i) {
      EXPECT_EQ(firstPage[i].text.find("Preprint"), std::string::npos) << producer << ": " << firstPage[i].text;
    }
  }
}

// The table is found by its first cell "Style" and must have 6 rows. The header row has 3 cells
// because "Accuracy" spans 2 columns, so it covers 1 + 2 = 4 columns, the same count rows[5][3]
// needs in a body row.
TEST(RealPdf, RuledTableWithAMergedHeaderCell) {
  for (const char* producer : {"pdftex", "libreoffice", "groff", "weasyprint", "cairo"}) {
    const RebuildResult result = rebuildFixture(producer);
    const Block* table = tableStartingWith(result.document, "Style");
    ASSERT_NE(table, nullptr) << producer;
    ASSERT_EQ(table->rows.size(), 6u) << producer;
    ASSERT_EQ(table->rows[0].size(), 3u) << producer;
    EXPECT_EQ(table->rows[0][1].text, "Accuracy") << producer;
    EXPECT_EQ(table->rows[0][1].columnSpan, 2) << producer;
    EXPECT_TRUE(table->rows[0][0].header) << producer;
    EXPECT_EQ(table->rows[3][0].text, "Legend right") << producer;
    EXPECT_EQ(table->rows[5][3].text, "7.1") << producer;
  }
}

// Tables without drawn lines, for three producers: the grid must keep 5 rows and known cells.
// Every cell must stay under 20 bytes, so no body sentence was pulled into a cell.
TEST(RealPdf, BorderlessTableKeepsItsGridAndLeavesTheBodyAlone) {
  for (const char* producer : {"libreoffice", "groff", "weasyprint"}) {
    const RebuildResult result = rebuildFixture(producer);
    const Block* table = tableStartingWith(result.document, "Group");
    ASSERT_NE(table, nullptr) << producer;
    ASSERT_EQ(table->rows.size(), 5u) << producer;
    EXPECT_EQ(table->rows[2][0].text, "Office staff") << producer;
    EXPECT_EQ(table->rows[4][2].text, "11") << producer;
    for (const TableRow& row : table->rows) {
      for (const TableCell& cell : row) EXPECT_LT(cell.text.size(), 20u) << producer << ": " << cell.text;
    }
  }
}

// Uses one fixture only. The first block must be the title, with its first span bold and 20 pt
// within 0.5. The HTML must carry both marks on the title's span.
TEST(RealPdf, SizesBoldAndDrawnMarksReachTheSpans) {
  const RebuildResult result = rebuildFixture("weasyprint");
  const std::vector<const Block*> blocks = allBlocks(result.document);
  ASSERT_FALSE(blocks.empty());
  const Block& title = *blocks.front();
  ASSERT_FALSE(title.spans.empty());
  EXPECT_EQ(title.text, "How People Read Line Graphs");
  EXPECT_TRUE(title.spans[0].style.bold);
  EXPECT_NEAR(title.spans[0].style.fontSize, 20, 0.5);
  EXPECT_NE(result.html.find("<span style=\"font-size: 20pt\"><strong>How People Read Line Graphs</strong></span>"),
            std::string::npos);
  const auto abstract = std::find_if(blocks.begin(), blocks.end(), [](const Block* b) { return b->text.rfind("Abstract.", 0) == 0; });
  ASSERT_NE(abstract, blocks.end());
  const std::vector<Span>& spans = (*abstract)->spans;
  // At least four spans must exist before spans[3] is read. The expected order is span 1 with
  // highlight 0xFFFF00, span 2 struck through and span 3 not, so the strike must end where the
  // struck text ends.
  ASSERT_GE(spans.size(), 4u);
  EXPECT_EQ(spans[1].style.highlight, 0xFFFF00) << spans[1].text;
  EXPECT_TRUE(spans[2].style.strike) << spans[2].text;
  EXPECT_FALSE(spans[3].style.strike);
}

// Icons set in sentences (make_icons.py) stay between their words; the chart
// under the text is not in a line.
TEST(RealPdf, IconsInASentenceStayBetweenTheirWords) {
  // Each icon fixture must yield exactly two inline pictures. In the HTML, a text span must close
  // just before each inline img and a sized span must open just after it. The font-size value is
  // matched by regex rather than fixed.
  for (const char* producer : {"icons-pdftex", "icons-libreoffice"}) {
    const RebuildResult result = rebuildFixture(producer);
    EXPECT_EQ(result.document.inlinePictures.size(), 2u) << producer;
    for (const char* words : {"press the </span><img data-inline=\"1\"", "marked with </span><img data-inline=\"1\""}) {
      EXPECT_NE(result.html.find(words), std::string::npos) << producer << ": " << words;
    }
    for (const char* after : {" /> <span style=\"font-size: [^\"]*\">button before", " /> <span style=\"font-size: [^\"]*\">has comments"}) {
      EXPECT_TRUE(std::regex_search(result.html, std::regex(after))) << producer << ": " << after;
    }
    // Counting first-page pictures wider than 100 must find exactly one, the chart that sits under
    // the text.
    EXPECT_EQ(std::count_if(result.document.pages.front().images.begin(), result.document.pages.front().images.end(),
                            [](const PagePicture& picture) { return picture.width > 100; }),
              1)
        << producer;
  }
}

// pdfTeX marks a paragraph by its indented first line only, with no space before it.
TEST(RealPdf, AnIndentedFirstLineAfterAShortLineStartsAParagraph) {
  // Both sentences must start a block of their own, tested as a prefix with rfind at 0. A sentence
  // merged onto the previous paragraph would fail.
  const RebuildResult result = rebuildFixture("pdftex");
  const std::vector<const Block*> blocks = allBlocks(result.document);
  for (const char* start : {"We removed answers given in less than one second", "The effect of style was larger"}) {
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const Block* b) { return b->text.rfind(start, 0) == 0; }))
        << start;
  }
}

}  // namespace
}  // namespace pryn::rebuild
