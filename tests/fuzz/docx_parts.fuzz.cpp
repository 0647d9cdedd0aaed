// The DOCX import past its package checks: the input holds the XML parts
// (document, styles, numbering, the document's relationships, footnotes)
// separated by kSeparator, and a valid ZIP is built around them with a small
// picture, so mutations reach the XML readers instead of failing the ZIP's
// checksums. The import must answer HTML or a UserError, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "convert/export/zip_writer.h"
#include "convert/import/docx_import.h"

namespace {

constexpr std::string_view kSeparator = "\n@@part@@\n";
constexpr std::string_view kParts[] = {"word/document.xml", "word/styles.xml", "word/numbering.xml",
                                       "word/_rels/document.xml.rels", "word/footnotes.xml"};
constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
constexpr std::string_view kPackageRelationships =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
// A 1 × 1 PNG, the target of "media/image1.png" relationships in the seeds.
constexpr std::string_view kPicture(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\nIDATx\x9c"
    "c\0\x01\0\0\x05\0\x01\r\n-\xb4\0\0\0\0IEND\xae" "B`\x82",
    67);

std::vector<std::string_view> split(std::string_view input) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < std::size(kParts)) {
    std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    pieces.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  pieces.push_back(input);
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> pieces = split(std::string_view(reinterpret_cast<const char*>(data), size));
  pryn::convert::ZipWriter zip;
  // Stored entries: deflating would cost more than the import.
  using pryn::convert::ZipCompression;
  zip.add("[Content_Types].xml", kContentTypes, ZipCompression::Stored);
  zip.add("_rels/.rels", kPackageRelationships, ZipCompression::Stored);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].empty()) zip.add(kParts[i], pieces[i], ZipCompression::Stored);
  }
  zip.add("word/media/image1.png", kPicture, ZipCompression::Stored);
  try {
    pryn::convert::convertDocxToHtml(zip.finish());
  } catch (const pryn::UserError&) {
  }
  return 0;
}
