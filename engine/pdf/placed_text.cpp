/*
 * Turns PlacedText items into PdfWriter calls. Each item selects its font on its page and appends
 * one text-showing operation. makeTextPdf adds every page first, so items can refer to any page.
 */
#include "pdf/placed_text.h"

#include <stdexcept>

namespace pryn::pdf {

void drawPlacedText(PdfWriter& writer, std::size_t page, const PlacedText& text) {
  const std::string font = writer.useFont(page, text.font);
  writer.appendContent(page, "BT 0.13 0.13 0.15 rg /" + font + " " + pdfNumber(text.size) + " Tf " +
                                 pdfNumber(text.x) + " " + pdfNumber(text.y) + " Td " +
                                 pdfString(encodeWinAnsiLossy(text.text)) + " Tj ET\n");
}

Bytes makeTextPdf(int pageCount, const std::vector<PlacedText>& texts, double width, double height) {
  PdfWriter writer;
  for (int page = 0; page < pageCount; ++page) writer.addPage(width, height);
  for (const PlacedText& text : texts) {
    // Pages in PlacedText are counted from 1, and in the writer from 0.
    if (text.page < 1 || text.page > pageCount) throw std::out_of_range("makeTextPdf: text on a missing page");
    drawPlacedText(writer, static_cast<std::size_t>(text.page - 1), text);
  }
  return writer.save();
}

}  // namespace pryn::pdf
