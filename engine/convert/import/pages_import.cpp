#include "convert/import/pages_import.h"

#include <algorithm>
#include <cctype>

#include "convert/import/zip_reader.h"

namespace pryn::convert {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

const ZipEntry* previewEntry(const ZipReader& zip) {
  for (const char* name : {"QuickLook/Preview.pdf", "QuickLook/preview.pdf", "preview.pdf", "Preview.pdf"}) {
    const ZipEntry* entry = zip.find(name);
    if (entry && !entry->isDirectory) return entry;
  }
  for (const ZipEntry& entry : zip.entries()) {
    if (!entry.isDirectory && endsWithIgnoringCase(entry.name, "preview.pdf")) return &entry;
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
