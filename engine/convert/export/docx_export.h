#pragma once
// Word export: the editor's document JSON written as a DOCX package.
//
// One section carries the page settings (page size in twips, landscape marked
// with w:orient, margins, equal columns with a 0.4-inch gap, header and footer
// distance 708, gutter 0). Blocks map flatly: headings level 1 (or missing) to
// style Heading1 and every other level to Heading2; paragraphs with their
// alignment, indents, spacing (200 twips after by default), shading, border and
// left tab stops; bullet items as numbering level 0 and ordered items as
// paragraphs starting "{n}. "; a list item's children run together in one
// paragraph; tables as 100 % wide grids without merged cells (nested tables
// dropped); breaks as page or column break runs; pictures only from PNG, JPEG,
// GIF or BMP data URLs, in line or anchored. Runs keep bold, italic,
// underline, strike, sub/superscript, size, font export name, colour and
// highlight. Everything without a mapping (other marks, code blocks, unknown
// nodes, pictures that cannot be made, colours that are not six hexadecimal
// digits) is left out without a message.
#include "base/files.h"
#include "convert/export/node_json.h"
#include "doc/page_settings.h"

namespace pryn::convert {

// Answers the bytes of the package. Throws UserError only when the package
// cannot be written ("Could not write the archive: ...") or the tree is
// nested too deeply; never for content.
Bytes exportDocx(const Json& document, const doc::PageSettings& settings = {});

}  // namespace pryn::convert
