#include "convert/export/document_export.h"

#include <algorithm>
#include <cctype>

#include "convert/export/docx_export.h"
#include "convert/export/pdf_export.h"
#include "convert/export/plain_text.h"
#include "convert/export/prynshow_export.h"

namespace pryn::convert {

std::optional<ExportFormat> exportFormatFromExtension(std::string_view extension) {
  std::string lowered(extension);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lowered == ".docx") return ExportFormat::Docx;
  if (lowered == ".pdf") return ExportFormat::Pdf;
  if (lowered == ".txt") return ExportFormat::Text;
  if (lowered == ".prynshow") return ExportFormat::PrynShow;
  return std::nullopt;
}

Bytes exportDocument(const Json& document, ExportFormat format, const ExportOptions& options) {
  switch (format) {
    case ExportFormat::Docx: return exportDocx(document, options.settings);
    case ExportFormat::Pdf: return exportPdf(document, options.settings);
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
