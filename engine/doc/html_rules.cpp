/*
 * Defines the parse rules that turn HTML elements back into document marks and nodes, with readers
 * that rebuild attributes from the data-* attributes, inline styles and table structure that
 * html_render writes. tagRules builds its list once; each TagRule matches by tag name, an optional
 * attribute and value, and an optional class, then names a mark or node and an optional getAttrs
 * reader. The list is stable-sorted by descending priority, so the priority-60 rules come before
 * the rest, and rules of equal priority keep their listed order. styleRules maps CSS property
 * values to marks, and matchedStyleProperties lists the distinct properties those rules use. Every
 * style lookup goes through styleDeclarationsOf, which parses an element's style attribute once
 * and caches the result on the element.
 */
#include "doc/html_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/ascii.h"
#include "doc/dialect_values.h"

namespace pryn::doc {

namespace {

// A keyword declaration, lower-cased as CSS keywords compare.
std::optional<std::string> styleKeyword(const DomNode& element, std::string_view property) {
  // The whole value is lower-cased, so "CENTER" in a style matches "center".
  std::optional<std::string> value = styleOf(element, property);
  if (!value) return std::nullopt;
  return asciiLowered(*value);
}

template <std::size_t N>
std::optional<std::string> oneOf(const std::optional<std::string>& value, const std::array<std::string_view, N>& allowed) {
  // An exact comparison: values that come from attributes are not lower-cased, so align="CENTER"
  // is rejected while style "text-align: CENTER" is accepted.
  if (!value || std::find(allowed.begin(), allowed.end(), *value) == allowed.end()) return std::nullopt;
  return value;
}

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// ---- paragraph layout and alignment (paragraph, heading, h4–h6) ----

constexpr std::array<std::string_view, 4> kTextAligns{"left", "center", "right", "justify"};

// The model attribute, the data-* attribute it is read from, and the value used when it is absent.
struct NumberField {
  std::string_view name;
  std::string_view dataName;
  double fallback;
};

// Unlike the renderer's table, lineHeight falls back to 0 here. The renderer omits a 1.15 height,
// so it reads back as 0, which means unset.
constexpr std::array<NumberField, 6> kLayoutNumbers{{{"indentLeft", "data-indent-left", 0},
                                                     {"indentRight", "data-indent-right", 0},
                                                     {"indentFirst", "data-indent-first", 0},
                                                     {"spaceBefore", "data-space-before", 0},
                                                     {"spaceAfter", "data-space-after", 0},
                                                     {"lineHeight", "data-line-height", 0}}};

// Splits on commas and keeps parts that readDecimal reads as a value above zero; each stop gets
// left alignment. For example, "1.5,x,0,3" gives stops at 1.5 and 3, and an absent or empty
// attribute gives [].
Json readTabStops(const std::optional<std::string>& text) {
  Json stops = Json::array();
  if (!text || text->empty()) return stops;
  std::string_view rest = *text;
  while (true) {
    std::size_t comma = rest.find(',');
    std::optional<double> position = readDecimal(std::string(rest.substr(0, comma)));
    if (position && *position > 0) {
      Json stop = Json::object();
      stop["position"] = jsonNumber(*position);
      stop["alignment"] = "left";
      stops.push_back(std::move(stop));
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return stops;
}

// Missing or unreadable numbers read as 0, lineHeight too (0 means unset).
Json readLayoutAttrs(const DomNode& element) {
  Json attrs = Json::object();
  for (const NumberField& field : kLayoutNumbers) {
    // Every field is always set, with a missing or unreadable one stored as 0.
    attrs[std::string(field.name)] = jsonNumber(readDecimal(element.attribute(field.dataName)).value_or(0));
  }
  // An empty shade and a "none" border are what the renderer leaves out, so both round-trip.
  attrs["shade"] = element.attribute("data-shade").value_or("");
  attrs["border"] = element.attribute("data-border").value_or("none");
  attrs["tabStops"] = readTabStops(element.attribute("data-tab-stops"));
  // Only the four listed alignments are kept; any other value becomes null.
  attrs["textAlign"] = textOrNull(oneOf(styleKeyword(element, "text-align"), kTextAligns));
  return attrs;
}

// Wraps readLayoutAttrs in the AttrReader shape. It is used for p and for h4–h6, all of which
// become paragraphs.
std::optional<Json> layoutReader(const Dom& dom, DomId id) { return readLayoutAttrs(dom[id]); }

// The level comes from the tag rather than the element. update then adds the layout keys, which
// never include "level", so the level is kept.
AttrReader headingReader(int level) {
  return [level](const Dom& dom, DomId id) -> std::optional<Json> {
    Json attrs = Json::object();
    attrs["level"] = level;
    attrs.update(readLayoutAttrs(dom[id]));
    return attrs;
  };
}

// ---- lists and code ----

std::optional<Json> orderedListReader(const Dom& dom, DomId id) {
  Json attrs = Json::object();
  // start defaults to 1, the value the renderer omits; type is kept as written, or null.
  attrs["start"] = jsonNumber(readInteger(dom[id].attribute("start")).value_or(1));
  attrs["type"] = textOrNull(dom[id].attribute("type"));
  return attrs;
}

// The language of a pre: its first child element's first "language-" class.
std::optional<Json> codeBlockReader(const Dom& dom, DomId id) {
  Json attrs = Json::object();
  attrs["language"] = nullptr;
  // Text children are skipped to reach the first element child, whatever its tag.
  DomId child = dom[id].firstChild;
  while (child != kNoDom && dom[child].isText) child = dom[child].next;
  if (child == kNoDom) return attrs;
  std::string classes = dom[child].attribute("class").value_or("");
  constexpr std::string_view kPrefix = "language-";
  std::size_t at = 0;
  // The HTML whitespace set: space, tab, line feed, carriage return and form feed.
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (at < classes.size()) {
    while (at < classes.size() && isSpace(classes[at])) ++at;
    std::size_t end = at;
    while (end < classes.size() && !isSpace(classes[end])) ++end;
    std::string_view name = std::string_view(classes).substr(at, end - at);
    // A class must be longer than the prefix, so a bare "language-" is skipped. For example, "hljs
    // language-cpp" gives "cpp".
    if (name.size() > kPrefix.size() && name.starts_with(kPrefix)) {
      attrs["language"] = std::string(name.substr(kPrefix.size()));
      break;
    }
    at = end;
  }
  return attrs;
}

// ---- tab ----

std::optional<Json> tabReader(const Dom& dom, DomId id) {
  Json attrs = Json::object();
  // A missing or unreadable data-to reads as 0.
  attrs["to"] = jsonNumber(readDecimal(dom[id].attribute("data-to")).value_or(0));
  return attrs;
}

// ---- tables ----

constexpr std::array<std::string_view, 3> kCellAligns{"left", "center", "right"};
constexpr std::array<std::string_view, 3> kCellVerticalAligns{"top", "middle", "bottom"};
// Thicker lines than this are not a table border but a mistake.
constexpr double kMaxBorderPoints = 12;

// "#rrggbb", lower-cased; nullopt for any other text.
std::optional<std::string> hexColour(const std::optional<std::string>& text) {
  if (!text || text->size() != 7 || (*text)[0] != '#') return std::nullopt;
  // The cast keeps isxdigit defined for bytes above 127.
  bool hex = std::all_of(text->begin() + 1, text->end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  return hex ? std::optional<std::string>(asciiLowered(*text)) : std::nullopt;
}
// The same 1000-column cap that tableWrapper puts on a cell's span.
constexpr double kMaxColspan = 1000;
constexpr double kMaxRowspan = 65534;

// Missing, unreadable or below-1 values read as 1, and larger ones are clamped to the limit. For
// example, colspan "0" gives 1 and "5000" gives 1000.
int readSpan(const std::optional<std::string>& text, double limit) {
  std::optional<double> value = readInteger(text);
  if (!value || *value < 1) return 1;
  return static_cast<int>(std::min(*value, limit));
}

// Digits, one or more groups of them split by commas, spaces around each.
bool isIntegerList(std::string_view text) {
  // Covers space and \t through \r, vertical tab included, which is a wider set than
  // codeBlockReader's.
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && isSpace(text[at])) ++at;
    std::size_t digits = at;
    while (at < text.size() && isAsciiDigit(text[at])) ++at;
    // Each group needs at least one digit, so "", "1," and "1,,2" fail, and so does a sign, as in
    // "-1". "1, 2" passes.
    if (at == digits) return false;
    while (at < text.size() && isSpace(text[at])) ++at;
    if (at == text.size()) return true;
    if (text[at++] != ',') return false;
  }
}

// "a,b": one positive integer per spanned column, else nullopt.
std::optional<Json> readColwidthAttribute(const std::optional<std::string>& text, int colspan) {
  if (!text || !isIntegerList(*text)) return std::nullopt;
  Json widths = Json::array();
  std::string_view rest = *text;
  while (true) {
    std::size_t comma = rest.find(',');
    double width = readDecimal(std::string(rest.substr(0, comma))).value_or(0);
    // A single zero width rejects the whole list, so "100,0" gives nullopt.
    if (width <= 0) return std::nullopt;
    widths.push_back(jsonNumber(width));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // The count must equal colspan. "100,50" on a cell with colspan 1 is rejected, and cellReader
  // then falls back to the table's columns.
  if (static_cast<int>(widths.size()) != colspan) return std::nullopt;
  return widths;
}

// The widths of the table's colgroup > col elements under the cell's columns
// (counting the colspans of the cells before it in its row); nullopt unless
// every one of them has a positive width.
std::optional<Json> readTableColumnWidths(const Dom& dom, DomId cell, int colspan) {
  // The cell's parent is taken as its row whatever its tag.
  DomId table = dom.closest(cell, "table");
  DomId row = dom[cell].parent;
  if (table == kNoDom || row == kNoDom) return std::nullopt;
  std::vector<DomId> cols;
  // Only colgroup elements that are direct children of the table are searched; their col children
  // are concatenated in order.
  for (DomId group = dom[table].firstChild; group != kNoDom; group = dom[group].next) {
    if (dom[group].isText || dom[group].name != "colgroup") continue;
    for (DomId col = dom[group].firstChild; col != kNoDom; col = dom[col].next) {
      if (!dom[col].isText && dom[col].name == "col") cols.push_back(col);
    }
  }
  if (cols.empty()) return std::nullopt;
  // first is the sum of the colspans of the td/th cells before this one in its row. For example,
  // earlier cells spanning 2 and 1 give first 3, so a cell spanning 2 reads cols[3] and cols[4].
  // Cells from earlier rows that span down into this row are not counted.
  long first = 0;
  for (DomId sibling = dom[row].firstChild; sibling != kNoDom && sibling != cell; sibling = dom[sibling].next) {
    if (!dom[sibling].isText && (dom[sibling].name == "td" || dom[sibling].name == "th")) {
      first += readSpan(dom[sibling].attribute("colspan"), kMaxColspan);
    }
  }
  Json widths = Json::array();
  // A missing col, or a width that is unreadable or not positive, gives nullopt for the whole
  // cell.
  for (long i = first; i < first + colspan; ++i) {
    if (i >= static_cast<long>(cols.size())) return std::nullopt;
    const DomNode& col = dom[cols[i]];
    // The width attribute is tried first, then the style's width.
    std::optional<double> width = readInteger(col.attribute("width"));
    if (!width) width = readInteger(styleOf(col, "width"));
    if (!width || *width <= 0) return std::nullopt;
    widths.push_back(jsonNumber(*width));
  }
  return widths;
}

// colspan is read first because both colwidth sources must yield exactly that many widths.
std::optional<Json> cellReader(const Dom& dom, DomId id) {
  const DomNode& cell = dom[id];
  int colspan = readSpan(cell.attribute("colspan"), kMaxColspan);
  Json attrs = Json::object();
  attrs["colspan"] = colspan;
  attrs["rowspan"] = readSpan(cell.attribute("rowspan"), kMaxRowspan);
  std::optional<Json> colwidth = readColwidthAttribute(cell.attribute("colwidth"), colspan);
  // The order is: the cell's own colwidth, then the table's col widths, then null.
  if (!colwidth) colwidth = readTableColumnWidths(dom, id, colspan);
  attrs["colwidth"] = colwidth.value_or(nullptr);
  // The style alignment wins over the align attribute. Only left, center and right are kept;
  // "justify" becomes null.
  std::optional<std::string> align = oneOf(styleKeyword(cell, "text-align"), kCellAligns);
  if (!align) align = oneOf(cell.attribute("align"), kCellAligns);
  attrs["align"] = textOrNull(align);
  attrs["verticalAlign"] = textOrNull(oneOf(styleKeyword(cell, "vertical-align"), kCellVerticalAligns));
  // Only a "#rrggbb" data-background is kept, which is the attribute the renderer writes.
  attrs["background"] = textOrNull(hexColour(cell.attribute("data-background")));
  return attrs;
}

std::optional<Json> tableReader(const Dom& dom, DomId id) {
  Json attrs = Json::object();
  std::optional<double> width = readDecimal(dom[id].attribute("data-border-width"));
  // A negative or unreadable width becomes null, and the renderer then writes no border. Widths
  // are clamped to 12 points, so "20" reads as 12.
  attrs["borderWidth"] = width && *width >= 0 ? Json(jsonNumber(std::min(*width, kMaxBorderPoints))) : Json(nullptr);
  attrs["borderColor"] = textOrNull(hexColour(dom[id].attribute("data-border-color")));
  return attrs;
}

// ---- image ----

constexpr std::array<std::string_view, 6> kWrapModes{"inline", "square", "tight", "top-bottom", "behind", "front"};
constexpr std::array<std::string_view, 3> kPositionOrigins{"page", "margin", "paragraph"};

constexpr std::array<NumberField, 13> kImageDataNumbers{{{"rotate", "data-rotate", 0},
                                                         {"cropL", "data-crop-l", 0},
                                                         {"cropT", "data-crop-t", 0},
                                                         {"cropR", "data-crop-r", 0},
                                                         {"cropB", "data-crop-b", 0},
                                                         {"borderWidth", "data-border-width", 0},
                                                         {"radius", "data-radius", 0},
                                                         {"naturalWidth", "data-natural-width", 0},
                                                         {"naturalHeight", "data-natural-height", 0},
                                                         {"distTop", "data-dist-top", 0.1},
                                                         {"distBottom", "data-dist-bottom", 0.1},
                                                         {"distLeft", "data-dist-left", 0.13},
                                                         {"distRight", "data-dist-right", 0.13}}};

// The HTML attribute is tried first, then the style property of the same name.
std::optional<double> readSize(const DomNode& img, std::string_view name) {
  std::optional<double> size = readDecimal(img.attribute(name));
  return size ? size : readDecimal(styleOf(img, name));
}

// A float offset: missing, zero or unreadable reads as 1 inch.
double readOffset(const std::optional<std::string>& text) {
  std::optional<double> value = readDecimal(text);
  return !value || *value == 0 ? 1 : *value;
}

// What every picture has: its source, texts and size (`defaultWidth` when it gives none).
Json pictureBasics(const DomNode& img, double defaultWidth) {
  Json attrs = Json::object();
  attrs["src"] = textOrNull(img.attribute("src"));
  attrs["alt"] = textOrNull(img.attribute("alt"));
  attrs["title"] = textOrNull(img.attribute("title"));
  attrs["width"] = jsonNumber(readSize(img, "width").value_or(defaultWidth));
  std::optional<double> height = readSize(img, "height");
  attrs["height"] = height ? jsonNumber(*height) : Json(nullptr);
  return attrs;
}

// A block picture defaults to 200 wide, and an unknown or missing wrap reads as "inline".
std::optional<Json> imageReader(const Dom& dom, DomId id) {
  const DomNode& img = dom[id];
  Json attrs = pictureBasics(img, 200);
  attrs["wrap"] = oneOf(img.attribute("data-wrap"), kWrapModes).value_or("inline");
  attrs["floatX"] = jsonNumber(readOffset(img.attribute("data-float-x")));
  attrs["floatY"] = jsonNumber(readOffset(img.attribute("data-float-y")));
  for (const NumberField& field : kImageDataNumbers) {
    attrs[std::string(field.name)] = jsonNumber(readDecimal(img.attribute(field.dataName)).value_or(field.fallback));
  }
  // The border colour is kept as written, without the hex check the table reader applies.
  attrs["borderColor"] = img.attribute("data-border-color").value_or("#000000");
  std::optional<std::string> shadow = img.attribute("data-shadow");
  // Only "1" or "true" turn the shadow on; the renderer writes "1".
  attrs["shadow"] = shadow == "1" || shadow == "true";
  attrs["posFrom"] = oneOf(img.attribute("data-pos-from"), kPositionOrigins).value_or("page");
  attrs["opacity"] = jsonNumber(readDecimal(img.attribute("data-opacity")).value_or(1));
  return attrs;  // the schema puts them in declaration order
}

// A picture in a line of text: `img` marked data-inline.
std::optional<Json> inlineImageReader(const Dom& dom, DomId id) { return pictureBasics(dom[id], 16); }

// ---- shape ----

constexpr std::array<std::string_view, 6> kShapeKinds{"rect", "round", "ellipse", "line", "arrow", "textbox"};

// The kind from data-shape (unknown kinds are rectangles); every other
// attribute from the HTML attribute of its own name (lower-cased, as HTML
// stores it); numbers must be plain decimals, else the default holds.
std::optional<Json> shapeReader(const Dom& dom, DomId id) {
  // The kind, seven numbers, and fill and stroke make up a shape's attributes.
  const DomNode& div = dom[id];
  constexpr std::array<std::pair<std::string_view, double>, 7> kNumbers{
      {{"width", 200}, {"height", 80}, {"x", 96}, {"y", 96}, {"rotate", 0}, {"strokeWidth", 1.5}, {"opacity", 1}}};
  Json attrs = Json::object();
  attrs["kind"] = oneOf(div.attribute("data-shape"), kShapeKinds).value_or("rect");
  for (const auto& [name, fallback] : kNumbers) {
    // The lower-cased name matches what shapeAttributes writes, so strokeWidth is read from
    // "strokewidth".
    attrs[std::string(name)] = jsonNumber(readPlainNumber(div.attribute(asciiLowered(name))).value_or(fallback));
  }
  // fill and stroke are kept as written when present.
  attrs["fill"] = div.attribute("fill").value_or("#ffffff");
  attrs["stroke"] = div.attribute("stroke").value_or("#1c1713");
  return attrs;
}

// ---- marks ----

std::optional<Json> linkReader(const Dom& dom, DomId id) {
  const DomNode& a = dom[id];
  // A missing href is checked as the empty string, and a rejected href rejects the whole link with
  // nullopt.
  std::string href = a.attribute("href").value_or("");
  if (!isAllowedLinkHref(href)) return std::nullopt;
  Json attrs = Json::object();
  attrs["href"] = href;
  // target and rel get these values only when the attribute is absent.
  attrs["target"] = a.attribute("target").value_or("_blank");
  attrs["rel"] = a.attribute("rel").value_or("noopener noreferrer nofollow");
  attrs["class"] = textOrNull(a.attribute("class"));
  attrs["title"] = textOrNull(a.attribute("title"));
  return attrs;
}

// For b and i: nullopt when the element's own style sets the property to "normal", otherwise null
// attributes.
AttrReader unlessStyleIsNormal(std::string_view property) {
  return [property](const Dom& dom, DomId id) -> std::optional<Json> {
    if (styleKeyword(dom[id], property) == "normal") return std::nullopt;
    return Json(nullptr);
  };
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTextStyleProperties{
    {{"fontFamily", "font-family"}, {"fontSize", "font-size"}, {"color", "color"}, {"backgroundColor", "background-color"}}};

// A span's text style merged with the styles of every enclosing span (the
// innermost declaration wins); nullopt when none of the four is set.
std::optional<Json> textStyleReader(const Dom& dom, DomId id) {
  // All four keys are preset to null, so a found style always carries all of them.
  Json attrs = Json::object();
  for (const auto& [name, property] : kTextStyleProperties) attrs[std::string(name)] = nullptr;
  bool found = false;
  // Walks from the element itself through every ancestor. Non-span ancestors are skipped, but the
  // walk goes on past them.
  for (DomId at = id; at != kNoDom; at = dom[at].parent) {
    const DomNode& element = dom[at];
    if (element.isText || element.name != "span") continue;
    const StyleDeclarations& declarations = styleDeclarationsOf(element);
    for (const auto& [name, property] : kTextStyleProperties) {
      Json& slot = attrs[std::string(name)];
      std::optional<std::string> value = styleValue(declarations, property);
      // A slot already filled by an inner span is not overwritten. For example, an inner "color:
      // red" inside an outer "color: blue; font-size: 12pt" gives red and 12pt.
      if (!slot.is_null() || !value) continue;
      // Quotes are stripped only from colours; font-family keeps them.
      if (name == "color" || name == "backgroundColor") std::erase_if(*value, [](char c) { return c == '"' || c == '\''; });
      slot = *value;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  return attrs;
}

// Matches "bold", "bolder" or three digits starting with 5 to 9. For example, "600" and "900"
// match, while "400" and "1000" do not.
bool isBoldWeight(std::string_view value) {
  if (value == "bold" || value == "bolder") return true;
  return value.size() == 3 && value[0] >= '5' && value[0] <= '9' && std::isdigit(static_cast<unsigned char>(value[1])) &&
         std::isdigit(static_cast<unsigned char>(value[2]));
}

std::vector<TagRule> buildTagRules() {
  std::vector<TagRule> rules = {
      // marks, in the schema's mark order
      {.tag = "a", .attribute = "href", .mark = "link", .getAttrs = linkReader},
      {.tag = "strong", .mark = "bold"},
      {.tag = "b", .mark = "bold", .getAttrs = unlessStyleIsNormal("font-weight")},
      {.tag = "em", .mark = "italic"},
      {.tag = "i", .mark = "italic", .getAttrs = unlessStyleIsNormal("font-style")},
      {.tag = "u", .mark = "underline"},
      {.tag = "s", .mark = "strike"},
      {.tag = "strike", .mark = "strike"},
      {.tag = "code", .mark = "code"},
      {.tag = "span", .mark = "textStyle", .getAttrs = textStyleReader},
      {.tag = "sub", .mark = "subscript"},
      {.tag = "sup", .mark = "superscript"},
      {.tag = "ins", .mark = "insertion"},
      {.tag = "span", .attribute = "data-track", .attributeValue = "ins", .mark = "insertion", .priority = 60, .consuming = false},
      {.tag = "del", .mark = "deletion"},
      {.tag = "span", .attribute = "data-track", .attributeValue = "del", .mark = "deletion", .priority = 60, .consuming = false},
      // nodes, in the schema's node order
      {.tag = "p", .node = "paragraph", .getAttrs = layoutReader},
      {.tag = "h4", .node = "paragraph", .getAttrs = layoutReader},
      {.tag = "h5", .node = "paragraph", .getAttrs = layoutReader},
      {.tag = "h6", .node = "paragraph", .getAttrs = layoutReader},
      {.tag = "h1", .node = "heading", .getAttrs = headingReader(1)},
      {.tag = "h2", .node = "heading", .getAttrs = headingReader(2)},
      {.tag = "h3", .node = "heading", .getAttrs = headingReader(3)},
      {.tag = "blockquote", .node = "blockquote"},
      {.tag = "ul", .node = "bulletList"},
      {.tag = "ol", .node = "orderedList", .getAttrs = orderedListReader},
      {.tag = "li", .node = "listItem"},
      {.tag = "pre", .node = "codeBlock", .preserveWhitespace = true, .getAttrs = codeBlockReader},
      {.tag = "hr", .node = "horizontalRule"},
      {.tag = "br", .node = "hardBreak"},
      {.tag = "span", .attribute = "data-tab", .node = "tab", .priority = 60, .getAttrs = tabReader},
      {.tag = "table", .node = "table", .getAttrs = tableReader},
      {.tag = "tr", .node = "tableRow"},
      {.tag = "td", .node = "tableCell", .getAttrs = cellReader},
      {.tag = "th", .node = "tableHeader", .getAttrs = cellReader},
      {.tag = "div", .attribute = "data-break", .attributeValue = "page", .node = "pageBreak"},
      {.tag = "p", .className = "page-break", .node = "pageBreak", .priority = 60},
      {.tag = "div", .attribute = "data-break", .attributeValue = "section", .node = "sectionBreak"},
      {.tag = "div", .attribute = "data-break", .attributeValue = "column", .node = "columnBreak"},
      {.tag = "img", .attribute = "src", .node = "image", .getAttrs = imageReader},
      {.tag = "img", .attribute = "data-inline", .node = "inlineImage", .priority = 60, .getAttrs = inlineImageReader},
      {.tag = "div", .attribute = "data-shape", .node = "zorelShape", .getAttrs = shapeReader},
  };
  // Descending priority, with stable_sort keeping the listed order within each priority.
  std::stable_sort(rules.begin(), rules.end(), [](const TagRule& a, const TagRule& b) { return a.priority > b.priority; });
  return rules;
}

}  // namespace

// The parsed declarations are stored on the element through a const reference, so each style
// attribute is parsed only on the first lookup.
const StyleDeclarations& styleDeclarationsOf(const DomNode& element) {
  if (!element.styleDeclarations) {
    std::optional<std::string> style = element.attribute("style");
    element.styleDeclarations = style ? readStyleDeclarations(*style) : StyleDeclarations{};
  }
  return *element.styleDeclarations;
}

std::optional<std::string> styleOf(const DomNode& element, std::string_view property) {
  return styleValue(styleDeclarationsOf(element), property);
}

// Text nodes never match. A rule attribute must be present, and must equal attributeValue exactly
// when one is given.
bool TagRule::matches(const DomNode& element) const {
  if (element.isText || element.name != tag) return false;
  if (!attribute.empty()) {
    std::optional<std::string> value = element.attribute(attribute);
    if (!value || (attributeValue && *value != *attributeValue)) return false;
  }
  return className.empty() || element.hasClass(className);
}

const std::vector<TagRule>& tagRules() {
  // Built once on the first call and shared afterwards.
  static const std::vector<TagRule> rules = buildTagRules();
  return rules;
}

const std::vector<StyleRule>& styleRules() {
  // A font-weight of 400 clears bold. The two text-decoration rules do not consume the value, so
  // "underline line-through" yields both marks.
  static const std::vector<StyleRule> rules = {
      {.property = "font-weight", .value = "400", .clearMark = "bold"},
      {.property = "font-weight", .mark = "bold", .accepts = isBoldWeight},
      {.property = "font-style", .value = "italic", .mark = "italic"},
      {.property = "text-decoration", .mark = "underline", .consuming = false,
       .accepts = [](std::string_view value) { return value.find("underline") != std::string_view::npos; }},
      {.property = "text-decoration", .mark = "strike", .consuming = false,
       .accepts = [](std::string_view value) { return value.find("line-through") != std::string_view::npos; }},
      {.property = "vertical-align", .value = "sub", .mark = "subscript"},
      {.property = "vertical-align", .value = "super", .mark = "superscript"},
  };
  return rules;
}

const std::vector<std::string_view>& matchedStyleProperties() {
  // The distinct properties in first-use order: font-weight, font-style, text-decoration and
  // vertical-align.
  static const std::vector<std::string_view> properties = [] {
    std::vector<std::string_view> names;
    for (const StyleRule& rule : styleRules()) {
      if (std::find(names.begin(), names.end(), rule.property) == names.end()) names.push_back(rule.property);
    }
    return names;
  }();
  return properties;
}

}  // namespace pryn::doc
