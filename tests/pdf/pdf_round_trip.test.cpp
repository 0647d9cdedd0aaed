// The writer and the reader checked against each other, and the reader
// against broken input.
#include <gtest/gtest.h>

#include <cmath>

#include "base/errors.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"

namespace pryn::pdf {
namespace {

// Builds a single-line text block; the UTF-8 text is mapped into WinAnsi and passed through
// pdfString for escaping.
std::string textLine(const std::string& font, double size, double x, double y, const std::string& utf8) {
  return "BT /" + font + " " + pdfNumber(size) + " Tf " + pdfNumber(x) + " " + pdfNumber(y) + " Td " +
         pdfString(encodeWinAnsiLossy(utf8)) + " Tj ET\n";
}

Bytes twoLinePdf() {
  PdfWriter writer;
  const std::size_t page = writer.addPage(612, 792);
  const std::string font = writer.useFont(page, StandardFont::HelveticaBold);
  writer.appendContent(page, textLine(font, 20, 72, 700, "Quarterly (draft)"));
  // A TJ array with an adjustment of 120 between A and V, which moves V closer to A.
  writer.appendContent(page, "BT /" + font + " 10 Tf 72 680 Td [(A) 120 (V)] TJ ET\n");
  return writer.save();
}

TEST(PdfRoundTrip, TextItemsCarryStringMatrixWidthAndFont) {
  const Bytes pdf = twoLinePdf();
  const PdfDocument document = PdfDocument::load(pdf);
  ASSERT_EQ(document.pageCount(), 1);
  EXPECT_DOUBLE_EQ(document.pageSize(1).width, 612);
  EXPECT_DOUBLE_EQ(document.pageSize(1).height, 792);

  const std::vector<TextItem> items = document.textItems(1);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Quarterly (draft)");
  // With Tf 20 and no other transform, the matrix diagonal equals the font size and its last two
  // entries equal the Td position.
  EXPECT_NEAR(items[0].matrix[0], 20, 1e-6);
  EXPECT_NEAR(items[0].matrix[3], 20, 1e-6);
  EXPECT_NEAR(items[0].matrix[4], 72, 1e-6);
  EXPECT_NEAR(items[0].matrix[5], 700, 1e-6);
  EXPECT_NEAR(items[0].height, 20, 1e-6);
  EXPECT_NEAR(items[0].width, textWidth(StandardFont::HelveticaBold, "Quarterly (draft)", 20), 0.5);
  EXPECT_EQ(items[0].fontName, "Helvetica-Bold");

  // One TJ is one item; its adjustment counts in the width.
  EXPECT_EQ(items[1].text, "AV");
  // Glyph widths are in thousandths of the font size, so at 10 points their sum / 100 is the plain
  // width; the adjustment of 120 removes 120 / 1000 × 10 = 1.2.
  const double plain = (glyphWidth(StandardFont::HelveticaBold, 'A') + glyphWidth(StandardFont::HelveticaBold, 'V')) / 100.0;
  EXPECT_NEAR(items[1].width, plain - 1.2, 0.01);
}

TEST(PdfRoundTrip, PicturesDecodeWithTheirSoftMaskAndPlacement) {
  PdfWriter writer;
  const std::size_t page = writer.addPage(300, 200);
  std::vector<std::uint8_t> rgba;
  // Eight pixels with alpha 0, 30, … 210, so the soft mask must decode to the same bytes.
  for (int i = 0; i < 4 * 2; ++i) rgba.insert(rgba.end(), {200, 10, 30, static_cast<std::uint8_t>(i * 30)});
  const ImageHandle image = writer.addImage(4, 2, 4, rgba);
  // The cm matrix scales the picture to 40 by 20 points and moves it to (100, 50).
  writer.appendContent(page, "q 40 0 0 20 100 50 cm /" + writer.useImage(page, image) + " Do Q\n");
  const PdfDocument document = PdfDocument::load(writer.save());

  const std::vector<PaintedImage> images = document.paintedImages(1);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 4);
  EXPECT_EQ(images[0].height, 2);
  EXPECT_EQ(images[0].rgba, rgba);
  EXPECT_NEAR(images[0].placement[0], 40, 1e-6);
  EXPECT_NEAR(images[0].placement[3], 20, 1e-6);
  EXPECT_NEAR(images[0].placement[4], 100, 1e-6);
  EXPECT_NEAR(images[0].placement[5], 50, 1e-6);
  EXPECT_GE(images[0].objectNumber, 1);
}

TEST(PdfRoundTrip, RendersOnWhiteAtTheRoundedScaledSize) {
  PdfWriter writer;
  const std::size_t page = writer.addPage(612, 792);
  writer.appendContent(page, "0 0 1 rg 0 0 100 100 re f\n");
  const PdfDocument document = PdfDocument::load(writer.save());
  // The scale is chosen so 612 points give 1275 pixels; 792 × 1275 / 612 is exactly 1650.
  const RgbImage image = document.renderRgb(1, 1275.0 / 612.0);
  ASSERT_EQ(image.width, 1275);
  ASSERT_EQ(image.height, 1650);
  // Rows run from the top, three bytes per pixel.
  const auto pixel = [&](int x, int y) { return &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3]; };
  EXPECT_EQ(pixel(10, 10)[0], 255);                 // white paper at the top
  // The square covers the first 100 points from the page's lower left, so row 1640 near the bottom
  // is blue.
  EXPECT_EQ(pixel(10, 1640)[2], 255);               // blue square at the bottom left
  EXPECT_EQ(pixel(10, 1640)[0], 0);

  const RenderedPage png = document.renderPng(1, 0.5);
  // Half of 612 by 792 points is 306 by 396 pixels.
  EXPECT_EQ(png.imageWidth, 306);
  EXPECT_EQ(png.imageHeight, 396);
  ASSERT_GT(png.png.size(), 8u);
  // A PNG file's signature carries "PNG" in bytes 1 to 3.
  EXPECT_EQ(std::string(png.png.begin() + 1, png.png.begin() + 4), "PNG");
  // A scale of 200 would make a 122400-pixel-wide image and must be refused.
  EXPECT_THROW(document.renderRgb(1, 200), UserError);
}

TEST(PdfRoundTrip, BadInputGivesAClearMessage) {
  const Bytes good = twoLinePdf();
  // A null message means either outcome is allowed: the file may load, or fail with any UserError.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"not a PDF", Bytes{'h', 'e', 'l', 'l', 'o'}, "This file is not a PDF."},
      {"empty", Bytes{}, "This file is not a PDF."},
      {"header only", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'}, "This PDF is damaged and cannot be read."},
      {"truncated", Bytes(good.begin(), good.begin() + good.size() / 3), nullptr},
  };
  for (const Case& c : cases) {
    try {
      const PdfDocument document = PdfDocument::load(c.bytes);
      // A truncated file may still be repaired; reading it must not crash.
      for (int page = 1; page <= document.pageCount(); ++page) document.textItems(page);
      // Only the case without a message may load successfully.
      EXPECT_EQ(c.message, nullptr) << c.name;
    } catch (const UserError& error) {
      if (c.message != nullptr) EXPECT_STREQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(PdfRoundTrip, PageNumbersOutsideTheDocumentAreRefused) {
  const PdfDocument document = PdfDocument::load(twoLinePdf());
  // Page numbers outside a one-page file throw std::out_of_range, not UserError: 0 is below the
  // first page and 2 is past the last.
  EXPECT_THROW(document.pageSize(0), std::out_of_range);
  EXPECT_THROW(document.textItems(2), std::out_of_range);
}

TEST(PdfWriterNumbers, NumbersAndStringsAreWrittenSafely) {
  EXPECT_EQ(pdfNumber(12), "12");
  EXPECT_EQ(pdfNumber(10.5), "10.5");
  // Numbers are rounded to three decimals, so -0.0001 becomes "0" and not "-0"; 1.23456 becomes
  // "1.235"; NaN is written as "0".
  EXPECT_EQ(pdfNumber(-0.0001), "0");
  EXPECT_EQ(pdfNumber(1.23456), "1.235");
  EXPECT_EQ(pdfNumber(NAN), "0");
  // Parentheses and backslashes are escaped, and a newline becomes \n inside the brackets.
  EXPECT_EQ(pdfString("a(b)\\c\n"), "(a\\(b\\)\\\\c\\n)");
}

}  // namespace
}  // namespace pryn::pdf
