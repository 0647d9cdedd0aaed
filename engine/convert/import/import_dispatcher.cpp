/*
 * Picks a converter from the file name's extension and packs its output into an ImportResult. The
 * doc path runs the injected DOC converter and then the same DOCX path. The pdf and pages paths
 * share the rebuild step, with pages first pulling the preview PDF out of its ZIP package. Each
 * path that adds a notice puts it at the front of the warnings, and only after the conversion has
 * succeeded.
 */
#include "convert/import/import_dispatcher.h"

#include "base/ascii.h"
#include "base/errors.h"
#include "convert/import/docx_import.h"
#include "convert/import/pages_import.h"
#include "convert/import/text_import.h"
#include "convert/pdf_side/pdf_side.h"

namespace pryn::convert {

namespace {

ImportResult docxResult(const Bytes& bytes, FileKind kind) {
  DocxConversion conversion = convertDocxToHtml(bytes);
  ImportResult result;
  result.kind = kind;
  result.html = std::move(conversion.html);
  result.pageSettings = conversion.page;
  // Messages of any other kind are dropped; the kept ones stay in the converter's order.
  for (ConverterMessage& message : conversion.messages) {
    if (message.kind == "error" || message.kind == "warning") result.warnings.push_back(std::move(message.text));
  }
  return result;
}

ImportResult rebuiltResult(const Bytes& pdf, FileKind kind, const ImportOptions& options) {
  // An injected openPdf takes over entirely; otherwise the default rebuild returns scanned pages
  // shown as pictures.
  rebuild::RebuildResult rebuilt = options.openPdf ? options.openPdf(pdf) : pdfSide().rebuild(pdf, rebuild::ScannedPages::ShownAsPictures);
  ImportResult result;
  result.kind = kind;
  // An empty rebuild still yields one empty paragraph, so the editor never receives empty HTML.
  result.html = rebuilt.html.empty() ? "<p></p>" : std::move(rebuilt.html);
  result.warnings = std::move(rebuilt.document.warnings);
  result.scannedPages = std::move(rebuilt.scannedPages);
  result.pdfRuns = std::move(rebuilt.runs);
  result.pdfImages = std::move(rebuilt.images);
  return result;
}

ImportResult docResult(const Bytes& bytes, const ImportOptions& options) {
  // Without a converter nothing is attempted, so DOC bytes are never handed to the DOCX converter
  // as they are.
  if (!options.convertDocToDocx) throw UserError(kLegacyDocMessage);
  ImportResult result;
  try {
    result = docxResult(options.convertDocToDocx(bytes), FileKind::Doc);
  } catch (const std::exception& error) {
    // Failures of both the DOC converter and the DOCX converter land here; a message of zero
    // length falls back to the generic one.
    throw UserError(*error.what() ? error.what() : kLegacyDocMessage);
  } catch (...) {
    throw UserError(kLegacyDocMessage);
  }
  // Inserted only after success, so this notice comes before the DOCX converter's own warnings.
  result.warnings.insert(result.warnings.begin(), kDocConvertedWarning);
  return result;
}

}  // namespace

std::optional<FileKind> fileKindFromName(std::string_view fileName) {
  auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // Only the text after the last dot counts: "Report.PDF" gives pdf, "notes.tar.gz" gives gz and
  // is refused, and "name." gives an empty extension, which is also refused.
  const std::string extension = asciiLowered(fileName.substr(dot + 1));
  if (extension == "pdf") return FileKind::Pdf;
  if (extension == "docx") return FileKind::Docx;
  if (extension == "doc") return FileKind::Doc;
  if (extension == "txt" || extension == "text") return FileKind::Txt;
  if (extension == "pages") return FileKind::Pages;
  return std::nullopt;
}

const char* fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Pdf: return "pdf";
    case FileKind::Docx: return "docx";
    case FileKind::Doc: return "doc";
    case FileKind::Txt: return "txt";
    case FileKind::Pages: return "pages";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

ImportResult importFile(std::string_view fileName, const Bytes& bytes, const ImportOptions& options) {
  std::optional<FileKind> kind = fileKindFromName(fileName);
  if (!kind) throw UserError(kUnsupportedFileMessage);
  switch (*kind) {
    case FileKind::Pdf:
      return rebuiltResult(bytes, FileKind::Pdf, options);
    case FileKind::Txt: {
      ImportResult result;
      result.kind = FileKind::Txt;
      result.html = textToDocumentHtml(bytes);
      return result;
    }
    case FileKind::Docx:
      return docxResult(bytes, FileKind::Docx);
    case FileKind::Doc:
      return docResult(bytes, options);
    case FileKind::Pages: {
      // The preview is extracted first, so its UserError or ZipError leaves before any rebuild
      // starts.
      ImportResult result = rebuiltResult(pagesPreviewPdf(bytes), FileKind::Pages, options);
      result.warnings.insert(result.warnings.begin(), kPagesPreviewWarning);
      return result;
    }
  }
  // A value outside the enumerators falls through the switch and is refused like an unknown
  // extension.
  throw UserError(kUnsupportedFileMessage);
}

}  // namespace pryn::convert
