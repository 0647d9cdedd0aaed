#pragma once
// Text placed at fixed positions, one text item per piece: the simplest PDFs,
// used by the sample generator, tests and benchmarks.
#include <string>
#include <vector>

#include "pdf/pdf_writer.h"

namespace pryn::pdf {

struct PlacedText {
  int page = 1;  // from 1
  StandardFont font = StandardFont::Helvetica;
  double size = 12;
  double x = 0;  // baseline origin in points, y upward
  double y = 0;
  std::string text;  // UTF-8; characters without a WinAnsi code are written as '?'
};

// Appends one text-showing operation (BT … Tj ET) in a dark grey to the page.
void drawPlacedText(PdfWriter& writer, std::size_t page, const PlacedText& text);

// A PDF of `pageCount` pages of the given size holding the texts.
Bytes makeTextPdf(int pageCount, const std::vector<PlacedText>& texts, double width = 612, double height = 792);

}  // namespace pryn::pdf
