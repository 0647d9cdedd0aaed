#pragma once
// The import dispatcher: a file, given by its display name and bytes, becomes
// document HTML for the editor plus warnings for the user. It holds no state
// and shows nothing; callers show the first warning and any thrown message.
//
// Kinds, from the text after the name's last "." in lower case: pdf, docx,
// doc, txt or text (kind txt), pages. Anything else, or no ".", is refused with
// kUnsupportedFileMessage.
//
// Per kind:
// - docx: the DOCX converter (docx_import.h); warnings are its messages of
//   kind "error" or "warning", in its order; pageSettings its page.
// - txt: textToDocumentHtml (text_import.h); no warnings.
// - doc: without options.convertDocToDocx, fails with kLegacyDocMessage.
//   Otherwise the converted bytes go through the DOCX import and the warnings
//   start with kDocConvertedWarning. A failure of either step is rethrown with
//   its message, or with kLegacyDocMessage when it has none.
// - pdf: the PDF rebuild (options.openPdf when given); html, warnings (the
//   rebuilt document's), scannedPages, pdfRuns and pdfImages come from it.
// - pages: the preview PDF inside the package (pages_import.h) is rebuilt as
//   for pdf; the warnings start with kPagesPreviewWarning; kind stays pages.
// Failures of the ZIP reader, the DOCX converter and the rebuild are passed on
// unchanged. `html` is never empty (at least "<p></p>").
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "convert/rebuild/rebuild_types.h"
#include "doc/page_settings.h"

namespace pryn::convert {

enum class FileKind { Pdf, Docx, Doc, Txt, Pages };

inline constexpr const char* kUnsupportedFileMessage =
    "Pryn Write can open PDF, Word (.docx, .doc), Pages, and text files.";
inline constexpr const char* kLegacyDocMessage =
    "Legacy .doc files can be opened on a Mac automatically. On Windows, open the file in Word or LibreOffice, "
    "save it as .docx, then open that file in Pryn Write.";
inline constexpr const char* kDocConvertedWarning =
    "This legacy .doc file was converted to Word format before opening. Check the text for anything that did not "
    "come through.";
inline constexpr const char* kPagesPreviewWarning =
    "Opened the preview PDF stored inside this Pages file. Layout may be simpler than in Pages.";

// The kind of a file from its name; nullopt when it cannot be opened.
std::optional<FileKind> fileKindFromName(std::string_view fileName);
// "pdf", "docx", "doc", "txt", "pages".
const char* fileKindName(FileKind kind);

struct ImportOptions {
  // DOC bytes to DOCX bytes; empty where DOC files cannot be converted.
  std::function<Bytes(const Bytes&)> convertDocToDocx;
  // Replaces the default PDF rebuild (pdfSide().rebuild) for PDF and Pages files.
  std::function<rebuild::RebuildResult(const Bytes&)> openPdf;
};

struct ImportResult {
  std::string html;
  std::vector<std::string> warnings;
  FileKind kind = FileKind::Txt;
  // docx and doc: the page the document sets (nothing when it sets none).
  std::optional<doc::PageSettings> pageSettings;
  // pdf and pages only: kept for a later OCR pass.
  std::vector<int> scannedPages;  // from 1
  std::vector<rebuild::TextRun> pdfRuns;
  std::vector<rebuild::PagePicture> pdfImages;
};

// Throws UserError with a message for the user (see above).
ImportResult importFile(std::string_view fileName, const Bytes& bytes, const ImportOptions& options = {});

}  // namespace pryn::convert
