/*
 * Flattens a textblock's inline JSON into one UTF-8 string, a Pango attribute list, link ranges
 * and tab stops. RunWriter walks the nodes depth first. It appends each node's text and then
 * records each mark's effect over the byte range that text has just taken. textStyle values go
 * through cssColour, pangoFamilies and doc::fontSizePoints. In-line pictures come from
 * linePictureShape. Offsets are positions in the growing text, so attributes must be added right
 * after their text is appended.
 */
#include "convert/export/pdf/inline_runs.h"

#include "convert/export/pdf/css_values.h"
#include "convert/export/pdf/page_look.h"
#include "convert/export/pdf/picture_composer.h"
#include "doc/dialect_values.h"

namespace pryn::convert::typeset {

namespace {

// Sub- and superscripts shrink as the page view's "smaller" does and move by
// its baseline shifts.
constexpr double kScriptScale = 0.83;
constexpr double kSubscriptDrop = 0.2;
constexpr double kSuperscriptRise = 0.33;

// Maps a 0–1 value to Pango's 16-bit channel with rounding: 0.5 gives 32768.
guint16 channel(double value) { return static_cast<guint16>(value * 65535 + 0.5); }

class RunWriter {
 public:
  RunWriter(InlineRuns& runs, const BlockFont& font) : runs_(runs), font_(font) {}

  void node(const Json& node, int& depth) {
    DepthGuard guard(depth);
    std::string_view type = nodeType(node);
    if (type == "text") {
      text(node);
    } else if (type == "hardBreak") {
      // U+2028 makes Pango break the line without ending the paragraph.
      runs_.text += "\u2028";
    } else if (type == "tab") {
      runs_.text += '\t';
      // A tab stop is recorded only for a positive "to"; the tab character is added either way.
      if (auto to = numberAttr(node, "to"); to && *to > 0) runs_.tabPositions.push_back(*to);
    } else if (type == "inlineImage") {
      picture(node);
    } else {
      // Any other node type contributes only its children, so wrappers around inline content still
      // reach their text.
      for (const Json& child : nodeChildren(node)) this->node(child, depth);
    }
  }

 private:
  void text(const Json& node) {
    // Pango attributes index bytes, so the range runs from the string's size before appending to
    // its size after. Empty text adds no marks.
    int start = static_cast<int>(runs_.text.size());
    runs_.text += nodeText(node);
    int end = static_cast<int>(runs_.text.size());
    if (start == end) return;
    const Json& marks = node.contains("marks") && node["marks"].is_array() ? node["marks"] : Json::array();
    for (const Json& mark : marks) markAttributes(mark, start, end);
  }

  // The object replacement character holds the picture's place; its shape gives it its room.
  void picture(const Json& node) {
    PangoAttribute* shape = linePictureShape(node);
    if (!shape) return;
    const int start = static_cast<int>(runs_.text.size());
    // U+FFFC takes three UTF-8 bytes, and the shape covers all three.
    runs_.text += "\uFFFC";
    add(shape, start, static_cast<int>(runs_.text.size()));
  }

  void add(PangoAttribute* attribute, int start, int end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    // The attribute list takes ownership of the attribute.
    pango_attr_list_insert(runs_.attributes.get(), attribute);
  }

  void addColour(const Colour& colour, bool background, int start, int end) {
    guint16 r = channel(colour.rgb.r), g = channel(colour.rgb.g), b = channel(colour.rgb.b);
    add(background ? pango_attr_background_new(r, g, b) : pango_attr_foreground_new(r, g, b), start, end);
    // Alpha needs an attribute of its own. It is added only below 1, because Pango draws opaque
    // text otherwise.
    if (colour.alpha < 1) {
      guint16 alpha = channel(colour.alpha);
      add(background ? pango_attr_background_alpha_new(alpha) : pango_attr_foreground_alpha_new(alpha), start, end);
    }
  }

  void markAttributes(const Json& mark, int start, int end) {
    std::string_view type = nodeType(mark);
    if (type == "bold") {
      add(pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
    } else if (type == "italic") {
      add(pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
    } else if (type == "underline" || type == "insertion") {
      add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    } else if (type == "strike" || type == "deletion") {
      add(pango_attr_strikethrough_new(TRUE), start, end);
    } else if (type == "code") {
      add(pango_attr_family_new(std::string(kMonospaceFonts).c_str()), start, end);
    } else if (type == "subscript" || type == "superscript") {
      double shift = type == "subscript" ? -kSubscriptDrop : kSuperscriptRise;
      // The rise is in Pango units and comes from the block font, not the run's own size: a 12 pt
      // block lifts a superscript 0.33 × 12 = 3.96 pt, which is 4055 units.
      add(pango_attr_rise_new(static_cast<int>(shift * font_.size * PANGO_SCALE)), start, end);
      add(pango_attr_scale_new(kScriptScale), start, end);
    } else if (type == "link") {
      link(mark, start, end);
    } else if (type == "textStyle") {
      textStyle(mark, start, end);
    }
  }

  void link(const Json& mark, int start, int end) {
    addColour({kLink, 1}, false, start, end);
    add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    const Json& href = markAttr(mark, "href");
    // Without a string href the text still looks like a link, but no range is kept.
    if (!href.is_string()) return;
    // A link split over several text nodes, say partly bold, becomes one range when the pieces
    // touch and share an address.
    if (!runs_.links.empty() && runs_.links.back().end == start && runs_.links.back().uri == href.get<std::string>()) {
      runs_.links.back().end = end;
    } else {
      runs_.links.push_back({start, end, href.get<std::string>()});
    }
  }

  void textStyle(const Json& mark, int start, int end) {
    // A missing or non-string attribute becomes an empty string, which pangoFamilies and cssColour
    // answer with nothing.
    auto text = [&mark](std::string_view name) {
      const Json& value = markAttr(mark, name);
      return value.is_string() ? value.get<std::string>() : std::string();
    };
    if (std::string families = pangoFamilies(text("fontFamily")); !families.empty()) {
      add(pango_attr_family_new(families.c_str()), start, end);
    }
    // The size is read relative to the block size and then set as an absolute size in Pango units.
    if (auto size = doc::fontSizePoints(text("fontSize"), font_.size)) {
      add(pango_attr_size_new_absolute(static_cast<int>(*size * PANGO_SCALE)), start, end);
    }
    if (auto colour = cssColour(text("color"))) addColour(*colour, false, start, end);
    if (auto colour = cssColour(text("backgroundColor"))) addColour(*colour, true, start, end);
  }

  InlineRuns& runs_;
  const BlockFont& font_;
};

}  // namespace

InlineRuns inlineRuns(const Json& block, const BlockFont& font, int& depth) {
  InlineRuns runs;
  RunWriter writer(runs, font);
  // Only the block's children are walked; the block node itself is not read as text.
  for (const Json& child : nodeChildren(block)) writer.node(child, depth);
  return runs;
}

PangoFontDescription* blockFontDescription(const BlockFont& font) {
  // The caller owns the returned description and must free it with pango_font_description_free.
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.families.c_str());
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  pango_font_description_set_weight(description, font.weight);
  return description;
}

}  // namespace pryn::convert::typeset
