#pragma once
// List markers as the page view draws them: bullets change with the nesting
// (disc, circle, square), numbers follow the list's type (1, a, A, i, I).
#include <string>
#include <string_view>

namespace pryn::convert::typeset {

// The marker with its trailing space: "• ", "◦ ", "▪ " by nesting (0 for a
// top-level list), or "{n}. " in the ordered list's numbering.
std::string bulletMarker(int nesting);
std::string numberMarker(long number, std::string_view type);

}  // namespace pryn::convert::typeset
