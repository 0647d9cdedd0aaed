#pragma once
// The PDF rebuild: a PDF becomes an editable document.
#include <cstdint>
#include <span>

#include "convert/rebuild/rebuild_types.h"
#include "pdf/pdf_document.h"

namespace pryn::rebuild {

inline constexpr const char* kScannedRenderingLimitWarning =
    "Only the first 100 scanned pages are shown as pictures.";

// How large a scanned page is rendered, relative to its size in points.
inline constexpr double kScannedPictureScale = 1.5;

// Reads every page's text runs and pictures, reports pages with fewer than 40
// visible characters as scanned (each shown as a rendering at scannedScale
// when it has no picture of its own, and with ScannedPages::ToBeRead left
// without any picture), and assembles the document and its HTML.
// The fuzz target renders small: at full scale filling and compressing the
// page's pixels took most of its time, yet runs the same code.
//
// Throws UserError when the file cannot be loaded (not a PDF, damaged,
// protected with a password, no pages). Pictures never fail the rebuild: one
// that cannot be decoded in 2.5 s, or at all, is left out. A scanned page that
// cannot be rendered gives the warning "The scanned page could not be shown as
// an image. {reason}". At most 100 scanned pages are rendered; past that the
// rest stay without a picture and kScannedRenderingLimitWarning is given.
RebuildResult openPdfBytes(std::span<const std::uint8_t> bytes, double scannedScale = kScannedPictureScale,
                           ScannedPages scannedPages = ScannedPages::ShownAsPictures);

// The pictures of a page's content as PNG data URLs, each image object once,
// in the order of first painting. Stencil masks are not pictures.
std::vector<PagePicture> picturesOf(const std::vector<pdf::PaintedImage>& images, int page, double pageHeight);

// "This PDF looks scanned. No usable text layer was found on {n} page(s)."
std::string scannedWarning(std::size_t pageCount);

// A "data:image/png;base64," URL of PNG bytes.
std::string pngDataUrl(const Bytes& png);

}  // namespace pryn::rebuild
