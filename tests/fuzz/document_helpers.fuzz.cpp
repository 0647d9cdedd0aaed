// Document JSON as the page hands it to Untable and Avrel Resume (read, not
// checked against the schema): the conversion, its preview and the resume
// formatter must answer a tree or a UserError, never crash, hang or trip a
// sanitizer, whatever spans, nesting or attribute types the tree holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/errors.h"
#include "doc/json_input.h"
#include "doc/node.h"
#include "helpers/resume_format.h"
#include "helpers/untable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (pryn::doc::jsonNestingDepth(text) > pryn::doc::kMaxDocumentJsonDepth) return 0;
  try {
    const pryn::doc::Node document = pryn::doc::parseDocumentJson(text);
    const pryn::doc::Node converted = pryn::helpers::untableDocument(document, 6.5);
    pryn::helpers::previewLines(converted);
    pryn::doc::nodeToJson(pryn::helpers::formatResume(document, 1));
  } catch (const pryn::UserError&) {
  }
  return 0;
}
