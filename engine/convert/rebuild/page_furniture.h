#pragma once
// Running heads, running feet and page numbers: text that a PDF repeats in
// the top or bottom margin of most pages and that is not part of the body.
#include <vector>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

// Leaves out, in documents of two or more pages and on pages of more than two
// lines, lines within the top or bottom 12 % of their page that are among its
// two outermost there and whose text, digits aside, recurs so on at least half
// of the pages (at least two); and page numbers ("7", "- 7 -", "Page 7",
// "7 of 12", "vii") there that share their baseline with nothing else but
// such lines.
std::vector<Line> withoutRunningHeads(std::vector<Line> lines);

}  // namespace pryn::rebuild
