/*
 * Checks the DOCX-to-HTML converter. Fixtures from real writers are checked for contained
 * fragments with expectContains, while packages built from XML snippets through docxWithBody or
 * buildDocx are compared with the whole expected HTML. run and paragraph wrap text and properties
 * in w:r and w:p markup. Every HTML result passes through withoutPictureData first, so image
 * payloads collapse to "...". The snippet tests cover inline content, tables, numbering,
 * out-of-range numbers, style inheritance, and external relationships with theme fonts.
 */
#include "convert/import/docx_import.h"

#include <gtest/gtest.h>

#include <string>

#include "docx_builder.h"

namespace pryn::convert {
namespace {

using pryn::testing::buildDocx;
using pryn::testing::bytesOf;
using pryn::testing::docxWithBody;
using pryn::testing::DocxParts;
using pryn::testing::fixture;
using pryn::testing::relationship;

// Drops the base64 payloads so that expectations stay readable.
std::string withoutPictureData(std::string html) {
  std::size_t at = 0;
  // For each ";base64," marker, replaces everything from just past its 8 characters up to the next
  // double quote with "...", so src="data:image/png;base64,XYZ" becomes
  // src="data:image/png;base64,...". Moving past the marker makes the next search start inside the
  // "..." just written.
  while ((at = html.find(";base64,", at)) != std::string::npos) {
    std::size_t end = html.find('"', at);
    html.replace(at + 8, end - at - 8, "...");
    at += 8;
  }
  return html;
}

std::string htmlOf(const Bytes& docx) { return withoutPictureData(convertDocxToHtml(docx).html); }

std::vector<std::string> warningsOf(const Bytes& docx) {
  std::vector<std::string> texts;
  // Each message becomes "kind: text" so warnings compare as plain strings.
  for (const ConverterMessage& message : convertDocxToHtml(docx).messages) texts.push_back(message.kind + ": " + message.text);
  return texts;
}

// Each piece is checked on its own, so every missing piece is reported, with the label and the
// full HTML in the failure message.
void expectContains(const std::string& html, const std::vector<std::string>& pieces, const std::string& label) {
  for (const std::string& piece : pieces) {
    EXPECT_NE(html.find(piece), std::string::npos) << label << ": missing " << piece << "\nin " << html;
  }
}

// xml:space="preserve" keeps leading and trailing spaces, which cases such as " after" and " stay"
// rely on; w:rPr is written only when properties are given.
std::string run(const std::string& text, const std::string& properties = "") {
  return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") + "<w:t xml:space=\"preserve\">" +
         text + "</w:t></w:r>";
}

// w:pPr is written only when properties are given, and always ahead of the content as the schema
// requires.
std::string paragraph(const std::string& content, const std::string& properties = "") {
  return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + content + "</w:p>";
}

TEST(DocxImport, PandocDocument) {
  // In the pandoc.docx fixture, runs come out as spans with font family and size, links keep both
  // external and bookmark targets, and notes follow a horizontal rule as an ordered list.
  std::string html = htmlOf(fixture("pandoc.docx"));
  expectContains(html,
                 {">Quarterly Report</span></strong></h1>", "<strong><span style=\"font-family: Cambria; font-size: 12pt\">bold",
                  "<em><span", "<s><span", "<sub><span", "<sup><span", "<a href=\"https://example.com/report\">",
                  "<a href=\"#details\">", "<ol><li><p", "Second step</span></p><ul><li><p", "<th colwidth=",
                  "<p style=\"text-align: right\"", "<img src=\"data:image/png;base64,...\" alt=\"A red square\" width=\"40\" height=\"30\"",
                  "Deep heading</span></em></p>", "<sup><span style=\"font-family: Cambria; font-size: 12pt\">[2]</span></sup>",
                  "<hr><ol><li><p", "The second note with"},
                 "pandoc");
  // No h4 element may appear anywhere; the "Deep heading" text is expected inside a paragraph
  // instead.
  EXPECT_EQ(html.find("<h4"), std::string::npos);
  // This fixture must import without any converter message.
  EXPECT_TRUE(convertDocxToHtml(fixture("pandoc.docx")).messages.empty());
}

TEST(DocxImport, WriterDocumentKeepsFormatting) {
  std::string html = htmlOf(fixture("writer.docx"));
  // A cell spanning two columns lists one width per column (60,58). The resized image keeps its
  // natural 40×30 size in data attributes beside its 80×60 display size.
  expectContains(html,
                 {"<p style=\"text-align: center\"", "font-family: Liberation Mono; font-size: 14pt; color: #c00000",
                  "<p style=\"text-align: right\" data-indent-left=\"1\"", "<p style=\"text-align: justify\"",
                  "background-color: #ffff00\">Highlighted", "<u><span", "<td colspan=\"2\" colwidth=\"60,58\" style=\"vertical-align: middle\">",
                  "<td rowspan=\"2\"", "width=\"80\" height=\"60\" data-natural-width=\"40\" data-natural-height=\"30\" data-wrap=\"square\"",
                  "</p><div data-break=\"page\"></div><p"},
                 "writer");
}

TEST(DocxImport, WriterNotesTabsAndLayout) {
  std::string html = htmlOf(fixture("writer-notes.docx"));
  // Tab spans name the stop they reach, the 1 and 3 listed in data-tab-stops, while footnote and
  // endnote text is checked beside plain and roman-numbered lists.
  expectContains(html,
                 {"data-indent-first=\"0.5\" data-space-before=\"12\" data-space-after=\"6\" data-line-height=\"1.5\" data-tab-stops=\"1,3\"",
                  "Name</span><span data-tab=\"1\" data-to=\"1\"></span>", "<span data-tab=\"1\" data-to=\"3\"></span>",
                  "<p data-shade=\"#dde8f0\" data-border=\"box\">", "Line one</span><br /><span",
                  "<strong><span style=\"font-family: Liberation Serif; font-size: 13pt\">bold serif",
                  "[1]</span></sup>", "[i]</span></sup>", "<ol><li><p", "Footnote text.", "<ol type=\"i\"><li><p", "Endnote text."},
                 "notes");
}

// One snippet case: name labels a failure, body is the content of w:body, and expected is the
// exact full HTML.
struct BodyCase {
  const char* name;
  std::string body;
  std::string expected;  // the whole HTML
};

TEST(DocxImport, InlineContentAndBreaks) {
  // Lengths in the expectations follow OOXML units. Twips divide by 1440 for inches (left 720 →
  // 0.5, hanging 360 → first-line -0.25, tab at 2880 → 2). Spacing in twentieths of a point
  // divides by 20 (before 240 → 12, after 120 → 6). An auto line of 360 divides by 240 (→ 1.5),
  // and an exact 300 is 15pt over 10pt (→ 1.5). w:sz counts half-points (21 → 10.5pt). A tab past
  // the last stop at 0.75 goes to the next half-inch, 1.
  const BodyCase cases[] = {
      {"page break splits its paragraph", paragraph("<w:r><w:t>A</w:t><w:br w:type=\"page\"/><w:t>B</w:t></w:r>"),
       "<p>A</p><div data-break=\"page\"></div><p>B</p>"},
      {"a paragraph holding only a page break", paragraph("<w:r><w:br w:type=\"page\"/></w:r>"), "<div data-break=\"page\"></div>"},
      {"column break", paragraph(run("A") + "<w:r><w:br w:type=\"column\"/></w:r>"), "<p>A</p><div data-break=\"column\"></div>"},
      {"page break before", paragraph(run("A"), "<w:pageBreakBefore/>"), "<div data-break=\"page\"></div><p>A</p>"},
      {"section break after its paragraph", paragraph(run("End"), "<w:sectPr/>") + paragraph(run("Next")),
       "<p>End</p><div data-break=\"section\"></div><p>Next</p>"},
      {"line break and carriage return", paragraph("<w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:cr/><w:t>c</w:t></w:r>"),
       "<p>a<br />b<br />c</p>"},
      {"hyphens", paragraph("<w:r><w:t>co</w:t><w:softHyphen/><w:t>op</w:t><w:noBreakHyphen/><w:t>x</w:t></w:r>"),
       "<p>co\u00ADop\u2011x</p>"},
      {"Symbol font letters become Greek", paragraph("<w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/></w:r>"), "<p>\u03B1</p>"},
      {"other symbol fonts keep their font",
       paragraph("<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/></w:r>"),
       "<p><span style=\"font-family: Wingdings\">\u00FC</span></p>"},
      {"text is escaped", paragraph(run("a &amp; &lt;b&gt; \"q\"")), "<p>a &amp; &lt;b&gt; \"q\"</p>"},
      {"content controls and smart tags unwrapped",
       "<w:sdt><w:sdtContent>" + paragraph("<w:sdt><w:sdtContent>" + run("in") + "</w:sdtContent></w:sdt><w:smartTag>" + run("tag") + "</w:smartTag>") +
           "</w:sdtContent></w:sdt>",
       "<p>intag</p>"},
      {"alternate content takes the fallback",
       paragraph("<mc:AlternateContent><mc:Choice Requires=\"w14\">" + run("choice") + "</mc:Choice><mc:Fallback>" + run("fallback") +
                 "</mc:Fallback></mc:AlternateContent>"),
       "<p>fallback</p>"},
      {"field hyperlink shows its result as a link",
       paragraph("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> HYPERLINK \"https://x.test/a\" </w:instrText></w:r>"
                 "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run("site") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + run(" after")),
       "<p><a href=\"https://x.test/a\">site</a> after</p>"},
      {"other fields show their result only",
       paragraph("<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>7</w:t>"
                 "<w:fldChar w:fldCharType=\"end\"/></w:r>"),
       "<p>7</p>"},
      {"simple field with a bookmark link",
       paragraph("<w:fldSimple w:instr=\"HYPERLINK \\l &quot;intro&quot;\">" + run("see") + "</w:fldSimple>"),
       "<p><a href=\"#intro\">see</a></p>"},
      {"bookmark hyperlink", paragraph("<w:hyperlink w:anchor=\"top\">" + run("up") + "</w:hyperlink>"), "<p><a href=\"#top\">up</a></p>"},
      {"tracked changes become insertion and deletion marks",
       paragraph("<w:ins>" + run("new") + "</w:ins><w:del><w:r><w:delText>old</w:delText></w:r></w:del>"),
       "<p><ins>new</ins><del>old</del></p>"},
      {"hidden text is dropped", paragraph(run("shown") + run("hidden", "<w:vanish/>")), "<p>shown</p>"},
      {"marks", paragraph(run("a", "<w:b/><w:i/><w:u w:val=\"single\"/><w:dstrike/><w:vertAlign w:val=\"superscript\"/>") +
                          run("b", "<w:b w:val=\"0\"/><w:u w:val=\"none\"/><w:strike/><w:vertAlign w:val=\"subscript\"/>")),
       "<p><strong><em><u><s><sup>a</sup></s></u></em></strong><s><sub>b</sub></s></p>"},
      {"text style", paragraph(run("t", "<w:rFonts w:ascii=\"Liberation Sans\"/><w:sz w:val=\"21\"/><w:color w:val=\"1F3864\"/><w:highlight w:val=\"green\"/>")),
       "<p><span style=\"font-family: Liberation Sans; font-size: 10.5pt; color: #1f3864; background-color: #00ff00\">t</span></p>"},
      {"shading when there is no highlight, auto colour ignored",
       paragraph(run("t", "<w:color w:val=\"auto\"/><w:shd w:val=\"clear\" w:fill=\"D9D9D9\"/>")),
       "<p><span style=\"background-color: #d9d9d9\">t</span></p>"},
      {"odd font names are quoted", paragraph(run("t", "<w:rFonts w:ascii=\"3 of 9 Barcode\"/>")),
       "<p><span style=\"font-family: '3 of 9 Barcode'\">t</span></p>"},
      {"alternative font names become a family list", paragraph(run("t", "<w:rFonts w:ascii=\"Liberation Serif;Times New Roman\"/>")),
       "<p><span style=\"font-family: Liberation Serif, Times New Roman\">t</span></p>"},
      {"paragraph layout",
       paragraph(run("x"), "<w:jc w:val=\"both\"/><w:ind w:left=\"720\" w:right=\"360\" w:hanging=\"360\"/>"
                           "<w:spacing w:before=\"240\" w:after=\"120\" w:line=\"360\" w:lineRule=\"auto\"/>"
                           "<w:shd w:fill=\"FFF2CC\"/><w:pBdr><w:bottom w:val=\"single\"/></w:pBdr>"
                           "<w:tabs><w:tab w:val=\"left\" w:pos=\"2880\"/></w:tabs>"),
       "<p style=\"text-align: justify\" data-indent-left=\"0.5\" data-indent-first=\"-0.25\" data-indent-right=\"0.25\" "
       "data-space-before=\"12\" data-space-after=\"6\" data-line-height=\"1.5\" data-shade=\"#fff2cc\" data-border=\"bottom\" "
       "data-tab-stops=\"2\">x</p>"},
      {"exact 15 pt lines on Word's 10 pt text", paragraph(run("x"), "<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>"),
       "<p data-line-height=\"1.5\">x</p>"},
      {"tabs past the stops use half-inch defaults",
       paragraph("<w:r><w:tab/><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r>", "<w:tabs><w:tab w:val=\"left\" w:pos=\"1080\"/></w:tabs>"),
       "<p data-tab-stops=\"0.75\"><span data-tab=\"1\" data-to=\"0.75\"></span>a<span data-tab=\"1\" data-to=\"1\"></span>b</p>"},
      {"equations as plain text", paragraph("<m:oMath><m:r><m:t>E=mc</m:t></m:r><m:sSup><m:e/><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup></m:oMath>"),
       "<p>E=mc2</p>"},
  };
  // Each case gets its own body-only package, and the case name is streamed into any failure so it
  // shows which snippet broke.
  for (const BodyCase& c : cases) {
    EXPECT_EQ(htmlOf(docxWithBody(c.body)), c.expected) << c.name;
  }
}

TEST(DocxImport, TablesWithMergedCellsAndHeaderRows) {
  // Wraps one paragraph of text in a cell, and tcPr is always written, possibly empty.
  auto tc = [](const std::string& properties, const std::string& text) {
    return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + paragraph(run(text)) + "</w:tc>";
  };
  // Grid columns of 1500, 3000 and 1500 twips become colwidth 100, 200 and 100 (twips divided by
  // 15). The header row gives th cells. The restart and continuing vMerge give A a rowspan of 2
  // and drop the continuing cell. D inside a content control still fills column 2, and gridBefore
  // of 1 shifts F to columns 2 and 3, so its widths read 200,100.
  std::string body =
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"1500\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"1500\"/></w:tblGrid>"
      "<w:tr><w:trPr><w:tblHeader/></w:trPr>" + tc("<w:gridSpan w:val=\"2\"/>", "H") + tc("", "I") + "</w:tr>"
      "<w:tr>" + tc("<w:vMerge w:val=\"restart\"/>", "A") + tc("", "B") + tc("", "C") + "</w:tr>"
      "<w:tr>" + tc("<w:vMerge/>", "") + "<w:sdt><w:sdtContent>" + tc("", "D") + "</w:sdtContent></w:sdt>" + tc("", "E") + "</w:tr>"
      "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" + tc("<w:gridSpan w:val=\"2\"/>", "F") + "</w:tr>"
      "<w:tr><w:tc><w:tcPr/></w:tc></w:tr>"
      "</w:tbl>";
  // The last row's cell holds no paragraph, yet it still produces an empty p that takes the first
  // column's width.
  EXPECT_EQ(htmlOf(docxWithBody(body)),
            "<table><tbody>"
            "<tr><th colspan=\"2\" colwidth=\"100,200\"><p>H</p></th><th colwidth=\"100\"><p>I</p></th></tr>"
            "<tr><td rowspan=\"2\" colwidth=\"100\"><p>A</p></td><td colwidth=\"200\"><p>B</p></td><td colwidth=\"100\"><p>C</p></td></tr>"
            "<tr><td colwidth=\"200\"><p>D</p></td><td colwidth=\"100\"><p>E</p></td></tr>"
            "<tr><td colspan=\"2\" colwidth=\"200,100\"><p>F</p></td></tr>"
            "<tr><td colwidth=\"100\"><p></p></td></tr>"
            "</tbody></table>");
}

TEST(DocxImport, ListsFromNumberingDefinitions) {
  DocxParts parts;
  // Numbers 1 and 2 share abstract list 10, whose level 0 starts at 3 and whose level 1 is a
  // bullet. Number 2 overrides the start to 1, and number 3 uses the roman list 20.
  parts.numbering =
      "<w:abstractNum w:abstractNumId=\"10\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"decimal\"/></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/></w:lvl></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"20\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"lowerRoman\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"10\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"10\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/></w:lvlOverride></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"20\"/></w:num>";
  auto item = [](int numId, int level, const std::string& text) {
    return paragraph(run(text), "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
                                    std::to_string(numId) + "\"/></w:numPr><w:ind w:left=\"720\"/>");
  };
  // Items a, c and d under number 1 count 3, 4 and 5, so after the plain x the list resumes with
  // start 5. Item e under number 2 starts again at 1, so no start attribute is written. Numbers 0
  // and 9 name no list and leave plain paragraphs that keep the 720-twip indent as 0.5.
  parts.body = item(1, 0, "a") + item(1, 1, "b") + item(1, 0, "c") + paragraph(run("x")) + item(1, 0, "d") + item(2, 0, "e") +
               item(3, 0, "f") + item(0, 0, "g") + item(9, 0, "h");
  EXPECT_EQ(htmlOf(buildDocx(parts)),
            "<ol start=\"3\"><li><p>a</p><ul><li><p>b</p></li></ul></li><li><p>c</p></li></ol><p>x</p>"
            "<ol start=\"5\"><li><p>d</p></li></ol><ol><li><p>e</p></li></ol><ol type=\"i\"><li><p>f</p></li></ol>"
            "<p data-indent-left=\"0.5\">g</p><p data-indent-left=\"0.5\">h</p>");
}

// Counts and identifiers far outside an int (or not finite) must not reach a
// conversion to int: they are kept within ±1e9, and "inf"/"nan" are no numbers.
TEST(DocxImport, ListNumbersOutOfRangeAreKeptWithinBounds) {
  DocxParts parts;
  // A 26-digit start is held to 1e9. The level named 1e300, the override level inf and its start
  // nan must all be handled without any of them becoming an int.
  parts.numbering =
      "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"17777777777777777777777777\"/></w:lvl>"
      "<w:lvl w:ilvl=\"1e300\"><w:start w:val=\"-1e300\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/>"
      "<w:lvlOverride w:ilvl=\"inf\"><w:startOverride w:val=\"nan\"/></w:lvlOverride></w:num>";
  // The style carries an outline level and list numbers far out of range, which must make
  // paragraph d neither a heading nor a list item.
  parts.styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Odd\"><w:name w:val=\"Odd\"/>"
      "<w:pPr><w:outlineLvl w:val=\"-1e30\"/><w:numPr><w:ilvl w:val=\"4e9\"/><w:numId w:val=\"-4e9\"/></w:numPr></w:pPr></w:style>";
  auto item = [](const std::string& numId, const std::string& level, const std::string& text) {
    return paragraph(run(text), "<w:numPr><w:ilvl w:val=\"" + level + "\"/><w:numId w:val=\"" + numId + "\"/></w:numPr>");
  };
  // Because nan is no number, item c's list under number 2 opens at the clamped level start, 1e9,
  // rather than at an override.
  parts.body = item("1", "0", "a") + item("1", "0", "b") + paragraph(run("x")) + item("2", "inf", "c") +
               paragraph(run("d"), "<w:pStyle w:val=\"Odd\"/>");
  EXPECT_EQ(htmlOf(buildDocx(parts)),
            "<ol start=\"1000000000\"><li><p>a</p></li><li><p>b</p></li></ol><p>x</p>"
            "<ol start=\"1000000000\"><li><p>c</p></li></ol><p>d</p>");
}

TEST(DocxImport, StylesResolveThroughDefaultsChainsAndToggles) {
  DocxParts parts;
  // Defaults set 22 half-points (11pt) and spacing after of 160 twentieths (8pt). Deeper inherits
  // Quote's centring, bold, italic and colour through basedOn and sets after to 0, so its
  // paragraph has no data-space-after. LoopA and LoopB are based on each other, and resolving them
  // must still end.
  parts.styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
      "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Normal\"/>"
      "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:i/><w:b/><w:color w:val=\"404040\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Deeper\"><w:name w:val=\"Deeper\"/><w:basedOn w:val=\"Quote\"/>"
      "<w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading4\"><w:name w:val=\"heading 4\"/><w:pPr><w:outlineLvl w:val=\"3\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Chapter\"><w:name w:val=\"Chapter\"/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"LoopA\"><w:name w:val=\"LoopA\"/><w:basedOn w:val=\"LoopB\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"LoopB\"><w:name w:val=\"LoopB\"/><w:basedOn w:val=\"LoopA\"/></w:style>";
  auto styled = [](const std::string& style, const std::string& content) {
    return paragraph(content, "<w:pStyle w:val=\"" + style + "\"/>");
  };
  // Run s uses the bold Strong style, which toggles against the paragraph style's bold and turns
  // it off; run n switches italic off directly.
  parts.body = paragraph(run("plain")) + styled("Deeper", run("q") + run("s", "<w:rStyle w:val=\"Strong\"/>") + run("n", "<w:i w:val=\"0\"/>")) +
               styled("Title", run("T")) + styled("Heading2", run("H")) + styled("Heading4", run("four")) +
               styled("Chapter", run("C")) + styled("LoopA", run("loop"));
  // Title and a style named "heading 2" become h1 and h2, and outline level 0 makes Chapter an h1,
  // while outline level 3 in Heading4 still yields a p.
  EXPECT_EQ(htmlOf(buildDocx(parts)),
            "<p data-space-after=\"8\"><span style=\"font-size: 11pt\">plain</span></p>"
            "<p style=\"text-align: center\"><strong><em><span style=\"font-size: 11pt; color: #404040\">q</span></em></strong>"
            "<em><span style=\"font-size: 11pt; color: #404040\">s</span></em>"
            "<strong><span style=\"font-size: 11pt; color: #404040\">n</span></strong></p>"
            "<h1 data-space-after=\"8\"><span style=\"font-size: 11pt\">T</span></h1>"
            "<h2 data-space-after=\"8\"><span style=\"font-size: 11pt\">H</span></h2>"
            "<p data-space-after=\"8\"><span style=\"font-size: 11pt\">four</span></p>"
            "<h1 data-space-after=\"8\"><span style=\"font-size: 11pt\">C</span></h1>"
            "<p data-space-after=\"8\"><span style=\"font-size: 11pt\">loop</span></p>");
}

TEST(DocxImport, ExternalHyperlinksAndThemeFonts) {
  DocxParts parts;
  // The external target is written with &amp;, which reads as & once parsed and comes out escaped
  // again in href.
  parts.relationships = relationship("rLink", "hyperlink", "https://example.org/?a=1&amp;b=2", true) +
                        relationship("rTheme", "theme", "theme/theme1.xml");
  // The part sits under word/ because the theme target theme/theme1.xml is relative to the
  // document part.
  parts.extraParts["word/theme/theme1.xml"] = bytesOf(
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements><a:fontScheme>"
      "<a:majorFont><a:latin typeface=\"Liberation Sans\"/></a:majorFont><a:minorFont><a:latin typeface=\"Liberation Serif\"/></a:minorFont>"
      "</a:fontScheme></a:themeElements></a:theme>");
  // majorHAnsi resolves through the theme's major Latin typeface. rMissing has no relationship, so
  // its run is kept as plain text with its leading space.
  parts.body = paragraph("<w:hyperlink r:id=\"rLink\">" + run("go", "<w:rFonts w:asciiTheme=\"majorHAnsi\"/>") + "</w:hyperlink>" +
                         "<w:hyperlink r:id=\"rMissing\">" + run(" stay") + "</w:hyperlink>");
  EXPECT_EQ(htmlOf(buildDocx(parts)),
            "<p><a href=\"https://example.org/?a=1&amp;b=2\"><span style=\"font-family: Liberation Sans\">go</span></a> stay</p>");
}

}  // namespace
}  // namespace pryn::convert
