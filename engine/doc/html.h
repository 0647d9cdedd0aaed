#pragma once
// Document HTML: the dialect every importer writes and the editor reads.
// Parsing and rendering here give exactly what the editor gives for the same
// input (tests/fixtures/doc-corpus holds the cases both must agree on).
#include <string>
#include <string_view>

#include "doc/node.h"

namespace pryn::doc {

// Parses document HTML (a whole document or a fragment) into a `doc` node by
// the dialect's rules: known elements become nodes and marks with their
// attributes; unknown inline elements keep only their text and unknown block
// elements are replaced by their content; inline content where blocks belong
// is wrapped in paragraphs; a block inside a paragraph (an image) splits it;
// tables are made rectangular (empty ones dropped); a document whose last
// block is not a paragraph gets an empty one. Any text parses: nothing here
// fails. Elements nested more than 200 levels deep are replaced by their
// text, so absurd nesting costs neither stack nor time.
Node parseDocumentHtml(std::string_view html);

// Writes a document's content as document HTML, byte for byte what the
// editor writes: elements and attributes in the order of the output rules,
// attributes without a value left out, void elements without a closing tag,
// text escaping &, <, > and U+00A0, attribute values also ". Node and mark
// types the schema does not know are left out with their content; missing
// attributes take their defaults.
std::string renderDocumentHtml(const Node& doc);

}  // namespace pryn::doc
