#pragma once
// PDF export in the standard fonts ("PDF (standard fonts)", the smallest
// files): the document's blocks set one below the other in Times-Roman
// and Times-Bold (standard fonts, not embedded, WinAnsi), left-aligned and
// wrapped at the text width by the fonts' metrics (kerning included).
//
// Headings are bold, 20 pt at level 1 (or no level) and 16 pt otherwise,
// followed by 8 pt; paragraphs, list items ("• " or "{n}. ") and table rows
// (cell texts joined by " | ") are 12 pt, followed by 6 pt; lines are 1.3 ×
// the size apart. Text with tabs and tab stops is set at the stops without
// wrapping. Pictures are PNG or JPEG data URLs only: in line (width capped at
// the text width, height from the picture's own aspect) or at floatX/floatY
// from the page's top-left corner, with opacity and clockwise rotation about
// the lower-left corner. Page and section breaks start a page; a line that no
// longer fits above the bottom margin starts one too. The document's fonts,
// sizes, colours, alignment, spacing, shapes as such and columns are not
// reproduced.
#include "base/files.h"
#include "convert/export/node_json.h"
#include "doc/page_settings.h"

namespace pryn::convert {

// Answers the PDF's bytes. Throws UserError when the text holds a character
// the standard fonts cannot encode (the message names the Windows-1252
// encoding, the character and its code point), when the tree is nested too
// deeply, or when the PDF cannot be written. Nothing is answered then, so a
// caller that writes the bytes writes nothing. Unusable pictures are skipped.
Bytes exportStandardFontsPdf(const Json& document, const doc::PageSettings& settings = {});

}  // namespace pryn::convert
