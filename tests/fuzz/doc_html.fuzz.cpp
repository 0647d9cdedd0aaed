// Document HTML parser: any bytes must parse and the tree render without
// crashing, hanging or tripping a sanitizer. The JSON writer is fuzzed by
// document_export, on any tree a document file can hold: writing it here too
// took a third of each execution for no code this target does not reach there.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doc/html.h"
#include "doc/node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  pryn::doc::Node document = pryn::doc::parseDocumentHtml(html);
  pryn::doc::renderDocumentHtml(document);
  return 0;
}
