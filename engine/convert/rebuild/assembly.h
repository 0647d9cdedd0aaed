#pragma once
// From text runs and page pictures to a rebuilt document and its HTML. Used by
// the PDF rebuild and, with OCR lines as runs, by the scanned-page reading.
#include <vector>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

inline constexpr const char* kNoTextWarning = "No extractable text was found in this PDF.";
inline constexpr const char* kTableWarning = "A table was rebuilt from the PDF layout. Check the cells for accuracy.";
inline constexpr const char* kColumnsWarning =
    "A multi-column layout was detected. Columns are shown one after another, not side by side.";

// Finds ruled tables (from the rules) and leaves their runs out, builds lines
// and leaves out running heads, finds each page's reading order and column
// layout (reading_order.h), finds borderless tables per column (or per page
// without columns), builds blocks and orders each page's blocks for reading. Pages run from 1 to the largest
// page number among runs, pictures and tables; a page without runs is
// 612 × 792. Warnings: no text at all, a table, a multi-column layout.
RebuiltDocument assemble(const std::vector<TextRun>& runs, const std::vector<PagePicture>& pictures,
                         const std::vector<Rule>& rules = {});

// Document HTML: a page marker before each page with content but the first,
// each page's pictures first, then its blocks ("<hr />" between the columns
// of a two-column page). "<p></p>" when there is nothing.
std::string documentHtml(const RebuiltDocument& document);

// "12", "10.5": one decimal at most, no trailing zeros.
std::string formatFontSize(double size);

}  // namespace pryn::rebuild
