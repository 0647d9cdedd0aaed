#pragma once
// Scans of a known text page, as a flatbed scanner would give them.
#include <string>
#include <vector>

#include "base/files.h"
#include "pdf/pdf_document.h"

namespace pryn::scans {

// The page's paragraphs, each a list of lines, top to bottom.
const std::vector<std::vector<std::string>>& knownParagraphs();

// The known page typeset in Times 12 pt, drawn at `dpi`, turned by
// `degrees` about its centre and speckled with dark and light specks on
// `noise` of the pixels (a fixed seed: the same scan every time).
pdf::RgbImage scanKnownPage(double dpi, double degrees, double noise);

// An image-only US-letter PDF with the picture on each of `pages` pages.
Bytes imageOnlyPdf(const pdf::RgbImage& scan, int pages);

}  // namespace pryn::scans
