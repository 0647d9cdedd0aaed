#pragma once
// The resume formatter: restyles a document as a resume in the recruiting
// firm's house style (avrel_brand.h). Tables become tab-aligned paragraphs
// (untable.h), the firm's name goes on top (once, however often the formatter
// runs), and every text run gets the firm's font, size and colour, headings
// and short section labels in bold navy. Italic, underline, links and tracked
// changes stay; colours, highlights, fonts and sizes a run had are replaced.
#include <string_view>

#include "doc/node.h"

namespace pryn::helpers {

// A paragraph's trimmed text is a section label when it is not empty, at most
// 48 characters long, and ends with ":" or has at least 4 ASCII letters, all
// upper case.
bool isSectionLabel(std::string_view trimmedText);

// The formatted document; `contentWidth` (inches) places the tab stops of the
// paragraphs made from tables.
doc::Node formatResume(const doc::Node& document, double contentWidth);

}  // namespace pryn::helpers
