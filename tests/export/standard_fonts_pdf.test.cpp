/*
 * Checks exportStandardFontsPdf, which sets a document in the PDF standard fonts and fails on text
 * that Windows-1252 cannot hold. Each test reloads the bytes with pdf::PdfDocument and reads back
 * the drawn text items and painted pictures. Their matrices give positions in PDF space, where y
 * grows up the page. On a Letter page with 72-point margins, text starts at y 720 and body text is
 * 12-point Times-Roman on 15.6-point lines, 468 wide.
 */
#include "convert/export/standard_fonts_pdf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/temp_dir.h"
#include "base/errors.h"
#include "export_test_support.h"
#include "pdf/pdf_document.h"
#include "pdf/standard_fonts.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// One text item as drawn: x and baseline come from the translation part of its text matrix, and
// size from the item's height.
struct DrawnText {
  std::string text;
  double x;
  double baseline;
  double size;
  std::string font;
  double width;
};

// bytes is declared before document, so it is built first and the loader reads the finished bytes;
// swapping the two members would hand the loader bytes not yet constructed.
struct ExportedPdf {
  Bytes bytes;
  pdf::PdfDocument document;

  explicit ExportedPdf(const Json& json, const doc::PageSettings& settings = {})
      : bytes(exportStandardFontsPdf(json, settings)), document(pdf::PdfDocument::load(bytes)) {}

  std::vector<DrawnText> texts(int page = 1) const {
    std::vector<DrawnText> result;
    for (const pdf::TextItem& item : document.textItems(page)) {
      result.push_back({item.text, item.matrix[4], item.matrix[5], item.height, item.fontName, item.width});
    }
    return result;
  }
};

Json image(Json attrs) { return node("image", Json::array(), std::move(attrs)); }

// Joins lines with hard breaks; an empty string adds no text node, leaving an empty line between
// two breaks.
Json paragraphWithBreaks(const std::vector<std::string>& lines) {
  Json content = Json::array();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) content.push_back(node("hardBreak"));
    if (!lines[i].empty()) content.push_back(text(lines[i]));
  }
  return node("paragraph", content);
}

TEST(StandardFontsPdf, EmptyDocumentIsOneEmptyPageOfThePageSize) {
  struct Case {
    doc::PageSize size;
    doc::Orientation orientation;
    double width;
    double height;
  } cases[] = {
      {doc::PageSize::Letter, doc::Orientation::Portrait, 612, 792},
      {doc::PageSize::Legal, doc::Orientation::Portrait, 612, 1008},
      {doc::PageSize::A4, doc::Orientation::Landscape, 841.68, 595.44},
  };
  for (const Case& c : cases) {
    doc::PageSettings settings;
    settings.size = c.size;
    settings.orientation = c.orientation;
    ExportedPdf pdf(documentOf(Json::array()), settings);
    // A4 landscape puts the page's longer side in the width.
    ASSERT_EQ(pdf.document.pageCount(), 1);
    EXPECT_NEAR(pdf.document.pageSize(1).width, c.width, 0.01);
    EXPECT_NEAR(pdf.document.pageSize(1).height, c.height, 0.01);
    EXPECT_TRUE(pdf.texts().empty());
  }
}

TEST(StandardFontsPdf, LinesAreSetFromTheTopMarginDownward) {
  ExportedPdf pdf(documentOf({paragraphWithBreaks({"a", "b", "", "c"}), paragraph(""), paragraph("d")}));
  auto texts = pdf.texts();
  ASSERT_EQ(texts.size(), 4u);
  // a sits at 720 − 12, and each line is 12 × 1.3 = 15.6 lower, the empty line included. So c is
  // three lines below a, and d is 15.6 + 12 below c.
  const std::pair<const char*, double> expected[] = {{"a", 708}, {"b", 692.4}, {"c", 661.2}, {"d", 633.6}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i].text, expected[i].first);
    EXPECT_NEAR(texts[i].baseline, expected[i].second, 0.01) << texts[i].text;
    EXPECT_NEAR(texts[i].x, 72, 0.01);
    EXPECT_EQ(texts[i].font, "Times-Roman");
    EXPECT_NEAR(texts[i].size, 12, 0.01);
  }
}

TEST(StandardFontsPdf, HeadingsAreBoldAndLarger) {
  ExportedPdf pdf(documentOf({node("heading", {text("One")}, {{"level", 1}}),
                              node("heading", {text("Two")}, {{"level", 2}}),
                              node("heading", {text("Three")}, {{"level", 3}}), paragraph("body")}));
  auto texts = pdf.texts();
  ASSERT_EQ(texts.size(), 4u);
  double sizes[] = {20, 16, 16, 12};
  // Each block: its line height (1.3 × size) and 8 pt after a heading.
  double baselines[] = {700, 720 - 34 - 16, 720 - 34 - 28.8 - 16, 720 - 34 - 28.8 * 2 - 12};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(texts[i].size, sizes[i], 0.01) << texts[i].text;
    EXPECT_NEAR(texts[i].baseline, baselines[i], 0.01) << texts[i].text;
    // Levels 2 and 3 share the 16-point size; every heading is Times-Bold.
    EXPECT_EQ(texts[i].font, i < 3 ? "Times-Bold" : "Times-Roman");
  }
}

TEST(StandardFontsPdf, WrapsGreedilyByTheFontMetrics) {
  std::string sentence;
  for (int i = 0; i < 60; ++i) sentence += "word ";
  ExportedPdf pdf(documentOf({paragraph(sentence)}));
  auto texts = pdf.texts();
  ASSERT_GT(texts.size(), 1u);
  // Measured with the same Times-Roman metrics at 12 points as the drawn text.
  double space = pdf::textWidth(pdf::StandardFont::TimesRoman, " ", 12);
  double word = pdf::textWidth(pdf::StandardFont::TimesRoman, "word", 12);
  for (const DrawnText& line : texts) {
    EXPECT_LE(line.width, 468 + 0.01);
    // One more word would not have fitted on a full line.
    if (&line != &texts.back()) EXPECT_GT(line.width + space + word, 468);
  }
}

TEST(StandardFontsPdf, AnOverlongWordStandsAloneAndCrossesTheMargin) {
  std::string longWord(120, 'm');
  ExportedPdf pdf(documentOf({paragraph("short " + longWord + " tail")}));
  auto texts = pdf.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "short");
  EXPECT_EQ(texts[1].text, longWord);
  // A word wider than 468 is not split: it takes a line to itself and runs past the right margin,
  // and the words around it keep their own lines.
  EXPECT_GT(texts[1].width, 468);
  EXPECT_EQ(texts[2].text, "tail");
}

TEST(StandardFontsPdf, TextIsDrawnWithTheMeasuredKerning) {
  ExportedPdf pdf(documentOf({paragraph("AVATAR Wave")}));
  auto texts = pdf.texts();
  ASSERT_EQ(texts.size(), 1u);
  // The drawn width matches the measurement of the whole string; the upper bound shows it is not
  // the sum of the two parts measured separately.
  EXPECT_NEAR(texts[0].width, pdf::textWidth(pdf::StandardFont::TimesRoman, "AVATAR Wave", 12), 0.01);
  EXPECT_LT(texts[0].width, pdf::textWidth(pdf::StandardFont::TimesRoman, "AVATAR", 12) +
                                pdf::textWidth(pdf::StandardFont::TimesRoman, " Wave", 12));
}

TEST(StandardFontsPdf, LinesThatNoLongerFitStartANewPage) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 42; ++i) lines.push_back("line " + std::to_string(i));
  ExportedPdf pdf(documentOf({paragraphWithBreaks(lines)}));
  ASSERT_EQ(pdf.document.pageCount(), 2);
  auto first = pdf.texts(1);
  auto second = pdf.texts(2);
  // 720 − 40 × 15.6 = 96 ≥ 72 + 15.6 holds for line 41; line 42 would need 80.4.
  ASSERT_EQ(first.size(), 41u);
  EXPECT_NEAR(first.back().baseline, 96 - 12, 0.01);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, "line 42");
  EXPECT_NEAR(second[0].baseline, 708, 0.01);
}

TEST(StandardFontsPdf, BreaksListsAndTables) {
  auto item = [](const std::string& value) { return node("listItem", {paragraph(value)}); };
  auto row = [](const std::vector<Json>& cells) {
    Json content = Json::array();
    for (const Json& cell : cells) content.push_back(node("tableCell", {cell}));
    return node("tableRow", content);
  };
  Json table = node("table", {row({paragraph("  a "), paragraph("b")}), row({paragraphWithBreaks({"c1", "c2"}),
                                                                          paragraph("d")})});
  Json nested = node("bulletList", {item("inner")});
  Json content = {node("bulletList", {node("listItem", {paragraph("one"), nested})}),
                  node("orderedList", {item("x"), item("y")}), node("pageBreak"), table,
                  node("columnBreak"), node("horizontalRule"), node("codeBlock", {text("code")})};
  ExportedPdf pdf(documentOf(content));
  // The page break makes page two; the column break, rule and code block add no page and no text.
  ASSERT_EQ(pdf.document.pageCount(), 2);
  std::vector<std::string> first;
  for (const DrawnText& t : pdf.texts(1)) first.push_back(t.text);
  // The nested list's text joins its parent item's line without a space, and ordered items are
  // numbered from 1.
  EXPECT_EQ(first, (std::vector<std::string>{"\xE2\x80\xA2 oneinner", "1. x", "2. y"}));
  std::vector<std::string> second;
  for (const DrawnText& t : pdf.texts(2)) second.push_back(t.text);
  // Cells of a row are trimmed and joined with " | ". The two-line cell gives c1 alone, then c2
  // joined with the next cell's d.
  EXPECT_EQ(second, (std::vector<std::string>{"a | b", "c1", "c2 | d"}));
}

TEST(StandardFontsPdf, TabsJumpToTheStopsAndTheLastStopServesTheRest) {
  Json content = Json::array({text("a"), node("tab"), text("b"), node("tab"), text("c"), node("tab"), text("d")});
  ExportedPdf pdf(documentOf({node("paragraph", content, {{"tabStops", "1.5,3"}}),
                              node("paragraph", {text("x"), node("tab"), text("y")})}));
  auto texts = pdf.texts();
  ASSERT_EQ(texts.size(), 5u);
  // Stops of 1.5 and 3 inches lie 108 and 216 points from the margin. The third tab has no stop
  // left and uses the last one again, so c and d start at the same x.
  double expectedX[] = {72, 72 + 108, 72 + 216, 72 + 216};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(texts[i].x, expectedX[i], 0.01) << texts[i].text;
    // Each piece after a tab is drawn as its own text item on the same line.
    EXPECT_NEAR(texts[i].baseline, 708, 0.01);
  }
  EXPECT_EQ(texts[4].text, "x y") << "without stops a tab is white space between words";
}

struct PicturePlacement {
  double x;
  double y;
  double width;
  double height;
};

// m[4] and m[5] place the picture's lower-left corner. The lengths of (m[0], m[1]) and (m[2],
// m[3]) give the drawn width and height, which holds under rotation too.
std::vector<PicturePlacement> placements(const ExportedPdf& pdf, int page = 1) {
  std::vector<PicturePlacement> result;
  for (const pdf::PaintedImage& painted : pdf.document.paintedImages(page)) {
    const pdf::Matrix& m = painted.placement;
    result.push_back({m[4], m[5], std::hypot(m[0], m[1]), std::hypot(m[2], m[3])});
  }
  return result;
}

TEST(StandardFontsPdf, InlinePicturesTakeTheTextWidthAndTheirOwnAspect) {
  ExportedPdf pdf(documentOf({image({{"src", tinyPngDataUrl()}, {"width", 800}, {"height", 10}}), paragraph("after")}));
  auto pictures = placements(pdf);
  ASSERT_EQ(pictures.size(), 1u);
  // 800 pixels exceed the text width, so the picture takes 468; its height follows the picture's
  // own 2 : 1 shape, not the given 10.
  EXPECT_NEAR(pictures[0].width, 468, 0.01);
  EXPECT_NEAR(pictures[0].height, 234, 0.01) << "a 2 × 1 picture";
  EXPECT_NEAR(pictures[0].x, 72, 0.01);
  // PDF y is the bottom edge: 720 − 234.
  EXPECT_NEAR(pictures[0].y, 720 - 234, 0.01);
  // The paragraph after starts 12 below the picture, and its baseline is 12, the font size, lower
  // still.
  EXPECT_NEAR(pdf.texts()[0].baseline, 720 - 234 - 12 - 12, 0.01);
}

TEST(StandardFontsPdf, FloatingPicturesAreMeasuredFromThePageCornerAndTakeNoRoom) {
  ExportedPdf pdf(documentOf({image({{"src", tinyPngDataUrl()}, {"wrap", "square"}, {"floatX", 2}, {"floatY", 3},
                                     {"posFrom", "margin"}}),
                              paragraph("text")}));
  auto pictures = placements(pdf);
  ASSERT_EQ(pictures.size(), 1u);
  // 2 and 3 inches are measured from the page's top-left corner even with posFrom margin: x is 144
  // and the top edge sits 216 below the page top.
  EXPECT_NEAR(pictures[0].x, 144, 0.01);
  EXPECT_NEAR(pictures[0].y + pictures[0].height, 792 - 216, 0.01);
  // The floating picture leaves the text at its usual first baseline.
  EXPECT_NEAR(pdf.texts()[0].baseline, 708, 0.01);
}

TEST(StandardFontsPdf, InlinePictureThatDoesNotFitGoesToTheNextPage) {
  std::vector<std::string> lines(38, "x");
  ExportedPdf pdf(documentOf({paragraphWithBreaks(lines), image({{"src", tinyPngDataUrl()}, {"width", 300}})}));
  ASSERT_EQ(pdf.document.pageCount(), 2);
  auto pictures = placements(pdf, 2);
  ASSERT_EQ(pictures.size(), 1u);
  // 38 lines end at 720 − 38 × 15.6 = 127.2, leaving 55.2 above the bottom margin. That is less
  // than the picture's 150-point height, so the picture starts page two at the top.
  EXPECT_NEAR(pictures[0].y, 720 - 150, 0.01);
}

TEST(StandardFontsPdf, RotationTurnsAboutTheLowerLeftCorner) {
  ExportedPdf pdf(documentOf({image({{"src", tinyPngDataUrl()}, {"wrap", "front"}, {"rotate", 90}, {"width", 100}})}));
  auto painted = pdf.document.paintedImages(1);
  ASSERT_EQ(painted.size(), 1u);
  const pdf::Matrix& m = painted[0].placement;
  // The picture's own x axis now points down the page (clockwise turn).
  EXPECT_NEAR(m[0], 0, 0.01);
  EXPECT_NEAR(m[1], -100, 0.01);
  EXPECT_NEAR(m[4], 72, 0.01);
  EXPECT_NEAR(m[5], 792 - 72 - 50, 0.01);
}

TEST(StandardFontsPdf, OnlyUsablePngAndJpegPicturesAreDrawn) {
  struct Case {
    const char* name;
    std::string src;
    size_t drawn;
  } cases[] = {
      {"png", tinyPngDataUrl(), 1},
      {"gif", "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=", 0},
      {"webp", "data:image/webp;base64,UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==", 0},
      {"corrupt base64", "data:image/png;base64,!!!", 0},
      {"png label, text inside", "data:image/png;base64,aGVsbG8gd29ybGQ=", 0},
      {"truncated png", std::string("data:image/png;base64,") + std::string(kTinyPngBase64).substr(0, 40), 0},
      {"jpeg label, text inside", "data:image/jpeg;base64,aGVsbG8gd29ybGQ=", 0},
      {"web address", "https://example.com/a.png", 0},
  };
  for (const Case& c : cases) {
    ExportedPdf pdf(documentOf({image({{"src", c.src}}), paragraph("still here")}));
    // Anything but a well-formed PNG or JPEG data URL is skipped without failing the export, and
    // the paragraph after it is still drawn.
    EXPECT_EQ(pdf.document.paintedImages(1).size(), c.drawn) << c.name;
    ASSERT_EQ(pdf.texts().size(), 1u) << c.name;
  }
}

TEST(StandardFontsPdf, ACharacterOutsideWindows1252FailsTheExport) {
  struct Case {
    const char* text;
    const char* character;
    const char* codePoint;
  } cases[] = {{"go \xE2\x86\x92 there", "\xE2\x86\x92", "U+2192"},
               {"smile \xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "U+1F600"},
               {"\xE4\xB8\xAD", "\xE4\xB8\xAD", "U+4E2D"},
               // à and Š around it: their UTF-8 holds the byte 0xA0, which is no space.
               {"\xC3\xA0 \xCE\xA9\xC5\xA0", "\xCE\xA9", "U+03A9"}};
  for (const Case& c : cases) {
    try {
      // One bad character fails the whole export, even after a good paragraph.
      exportStandardFontsPdf(documentOf({paragraph("fine"), paragraph(c.text)}));
      ADD_FAILURE() << c.codePoint << " was accepted";
    } catch (const UserError& error) {
      std::string message = error.what();
      // The message names the encoding, the character itself and its code point.
      EXPECT_NE(message.find("Windows-1252"), std::string::npos) << message;
      EXPECT_NE(message.find(c.character), std::string::npos) << message;
      EXPECT_NE(message.find(c.codePoint), std::string::npos) << message;
    }
  }
  // Characters of the encoding's upper half are fine, à, Š and † (UTF-8 C3 A0, C5 A0, E2 80 A0) included.
  for (const char* fine : {"caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D",
                           "voil\xC3\xA0 \xC5\xA0koda\xE2\x80\xA0"}) {
    ExportedPdf pdf(documentOf({paragraph(fine)}));
    EXPECT_EQ(pdf.texts()[0].text, fine);
  }
}

TEST(StandardFontsPdf, OutsideToolsAcceptTheFile) {
  if (!haveTool("qpdf") || !haveTool("pdftotext")) GTEST_SKIP() << "qpdf or pdftotext is not installed";
  TempDir dir;
  Json content = {node("heading", {text("Report (draft)")}, {{"level", 1}}), paragraph("Back\\slash and (parens)"),
                  paragraph("voil\xC3\xA0 \xC5\xA0koda \xE2\x80\xA0 1900"),
                  image({{"src", tinyPngDataUrl()}, {"opacity", 0.5}, {"rotate", 30}}),
                  node("table", {node("tableRow", {node("tableCell", {paragraph("k")}),
                                                   node("tableCell", {paragraph("v")})})})};
  auto file = dir / "out.pdf";
  writeFileAtomically(file, exportStandardFontsPdf(documentOf(content)));
  // qpdf --check must pass, and pdftotext must read back the heading, the backslash and
  // parentheses, the table row and the upper-half characters.
  CommandResult check = runCommand("qpdf --check '" + file.string() + "'");
  EXPECT_EQ(check.status, 0) << check.output;
  CommandResult text = runCommand("pdftotext -raw '" + file.string() + "' -");
  EXPECT_NE(text.output.find("Report (draft)"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Back\\slash and (parens)"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("k | v"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("voil\xC3\xA0 \xC5\xA0koda \xE2\x80\xA0 1900"), std::string::npos) << text.output;
  // --qdf with object streams off writes streams uncompressed, so the /ca fill opacity entry can
  // be found as plain text.
  CommandResult raw = runCommand("qpdf --qdf --object-streams=disable '" + file.string() + "' -");
  EXPECT_NE(raw.output.find("/ca 0.5"), std::string::npos) << "opacity is written";
}

TEST(StandardFontsPdf, AbsurdValuesStillGiveAReadablePdf) {
  Json attrs = {{"src", tinyPngDataUrl()}, {"width", -5}, {"floatX", 1e300}, {"floatY", -1e300}, {"wrap", "behind"},
                {"opacity", -3}, {"rotate", 1e308}};
  Json content = {image(attrs), node("heading", {text("h")}, {{"level", "x"}, {"tabStops", {1e300}}}),
                  node("paragraph", {text("a"), node("tab"), text("b")}, {{"tabStops", "-1,nan,2"}}),
                  {{"type", nullptr}, {"content", {1, "x", nullptr}}}};
  doc::PageSettings settings;
  // Margins are given out of range too; the test asks only that a loadable PDF with at least one
  // page comes out.
  settings.margins = {50, 50, -1, 100};
  ExportedPdf pdf(documentOf(content), settings);
  EXPECT_GE(pdf.document.pageCount(), 1);
}

}  // namespace
}  // namespace pryn::convert
