// Document HTML parser: any bytes must parse and the tree render without
// crashing, hanging or tripping a sanitizer. Writing the tree's JSON form
// checks the writer on every tree the parser can build (odd text included).
// Reading back what was written would only parse well-formed output again:
// the parser's cost twice for little new code reached.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doc/html.h"
#include "doc/node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  pryn::doc::Node document = pryn::doc::parseDocumentHtml(html);
  pryn::doc::renderDocumentHtml(document);
  pryn::doc::documentJsonText(document);
  return 0;
}
