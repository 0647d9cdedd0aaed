/*
 * Opens a PDF and rebuilds it page by page: each page's words become text runs, pages with too
 * little visible text are flagged as scanned, ruling shapes become rules and painted images become
 * pictures. After the page pass, scanned pages without a picture of their own are rendered as
 * page-sized pictures, at most 100 of them, unless scanned pages are to be read. assemble then
 * builds the document from all runs, pictures and rules, and the warnings are ordered: scanned
 * notice, rendering warnings, then the assembly's own.
 */
#include "convert/rebuild/pdf_rebuild.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/data_url.h"
#include "convert/rebuild/assembly.h"
#include "convert/rebuild/ruled_tables.h"
#include "convert/rebuild/text_repair.h"
#include "convert/rebuild/word_runs.h"

namespace pryn::rebuild {
namespace {

constexpr std::size_t kScannedBelowCharacters = 40;
constexpr int kPictureWaitMs = 2500;
// Rendering is the slow step (tens of milliseconds a page); a PDF of thousands
// of empty pages would otherwise keep the user waiting for many minutes.
constexpr std::size_t kMostScannedRenderings = 100;

// Counting stops once 40 visible characters are reached; a page with no runs counts as scanned.
bool looksScanned(const std::vector<TextRun>& pageRuns) {
  std::size_t visible = 0;
  for (const TextRun& run : pageRuns) {
    visible += visibleCharacterCount(run.text);
    if (visible >= kScannedBelowCharacters) return false;
  }
  return true;
}

// The page's pictures; none for a scanned page about to be read, whose reading
// replaces them (decoding and encoding a page-sized scan costs more than its
// text layer).
std::vector<pdf::PaintedImage> picturesToKeep(const pdf::PdfDocument& document, int page,
                                              pdf::PageContent&& content, bool scanned, ScannedPages scannedPages) {
  // In this mode the content was read with decoded pixels, so its images are used as they are; in
  // any other mode they are fetched again through paintedImages, except for scanned pages and
  // pages that paint none. content must not be used after this call.
  if (scannedPages == ScannedPages::ShownAsPictures) return std::move(content.images);
  if (scanned || content.images.empty()) return {};
  return document.paintedImages(page, kPictureWaitMs);
}

}  // namespace

std::string pngDataUrl(const Bytes& png) { return dataUrl("image/png", png); }

std::string scannedWarning(std::size_t pageCount) {
  const std::string count = pageCount == 1 ? "1 page" : std::to_string(pageCount) + " pages";
  return "This PDF looks scanned. No usable text layer was found on " + count + ".";
}

std::vector<PagePicture> picturesOf(const std::vector<pdf::PaintedImage>& images, int page, double pageHeight) {
  std::vector<PagePicture> pictures;
  std::set<std::pair<int, int>> seen;
  for (const pdf::PaintedImage& image : images) {
    // Images with a negative object number are never treated as repeats.
    if (image.objectNumber >= 0 && !seen.insert({image.objectNumber, image.objectGeneration}).second) continue;
    if (image.width <= 0 || image.height <= 0) continue;
    const Bytes png = pdf::encodePng(image.width, image.height, 4, image.rgba);
    // The image fills the unit square mapped by this matrix: its width and height are the lengths
    // of the two axes, left is the smallest x of the four corners, and the top is measured down
    // from the page top. With [100 0 0 50 72 700] on a 792 pt page: 100 × 50 at left 72, top 792 −
    // 750 = 42.
    const pdf::Matrix& m = image.placement;
    const double left = std::min({m[4], m[4] + m[0], m[4] + m[2], m[4] + m[0] + m[2]});
    const double highest = std::max({m[5], m[5] + m[1], m[5] + m[3], m[5] + m[1] + m[3]});
    pictures.push_back(PagePicture{page, std::hypot(m[0], m[1]), std::hypot(m[2], m[3]), pngDataUrl(png), left,
                                   pageHeight - highest});
  }
  return pictures;
}

RebuildResult openPdfBytes(std::span<const std::uint8_t> bytes, double scannedScale, ScannedPages scannedPages) {
  const pdf::PdfDocument document = pdf::PdfDocument::load(bytes);
  const int pageCount = document.pageCount();
  RebuildResult result;
  std::vector<Rule> rules;
  std::set<int> pagesWithPictures;
  for (int page = 1; page <= pageCount; ++page) {
    pdf::PageContent content = document.content(page, kPictureWaitMs,
                                                scannedPages == ScannedPages::ToBeRead ? pdf::PicturePixels::Skip
                                                                                       : pdf::PicturePixels::Decode);
    std::vector<TextRun> runs = runsFromWords(content.words, page, document.pageSize(page));
    const bool scanned = looksScanned(runs);
    if (scanned) result.scannedPages.push_back(page);
    result.runs.insert(result.runs.end(), std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    const std::vector<Rule> pageRules = rulesOf(content.words.shapes, page);
    rules.insert(rules.end(), pageRules.begin(), pageRules.end());
    // picturesOf builds the whole list before any is added, so a failure leaves the page with none
    // of its pictures.
    try {
      const std::vector<pdf::PaintedImage> images =
          picturesToKeep(document, page, std::move(content), scanned, scannedPages);
      for (PagePicture& picture : picturesOf(images, page, document.pageSize(page).height)) {
        pagesWithPictures.insert(page);
        result.images.push_back(std::move(picture));
      }
    } catch (const std::exception&) {
      // A page whose pictures cannot be encoded keeps its text; its pictures are skipped.
    }
  }
  std::vector<std::string> renderWarnings;
  std::size_t renderings = 0;
  for (int page : result.scannedPages) {
    // Pages are skipped when scanned pages are to be read or already hold a picture. Failed
    // renderings count toward the limit too; the 101st page adds the limit warning and ends the
    // loop.
    if (scannedPages == ScannedPages::ToBeRead || pagesWithPictures.count(page) > 0) continue;
    if (++renderings > kMostScannedRenderings) {
      renderWarnings.push_back(kScannedRenderingLimitWarning);
      break;
    }
    try {
      const pdf::RenderedPage rendered = document.renderPng(page, scannedScale);
      result.images.push_back(PagePicture{page, rendered.pageWidth, rendered.pageHeight, pngDataUrl(rendered.png)});
    } catch (const std::exception& error) {
      renderWarnings.push_back(std::string("The scanned page could not be shown as an image. ") + error.what());
    }
  }
  // Runs of scanned pages are passed too, so their text layer is still assembled.
  result.document = assemble(result.runs, result.images, rules);
  std::vector<std::string> warnings;
  if (!result.scannedPages.empty()) warnings.push_back(scannedWarning(result.scannedPages.size()));
  warnings.insert(warnings.end(), renderWarnings.begin(), renderWarnings.end());
  warnings.insert(warnings.end(), result.document.warnings.begin(), result.document.warnings.end());
  result.document.warnings = std::move(warnings);
  result.html = documentHtml(result.document);
  return result;
}

}  // namespace pryn::rebuild
