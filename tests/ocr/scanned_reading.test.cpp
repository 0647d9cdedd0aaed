/*
 * Runs scanned-page reading on synthetic and sample image-only PDFs. It checks the recognised
 * text, its order, the warnings, cancellation, and how OCR lines become page text runs. Each PDF
 * first goes through openPdfBytes, whose scannedPages, runs and images are then handed to
 * readScannedPages; a successful read empties scannedPages and images and adds a warning. Accuracy
 * is scored by edit distance against the paragraphs the scan maker draws. recogniseImage's input
 * checks and its output on PNG pictures are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/errors.h"
#include "base/files.h"
#include "convert/rebuild/pdf_rebuild.h"
#include "convert/rebuild/scanned_reading.h"
#include "ocr/ocr_engine.h"
#include "scan_maker.h"

namespace pryn::rebuild {
namespace {

// The reference text: each line the scan maker draws, one per output line, in paragraph order.
std::string knownText() {
  std::string text;
  for (const auto& paragraph : scans::knownParagraphs()) {
    for (const std::string& line : paragraph) text += line + "\n";
  }
  return text;
}

// Edit distance kept in one row: row[j] holds the cost for the prefixes read so far, and diagonal
// saves the previous row's row[j-1] before it is overwritten. For "ab" against "b" the row goes
// 0,1 then 1,1 then 2,1, giving a distance of 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// One minus the edits per expected character, so the 0.98 threshold allows about 2 edits per 100
// characters.
double characterAccuracy(const std::string& expected, const std::string& read) {
  return 1.0 - static_cast<double>(editDistance(expected, read)) / static_cast<double>(expected.size());
}

// Returns nullopt when reading is cancelled, as the stopping test relies on.
std::optional<RebuildResult> readAll(const Bytes& pdf, const ScannedReadingOptions& options = {}) {
  const RebuildResult rebuilt = openPdfBytes(pdf);
  return readScannedPages(pdf, rebuilt.scannedPages, rebuilt.runs, rebuilt.images, options);
}

// Joins run texts one per line to match the shape of knownText().
std::string runText(const std::vector<TextRun>& runs) {
  std::string text;
  for (const TextRun& run : runs) text += run.text + "\n";
  return text;
}

TEST(ScannedReading, TurnedSpeckledScanReadsTheKnownTextInParagraphOrder) {
  // The page is turned one way at 300 dpi and the other way at 150, lightly speckled, and must
  // still reach 98% character accuracy.
  for (const double dpi : {300.0, 150.0}) {
    SCOPED_TRACE(dpi);
    const Bytes pdf = scans::imageOnlyPdf(scans::scanKnownPage(dpi, dpi == 300 ? 1 : -1, 0.002), 1);
    const std::optional<RebuildResult> result = readAll(pdf);
    ASSERT_TRUE(result);
    EXPECT_GE(characterAccuracy(knownText(), runText(result->runs)), 0.98) << runText(result->runs);
    EXPECT_TRUE(result->scannedPages.empty());
    EXPECT_TRUE(result->images.empty());
    EXPECT_EQ(result->document.warnings.front(),
              "Read scanned text on 1 page. Check the wording; on-device OCR can slip.");
    // Each paragraph's opening words must appear later in the HTML than the previous paragraph's,
    // so paragraph order is kept.
    std::size_t previous = 0;
    for (const char* start : {"Quarterly Report", "The reading room", "Children", "The committee"}) {
      const std::size_t at = result->html.find(start);
      ASSERT_NE(at, std::string::npos) << start;
      EXPECT_GT(at, previous) << start;
      previous = at;
    }
  }
}

TEST(ScannedReading, SampleMemoReadsItsText) {
  // A sample in the build tree; the result must contain its text, no image, and exactly one
  // warning.
  const Bytes pdf = readWholeFile(std::string(PRYN_BUILD_DIR) + "/samples/scanned-memo.pdf");
  const std::optional<RebuildResult> result = readAll(pdf);
  ASSERT_TRUE(result);
  for (const char* words : {"MEMO", "Heating maintenance", "serviced on Thursday", "Thank you for your patience"}) {
    EXPECT_NE(result->html.find(words), std::string::npos) << words << "\n" << result->html;
  }
  EXPECT_EQ(result->html.find("<img"), std::string::npos);
  EXPECT_EQ(result->document.warnings.size(), 1u);
}

TEST(ScannedReading, BlankPagesGiveNoTextAndPagesStayInOrderWithTwoWorkers) {
  // An all-white 850 by 1100 RGB image; reading two such pages yields no runs and puts the no-text
  // warning first.
  pdf::RgbImage blank{850, 1100, std::vector<std::uint8_t>(850 * 1100 * 3, 255)};
  const std::optional<RebuildResult> empty = readAll(scans::imageOnlyPdf(blank, 2));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->runs.empty());
  EXPECT_EQ(empty->document.warnings.front(), kNoScannedTextWarning);

  const Bytes three = scans::imageOnlyPdf(scans::scanKnownPage(150, 0, 0), 3);
  const std::optional<RebuildResult> read = readAll(three);
  ASSERT_TRUE(read);
  // With three identical pages, the runs must be in page order and end on page 3.
  EXPECT_TRUE(std::is_sorted(read->runs.begin(), read->runs.end(),
                             [](const TextRun& a, const TextRun& b) { return a.page < b.page; }));
  EXPECT_EQ(read->runs.back().page, 3);
}

TEST(ScannedReading, StoppingAfterTheFirstPageAnswersNothing) {
  const Bytes pdf = scans::imageOnlyPdf(scans::scanKnownPage(100, 0, 0), 4);
  std::vector<int> seen;
  ScannedReadingOptions options;
  options.workers = 1;
  // Each call is encoded as done*10 + total, and returning false asks reading to stop. Only 14 is
  // seen: one call after page 1 of 4, then no more, and the read gives nullopt.
  options.progress = [&](int done, int total) {
    seen.push_back(done * 10 + total);
    return false;
  };
  EXPECT_FALSE(readAll(pdf, options));
  EXPECT_EQ(seen, std::vector<int>{14});
}

TEST(ScannedReading, OcrLinesBecomeRunsInPageGeometry) {
  // Fractions scale by the 600 by 800 page: x = 0.1*600 = 60, width 120, height = 0.01*800 = 8, y
  // = 400, and fontSize equals height. Inner whitespace collapses to one space, the blank second
  // line is dropped, and the tiny third line's 0.06 by 0.08 size is raised to 1 by 1.
  const std::vector<ocr::OcrLine> lines = {{"  Total \t due ", 0.1, 0.5, 0.2, 0.01, 0.9}, {" \n", 0, 0, 0, 0, {}},
                                           {"x", 0.5, 0.5, 0.0001, 0.0001, {}}};
  const std::vector<TextRun> runs = ocrRuns(lines, 3, 600, 800);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Total due");
  EXPECT_DOUBLE_EQ(runs[0].x, 60);
  EXPECT_DOUBLE_EQ(runs[0].y, 400);
  EXPECT_DOUBLE_EQ(runs[0].width, 120);
  EXPECT_DOUBLE_EQ(runs[0].height, 8);
  EXPECT_DOUBLE_EQ(runs[0].fontSize, 8);
  EXPECT_EQ(runs[0].fontName, "OCR");
  EXPECT_EQ(runs[0].page, 3);
  EXPECT_EQ(runs[0].pageWidth, 600);
  EXPECT_DOUBLE_EQ(runs[1].width, 1);
  EXPECT_DOUBLE_EQ(runs[1].height, 1);
}

// Empty data, non-image bytes, and bytes that fail decoding each raise a UserError whose text is
// checked exactly; a call that returns instead counts as a failure.
TEST(OcrImage, BadInputGetsAClearMessage) {
  const struct {
    Bytes bytes;
    const char* message;
  } cases[] = {
      {{}, "No image data was provided for OCR."},
      {{'h', 'e', 'l', 'l', 'o'}, "OCR failed: the image is not a PNG or JPEG picture."},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
       "OCR failed: the image could not be decoded; it may be damaged."},
  };
  for (const auto& c : cases) {
    try {
      ocr::recogniseImage(c.bytes);
      ADD_FAILURE() << c.message;
    } catch (const UserError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(OcrImage, PngOfAScanGivesLinesAndBlankGivesNone) {
  const pdf::RgbImage scan = scans::scanKnownPage(150, 0, 0);
  // Line x is a fraction of the image width, so it is compared with 72/612 to within 0.01.
  const auto lines = ocr::recogniseImage(pdf::encodePng(scan.width, scan.height, 3, scan.rgb));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "Quarterly Report for the Riverside Library");
  EXPECT_NEAR(lines[0].x, 72.0 / 612, 0.01);
  // A missing confidence counts as 0 and fails this check.
  EXPECT_GT(lines[0].confidence.value_or(0), 0.8);
  const pdf::RgbImage blank{200, 100, std::vector<std::uint8_t>(200 * 100 * 3, 255)};
  EXPECT_TRUE(ocr::recogniseImage(pdf::encodePng(200, 100, 3, blank.rgb)).empty());
  EXPECT_TRUE(ocr::ocrAvailable());
}

}  // namespace
}  // namespace pryn::rebuild
