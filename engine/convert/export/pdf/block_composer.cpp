/*
 * Composes block nodes into galleys: blocks walks a parent's children, and block dispatches each
 * child to a per-type composer. Containers such as lists and quotations compose their children at
 * a narrower width and then shift them with indentItems. State carried between calls links the
 * steps: list sets pendingMarker_ for the next text block to consume, wrapped_ holds a floating
 * picture's remaining height that text blocks use up and other blocks clear, keepNextWithPrevious_
 * ties a heading to what follows, and cellBlocks saves and restores a table cell's look around its
 * content.
 */
#include "convert/export/pdf/block_composer.h"

#include <algorithm>
#include <cmath>

#include "convert/export/pdf/list_markers.h"
#include "convert/export/pdf/page_look.h"
#include "convert/export/pdf/picture_composer.h"
#include "convert/export/pdf/table_composer.h"
#include "convert/export/pdf/text_lines.h"

namespace pryn::convert::typeset {

namespace {

// A lineHeight exactly equal to this value is ignored, so the style keeps the body or heading line
// height.
constexpr double kDefaultLineHeightAttr = 1.15;  // the attribute's "not set" value

std::optional<double> positive(const Json& node, std::string_view name) {
  auto value = numberAttr(node, name);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// A missing value gives 0, and the result is clamped to ±100 inches; for example, 0.5 inch becomes
// 36 points.
double inchesAttr(const Json& node, std::string_view name) {
  return std::clamp(numberAttr(node, name).value_or(0), -100.0, 100.0) * 72;
}

// Only these three words change the style, so "left" or an unknown value leaves it as it was.
void applyAlignment(ParagraphStyle& style, std::string_view align) {
  if (align == "center") style.alignment = PANGO_ALIGN_CENTER;
  else if (align == "right") style.alignment = PANGO_ALIGN_RIGHT;
  else if (align == "justify") style.justify = true;
}

ParagraphBorder borderOf(std::string_view border) {
  if (border == "box") return ParagraphBorder::Box;
  if (border == "top") return ParagraphBorder::Top;
  if (border == "bottom") return ParagraphBorder::Bottom;
  return ParagraphBorder::None;
}

// The paragraph's tab stops and its tab nodes' positions, in points from the text's left edge.
std::vector<double> tabStops(const Json& node, const std::vector<double>& tabPositions) {
  std::vector<double> stops;
  for (double inches : tabStopsInches(nodeAttr(node, "tabStops"))) stops.push_back(inches * 72);
  for (double inches : tabPositions) stops.push_back(inches * 72);
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  return stops;
}

// An item with no height or drawing, whose only role is to carry a page or column break.
GalleyItem breakItem(FlowBreak kind) {
  GalleyItem item;
  item.breakBefore = kind;
  return item;
}

}  // namespace

// Draw closures are wrapped to shift x and narrow the width, never below 1 point. Split closures
// are wrapped so that both halves of a split item stay indented. A repeated header is copied
// before indenting, leaving any other holder of the original untouched. Nested lists are indented
// once per level.
void indentItems(std::vector<GalleyItem>& items, double left, double right) {
  for (GalleyItem& item : items) {
    if (item.draw) {
      item.draw = [draw = std::move(item.draw), left, right](const Placement& at) {
        draw({at.cr, at.canvas, at.page, at.x + left, at.y, std::max(1.0, at.width - left - right)});
      };
    }
    if (item.split) {
      item.split = [split = std::move(item.split), left, right](double room) {
        auto parts = split(room);
        if (parts) {
          std::vector<GalleyItem> both{std::move(parts->first), std::move(parts->second)};
          indentItems(both, left, right);
          parts.emplace(std::move(both[0]), std::move(both[1]));
        }
        return parts;
      };
    }
    if (item.repeatedHeader) {
      auto header = std::make_shared<std::vector<GalleyItem>>(*item.repeatedHeader);
      indentItems(*header, left, right);
      item.repeatedHeader = std::move(header);
    }
  }
}

// While a float is pending, any block other than a paragraph, heading or image first gets a spacer
// down to the float's foot. After a heading, the next block's first item is kept with it unless it
// starts with a break. The flag survives empty blocks and is cleared only when applied or by
// cellBlocks.
Galley BlockComposer::blocks(const Json& parent, double width) {
  Galley galley;
  for (const Json& child : nodeChildren(parent)) {
    std::string_view type = nodeType(child);
    if (wrapped_.height > 0 && type != "paragraph" && type != "heading" && type != "image") galley.append(clearFloat());
    Galley next = block(child, width);
    if (keepNextWithPrevious_ && !next.items.empty() && next.items.front().breakBefore == FlowBreak::None) {
      next.items.front().keepWithPrevious = true;
      keepNextWithPrevious_ = false;
    }
    bool heading = type == "heading";
    galley.append(std::move(next));
    if (heading) keepNextWithPrevious_ = true;
  }
  return galley;
}

// Clearing wrapped_ after taking its height makes the spacer happen once per float.
Galley BlockComposer::clearFloat() {
  GalleyItem spacer;
  spacer.height = wrapped_.height;
  wrapped_ = {};
  Galley galley;
  galley.items.push_back(std::move(spacer));
  return galley;
}

// The flag is reset so that a heading at the end of a cell is not tied to content outside the
// table. The saved fields are restored so that a nested cell's look does not leak outward.
Galley BlockComposer::cellBlocks(const Json& cell, double width, const CellLook& look) {
  double savedSize = baseSize_;
  bool savedHeader = headerCell_;
  auto savedAlign = cellAlign_;
  baseSize_ = look.baseSize;
  headerCell_ = look.header;
  cellAlign_ = look.align;
  Galley galley = blocks(cell, width);
  keepNextWithPrevious_ = false;
  baseSize_ = savedSize;
  headerCell_ = savedHeader;
  cellAlign_ = savedAlign;
  return galley;
}

// A sectionBreak is laid out as a page break. Unknown nodes with children are composed as plain
// containers, while unknown leaf nodes give an empty galley.
Galley BlockComposer::block(const Json& node, double width) {
  DepthGuard guard(depth_);
  std::string_view type = nodeType(node);
  if (type == "paragraph" || type == "heading") return textBlock(node, width);
  if (type == "bulletList" || type == "orderedList") return list(node, width);
  if (type == "blockquote") return quotation(node, width);
  if (type == "codeBlock") return codeBlock(node, width);
  if (type == "horizontalRule") return rule(width);
  if (type == "table") return composeTable(node, width, *this);
  if (type == "image") return composePicture(node, width, wrapped_);
  if (type == "zorelShape") return composeShape(node, *this);
  Galley galley;
  if (type == "pageBreak" || type == "sectionBreak") galley.items.push_back(breakItem(FlowBreak::Page));
  else if (type == "columnBreak") galley.items.push_back(breakItem(FlowBreak::Column));
  else if (hasChildren(node)) return blocks(node, width);
  return galley;
}

Galley BlockComposer::textBlock(const Json& node, double width) {
  bool heading = nodeType(node) == "heading";
  double bodySize = baseSize_ > 0 ? baseSize_ : kBodySize;
  ParagraphStyle style;
  style.font.families = std::string(kDocumentFonts);
  style.font.size = bodySize;
  style.font.weight = headerCell_ ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_NORMAL;
  style.lineHeight = kBodyLineHeight;
  double gapAfter = kParagraphGapEm * bodySize;
  if (heading) {
    // A missing level gives 1, 2.7 truncates to 2, and 5 clamps to 3.
    int level = std::clamp(static_cast<int>(numberAttr(node, "level").value_or(1)), 1, 3);
    style.font.size = kHeadingSizes[level - 1];
    style.font.weight = PANGO_WEIGHT_SEMIBOLD;
    style.lineHeight = kHeadingLineHeight;
    gapAfter = kHeadingGapEm * style.font.size;
    style.outlineLevel = level;
    style.outlineTitle = std::string(trimmedText(inlineText(node, depth_)));
  }
  if (auto lineHeight = positive(node, "lineHeight"); lineHeight && *lineHeight != kDefaultLineHeightAttr) {
    style.lineHeight = *lineHeight;
  }
  // The cell's alignment applies first, and a paragraph textAlign replaces it from a left,
  // unjustified start. For example, a centred cell holding a "justify" paragraph ends up
  // left-aligned and justified.
  if (cellAlign_) applyAlignment(style, *cellAlign_);
  std::string align = textAttr(node, "textAlign");
  if (!align.empty()) {
    style.alignment = PANGO_ALIGN_LEFT;
    style.justify = false;
    applyAlignment(style, align);
  }
  style.indentLeft = inchesAttr(node, "indentLeft");
  style.indentRight = inchesAttr(node, "indentRight");
  style.indentFirst = inchesAttr(node, "indentFirst");
  style.shade = cssColour(textAttr(node, "shade"));
  style.border = borderOf(textAttr(node, "border"));
  // Box padding is added to the indents so that text clears the border.
  if (style.border == ParagraphBorder::Box) {
    style.indentLeft += kBoxPaddingX;
    style.indentRight += kBoxPaddingX;
  }
  style.hyphenate = options_.hyphenate;
  // The counter belongs to the composer, so numbering runs on through table cells and list items.
  if (options_.lineNumbers) style.lineNumber = ++paragraphNumber_;
  // Clearing after the move makes sure only the first paragraph of a list item gets the marker.
  style.marker = std::move(pendingMarker_);
  pendingMarker_.clear();

  InlineRuns runs = inlineRuns(node, style.font, depth_);
  style.tabStops = tabStops(node, runs.tabPositions);
  // Stops are made relative to the left indent, and those at or before it are dropped; for
  // example, indentLeft 36 with stops [36, 72] leaves [36].
  for (double& stop : style.tabStops) stop -= style.indentLeft;
  std::erase_if(style.tabStops, [](double stop) { return stop <= 0; });

  Galley galley;
  galley.items = textLines(context_, runs, style, width, wrapped_);
  if (!galley.items.empty()) galley.items.front().gapBefore = std::clamp(numberAttr(node, "spaceBefore").value_or(0), 0.0, 1000.0);
  double spaceAfter = numberAttr(node, "spaceAfter").value_or(0);
  // A missing or zero spaceAfter keeps the default gap, and a negative one clamps to 0.
  galley.trailingGap = spaceAfter != 0 ? std::clamp(spaceAfter, 0.0, 1000.0) : gapAfter;
  // A float beside this block is used up by its height plus its trailing gap; once that reaches 0,
  // later non-text blocks skip the spacer.
  wrapped_.height = std::max(0.0, wrapped_.height - galley.height() - galley.trailingGap);
  return galley;
}

std::string BlockComposer::nextMarker(const Json& list, int number) const {
  // list increments listDepth_ before composing its items, so a top-level bullet list asks for
  // marker style 0.
  if (nodeType(list) == "bulletList") return bulletMarker(listDepth_ - 1);
  const Json& type = nodeAttr(list, "type");
  return numberMarker(number, type.is_string() ? type.get<std::string>() : "1");
}

Galley BlockComposer::list(const Json& node, double width) {
  double size = baseSize_ > 0 ? baseSize_ : kBodySize;
  double indent = kListIndentEm * size;
  // start is clamped to ±1e9 and counts up per item; for example, start 3 gives 3, 4, 5.
  long number = static_cast<long>(std::clamp(numberAttr(node, "start").value_or(1), -1e9, 1e9));
  Galley galley;
  ++listDepth_;
  for (const Json& item : nodeChildren(node)) {
    pendingMarker_ = nextMarker(node, static_cast<int>(number++));
    Galley content = blocks(item, width - indent);
    pendingMarker_.clear();
    indentItems(content.items, indent, 0);
    galley.append(std::move(content));
  }
  --listDepth_;
  // The gap after the list is based on the size the list's text starts from.
  galley.addGap(kListGapEm * size);
  return galley;
}

Galley BlockComposer::quotation(const Json& node, double width) {
  double size = baseSize_ > 0 ? baseSize_ : kBodySize;
  Galley galley = blocks(node, width - 2 * kQuoteIndent);
  indentItems(galley.items, kQuoteIndent, kQuoteIndent);
  // The first item's gap is at least one font size, and one more font size follows the quotation.
  if (!galley.items.empty()) galley.items.front().gapBefore = std::max(galley.items.front().gapBefore, size);
  galley.addGap(size);
  return galley;
}

Galley BlockComposer::codeBlock(const Json& node, double width) {
  double size = baseSize_ > 0 ? baseSize_ : kBodySize;
  ParagraphStyle style;
  style.font = {std::string(kMonospaceFonts), kCodeSize, PANGO_WEIGHT_NORMAL};
  // This scales the code font's line height so that code lines advance by the same distance as
  // body lines.
  style.lineHeight = kBodyLineHeight * size / kCodeSize;
  InlineRuns runs = inlineRuns(node, style.font, depth_);
  Galley galley;
  galley.items = textLines(context_, runs, style, width);
  if (!galley.items.empty()) galley.items.front().gapBefore = size;
  galley.trailingGap = size;
  return galley;
}

Galley BlockComposer::rule(double width) {
  double gap = kRuleGapEm * (baseSize_ > 0 ? baseSize_ : kBodySize);
  GalleyItem item;
  item.height = kRuleWidth;
  item.gapBefore = gap;
  item.draw = [width](const Placement& at) {
    cairo_set_source_rgb(at.cr, kPaperEdge.r, kPaperEdge.g, kPaperEdge.b);
    // The rule is drawn no wider than the width it was composed for, even in a wider placement.
    cairo_rectangle(at.cr, at.x, at.y, std::min(width, at.width), kRuleWidth);
    cairo_fill(at.cr);
  };
  Galley galley;
  galley.items.push_back(std::move(item));
  galley.trailingGap = gap;
  return galley;
}

}  // namespace pryn::convert::typeset
