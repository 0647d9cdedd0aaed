// Document tree → document HTML, written straight from the output rules (no
// browser style object in between), with marks nested as the editor's
// serializer nests them.
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "base/markup.h"
#include "doc/dialect_values.h"
#include "doc/html.h"
#include "doc/schema.h"

namespace pryn::doc {

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The text of an element around its content hole.
struct Wrapper {
  std::string open;
  std::string close;
};

// Follows JavaScript truthiness: null is false, booleans are taken as they are, and strings are
// false only when empty. Numbers are false for 0 and for NaN, since `number == number` fails only
// for NaN. Arrays and objects are true, even when empty.
bool isTruthy(const Json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) {
    double number = value.get<double>();
    return number == number && number != 0;
  }
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  return true;
}

// String(value) as the editor writes an attribute value.
std::string valueText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return formatNumber(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "null";
  // Array elements are joined by commas, null elements add nothing, and nested arrays flatten
  // through the recursion. For example, [1, null, "a"] gives "1,,a", and [[1, 2], 3] gives
  // "1,2,3".
  if (value.is_array()) {
    std::string joined;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) joined += ",";
      if (!value[i].is_null()) joined += valueText(value[i]);
    }
    return joined;
  }
  return "[object Object]";
}

// The dialect writes no-break spaces as "&nbsp;", as the editor does.
void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
  const Quotes quotes = inAttribute ? Quotes::Escaped : Quotes::Kept;
  for (;;) {
    std::size_t space = text.find(kNoBreakSpace);
    appendMarkupEscaped(out, text.substr(0, space), quotes);
    if (space == std::string_view::npos) return;
    out += "&nbsp;";
    text.remove_prefix(space + kNoBreakSpace.size());
  }
}

// Attributes are written in list order as name="value". Only the value is escaped; the name is
// written as given. An empty list gives "<tag>".
std::string openTag(std::string_view tag, const Attributes& attributes) {
  std::string out = "<";
  out += tag;
  for (const auto& [name, value] : attributes) {
    out.append(" ").append(name).append("=\"");
    appendEscaped(out, value, true);
    out += '"';
  }
  out += '>';
  return out;
}

// The closing tag reuses the same tag text, so open and close always pair.
Wrapper element(std::string_view tag, const Attributes& attributes = {}) {
  return {openTag(tag, attributes), "</" + std::string(tag) + ">"};
}

// A node's attributes as the schema completes them, read in place: completing
// a copy for every node written cost more than the writing.
struct Attrs {
  // Both members are references, so an Attrs must not outlive the node's attrs Json or its
  // NodeType.
  const Json& given;
  const NodeType& type;
};

const Json& attr(const Attrs& attrs, std::string_view name) { return attrs.type.computedAttr(attrs.given, name); }

// ---- paragraph layout ----

struct LayoutNumber {
  // The model attribute, the data-* attribute it is written to, and the value at which nothing is
  // written.
  const char* name;
  const char* dataName;
  double fallback;
};

constexpr LayoutNumber kLayoutNumbers[] = {{"indentLeft", "data-indent-left", 0},   {"indentRight", "data-indent-right", 0},
                                           {"indentFirst", "data-indent-first", 0}, {"spaceBefore", "data-space-before", 0},
                                           {"spaceAfter", "data-space-after", 0},   {"lineHeight", "data-line-height", 1.15}};

// Shared by the box, bottom and top paragraph borders.
constexpr const char* kBorderLine = "1px solid #c9bba6";

// Anything that is not a number counts as different, so differs(null, 0) and differs("2", 2) are
// both true.
bool differs(const Json& value, double number) { return !(value.is_number() && value.get<double>() == number); }

// Builds one CSS declaration list joined by "; ", or returns nullopt when nothing applies. For
// example, indentLeft 0.5 with spaceBefore 6 gives "margin-left: 0.5in; margin-top: 6pt".
std::optional<std::string> layoutStyle(const Attrs& node) {
  std::string style;
  // The unit is appended directly after the value, with no space, as CSS needs.
  auto add = [&style](std::string_view property, std::string_view value, std::string_view unit = "") {
    if (!style.empty()) style += "; ";
    style.append(property).append(": ").append(value).append(unit);
  };
  constexpr struct {
    const char* name;
    const char* property;
    const char* unit;
  } kSpacings[] = {{"indentLeft", "margin-left", "in"},  {"indentRight", "margin-right", "in"},
                   {"indentFirst", "text-indent", "in"}, {"spaceBefore", "margin-top", "pt"},
                   {"spaceAfter", "margin-bottom", "pt"}};
  for (const auto& spacing : kSpacings) {
    const Json& value = attr(node, spacing.name);
    if (differs(value, 0)) add(spacing.property, valueText(value), spacing.unit);
  }
  const Json& lineHeight = attr(node, "lineHeight");
  // Line height is written unitless and only when it is neither 0 (unset) nor 1.15.
  if (differs(lineHeight, 0) && differs(lineHeight, 1.15)) add("line-height", valueText(lineHeight));
  const Json& shade = attr(node, "shade");
  if (isTruthy(shade)) add("background-color", valueText(shade));
  const Json& border = attr(node, "border");
  // "box" adds both the border and padding; "bottom" and "top" draw one side. Any other value,
  // "none" included, adds nothing.
  if (border == "box") {
    add("border", kBorderLine);
    add("padding", "4px 8px");
  }
  if (border == "bottom") add("border-bottom", kBorderLine);
  if (border == "top") add("border-top", kBorderLine);
  const Json& textAlign = attr(node, "textAlign");
  if (isTruthy(textAlign)) add("text-align", valueText(textAlign));
  if (style.empty()) return std::nullopt;
  return style;
}

// The attribute order here is the output order: the data numbers in table order, then shade,
// border and tab stops, and the style last.
Attributes layoutAttributes(const Attrs& node) {
  Attributes out;
  for (const LayoutNumber& field : kLayoutNumbers) {
    const Json& value = attr(node, field.name);
    if (differs(value, field.fallback)) out.emplace_back(field.dataName, valueText(value));
  }
  const Json& shade = attr(node, "shade");
  if (isTruthy(shade)) out.emplace_back("data-shade", valueText(shade));
  const Json& border = attr(node, "border");
  // "none" is the default that html_rules reads back when data-border is absent, so writing it
  // would add nothing.
  if (isTruthy(border) && border != "none") out.emplace_back("data-border", valueText(border));
  const Json& stops = attr(node, "tabStops");
  // Only positions are written, comma-joined; for example, [{position: 1.5}, {position: 3}] gives
  // "1.5,3". A stop that is not an object, or has no position, contributes "null".
  if (stops.is_array() && !stops.empty()) {
    std::string positions;
    for (const Json& stop : stops) {
      if (!positions.empty()) positions += ",";
      positions += valueText(stop.is_object() && stop.contains("position") ? stop["position"] : Json());
    }
    out.emplace_back("data-tab-stops", positions);
  }
  if (std::optional<std::string> style = layoutStyle(node)) out.emplace_back("style", *style);
  return out;
}

// ---- image ----

constexpr LayoutNumber kImageDataNumbers[] = {
    {"rotate", "data-rotate", 0},          {"cropL", "data-crop-l", 0},
    {"cropT", "data-crop-t", 0},           {"cropR", "data-crop-r", 0},
    {"cropB", "data-crop-b", 0},           {"borderWidth", "data-border-width", 0},
    {"radius", "data-radius", 0},          {"naturalWidth", "data-natural-width", 0},
    {"naturalHeight", "data-natural-height", 0}, {"distTop", "data-dist-top", 0.1},
    {"distBottom", "data-dist-bottom", 0.1}, {"distLeft", "data-dist-left", 0.13},
    {"distRight", "data-dist-right", 0.13}};

// A linear search over the 13 image numbers; nullptr means the name is not one of them.
const LayoutNumber* imageDataNumber(std::string_view name) {
  for (const LayoutNumber& field : kImageDataNumbers) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

// Skips only null; false, 0 and empty strings are still written.
void addIfPresent(Attributes& out, const char* name, const Json& value) {
  if (!value.is_null()) out.emplace_back(name, valueText(value));
}

// The in-line picture's `img`: the marker first, then the attributes that have a value.
Attributes inlineImageAttributes(const Attrs& node) {
  Attributes out{{"data-inline", "1"}};
  for (const char* name : {"src", "alt", "title", "width", "height"}) addIfPresent(out, name, attr(node, name));
  return out;
}

// Walks the schema's declared attributes, so the output order follows the schema rather than the
// order of these branches. A declared attribute that matches no branch is not written.
Attributes imageAttributes(const Attrs& node, const NodeType& type) {
  Attributes out;
  // Any wrap other than "inline", null included, counts as floating. Only floating pictures get
  // wrap and float-offset attributes.
  bool floating = attr(node, "wrap") != "inline";
  for (const AttrSpec& spec : type.attrs) {
    const std::string& name = spec.name;
    const Json& value = attr(node, name);
    if (const LayoutNumber* field = imageDataNumber(name)) {
      if (differs(value, field->fallback)) out.emplace_back(field->dataName, valueText(value));
    } else if (name == "src" || name == "alt" || name == "title" || name == "height") {
      addIfPresent(out, name.c_str(), value);
    } else if (name == "width") {
      // Width must be truthy, so 0 is dropped, while height is written unless it is null.
      if (isTruthy(value)) out.emplace_back("width", valueText(value));
    } else if (name == "wrap") {
      if (floating) addIfPresent(out, "data-wrap", value);
    } else if (name == "floatX" || name == "floatY") {
      if (floating) out.emplace_back(name == "floatX" ? "data-float-x" : "data-float-y", valueText(value));
    } else if (name == "borderColor") {
      // The colour is written only when the border width is not 0.
      if (differs(attr(node, "borderWidth"), 0)) addIfPresent(out, "data-border-color", value);
    } else if (name == "shadow") {
      if (isTruthy(value)) out.emplace_back("data-shadow", "1");
    } else if (name == "posFrom") {
      // "page" is the origin the reader assumes when data-pos-from is missing.
      if (value != "page") addIfPresent(out, "data-pos-from", value);
    } else if (name == "opacity") {
      // An opacity of 1 is the reader's default and is left out.
      if (differs(value, 1)) out.emplace_back("data-opacity", valueText(value));
    }
  }
  return out;
}

// ---- shape ----

Attributes shapeAttributes(const Attrs& node, const NodeType& type) {
  // Each declared attribute is written under its lower-cased name (strokeWidth becomes
  // strokewidth), which is the name shapeReader looks up. If kind is declared, it appears both
  // under its own name and as data-shape.
  Attributes out;
  for (const AttrSpec& spec : type.attrs) addIfPresent(out, asciiLowered(spec.name).c_str(), attr(node, spec.name));
  addIfPresent(out, "data-shape", attr(node, "kind"));
  return out;
}

// ---- tables ----

constexpr int kCellMinWidth = 25;

// colspan and rowspan are left out at 1. colwidth is an array written comma-joined, so [100, 50]
// gives "100,50". The background goes both to data-background and to background-color in the
// style.
Attributes cellAttributes(const Attrs& node) {
  Attributes out;
  if (differs(attr(node, "colspan"), 1)) out.emplace_back("colspan", valueText(attr(node, "colspan")));
  if (differs(attr(node, "rowspan"), 1)) out.emplace_back("rowspan", valueText(attr(node, "rowspan")));
  if (isTruthy(attr(node, "colwidth"))) out.emplace_back("colwidth", valueText(attr(node, "colwidth")));
  if (isTruthy(attr(node, "background"))) out.emplace_back("data-background", valueText(attr(node, "background")));
  std::string style;
  // Falsy values add nothing; declarations are joined by "; ".
  auto declare = [&style](std::string_view property, const Json& value) {
    if (!isTruthy(value)) return;
    style += (style.empty() ? "" : "; ") + std::string(property) + ": " + valueText(value);
  };
  declare("text-align", attr(node, "align"));
  declare("vertical-align", attr(node, "verticalAlign"));
  declare("background-color", attr(node, "background"));
  if (!style.empty()) out.emplace_back("style", style);
  return out;
}

// The table's own border lines: data attributes, and the line its cells draw.
Attributes tableBorderAttributes(const Attrs& table, std::string& style) {
  Attributes out;
  const Json& width = attr(table, "borderWidth");
  if (!width.is_number()) return out;
  const Json& colour = attr(table, "borderColor");
  out.emplace_back("data-border-width", valueText(width));
  if (isTruthy(colour)) out.emplace_back("data-border-color", valueText(colour));
  style += "; --cell-border: ";
  style += width.get<double>() > 0 ? valueText(width) + "pt solid " + (isTruthy(colour) ? valueText(colour) : "#000000")
                                   : std::string("none");
  return out;
}

// A colgroup from the first row (each column's width or the minimum) and a
// tbody; the table's width when every column has one, else its min-width.
Wrapper tableWrapper(const Node& table, const NodeType& tableType, const Schema& schema) {
  // A row may span up to 1000 columns: each <col> is written without building attributes.
  static const std::string kMinWidthColumn = "<col style=\"min-width: " + std::to_string(kCellMinWidth) + "px\">";
  // total sums the column widths. fixed stays true only while every column has a numeric width.
  // anyColumn tells an empty first row from a row that has columns.
  std::string cols;
  double total = 0;
  bool fixed = true;
  bool anyColumn = false;
  if (!table.content.empty()) {
    for (const Node& cellNode : table.content.front().content) {
      const NodeType* cellType = schema.node(cellNode.type);
      if (!cellType) continue;
      const Attrs cell{cellNode.attrs, *cellType};
      const Json& colspan = attr(cell, "colspan");
      const Json& widths = attr(cell, "colwidth");
      // A span that is not a number yields no columns, and each cell is capped at 1000 columns,
      // the same cap the reader puts on colspan.
      double span = colspan.is_number() ? colspan.get<double>() : 0;
      for (int j = 0; j < span && j < 1000; ++j) {
        // A missing colwidth array, or a shorter one, leaves the column's width null, so it gets
        // the minimum width.
        const Json width = widths.is_array() && j < static_cast<int>(widths.size()) ? widths[j] : Json();
        anyColumn = true;
        if (isTruthy(width) && width.is_number()) {
          total += width.get<double>();
          cols += "<col style=\"width: " + valueText(width) + "px\">";  // a number: nothing to escape
        } else {
          total += kCellMinWidth;
          fixed = false;
          cols += kMinWidthColumn;
        }
      }
    }
  }
  // For example, first-row cells with colwidth [100] and [80] give "width: 180px". If the second
  // had no width, the result is "min-width: 125px". A table with no columns gives "min-width:
  // 0px".
  std::string style = (fixed && anyColumn ? "width: " : "min-width: ") + formatNumber(total) + "px";
  Attributes attributes = tableBorderAttributes(Attrs{table.attrs, tableType}, style);
  attributes.emplace_back("style", style);
  // The opening text already holds the colgroup and opens tbody, so the rows written as content
  // land inside tbody.
  return {openTag("table", attributes) + "<colgroup>" + cols + "</colgroup><tbody>", "</tbody></table>"};
}

// ---- breaks ----

std::string breakHtml(std::string_view kind, std::string_view label) {
  // The kind goes into data-break and into both classes, which is what html_rules matches on
  // data-break.
  std::string k(kind);
  return openTag("div", {{"data-break", k}, {"class", "zorel-break zorel-break-" + k}}) +
         "<span class=\"zorel-break-label\">" + std::string(label) + "</span></div>";
}

// The node's element around its content, or nullopt for an unknown type.
// `node` reads its attributes with defaults; `original` is the node as given,
// for its type and the table's first row.
std::optional<Wrapper> nodeWrapper(const Attrs& node, const Node& original, const NodeType& type) {
  // Dispatches on the type name. Only table reads the original node, because it needs the first
  // row's cells, not just attributes.
  const std::string& name = original.type;
  if (name == "paragraph") return element("p", layoutAttributes(node));
  if (name == "heading") {
    const Json& level = attr(node, "level");
    // A numeric level picks the tag, so 2 gives "h2"; a level that is not a number falls back to
    // h1.
    return element("h" + (level.is_number() ? formatNumber(level.get<double>()) : std::string("1")), layoutAttributes(node));
  }
  if (name == "blockquote") return element("blockquote");
  if (name == "bulletList") return element("ul");
  if (name == "listItem") return element("li");
  if (name == "tableRow") return element("tr");
  if (name == "tableCell") return element("td", cellAttributes(node));
  if (name == "tableHeader") return element("th", cellAttributes(node));
  if (name == "table") return tableWrapper(original, type, Schema::document());
  if (name == "zorelShape") return element("div", shapeAttributes(node, type));
  if (name == "orderedList") {
    Attributes attributes;
    // start is left out at 1, and type is left out when falsy or "1"; these are the defaults
    // orderedListReader assumes.
    if (differs(attr(node, "start"), 1)) attributes.emplace_back("start", valueText(attr(node, "start")));
    const Json& listType = attr(node, "type");
    if (isTruthy(listType) && listType != "1") attributes.emplace_back("type", valueText(listType));
    return element("ol", attributes);
  }
  if (name == "codeBlock") {
    const Json& language = attr(node, "language");
    Attributes attributes;
    if (isTruthy(language)) attributes.emplace_back("class", "language-" + valueText(language));
    // Code goes in a code element inside pre; the language becomes a "language-" class, which
    // codeBlockReader reads back.
    return Wrapper{"<pre>" + openTag("code", attributes), "</code></pre>"};
  }
  // Leaves: everything is in `open`.
  if (name == "horizontalRule") return Wrapper{"<hr>", ""};
  if (name == "hardBreak") return Wrapper{"<br>", ""};
  if (name == "image") return Wrapper{openTag("img", imageAttributes(node, type)), ""};
  if (name == "inlineImage") return Wrapper{openTag("img", inlineImageAttributes(node)), ""};
  if (name == "tab") {
    // data-to is always written, so a null "to" becomes the text "null".
    return element("span", {{"data-tab", "1"}, {"class", "zorel-tab"}, {"data-to", valueText(attr(node, "to"))}});
  }
  if (name == "pageBreak") return Wrapper{breakHtml("page", "Page break"), ""};
  if (name == "sectionBreak") return Wrapper{breakHtml("section", "Section break"), ""};
  if (name == "columnBreak") return Wrapper{breakHtml("column", "Column break"), ""};
  // An unknown type writes nothing, and writeNode then skips its children too.
  return std::nullopt;
}

// Builds the element a mark wraps its text in; a mark not listed here gets empty open and close
// texts.
Wrapper markWrapper(const Mark& mark) {
  const std::string& name = mark.type;
  if (name == "link") {
    Attributes attributes;
    // Every non-null link attribute is copied under its own name, in the order mark.attrs
    // iterates.
    for (const auto& [key, value] : mark.attrs.items()) addIfPresent(attributes, key.c_str(), value);
    return element("a", attributes);
  }
  if (name == "textStyle") {
    constexpr std::pair<const char*, const char*> kProperties[] = {
        {"fontFamily", "font-family"}, {"fontSize", "font-size"}, {"color", "color"}, {"backgroundColor", "background-color"}};
    std::string css;
    for (const auto& [key, property] : kProperties) {
      // Properties that are absent or null are skipped. The span keeps a style attribute even when
      // every property was skipped, giving style="".
      if (!mark.attrs.contains(key) || mark.attrs[key].is_null()) continue;
      if (!css.empty()) css += "; ";
      css += std::string(property) + ": " + valueText(mark.attrs[key]);
    }
    return element("span", {{"style", css}});
  }
  if (name == "insertion") return element("ins", {{"class", "track-ins"}, {"data-track", "ins"}});
  if (name == "deletion") return element("del", {{"class", "track-del"}, {"data-track", "del"}});
  constexpr std::pair<const char*, const char*> kPlain[] = {{"bold", "strong"},   {"italic", "em"},      {"underline", "u"},
                                                            {"strike", "s"},      {"code", "code"},      {"subscript", "sub"},
                                                            {"superscript", "sup"}};
  for (const auto& [markName, tag] : kPlain) {
    if (name == markName) return element(tag);
  }
  // A mark the schema knows but this table does not still takes a place in the active stack, with
  // empty texts.
  return {};
}

class Renderer {
 public:
  std::string out;

  // Children of one node, with marks opened and closed between siblings.
  void writeFragment(const std::vector<Node>& content) {
    // Used as a stack: the back entry is the innermost open mark.
    std::vector<std::pair<Mark, std::string>> active;  // open marks with their closing tags
    for (const Node& child : content) {
      std::vector<Mark> marks = knownMarks(child);
      std::size_t keep = 0;
      while (keep < active.size() && keep < marks.size() && marks[keep] == active[keep].first) ++keep;
      // Closing before opening keeps the tags properly nested.
      closeMarks(active, keep);
      for (std::size_t i = keep; i < marks.size(); ++i) {
        Wrapper wrapper = markWrapper(marks[i]);
        out += wrapper.open;
        active.emplace_back(marks[i], wrapper.close);
      }
      writeNode(child);
    }
    // Closes whatever is still open, so no mark element crosses out of its parent node.
    closeMarks(active, 0);
  }

 private:
  // The same schema that nodeWrapper passes to tableWrapper through Schema::document().
  const Schema& schema_ = Schema::document();

  // Pops from the back, so the innermost mark closes first.
  void closeMarks(std::vector<std::pair<Mark, std::string>>& active, std::size_t keep) {
    while (active.size() > keep) {
      out += active.back().second;
      active.pop_back();
    }
  }

  // Drops marks the schema does not know and replaces each mark's attrs with the completed ones.
  // Completing them lets writeFragment's equality test treat given and defaulted attributes alike.
  std::vector<Mark> knownMarks(const Node& node) const {
    std::vector<Mark> marks;
    for (const Mark& mark : node.marks) {
      if (const MarkType* type = schema_.mark(mark.type)) marks.push_back(Mark{mark.type, type->computeAttrs(mark.attrs)});
    }
    return marks;
  }

  void writeNode(const Node& node) {
    // Text is escaped with quotes kept, since it is not inside an attribute.
    if (node.isText()) {
      appendEscaped(out, node.text, false);
      return;
    }
    const NodeType* type = schema_.node(node.type);
    // Unknown node types are skipped together with their content.
    if (!type) return;
    std::optional<Wrapper> wrapper = nodeWrapper(Attrs{node.attrs, *type}, node, *type);
    if (!wrapper) return;
    out += wrapper->open;
    // A leaf's content is never written, even if present; leaf wrappers have an empty close.
    if (!type->isLeaf) writeFragment(node.content);
    out += wrapper->close;
  }
};

}  // namespace

// Only the document's children are written; the document node itself gets no element.
std::string renderDocumentHtml(const Node& doc) {
  Renderer renderer;
  renderer.writeFragment(doc.content);
  return renderer.out;
}

}  // namespace pryn::doc
