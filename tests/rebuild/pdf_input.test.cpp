// The rebuild on whole PDFs, including broken and hostile ones.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "convert/rebuild/assembly.h"
#include "convert/rebuild/pdf_rebuild.h"
#include "pdf/placed_text.h"

namespace pryn::rebuild {
namespace {

using pdf::PlacedText;
using pdf::StandardFont;

// Each line is 12 point Helvetica at x 72; the braced fields are page, font, size, x, y and text.
PlacedText line(std::string text, double y = 700, int page = 1) {
  return PlacedText{page, StandardFont::Helvetica, 12, 72, y, std::move(text)};
}

TEST(PdfInput, AFewVisibleCharactersMakeAPageScanned) {
  // The first string has 39 non-space characters and the second 40, so the scanned-page threshold
  // lies between them.
  const std::string thirtyNine = std::string(19, 'a') + " " + std::string(20, 'b');
  const std::string forty = std::string(20, 'a') + " " + std::string(20, 'b');
  const RebuildResult scanned = openPdfBytes(pdf::makeTextPdf(1, {line(thirtyNine)}));
  EXPECT_EQ(scanned.scannedPages, std::vector<int>{1});
  // A scanned page's picture is its rendering at page size, 612 by 792 here.
  ASSERT_EQ(scanned.images.size(), 1u);  // the page's rendering stands in
  EXPECT_DOUBLE_EQ(scanned.images[0].width, 612);
  EXPECT_DOUBLE_EQ(scanned.images[0].height, 792);
  EXPECT_EQ(scanned.document.warnings.at(0), "This PDF looks scanned. No usable text layer was found on 1 page.");

  const RebuildResult text = openPdfBytes(pdf::makeTextPdf(1, {line(forty)}));
  EXPECT_TRUE(text.scannedPages.empty());
  EXPECT_TRUE(text.images.empty());
}

TEST(PdfInput, ScannedWarningCountsPages) {
  EXPECT_EQ(scannedWarning(1), "This PDF looks scanned. No usable text layer was found on 1 page.");
  EXPECT_EQ(scannedWarning(3), "This PDF looks scanned. No usable text layer was found on 3 pages.");
}

TEST(PdfInput, RunsCarryTheirPageAndSize) {
  const RebuildResult result =
      openPdfBytes(pdf::makeTextPdf(2, {line("A first page with plenty of words on it to count"),
                                        line("And a second page, also holding a full sentence", 650, 2)},
                                    595, 842));
  ASSERT_EQ(result.runs.size(), 2u);
  EXPECT_EQ(result.runs[1].page, 2);
  EXPECT_DOUBLE_EQ(result.runs[1].y, 650);
  EXPECT_DOUBLE_EQ(result.runs[1].fontSize, 12);
  EXPECT_DOUBLE_EQ(result.runs[1].pageWidth, 595);
  EXPECT_EQ(result.runs[1].fontName, "Helvetica");
  EXPECT_EQ(result.html.find("<p class=\"page-break\" data-page=\"1\">"), std::string::npos) << result.html;
  EXPECT_NE(result.html.find("<p class=\"page-break\" data-page=\"2\"></p>"), std::string::npos) << result.html;
}

TEST(PdfInput, UnreadableFilesGiveAClearMessage) {
  const Bytes good = pdf::makeTextPdf(1, {line("Some text")});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"not a PDF", Bytes{'P', 'K', 3, 4}, "This file is not a PDF."},
      {"no pages", pdf::makeTextPdf(0, {}), "This PDF has no pages."},
      {"password", readWholeFile(std::string(PRYN_FIXTURES) + "/pdf/password.pdf"),
       "This PDF is protected with a password."},
  };
  // Each input must throw UserError with exactly the given message; returning normally fails the
  // case.
  for (const Case& c : cases) {
    try {
      openPdfBytes(c.bytes);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const UserError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(PdfInput, TruncatedFilesNeverCrash) {
  const Bytes good = pdf::makeTextPdf(2, {line("Some text on the first page"), line("More text", 700, 2)});
  // The file is cut at a quarter, at half, and 20 bytes short; each read must either succeed or
  // throw UserError, and any other exception fails the test.
  for (std::size_t length : {good.size() / 4, good.size() / 2, good.size() - 20}) {
    try {
      openPdfBytes(std::span(good.data(), length));
    } catch (const UserError&) {
      // A clear message is as good as a repaired read.
    }
  }
}

// The text before the break is kept; the renderer draws the undecodable JPEG as a plain picture of its size.
TEST(PdfInput, BrokenContentKeepsItsTextAndABrokenPictureItsSize) {
  pdf::PdfWriter writer;
  const std::size_t page = writer.addPage(612, 792);
  drawPlacedText(writer, page, line("Text drawn before the content breaks off here."));
  const std::uint8_t junk[] = {0xFF, 0xD8, 0x00, 0x01, 0x02, 0x03};
  // Six bytes that cannot decode are declared as a 50 by 50 three-component JPEG and drawn at 72,
  // 500.
  const pdf::ImageHandle broken = writer.addJpeg(50, 50, 3, junk);
  writer.appendContent(page, "q 50 0 0 50 72 500 cm /" + writer.useImage(page, broken) + " Do Q\n");
  // Unbalanced brackets and operators, an unclosed string, extra Q and ET, and an inline image cut
  // short follow the text already drawn.
  writer.appendContent(page, "BT /F9 12 Tf ] ] >> (unclosed Tj [[[ 1 2 3 cm q q q Q Q Q Q Q ET ET BI /W 5 ID xx");
  const RebuildResult result = openPdfBytes(writer.save());
  EXPECT_EQ(result.runs.at(0).text, "Text drawn before the content breaks off here.");
  ASSERT_EQ(result.images.size(), 1u);
  // The picture keeps its declared 50 by 50 size and is delivered as a PNG data URL.
  EXPECT_EQ(result.images[0].width, 50);
  EXPECT_EQ(result.images[0].height, 50);
  EXPECT_EQ(result.images[0].dataUrl.rfind("data:image/png;base64,", 0), 0u) << result.images[0].dataUrl.substr(0, 40);
}

// Pages about to be read keep no picture; text pages keep theirs, decoded as usual.
TEST(PdfInput, ScannedPagesToBeReadAreLeftWithoutPictures) {
  pdf::PdfWriter writer;
  const std::vector<std::uint8_t> grey(20 * 10 * 3, 128);
  // One 20 by 10 grey image is drawn small on the text page and stretched over the whole of the
  // second page, which has no text and so counts as scanned.
  const pdf::ImageHandle picture = writer.addImage(20, 10, 3, grey);
  const std::size_t textPage = writer.addPage(612, 792);
  drawPlacedText(writer, textPage, line("A page with plenty of words on it, and a small picture."));
  writer.appendContent(textPage, "q 40 0 0 20 72 500 cm /" + writer.useImage(textPage, picture) + " Do Q\n");
  const std::size_t scanPage = writer.addPage(612, 792);
  writer.appendContent(scanPage, "q 612 0 0 792 0 0 cm /" + writer.useImage(scanPage, picture) + " Do Q\n");
  const Bytes pdf = writer.save();

  const RebuildResult shown = openPdfBytes(pdf);
  // ToBeRead drops page 2's picture only; page 1's picture decodes to the same data URL as in the
  // default read.
  const RebuildResult toBeRead = openPdfBytes(pdf, kScannedPictureScale, ScannedPages::ToBeRead);
  EXPECT_EQ(shown.scannedPages, std::vector<int>{2});
  EXPECT_EQ(toBeRead.scannedPages, std::vector<int>{2});
  ASSERT_EQ(shown.images.size(), 2u);
  ASSERT_EQ(toBeRead.images.size(), 1u);
  EXPECT_EQ(toBeRead.images[0].page, 1);
  EXPECT_EQ(toBeRead.images[0].dataUrl, shown.images[0].dataUrl);
}

TEST(PdfInput, TenThousandPagesAreRead) {
  std::vector<PlacedText> texts;
  // Each page's text has well over 40 visible characters, so no page counts as scanned.
  for (int page = 1; page <= 10000; ++page) texts.push_back(line("Page text that is long enough to not look scanned", 700, page));
  const RebuildResult result = openPdfBytes(pdf::makeTextPdf(10000, texts));
  EXPECT_EQ(result.document.pageCount, 10000);
  EXPECT_TRUE(result.scannedPages.empty());
}

TEST(PdfInput, EmptyPagesPastAHundredAreNotRendered) {
  // All 101 text-free pages count as scanned, but only 100 get a rendering; the warnings come as
  // scanned count, rendering limit, then no text.
  const RebuildResult result = openPdfBytes(pdf::makeTextPdf(101, {}, 40, 40));  // small pages render fast
  EXPECT_EQ(result.scannedPages.size(), 101u);
  EXPECT_EQ(result.images.size(), 100u);
  EXPECT_EQ(result.document.warnings,
            (std::vector<std::string>{scannedWarning(101), kScannedRenderingLimitWarning, kNoTextWarning}));
}

}  // namespace
}  // namespace pryn::rebuild
