// Document HTML parser: any bytes must parse, render and round-trip through
// the JSON form without crashing, hanging or tripping a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doc/html.h"
#include "doc/node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  pryn::doc::Node document = pryn::doc::parseDocumentHtml(html);
  std::string rendered = pryn::doc::renderDocumentHtml(document);
  pryn::doc::parseDocumentHtml(rendered);
  pryn::doc::parseDocumentJson(pryn::doc::documentJsonText(document));
  return 0;
}
