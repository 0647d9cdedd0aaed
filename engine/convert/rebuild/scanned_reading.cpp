/*
 * Reads scanned pages with OCR and rebuilds the document with the text it finds. readScannedPages
 * runs a PageReader. Its workers take page indices from a shared atomic counter, each parses its
 * own copy of the PDF, and each renders and recognises its pages. Results go into slots by index,
 * so their order follows scannedPages whatever order the threads finish in. A mutex guards the
 * progress count, the cancel flag and the first failure. The caller then replaces the scanned
 * pages' runs and pictures with the OCR runs, assembles the document, puts a warning first, and
 * renders the HTML.
 */
#include "convert/rebuild/scanned_reading.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include "base/errors.h"
#include "convert/rebuild/assembly.h"
#include "ocr/ocr_engine.h"
#include "pdf/pdf_document.h"

namespace pryn::rebuild {
namespace {

constexpr double kRenderScale = 2;
constexpr double kFontSizeFactor = 0.85;
constexpr double kSmallestFontSize = 8;
constexpr double kSmallestSide = 1;

std::string collapseWhiteSpace(const std::string& text) {
  std::string collapsed;
  bool pendingSpace = false;
  for (const char c : text) {
    // Leading white space is dropped because no space is pending while the output is empty;
    // trailing white space is never flushed. "  a \t b\n" becomes "a b".
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      pendingSpace = !collapsed.empty();
      continue;
    }
    if (pendingSpace) collapsed += ' ';
    pendingSpace = false;
    collapsed += c;
  }
  return collapsed;
}

std::string pagesRead(std::size_t count) {
  // For example, 3 gives "3 pages".
  return count == 1 ? "1 page" : std::to_string(count) + " pages";
}

// Pages are handed out one at a time to the workers; each worker keeps its
// own parsed copy of the PDF (a parsed document belongs to one thread).
class PageReader {
 public:
  // The reader keeps references to pages and options, so both must outlive it. runsByPage_ is
  // sized up front so that each worker writes only the slots of the indices it took.
  PageReader(std::span<const std::uint8_t> bytes, const std::vector<int>& pages, const ScannedReadingOptions& options)
      : bytes_(bytes), pages_(pages), options_(options), runsByPage_(pages.size()) {}

  bool run() {
    // Clamped to between 1 and the page count: 8 workers asked for 3 pages start 2 threads, and
    // the calling thread works as the third.
    const int workers = std::clamp(options_.workers, 1, std::max(1, static_cast<int>(pages_.size())));
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back([this] { work(); });
    work();
    for (std::thread& thread : threads) thread.join();
    // Every thread is joined before the first worker failure is rethrown; a cancel without a
    // failure returns false.
    if (failure_) std::rethrow_exception(failure_);
    return !cancelled_;
  }

  std::vector<TextRun> runs() const {
    std::vector<TextRun> all;
    for (const auto& page : runsByPage_) all.insert(all.end(), page.begin(), page.end());
    return all;
  }

 private:
  void work() {
    try {
      const pdf::PdfDocument document = pdf::PdfDocument::load(bytes_);
      // next_++ gives each index to one worker only. stopped() is checked before each new page, so
      // after a cancel or failure no new page starts, but pages already under way finish.
      for (std::size_t index; !stopped() && (index = next_++) < pages_.size();) {
        runsByPage_[index] = readPage(document, pages_[index]);
        reportDone();
      }
    } catch (...) {
      // Only the first failure is kept; later ones are dropped.
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  static std::vector<TextRun> readPage(const pdf::PdfDocument& document, int page) {
    if (page < 1 || page > document.pageCount()) throw UserError("The scanned page numbers are not valid.");
    const pdf::PageSize size = document.pageSize(page);
    const pdf::RgbImage image = document.renderRgb(page, kRenderScale);
    // The OCR coordinates are scaled by the page size in ocrRuns, so the render scale changes how
    // detailed the picture is, not where the runs land.
    const auto lines = ocr::recognisePixels({image.width, image.height, 3, image.rgb});
    return ocrRuns(lines, page, size.width, size.height);
  }

  void reportDone() {
    const std::lock_guard lock(mutex_);
    ++done_;
    // The callback runs under the mutex, so calls come one at a time with counts that rise by one;
    // returning false cancels the remaining pages.
    if (options_.progress && !options_.progress(done_, static_cast<int>(pages_.size()))) cancelled_ = true;
  }

  bool stopped() {
    const std::lock_guard lock(mutex_);
    return cancelled_ || failure_;
  }

  std::span<const std::uint8_t> bytes_;
  const std::vector<int>& pages_;
  const ScannedReadingOptions& options_;
  std::vector<std::vector<TextRun>> runsByPage_;
  std::atomic<std::size_t> next_ = 0;
  std::mutex mutex_;
  int done_ = 0;
  bool cancelled_ = false;
  std::exception_ptr failure_;
};

}  // namespace

std::vector<TextRun> ocrRuns(const std::vector<ocr::OcrLine>& lines, int page, double pageWidth, double pageHeight) {
  std::vector<TextRun> runs;
  for (const ocr::OcrLine& line : lines) {
    TextRun run;
    run.text = collapseWhiteSpace(line.text);
    if (run.text.empty()) continue;
    // The OCR line's position and size are fractions of the page, multiplied here into points.
    run.x = line.x * pageWidth;
    run.y = line.y * pageHeight;
    run.width = std::max(line.width * pageWidth, kSmallestSide);
    run.height = std::max(line.height * pageHeight, kSmallestSide);
    run.fontName = "OCR";
    // The font size is 0.85 of the line height, but at least 8: a height of 20 gives 17, and a
    // height of 6 gives 8.
    run.fontSize = std::max(kFontSizeFactor * run.height, kSmallestFontSize);
    run.page = page;
    run.pageWidth = pageWidth;
    run.pageHeight = pageHeight;
    runs.push_back(std::move(run));
  }
  return runs;
}

std::optional<RebuildResult> readScannedPages(std::span<const std::uint8_t> pdfBytes,
                                              const std::vector<int>& scannedPages,
                                              const std::vector<TextRun>& runs,
                                              const std::vector<PagePicture>& pictures,
                                              const ScannedReadingOptions& options) {
  PageReader reader(pdfBytes, scannedPages, options);
  // A cancelled read returns nothing, and none of its partial OCR text is kept.
  if (!reader.run()) return std::nullopt;
  const std::set<int> scanned(scannedPages.begin(), scannedPages.end());
  RebuildResult result;
  for (const TextRun& run : runs) {
    // Runs on pages other than the scanned ones come first, and the OCR runs follow, replacing
    // whatever the scanned pages held.
    if (scanned.count(run.page) == 0) result.runs.push_back(run);
  }
  const std::vector<TextRun> read = reader.runs();
  result.runs.insert(result.runs.end(), read.begin(), read.end());
  for (const PagePicture& picture : pictures) {
    if (scanned.count(picture.page) == 0) result.images.push_back(picture);
  }
  // The scanned pages' pictures were left out above, so those pages carry only the OCR text.
  result.document = assemble(result.runs, result.images);
  const std::string first = read.empty() ? kNoScannedTextWarning
                                         : "Read scanned text on " + pagesRead(scannedPages.size()) +
                                               ". Check the wording; on-device OCR can slip.";
  // The OCR warning is inserted before the assembly's own warnings, so it is listed first.
  result.document.warnings.insert(result.document.warnings.begin(), first);
  result.html = documentHtml(result.document);
  return result;
}

}  // namespace pryn::rebuild
