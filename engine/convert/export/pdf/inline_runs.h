#pragma once
// A textblock's inline content (text runs with their marks, hard breaks,
// tabs) as one text with Pango attributes: bold, italic, underline, strike,
// colour, highlight, size, font family, sub- and superscript, code, tracked
// changes, and the byte ranges of links.
#include <memory>
#include <string>
#include <vector>

#include <pango/pango.h>

#include "convert/export/node_json.h"

namespace pryn::convert::typeset {

// The font a block sets its text in before any mark applies.
struct BlockFont {
  std::string families;
  double size = 0;  // points
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
};

struct LinkRange {
  int start;  // byte offsets into the text
  int end;
  std::string uri;
};

using AttrListPtr = std::unique_ptr<PangoAttrList, decltype(&pango_attr_list_unref)>;

struct InlineRuns {
  std::string text;
  AttrListPtr attributes{pango_attr_list_new(), &pango_attr_list_unref};
  std::vector<LinkRange> links;
  std::vector<double> tabPositions;  // inches, from the tab nodes
};

// The runs of a textblock (or of any node's inline descendants). `depth`
// feeds a DepthGuard.
InlineRuns inlineRuns(const Json& block, const BlockFont& font, int& depth);

// A font description of the block font.
PangoFontDescription* blockFontDescription(const BlockFont& font);

}  // namespace pryn::convert::typeset
