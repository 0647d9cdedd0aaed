#pragma once
// The plain-text form of a document, as saved in the text format.
#include <string>

#include "convert/export/node_json.h"

namespace pryn::convert {

// Paragraphs, headings and list items end with a line feed; the document's
// blocks are joined by a line feed; tabs stay tabs; hard breaks, horizontal
// rules and page breaks give a line feed; images and section or column breaks
// give nothing. Runs of three or more line feeds become two, trailing white
// space goes, and exactly one line feed ends the text (UTF-8, no BOM).
// Throws UserError only for a tree nested too deeply.
std::string documentPlainText(const Json& document);

}  // namespace pryn::convert
