/*
 * Opens a Pages package as a ZIP archive and returns the bytes of its preview PDF, looked up first
 * at fixed names and then by a case-insensitive suffix search.
 */
#include "convert/import/pages_import.h"

#include "base/ascii.h"
#include "convert/import/zip_reader.h"

namespace pryn::convert {

namespace {

const ZipEntry* previewEntry(const ZipReader& zip) {
  // These lookups match names exactly, case included, and pass over directory entries with these
  // names.
  for (const char* name : {"QuickLook/Preview.pdf", "QuickLook/preview.pdf", "preview.pdf", "Preview.pdf"}) {
    const ZipEntry* entry = zip.find(name);
    if (entry && !entry->isDirectory) return entry;
  }
  for (const ZipEntry& entry : zip.entries()) {
    if (!entry.isDirectory && endsWithIgnoringAsciiCase(entry.name, "preview.pdf")) return &entry;
  }
  return nullptr;
}

}  // namespace

Bytes pagesPreviewPdf(const Bytes& pagesFile) {
  ZipReader zip(pagesFile);
  const ZipEntry* entry = previewEntry(zip);
  if (!entry) throw UserError(kPagesWithoutPreviewMessage);
  try {
    return zip.read(entry->name);
  } catch (const ZipError&) {
    throw UserError(kPagesPreviewUnreadableMessage);
  }
}

}  // namespace pryn::convert
