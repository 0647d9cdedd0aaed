#pragma once
// Turns the document's blocks into a galley for a column width: paragraphs
// and headings with their layout attributes, lists with their markers and
// nesting, quotations, code, rules, breaks, tables, pictures and shapes.
#include <optional>
#include <string>

#include <pango/pango.h>

#include "convert/export/node_json.h"
#include "convert/export/pdf/galley.h"
#include "convert/export/pdf/text_lines.h"

namespace pryn::convert::typeset {

struct ComposeOptions {
  bool lineNumbers = false;
  bool hyphenate = false;
};

class BlockComposer {
 public:
  BlockComposer(PangoContext* context, ComposeOptions options) : context_(context), options_(options) {}

  // The children of `parent` set `width` points wide.
  Galley blocks(const Json& parent, double width);

  // What a table cell changes for its content: the font size the cell's text
  // starts from, header cells' weight and the cell's alignment.
  struct CellLook {
    double baseSize;
    bool header;
    std::optional<std::string> align;
  };
  Galley cellBlocks(const Json& cell, double width, const CellLook& look);

 private:
  Galley block(const Json& node, double width);
  Galley textBlock(const Json& node, double width);
  Galley list(const Json& node, double width);
  Galley quotation(const Json& node, double width);
  Galley codeBlock(const Json& node, double width);
  Galley rule(double width);
  // Room down to a floating picture's foot, for blocks that do not wrap round it.
  Galley clearFloat();
  std::string nextMarker(const Json& list, int number) const;

  PangoContext* context_;
  ComposeOptions options_;
  int depth_ = 0;
  int paragraphNumber_ = 0;
  int listDepth_ = 0;
  double baseSize_ = 0;           // 0: the page's body size
  bool headerCell_ = false;
  std::optional<std::string> cellAlign_;
  std::string pendingMarker_;     // drawn beside the next textblock's first line
  Beside wrapped_;                // a floating picture the next text wraps round
  bool keepNextWithPrevious_ = false;
};

// The items moved right by `left` and narrowed by `left + right`.
void indentItems(std::vector<GalleyItem>& items, double left, double right);

}  // namespace pryn::convert::typeset
