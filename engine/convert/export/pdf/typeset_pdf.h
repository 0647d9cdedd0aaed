#pragma once
// The PDF export that keeps what the page view shows: the document set with
// Pango (HarfBuzz shaping, fontconfig choosing the document's fonts or their
// metric-compatible stand-ins) on a Cairo PDF surface, which embeds subsets
// of the fonts, so every character a font on the system has is written.
//
// Kept: runs' bold, italic, underline, strike, colour, highlight, size, font,
// sub/superscript; paragraphs' alignment (justify too), indents, first-line
// indent, spacing, line height, shade and border; headings (also as the
// PDF's bookmarks); nested lists with their markers; tables with column
// widths, merged cells, borders, header shading, rows cut across pages and
// header rows repeated; pictures with size, crop, rotation, opacity, border
// and radius, in line or floating; shapes with their text; page, section and
// column breaks; columns, page size, orientation, margins and line numbers;
// links as link annotations (web, mail, ftp, tel only); the title as metadata.
//
// Pages break where a line no longer fits above the bottom margin, keeping
// two lines of a paragraph together at a page's foot and head, and a heading
// with what follows it. Paragraphs wrap at the right of "square" and "tight"
// pictures; other blocks start below them. Not drawn: image shadows, GIF,
// BMP and WebP pictures.
#include <string>

#include "base/files.h"
#include "convert/export/node_json.h"
#include "doc/page_settings.h"

namespace pryn::convert {

// Answers the PDF's bytes; `title` (else the first heading's text) goes into
// the metadata. Throws UserError when the tree is nested too deeply or Cairo
// cannot write the PDF; nothing is answered then.
Bytes exportTypesetPdf(const Json& document, const doc::PageSettings& settings = {}, const std::string& title = "");

}  // namespace pryn::convert
