// Document JSON as the host hands it to the exporters (parsed, not checked
// against the schema): every exporter must answer bytes or a UserError, never
// crash, hang or trip a sanitizer. The same text also goes through the
// document reader and the HTML renderer, as `pryn convert` reads a .json file,
// and the tree it reads is written again by the JSON writer (odd text included).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/errors.h"
#include "convert/export/document_export.h"
#include "doc/html.h"
#include "doc/json_input.h"
#include "doc/node.h"

namespace {

// Font files are read once: the exporter's work is what is fuzzed, not the disk.
std::optional<pryn::Bytes> cachedFontFile(const std::string& path) {
  static std::map<std::string, std::optional<pryn::Bytes>> cache;
  auto found = cache.find(path);
  if (found == cache.end()) found = cache.emplace(path, pryn::convert::readLocalFontFile(path)).first;
  return found->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The host refuses deeper messages before parsing them, as here.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (pryn::doc::jsonNestingDepth(text) > pryn::doc::kMaxDocumentJsonDepth) return 0;
  try {
    const pryn::doc::Node tree = pryn::doc::parseDocumentJson(text);
    pryn::doc::renderDocumentHtml(tree);
    pryn::doc::documentJsonText(tree);
  } catch (const pryn::UserError&) {
  }
  const pryn::convert::Json document =
      pryn::convert::Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return 0;
  pryn::convert::ExportOptions options;
  options.fontReader = cachedFontFile;
  for (auto format : {pryn::convert::ExportFormat::Docx, pryn::convert::ExportFormat::Pdf,
                      pryn::convert::ExportFormat::Text, pryn::convert::ExportFormat::PrynShow}) {
    try {
      pryn::convert::exportDocument(document, format, options);
    } catch (const pryn::UserError&) {
    }
  }
  return 0;
}
