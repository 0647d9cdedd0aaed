#pragma once
// Reading the scanned pages of a rebuilt PDF: each page is rendered at scale 2
// straight into the OCR engine's buffer, its lines become text runs in the
// page's geometry, and the PDF is assembled again with them.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "convert/rebuild/rebuild_types.h"
#include "ocr/ocr_lines.h"

namespace pryn::rebuild {

inline constexpr const char* kNoScannedTextWarning = "No text could be read from the scanned page(s).";

struct ScannedReadingOptions {
  int workers = 2;
  // Called after each page, in the calling thread's order of completion
  // (pages done, pages in all); answering false stops the reading once the
  // pages being read are finished, and the reading answers nothing.
  std::function<bool(int done, int total)> progress;
};

// The runs of one page's OCR lines: text with white space collapsed and
// trimmed (lines left empty are dropped), geometry scaled to the page, width
// and height at least 1 pt, font "OCR" at 0.85 × the height, at least 8 pt.
std::vector<TextRun> ocrRuns(const std::vector<ocr::OcrLine>& lines, int page, double pageWidth, double pageHeight);

// Reads `scannedPages` of the PDF and assembles it again: the given runs and
// pictures of the other pages, then the OCR runs. The answer has no scanned
// pages; its first warning says how many pages were read, or that no text
// could be read. Throws UserError for a PDF that cannot be loaded, a page
// that cannot be rendered or an OCR failure (the first failure stops the
// reading); std::nullopt when the progress callback stopped it.
std::optional<RebuildResult> readScannedPages(std::span<const std::uint8_t> pdfBytes,
                                              const std::vector<int>& scannedPages,
                                              const std::vector<TextRun>& runs,
                                              const std::vector<PagePicture>& pictures,
                                              const ScannedReadingOptions& options = {});

}  // namespace pryn::rebuild
