// What a Word file says about its page, its tables' look and its line
// spacing, and what the import reports leaving out.
#include <gtest/gtest.h>

#include "convert/import/docx_import.h"
#include "convert/import/import_dispatcher.h"
#include "docx_builder.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// True when part occurs anywhere in html; the table checks below match exact tag openings, so the
// order and spelling of attributes matter.
bool contains(const std::string& html, const std::string& part) { return html.find(part) != std::string::npos; }

// Each case appends one body-level w:sectPr after an empty paragraph, so that section covers the
// whole document, and compares the page settings it yields field by field.
TEST(DocxPage, SectionBecomesThePageSettings) {
  struct Case {
    std::string name;
    std::string sectPr;
    doc::PageSize size;
    doc::Orientation orientation;
    doc::MarginPreset preset;
    double left;
    int columns;
  };
  // Page values are in twips, 1440 to the inch, and margins come back in inches: 1417 twips gives
  // 1417/1440, and 720 twips gives 0.5, which also reads as the narrow preset. 12240 × 20160 twips
  // is 8.5 × 14 inches. 15840 × 12240 is 11 × 8.5, so the third case is a letter page seen as
  // landscape only by its shape. With no w:pgMar it keeps the normal preset and one-inch margins,
  // and it asks for seven columns but gets three.
  const std::vector<Case> cases = {
      {"A4 landscape, custom margins, two columns",
       R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/><w:pgMar w:top="1134" w:bottom="1134" w:left="1417" w:right="1417"/><w:cols w:num="2" w:space="708"/>)",
       doc::PageSize::A4, doc::Orientation::Landscape, doc::MarginPreset::Custom, 1417.0 / 1440, 2},
      {"legal portrait, narrow margins", R"(<w:pgSz w:w="12240" w:h="20160"/><w:pgMar w:top="720" w:bottom="720" w:left="720" w:right="720"/>)",
       doc::PageSize::Legal, doc::Orientation::Portrait, doc::MarginPreset::Narrow, 0.5, 1},
      {"wider than high without w:orient, many columns", R"(<w:pgSz w:w="15840" w:h="12240"/><w:cols w:num="7"/>)",
       doc::PageSize::Letter, doc::Orientation::Landscape, doc::MarginPreset::Normal, 1, 3},
  };
  for (const Case& c : cases) {
    ImportResult result = importFile("page.docx", docxWithBody("<w:p/><w:sectPr>" + c.sectPr + "</w:sectPr>"));
    ASSERT_TRUE(result.pageSettings) << c.name;
    EXPECT_EQ(result.pageSettings->size, c.size) << c.name;
    EXPECT_EQ(result.pageSettings->orientation, c.orientation) << c.name;
    EXPECT_EQ(result.pageSettings->marginPreset, c.preset) << c.name;
    // EXPECT_NEAR is used because 1417/1440 has no exact double value.
    EXPECT_NEAR(result.pageSettings->margins.left, c.left, 1e-9) << c.name;
    EXPECT_EQ(result.pageSettings->columns, c.columns) << c.name;
  }
  EXPECT_FALSE(importFile("plain.docx", docxWithBody("<w:p/>")).pageSettings) << "no section, no page of its own";
}

// The first section sits in a paragraph's w:pPr and refers to a header, and the last one at the
// body's end refers to a footer. Both yield the single headers warning, which comes after the
// comments warning raised by the comment range and reference.
TEST(DocxPage, CommentsHeadersAndFootersAreReportedOnce) {
  DocxParts parts;
  parts.body = R"(<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rH"/></w:sectPr></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)"
               R"(<w:p><w:commentRangeStart w:id="0"/><w:r><w:t>b</w:t></w:r><w:commentRangeEnd w:id="0"/><w:r><w:commentReference w:id="0"/></w:r></w:p>)"
               R"(<w:sectPr><w:footerReference w:type="default" r:id="rF"/></w:sectPr>)";
  parts.relationships = relationship("rC", "comments", "comments.xml") + relationship("rH", "header", "header1.xml") +
                        relationship("rF", "footer", "footer1.xml");
  ImportResult result = importFile("notes.docx", buildDocx(parts));
  EXPECT_EQ(result.warnings, (std::vector<std::string>{kCommentsLeftOutWarning, kHeadersLeftOutWarning}));
  // Only the body changes. The comments, header and footer relationships are still listed, but
  // nothing in the body refers to them, and no warning follows.
  parts.body = "<w:p/>";
  EXPECT_TRUE(importFile("plain.docx", buildDocx(parts)).warnings.empty()) << "an empty comments part is no comment";
}

TEST(DocxLook, LineSpacingKeepsExactAndAtLeastHeights) {
  // Builds one paragraph with a w:spacing element carrying the given attributes and, if size is
  // given, a w:sz in the paragraph mark's run properties. Every call below leaves size empty, so
  // all four paragraphs measure against the document default.
  auto paragraph = [](const std::string& spacing, const std::string& size = "") {
    std::string run = size.empty() ? "" : R"(<w:rPr><w:sz w:val=")" + size + R"("/></w:rPr>)";
    return R"(<w:p><w:pPr><w:spacing )" + spacing + R"(/>)" + run + R"(</w:pPr><w:r><w:t>x</w:t></w:r></w:p>)";
  };
  DocxParts parts;
  // w:sz is in half-points, so 24 is the 12 pt text that each line height is divided by.
  parts.styles = R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="24"/></w:rPr></w:rPrDefault></w:docDefaults>)";
  // For exact and atLeast, w:line is in twentieths of a point: 360 is 18 pt, and 18 / 12 = 1.5.
  // 120 is 6 pt, under one 12 pt line, so the result is 1. For auto, w:line is in 240ths of a
  // line, and 276 / 240 = 1.15.
  parts.body = paragraph(R"(w:line="360" w:lineRule="exact")") + paragraph(R"(w:line="120" w:lineRule="atLeast")") +
               paragraph(R"(w:line="360" w:lineRule="atLeast")") + paragraph(R"(w:line="276" w:lineRule="auto")");
  std::string html = convertDocxToHtml(buildDocx(parts)).html;
  std::vector<std::string> heights;
  // Collects every data-line-height value in document order. Adding 18, the length of
  // data-line-height=", moves at to the first character of the value, and the next quote ends it.
  for (std::size_t at = 0; (at = html.find("data-line-height=\"", at)) != std::string::npos;) {
    at += 18;
    heights.push_back(html.substr(at, html.find('"', at) - at));
  }
  // 18 pt exact on 12 pt text; at least 6 pt (a single line wins); at least 18 pt; 1.15 lines.
  EXPECT_EQ(heights, (std::vector<std::string>{"1.5", "1", "1.5", "1.15"})) << html;
}

// A border's w:sz is in eighths of a point, so 6 gives 0.75 and 4 gives 0.5, and colours come out
// lower-case with a leading #. A w:val of nil gives width 0. A table whose only lines are on a
// cell takes that cell's width, and a table with no borders at all gets a bare <table>. The first
// two tables share the same row of cells.
TEST(DocxLook, TablesKeepTheirLinesCellShadingAndVerticalAlignment) {
  std::string cells =
      R"(<w:tr><w:tc><w:tcPr><w:shd w:val="clear" w:fill="D9E2F3"/><w:vAlign w:val="center"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc>)"
      R"(<w:tc><w:tcPr><w:vAlign w:val="bottom"/></w:tcPr><w:p/></w:tc></w:tr>)";
  std::string own = R"(<w:tbl><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="6" w:color="1F3864"/></w:tblBorders></w:tblPr>)" + cells + "</w:tbl>";
  std::string none = R"(<w:tbl><w:tblPr><w:tblBorders><w:top w:val="nil"/></w:tblBorders></w:tblPr>)" + cells + "</w:tbl>";
  std::string perCell = R"(<w:tbl><w:tr><w:tc><w:tcPr><w:tcBorders><w:top w:val="single" w:sz="4" w:color="auto"/></w:tcBorders></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)";
  std::string plain = R"(<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>)";
  std::string html = convertDocxToHtml(docxWithBody(own + none + perCell + plain)).html;
  EXPECT_TRUE(contains(html, R"(<table data-border-width="0.75" data-border-color="#1f3864">)")) << html;
  // w:vAlign center becomes the CSS value middle, and the w:shd fill becomes data-background in
  // front of it.
  EXPECT_TRUE(contains(html, R"(<td data-background="#d9e2f3" style="vertical-align: middle">)")) << html;
  EXPECT_TRUE(contains(html, R"(<td style="vertical-align: bottom">)")) << html;
  EXPECT_TRUE(contains(html, R"(<table data-border-width="0">)")) << html;
  EXPECT_TRUE(contains(html, R"(<table data-border-width="0.5"><tbody>)")) << "lines drawn per cell: " << html;
  EXPECT_TRUE(contains(html, R"(<table><tbody>)")) << "no lines of its own: " << html;
}

// The paragraph uses numId 2, whose abstract list 1 has no levels, only a w:numStyleLink to Steps.
// The Steps style points at numId 1, which is abstract list 0. Its level 0 starts at 3 with
// upper-case letters, so the list comes out as start="3" type="A".
TEST(DocxLook, ListsLinkedToANumberingStyleKeepTheirNumbers) {
  DocxParts parts;
  parts.styles = R"(<w:style w:type="numbering" w:styleId="Steps"><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>)";
  parts.numbering = R"(<w:abstractNum w:abstractNumId="0"><w:styleLink w:val="Steps"/><w:lvl w:ilvl="0"><w:start w:val="3"/><w:numFmt w:val="upperLetter"/></w:lvl></w:abstractNum>)"
                    R"(<w:abstractNum w:abstractNumId="1"><w:numStyleLink w:val="Steps"/></w:abstractNum>)"
                    R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)";
  parts.body = R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>step</w:t></w:r></w:p>)";
  EXPECT_EQ(convertDocxToHtml(buildDocx(parts)).html, R"(<ol start="3" type="A"><li><p>step</p></li></ol>)");
}

}  // namespace
}  // namespace pryn::convert
