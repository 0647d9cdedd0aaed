#pragma once
// Export to Pryn Show: the document laid out on pages of absolutely placed
// items (text boxes, pictures, shapes) in the .prynshow archive.
//
// The archive holds "manifest.json" first (deflated, level 6, indented one
// space), then "images/img{n}.{ext}" (stored) and "fonts/{id}.ttf" (deflated)
// for the embedded fonts. Positions are points from the page's top-left
// corner, rounded to two decimals. Blocks flow down the page and across its
// columns (0.4-inch gap); a paragraph in one style is one text box, a
// paragraph mixing styles one box per word, with widths estimated as
// characters × size × 0.5. Headings are bold 20 (level 1) or 16; lists are
// indented 18 with "• " or "{n}. "; tables are grids of cell rectangles with
// Helvetica 11 text; pictures (PNG, JPEG, GIF, WebP data URLs) and shapes are
// placed by their attributes. A text box names the font id of its style when
// that font is embedded, else the bare family when that is embedded (the
// regular face standing in), else the style's id for the reader to substitute.
#include <string>

#include "base/files.h"
#include "convert/export/node_json.h"
#include "convert/export/prynshow_fonts.h"
#include "doc/page_settings.h"

namespace pryn::convert {

struct PrynShowOptions {
  // Trimmed; when empty the first top-level heading's text, else
  // "Pryn Write document".
  std::string title;
  doc::PageSettings settings;
  // From collectFonts(fontIdsUsed(document), reader); fonts missing here are
  // named but not embedded.
  FontFiles fonts;
};

// Answers the archive's bytes. Throws UserError only when the archive cannot
// be written or the tree is nested too deeply; content that cannot be placed
// (unusable pictures, unknown nodes) is left out without a message.
Bytes exportPrynShow(const Json& document, const PrynShowOptions& options = {});

}  // namespace pryn::convert
