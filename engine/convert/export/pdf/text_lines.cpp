/*
 * Turns a paragraph's styled runs into one galley item per line. paragraphLayout builds a Pango
 * layout at the paragraph's width and indents, and lineBoxes measures each line into a CSS-style
 * line box with its baseline. allLines wraps each box in an item whose draw closure keeps the
 * layout alive and paints the shade, the border, the line and its link areas; on the first line it
 * also paints the marker and line number and adds the outline entry. textLines sets the top lines
 * narrower beside a floating picture and sets the rest again at full width, starting from the byte
 * where those lines begin.
 */
#include "convert/export/pdf/text_lines.h"

#include <algorithm>
#include <memory>

#include <pango/pangocairo.h>

#include "convert/export/pdf/page_look.h"
#include "convert/export/pdf/pdf_canvas.h"

namespace pryn::convert::typeset {

namespace {

// Extra space above the first line and below the last line of a boxed paragraph.
constexpr double kBorderPaddingY = 4 * kPointsPerPixel;
constexpr double kLineNumberSize = 10 * kPointsPerPixel;
// Distance from the block's left edge to the right edge of its line number.
constexpr double kLineNumberGap = 0.18 * 72;

using LayoutPtr = std::shared_ptr<PangoLayout>;

// The layout is released with g_object_unref when its last holder, draw closures included, drops
// it.
LayoutPtr makeLayout(PangoContext* context) { return LayoutPtr(pango_layout_new(context), g_object_unref); }

double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }
// Truncates toward zero.
int toPango(double points) { return static_cast<int>(points * PANGO_SCALE); }

void setSource(cairo_t* cr, const Rgb& colour) { cairo_set_source_rgb(cr, colour.r, colour.g, colour.b); }

// The largest font size among the line's runs, at least the block's.
double largestSize(PangoLayoutLine* line, double blockSize) {
  double largest = blockSize;
  for (GSList* run = line->runs; run; run = run->next) {
    auto* item = static_cast<PangoGlyphItem*>(run->data);
    // pango_font_describe returns a new description that must be freed; its size is read in Pango
    // units and converted to points.
    PangoFontDescription* description = pango_font_describe(item->item->analysis.font);
    largest = std::max(largest, fromPango(pango_font_description_get_size(description)));
    pango_font_description_free(description);
  }
  return largest;
}

// In-line pictures are the line's shape attributes.
bool holdsPicture(PangoLayoutLine* line) {
  for (GSList* run = line->runs; run; run = run->next) {
    auto* item = static_cast<PangoGlyphItem*>(run->data);
    for (GSList* extra = item->item->analysis.extra_attrs; extra; extra = extra->next) {
      if (static_cast<PangoAttribute*>(extra->data)->klass->type == PANGO_ATTR_SHAPE) return true;
    }
  }
  return false;
}

// startIndex and endIndex are the line's byte offsets in the layout's text, with the end
// exclusive. x is the line's logical left within the layout.
struct LineBox {
  PangoLayoutLine* line;
  double x;         // from the text's left edge
  double height;    // the CSS line box
  double baseline;  // from the box's top
  int startIndex;
  int endIndex;
};

std::vector<LineBox> lineBoxes(PangoLayout* layout, const ParagraphStyle& style) {
  std::vector<LineBox> boxes;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    // ascent is the baseline's depth below the line's logical top.
    double ascent = fromPango(pango_layout_iter_get_baseline(iter) - logical.y);
    double contentHeight = fromPango(logical.height);
    // The box height is line-height times the largest font size in the line, not Pango's own line
    // height.
    double boxHeight = style.lineHeight * largestSize(line, style.font.size);
    // A picture in the line taller than its text makes the line taller.
    if (holdsPicture(line)) boxHeight = std::max(boxHeight, contentHeight);
    // The content is centred in the box, with half the spare height above it. Example: a box of 24
    // with content of 18 and an ascent of 14 puts the baseline 3 + 14 = 17 below the box top.
    boxes.push_back({line, fromPango(logical.x), boxHeight, (boxHeight - contentHeight) / 2 + ascent,
                     line->start_index, line->start_index + line->length});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return boxes;
}

PangoTabArray* tabArray(const std::vector<double>& stops) {
  // Tab positions are given in Pango units rather than pixels, and every stop is left-aligned.
  PangoTabArray* tabs = pango_tab_array_new(static_cast<int>(stops.size()), FALSE);
  for (size_t i = 0; i < stops.size(); ++i) {
    pango_tab_array_set_tab(tabs, static_cast<int>(i), PANGO_TAB_LEFT, toPango(stops[i]));
  }
  return tabs;
}

LayoutPtr paragraphLayout(PangoContext* context, const InlineRuns& runs, const ParagraphStyle& style,
                          double width) {
  LayoutPtr layout = makeLayout(context);
  PangoFontDescription* description = blockFontDescription(style.font);
  pango_layout_set_font_description(layout.get(), description);
  pango_font_description_free(description);
  pango_layout_set_text(layout.get(), runs.text.c_str(), static_cast<int>(runs.text.size()));
  // The runs' attribute list is copied, so the hyphen setting is not added to the caller's list.
  PangoAttrList* attributes = pango_attr_list_copy(runs.attributes.get());
  // When the style does not hyphenate, hyphens at line breaks are turned off for the whole text.
  if (!style.hyphenate) pango_attr_list_insert_before(attributes, pango_attr_insert_hyphens_new(FALSE));
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);
  // The wrap width excludes both indents and is at least 1 point. WORD_CHAR breaks inside a word
  // only when that word alone does not fit.
  pango_layout_set_width(layout.get(), toPango(std::max(1.0, width - style.indentLeft - style.indentRight)));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout.get(), style.alignment);
  pango_layout_set_justify(layout.get(), style.justify);
  pango_layout_set_indent(layout.get(), toPango(style.indentFirst));
  if (!style.tabStops.empty()) {
    PangoTabArray* tabs = tabArray(style.tabStops);
    pango_layout_set_tabs(layout.get(), tabs);
    pango_tab_array_free(tabs);
  }
  return layout;
}

void drawShadeAndBorder(const ParagraphStyle& style, const Placement& at, double height, bool first, bool last) {
  // A boxed paragraph's shade and frame reach kBoxPaddingX beyond the indents on each side.
  double padding = style.border == ParagraphBorder::Box ? kBoxPaddingX : 0;
  double left = at.x + style.indentLeft - padding;
  double right = at.x + at.width - style.indentRight + padding;
  cairo_t* cr = at.cr;
  if (style.shade) {
    cairo_set_source_rgba(cr, style.shade->rgb.r, style.shade->rgb.g, style.shade->rgb.b, style.shade->alpha);
    cairo_rectangle(cr, left, at.y, right - left, height);
    cairo_fill(cr);
  }
  if (style.border == ParagraphBorder::None) return;
  setSource(cr, kParagraphBorder);
  cairo_set_line_width(cr, kRuleWidth);
  auto line = [cr](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
  };
  bool box = style.border == ParagraphBorder::Box;
  // Top and bottom rules go only on the first and last line. A box's side rules are drawn on every
  // line, so they join when the lines are placed one under another.
  if (first && (box || style.border == ParagraphBorder::Top)) line(left, at.y, right, at.y);
  if (last && (box || style.border == ParagraphBorder::Bottom)) line(left, at.y + height, right, at.y + height);
  if (box) {
    line(left, at.y, left, at.y + height);
    line(right, at.y, right, at.y + height);
  }
}

// Right-aligns the layout's text at rightEdge, with its baseline on the given one. It is used for
// the list marker before the text and for the line number left of the block.
void drawBesideText(cairo_t* cr, PangoLayout* text, double rightEdge, double baseline) {
  int width = 0;
  pango_layout_get_size(text, &width, nullptr);
  cairo_move_to(cr, rightEdge - fromPango(width), baseline - fromPango(pango_layout_get_baseline(text)));
  pango_cairo_show_layout(cr, text);
}

LayoutPtr labelLayout(PangoContext* context, const std::string& text, const BlockFont& font) {
  LayoutPtr layout = makeLayout(context);
  PangoFontDescription* description = blockFontDescription(font);
  pango_layout_set_font_description(layout.get(), description);
  pango_font_description_free(description);
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  return layout;
}

void drawLinks(const LineBox& box, const std::vector<LinkRange>& links, double textLeft, const Placement& at) {
  for (const LinkRange& link : links) {
    // The link's byte range is clipped to this line. Taking the min and max of the two x positions
    // gives the right area whatever the text direction.
    int start = std::max(link.start, box.startIndex);
    int end = std::min(link.end, box.endIndex);
    if (start >= end) continue;
    int startX = 0;
    int endX = 0;
    pango_layout_line_index_to_x(box.line, start, FALSE, &startX);
    pango_layout_line_index_to_x(box.line, end, FALSE, &endX);
    double x1 = textLeft + box.x + fromPango(std::min(startX, endX));
    double x2 = textLeft + box.x + fromPango(std::max(startX, endX));
    // The link area spans the whole line box in height.
    at.canvas->addLink(link.uri, x1, at.y, x2 - x1, box.height);
  }
}

std::vector<GalleyItem> allLines(PangoContext* context, const InlineRuns& runs, const ParagraphStyle& style,
                                 double width) {
  LayoutPtr layout = paragraphLayout(context, runs, style, width);
  auto shared = std::make_shared<ParagraphStyle>(style);
  auto links = std::make_shared<std::vector<LinkRange>>(runs.links);
  // The marker and line-number layouts are built once and shared by every line's closure, though
  // only the first line draws them.
  LayoutPtr marker = style.marker.empty() ? nullptr : labelLayout(context, style.marker, style.font);
  LayoutPtr number = style.lineNumber == 0
                         ? nullptr
                         : labelLayout(context, std::to_string(style.lineNumber),
                                       {std::string(kLineNumberFonts), kLineNumberSize, PANGO_WEIGHT_NORMAL});
  std::vector<LineBox> boxes = lineBoxes(layout.get(), style);
  bool bordered = style.border == ParagraphBorder::Box;
  std::vector<GalleyItem> items;
  for (size_t i = 0; i < boxes.size(); ++i) {
    bool first = i == 0;
    bool last = i + 1 == boxes.size();
    LineBox box = boxes[i];
    // Border padding goes only above the first line and below the last, so a one-line paragraph
    // gets both.
    double padTop = bordered && first ? kBorderPaddingY : 0;
    double padBottom = bordered && last ? kBorderPaddingY : 0;
    GalleyItem item;
    item.height = padTop + box.height + padBottom;
    // No orphan (a first line alone at a page's foot), no widow (a last line alone at the top).
    item.keepWithPrevious = (i == 1) || (last && !first);
    // The closure captures the layout because box.line points into it and is drawn after this
    // function returns.
    item.draw = [layout, shared, links, marker, number, box, padTop, first, last, height = item.height](
                    const Placement& at) {
      cairo_t* cr = at.cr;
      drawShadeAndBorder(*shared, at, height, first, last);
      double textLeft = at.x + shared->indentLeft;
      double baseline = at.y + padTop + box.baseline;
      setSource(cr, kInk);
      cairo_move_to(cr, textLeft + box.x, baseline);
      pango_cairo_show_layout_line(cr, box.line);
      // Links are placed below the border padding, in line with the line box.
      drawLinks(box, *links, textLeft, {at.cr, at.canvas, at.page, at.x, at.y + padTop, at.width});
      if (!first) return;
      if (marker) drawBesideText(cr, marker.get(), textLeft + box.x, baseline);
      if (number) {
        setSource(cr, kMuted);
        drawBesideText(cr, number.get(), at.x - kLineNumberGap, baseline);
      }
      if (shared->outlineLevel > 0) {
        at.canvas->addOutline(shared->outlineLevel, shared->outlineTitle, at.page, at.x, at.y);
      }
    };
    items.push_back(std::move(item));
  }
  return items;
}

// The runs from byte `start` on: the text, attributes and links moved to the front.
InlineRuns runsFrom(const InlineRuns& runs, int start) {
  InlineRuns rest;
  rest.text = runs.text.substr(static_cast<size_t>(start));
  rest.attributes.reset(pango_attr_list_copy(runs.attributes.get()));
  // pango_attr_list_update removes the first start bytes, shifting the remaining attributes to the
  // new front.
  pango_attr_list_update(rest.attributes.get(), 0, start, 0);
  for (const LinkRange& link : runs.links) {
    // Links that end at or before the cut are dropped; a link that began earlier now starts at 0.
    if (link.end > start) rest.links.push_back({std::max(0, link.start - start), link.end - start, link.uri});
  }
  return rest;
}

}  // namespace

std::vector<GalleyItem> textLines(PangoContext* context, const InlineRuns& runs, const ParagraphStyle& style,
                                  double width, const Beside& beside) {
  // Without a picture beside it, the paragraph is set once at full width.
  if (beside.height <= 0) return allLines(context, runs, style, width);
  ParagraphStyle narrow = style;
  // The whole paragraph is first set with its left indent widened by the picture's inset.
  narrow.indentLeft += beside.inset;
  std::vector<GalleyItem> items = allLines(context, runs, narrow, width);
  // Lines whose top is still beside the picture stay narrow; the rest is set again at full width.
  LayoutPtr layout = paragraphLayout(context, runs, narrow, width);
  std::vector<LineBox> boxes = lineBoxes(layout.get(), narrow);
  size_t kept = 0;
  double top = 0;
  while (kept < boxes.size() && top < beside.height) top += items[kept++].height;
  // If every line is beside the picture, the narrow setting is the whole result.
  if (kept == boxes.size()) return items;
  items.resize(kept);
  ParagraphStyle rest = style;
  // The rest continues the paragraph, so the first-line indent, marker, line number and outline
  // entry, which belong only to its first line, are cleared.
  rest.indentFirst = 0;
  rest.marker.clear();
  rest.lineNumber = 0;
  rest.outlineLevel = 0;
  // The rest is composed from the first byte of the first line not kept, at full width.
  for (GalleyItem& item : allLines(context, runsFrom(runs, boxes[kept].startIndex), rest, width)) {
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace pryn::convert::typeset
