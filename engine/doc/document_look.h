#pragma once
// How the page view draws a document that sets nothing itself: its font, size,
// line height and paragraph spacing. Exporters write these as their format's
// defaults so a saved file reopens looking as it did on screen; the page
// view's style sheet (ui/editor/page-view/page-styles.ts, with the sizes of
// ui/editor/paragraph-styles.ts) holds the same values.
#include <string_view>

namespace pryn::doc {

struct HeadingLook {
  double sizePoints;
  double spaceAfterPoints;
};

struct DocumentLook {
  std::string_view fontFamily;  // an entry of the font list (fonts.h)
  double sizePoints;
  double lineHeight;  // multiple of a line, as the paragraphs' `lineHeight`
  double spaceAfterPoints;
  HeadingLook heading1, heading2;
};

// 12 pt text, paragraphs 0.85 em apart, headings of 20 and 16 pt with 0.6 em after.
inline constexpr DocumentLook kDocumentLook{"Palatino", 12, 1.15, 10, {20, 12}, {16, 9.6}};

}  // namespace pryn::doc
