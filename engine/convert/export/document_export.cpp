/*
 * Maps format names and file extensions to ExportFormat, then sends a document to the exporter for
 * that format. Only the Pryn Show branch gathers extra input, namely the font files of the fonts
 * the document uses, read through options.fontReader.
 */
#include "convert/export/document_export.h"

#include "base/ascii.h"
#include "convert/export/docx_export.h"
#include "convert/export/plain_text.h"
#include "convert/export/prynshow_export.h"
#include "convert/pdf_side/pdf_side.h"
#include "convert/typeset_side/typeset_side.h"

namespace pryn::convert {

std::optional<ExportFormat> exportFormatFromName(std::string_view name) {
  // "pdf-standard" is checked first because no extension maps to PdfStandardFonts.
  if (equalsIgnoringAsciiCase(name, "pdf-standard")) return ExportFormat::PdfStandardFonts;
  // Other names go through the extension table with a dot added, so "PDF" becomes ".PDF" and then
  // Pdf.
  return exportFormatFromExtension("." + std::string(name));
}

std::optional<ExportFormat> exportFormatFromExtension(std::string_view extension) {
  const std::string lowered = asciiLowered(extension);
  if (lowered == ".docx") return ExportFormat::Docx;
  if (lowered == ".pdf") return ExportFormat::Pdf;
  if (lowered == ".txt") return ExportFormat::Text;
  if (lowered == ".prynshow") return ExportFormat::PrynShow;
  return std::nullopt;
}

Bytes exportDocument(const Json& document, ExportFormat format, const ExportOptions& options) {
  switch (format) {
    case ExportFormat::Docx: return exportDocx(document, options.settings);
    case ExportFormat::Pdf: return typesetSide().exportPdf(document, options.settings, options.title);
    case ExportFormat::PdfStandardFonts: return pdfSide().exportStandardFontsPdf(document, options.settings);
    case ExportFormat::Text: {
      // The plain text is copied byte for byte into the result.
      std::string text = documentPlainText(document);
      return Bytes(text.begin(), text.end());
    }
    case ExportFormat::PrynShow: {
      // Only the fonts the document actually uses are collected.
      PrynShowOptions show{options.title, options.settings, collectFonts(fontIdsUsed(document), options.fontReader)};
      return exportPrynShow(document, show);
    }
  }
  // Reached only for a value outside the enumerators; it answers no bytes.
  return {};
}

}  // namespace pryn::convert
