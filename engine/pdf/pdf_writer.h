#pragma once
// The engine's write side of PDF: builds a new PDF from pages whose content
// streams the caller writes, with the standard fonts (no embedding, WinAnsi
// encoding; see standard_fonts.h) and raster pictures. Used by the PDF export
// and the sample generator.
//
// What it does not do: lay out text, wrap lines, subset or embed fonts, or
// check the operators it is given. Content is written as given, compressed.
//
// Typical use:
//   PdfWriter writer;
//   std::size_t page = writer.addPage(612, 792);
//   std::string font = writer.useFont(page, StandardFont::Helvetica);
//   writer.appendContent(page, "BT /" + font + " 12 Tf 72 720 Td " +
//                                 pdfString(encodeWinAnsiLossy("Hello")) + " Tj ET\n");
//   Bytes pdf = writer.save();
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/files.h"
#include "pdf/content_syntax.h"
#include "pdf/standard_fonts.h"

namespace pryn::pdf {

// A picture added once and drawable on any number of pages.
struct ImageHandle {
  std::size_t index = 0;
};

class PdfWriter {
 public:
  PdfWriter();
  PdfWriter(PdfWriter&&) noexcept;
  PdfWriter& operator=(PdfWriter&&) noexcept;
  ~PdfWriter();

  // Appends a page of the given size in points; answers its index from 0.
  std::size_t addPage(double width, double height);

  // The resource name ("F1", without the slash) under which `font` is
  // available to the page's content. One font object per font per document.
  std::string useFont(std::size_t page, StandardFont font);

  // 8-bit pixels, rows top to bottom: 3 channels (RGB) or 4 (RGBA; the alpha
  // becomes a soft mask). Throws std::invalid_argument when the pixel count
  // does not match.
  ImageHandle addImage(int width, int height, int channels, std::span<const std::uint8_t> pixels);

  // A baseline JPEG passed through as it is (1 = grey, 3 = RGB, 4 = CMYK).
  ImageHandle addJpeg(int width, int height, int components, std::span<const std::uint8_t> jpeg);

  // The resource name ("Im1") of an added picture on a page. Draw it with
  // "q w 0 0 h x y cm /Im1 Do Q".
  std::string useImage(std::size_t page, ImageHandle image);

  // The resource name ("GS1") of a graphics state that sets fill and stroke
  // opacity to `alpha` (clamped to 0..1) on a page. Select it inside q ... Q
  // with "/GS1 gs". Used by the PDF export for picture opacity.
  std::string useOpacity(std::size_t page, double alpha);

  // Appends operators to the page's content stream.
  void appendContent(std::size_t page, std::string_view operators);

  // Document information: title and producer (UTF-8).
  void setTitle(std::string_view title);

  // The finished PDF (compressed streams and object streams). The writer
  // stays usable. Throws UserError "The PDF could not be written." when the
  // library fails.
  Bytes save();

 private:
  struct Members;
  std::unique_ptr<Members> members_;
};

}  // namespace pryn::pdf
