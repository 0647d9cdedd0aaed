#include "convert/export/document_export.h"

#include <algorithm>
#include <cctype>

#include "convert/export/docx_export.h"
#include "convert/export/pdf/typeset_pdf.h"
#include "convert/export/plain_text.h"
#include "convert/export/prynshow_export.h"
#include "convert/export/standard_fonts_pdf.h"

namespace pryn::convert {

namespace {

std::string lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

std::optional<ExportFormat> exportFormatFromName(std::string_view name) {
  if (lowered(name) == "pdf-standard") return ExportFormat::PdfStandardFonts;
  return exportFormatFromExtension("." + std::string(name));
}

std::optional<ExportFormat> exportFormatFromExtension(std::string_view extension) {
  std::string name = lowered(extension);
  if (name == ".docx") return ExportFormat::Docx;
  if (name == ".pdf") return ExportFormat::Pdf;
  if (name == ".txt") return ExportFormat::Text;
  if (name == ".prynshow") return ExportFormat::PrynShow;
  return std::nullopt;
}

Bytes exportDocument(const Json& document, ExportFormat format, const ExportOptions& options) {
  switch (format) {
    case ExportFormat::Docx: return exportDocx(document, options.settings);
    case ExportFormat::Pdf: return exportTypesetPdf(document, options.settings, options.title);
    case ExportFormat::PdfStandardFonts: return exportStandardFontsPdf(document, options.settings);
    case ExportFormat::Text: {
      std::string text = documentPlainText(document);
      return Bytes(text.begin(), text.end());
    }
    case ExportFormat::PrynShow: {
      PrynShowOptions show{options.title, options.settings, collectFonts(fontIdsUsed(document), options.fontReader)};
      return exportPrynShow(document, show);
    }
  }
  return {};
}

}  // namespace pryn::convert
