#pragma once
// One entry to every exporter, for the command line and the host's commands.
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"
#include "convert/export/node_json.h"
#include "convert/export/prynshow_fonts.h"
#include "doc/page_settings.h"

namespace pryn::convert {

// Pdf keeps the page view's look (fonts embedded); PdfStandardFonts is the
// small standard-Times layout.
enum class ExportFormat { Docx, Pdf, PdfStandardFonts, Text, PrynShow };

// ".docx", ".pdf", ".txt", ".prynshow" (any case, with the dot); nothing for
// other extensions.
std::optional<ExportFormat> exportFormatFromExtension(std::string_view extension);

// The host's format names: "docx", "pdf", "pdf-standard", "txt", "prynshow"
// (any case); nothing for others.
std::optional<ExportFormat> exportFormatFromName(std::string_view name);

struct ExportOptions {
  doc::PageSettings settings;
  // Pryn Show and PDF: the title (empty: the first heading); Pryn Show: where
  // the font files of the document's fonts are read from.
  std::string title;
  FileReader fontReader = readLocalFontFile;
};

// The file's bytes in that format (the text format as UTF-8 without a byte
// order mark). Throws the exporters' UserError messages; see their headers.
Bytes exportDocument(const Json& document, ExportFormat format, const ExportOptions& options = {});

}  // namespace pryn::convert
