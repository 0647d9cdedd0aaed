#pragma once
// Pages documents are ZIP packages; the one part this program can read is the
// preview PDF that Pages stores inside them.
#include "base/files.h"

namespace pryn::convert {

inline constexpr const char* kPagesWithoutPreviewMessage =
    "This Pages file does not include a preview PDF, so Pryn Write cannot open it. Export it as PDF or Word from "
    "Pages, then open that file.";
inline constexpr const char* kPagesPreviewUnreadableMessage = "This Pages file's preview PDF could not be read.";

// The preview PDF's bytes: the first file entry of "QuickLook/Preview.pdf",
// "QuickLook/preview.pdf", "preview.pdf", "Preview.pdf"; else the first file
// entry, in archive order, whose name ends in "preview.pdf" ignoring case.
// Throws ZipError when the bytes are not a ZIP archive, and UserError with
// kPagesWithoutPreviewMessage or kPagesPreviewUnreadableMessage.
Bytes pagesPreviewPdf(const Bytes& pagesFile);

}  // namespace pryn::convert
