/*
 * Writes the body of a Word document as HTML into html_. blocks dispatches paragraphs, tables and
 * wrapper elements. paragraph merges style and direct properties, opens or continues lists through
 * lists_, and writes an h or p tag with data attributes. It then hands an InlineState down through
 * inlines, run and runContent, which end in emitText, emitTab or picture HTML. NestingGuard keeps
 * depth_ within kMaxDepth for every recursive walk. context_ supplies styles and numbering and
 * records note ids and the flags for comments and headers. Text boxes found in a paragraph are
 * written after it through container.
 */
#include "convert/import/docx_body.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "convert/import/docx_xml.h"
#include "base/ascii.h"
#include "base/markup.h"
#include "convert/import/html_text.h"

namespace pryn::convert::docx {

namespace {

// Deeper nesting than this (content controls in tables in text boxes ...) is left out.
constexpr int kMaxDepth = 48;
// Twips are twentieths of a point, so 1440 make an inch: an indent of 720 becomes 0.5.
constexpr double kTwipsPerInch = 1440;
// Word's text size when nothing sets one.
constexpr double kDefaultTextPoints = 10;

// Collects attributes as text with a leading space each, ready to follow a tag name; values are
// escaped through appendMarkupEscaped with quotes escaped.
struct Attributes {
  std::string text;
  void add(std::string_view name, std::string_view value) {
    text += ' ';
    text += name;
    text += "=\"";
    appendMarkupEscaped(text, value, Quotes::Escaped);
    text += '"';
  }
  void addNumber(std::string_view name, double value, int decimals = 3) {
    add(name, compactNumber(value, decimals));
  }
};

// Only "heading 1" to "heading 3" (in any case) and "title" become headings. "Heading 5" gives 0,
// and a style whose name starts with "heading" never falls back to its outline level. Other styles
// with outline level 0 to 2 become h1 to h3, so a "Body" paragraph at outline level 1 gives 2.
int headingLevel(std::string_view styleName, std::optional<int> outlineLevel) {
  std::string name = asciiLowered(styleName);
  if (name == "title") return 1;
  if (name.size() == 9 && name.rfind("heading ", 0) == 0 && name[8] >= '1' && name[8] <= '9') {
    int level = name[8] - '0';
    return level <= 3 ? level : 0;
  }
  if (name.rfind("heading", 0) != 0 && outlineLevel && *outlineLevel >= 0 && *outlineLevel <= 2) {
    return *outlineLevel + 1;
  }
  return 0;
}

// The branch of mc:AlternateContent to read: a choice that is a DrawingML
// picture (some writers wrap anchored pictures so, with a VML fallback that
// loses their place and wrapping), else the fallback, which every reader
// understands, else the first choice.
pugi::xml_node alternative(pugi::xml_node alternateContent) {
  pugi::xml_node choice = child(alternateContent, "Choice");
  // local-name() matches the element whatever namespace prefix the document uses.
  if (choice && choice.select_node(".//*[local-name()='drawing']//*[local-name()='pic']")) return choice;
  if (pugi::xml_node fallback = child(alternateContent, "Fallback")) return fallback;
  return choice;
}

// One CSS family name, quoted unless it is a plain identifier sequence.
std::string familyName(std::string_view name) {
  // Quotes, angle brackets and backslashes are dropped so the single quotes added below enclose
  // the whole name: "Times New Roman" stays bare, while "3 Dots" begins with a digit and gets
  // quoted.
  std::string clean;
  for (char c : name) {
    if (c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\') clean += c;
  }
  while (!clean.empty() && clean.front() == ' ') clean.erase(clean.begin());
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  bool plain = !clean.empty() && !isAsciiDigit(clean.front()) &&
               std::all_of(clean.begin(), clean.end(), [](char c) {
                 return isAsciiAlphanumeric(c) || c == ' ' || c == '-' || c == '_';
               });
  return plain ? clean : "'" + clean + "'";
}

// Some writers list alternatives ("Liberation Serif;Times New Roman"): they become a CSS family list.
std::string fontFamilyValue(std::string_view names) {
  std::string list;
  std::size_t start = 0;
  // Pieces are split at ";" or ","; blank pieces are skipped, so "Liberation Serif;;Times New
  // Roman" gives "Liberation Serif, Times New Roman". start reaching size + 1 ends the loop after
  // the last piece.
  while (start <= names.size()) {
    std::size_t end = names.find_first_of(";,", start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view name = names.substr(start, end - start);
    if (name.find_first_not_of(' ') != std::string_view::npos) {
      if (!list.empty()) list += ", ";
      list += familyName(name);
    }
    start = end + 1;
  }
  return list;
}

// Builds the span's CSS from the run's font, size, colour and background; a highlight wins over
// shading when both are set.
std::string spanStyle(const RunFormat& format) {
  std::string style;
  auto add = [&](std::string_view declaration) {
    if (!style.empty()) style += "; ";
    style += declaration;
  };
  if (format.fontFamily && !format.fontFamily->empty()) add("font-family: " + fontFamilyValue(*format.fontFamily));
  if (format.fontSizePt) add("font-size: " + compactNumber(*format.fontSizePt, 1) + "pt");
  if (format.color) add("color: " + *format.color);
  if (format.highlight) add("background-color: " + *format.highlight);
  else if (format.shading) add("background-color: " + *format.shading);
  return style;
}

std::string lowerRoman(std::size_t number) {
  static const std::pair<int, const char*> kNumerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                          {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                          {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
  std::string text;
  // Greedy from the largest value: 14 takes x, then iv, giving "xiv"; 0 gives an empty string.
  for (auto [value, numeral] : kNumerals) {
    while (number >= static_cast<std::size_t>(value)) {
      text += numeral;
      number -= value;
    }
  }
  return text;
}

// Letters of the Symbol font at their Greek places.
std::optional<char32_t> symbolFontCharacter(unsigned code) {
  static const char32_t kUpper[] = U"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
  static const char32_t kLower[] = U"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
  // Codes here have already lost the 0xF000 offset in symbol(), so 0x6C ("l") gives λ.
  if (code >= 'A' && code <= 'Z') return kUpper[code - 'A'];
  if (code >= 'a' && code <= 'z') return kLower[code - 'a'];
  if (code == 0xB7) return U'\u2022';
  return std::nullopt;
}

std::string textOfDescendants(pugi::xml_node node, std::string_view name) {
  std::string text;
  for (pugi::xml_node found : outermostDescendants(node, name)) text += found.child_value();
  return text;
}

// The paragraph's line height as a multiple of its text size. An exact or
// at-least height (in points) becomes the multiple it gives the paragraph's
// own size; an at-least height never goes below a single line.
std::optional<double> lineHeightOf(const ParagraphFormat& format, const RunFormat& paragraphRun) {
  if (format.lineMultiple) return *format.lineMultiple;
  if (!format.lineTwips) return std::nullopt;
  double size = paragraphRun.fontSizePt.value_or(kDefaultTextPoints);
  // A size of zero or less gives no value rather than a division by zero.
  if (size <= 0) return std::nullopt;
  // lineTwips / 20 is points. An exact 360 twips is 18pt, which over 12pt text gives 1.5; an
  // at-least 200 twips (10pt) over 12pt text gives 0.83, raised to 1.
  double multiple = *format.lineTwips / 20 / size;
  return format.lineAtLeast ? std::max(multiple, 1.0) : multiple;
}

// A table's own lines as data attributes: from its borders, else from its
// first cell's (some writers draw every table line per cell). A table that
// sets no line has none of its own and keeps the editor's look.
void addTableBorders(pugi::xml_node tbl, pugi::xml_node firstCell, Attributes& attributes) {
  pugi::xml_node borders = child(child(tbl, "tblPr"), "tblBorders");
  if (!borders) borders = child(child(firstCell, "tcPr"), "tcBorders");
  if (!borders) return;
  pugi::xml_node line;
  // The first side found in this order decides the width and colour for the whole table.
  for (std::string_view side : {"top", "insideH", "left", "start", "bottom", "right", "end", "insideV"}) {
    if ((line = child(borders, side))) break;
  }
  if (!line) return;
  std::string_view kind = text(line, "val");
  if (kind == "nil" || kind == "none") {
    attributes.add("data-border-width", "0");
    return;
  }
  // Sizes are eighths of a point; a line without one is Word's thinnest.
  attributes.addNumber("data-border-width", std::clamp(number(line, "sz").value_or(4) / 8, 0.25, 12.0), 2);
  if (auto colour = hexColour(text(line, "color"))) attributes.add("data-border-color", *colour);
}

std::optional<std::string> cellVerticalAlign(pugi::xml_node tcPr) {
  std::string_view value = childValue(tcPr, "vAlign").value_or("");
  // "top" and a missing value give no style at all.
  if (value == "center") return "middle";
  if (value == "bottom") return "bottom";
  return std::nullopt;
}

}  // namespace

void noteHeadersAndFooters(pugi::xml_node sectPr, DocumentContext& context) {
  // Only ever sets the flag; it is never cleared here.
  if (child(sectPr, "headerReference") || child(sectPr, "footerReference")) context.headersOrFooters = true;
}

std::string hyperlinkFromInstruction(std::string_view instruction) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  // Splits the field instruction into tokens. Quoted text is one token with its quotes removed,
  // and an unclosed quote runs to the end; otherwise whitespace separates tokens.
  while (at < instruction.size()) {
    while (at < instruction.size() && std::isspace(static_cast<unsigned char>(instruction[at]))) ++at;
    if (at >= instruction.size()) break;
    std::string token;
    if (instruction[at] == '"') {
      std::size_t end = instruction.find('"', at + 1);
      if (end == std::string_view::npos) end = instruction.size();
      token = instruction.substr(at + 1, end - at - 1);
      at = end + 1;
    } else {
      std::size_t end = at;
      while (end < instruction.size() && !std::isspace(static_cast<unsigned char>(instruction[end]))) ++end;
      token = instruction.substr(at, end - at);
      at = end;
    }
    tokens.push_back(std::move(token));
  }
  if (tokens.empty() || asciiLowered(tokens[0]) != "hyperlink") return {};
  std::string address, anchor;
  // \l takes the next token as the anchor, \o and \t skip their argument, other switches stand
  // alone, and the first remaining token is the address. HYPERLINK "a b.docx" \l "top" \o "tip"
  // gives "a b.docx#top"; with no address the result is "#top".
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::string switchName = asciiLowered(tokens[i]);
    if (switchName == "\\l" && i + 1 < tokens.size()) anchor = tokens[++i];
    else if ((switchName == "\\o" || switchName == "\\t") && i + 1 < tokens.size()) ++i;
    else if (!switchName.empty() && switchName[0] == '\\') continue;
    else if (address.empty()) address = tokens[i];
  }
  return anchor.empty() ? address : address + "#" + anchor;
}

// Counts one level of nesting for as long as it lives; past kMaxDepth the
// level is refused with a warning.
struct BodyWriter::NestingGuard {
  // depth_ rises even for a refused level and the destructor always lowers it, so depth_ stays
  // balanced; each refusal logs its own warning.
  explicit NestingGuard(BodyWriter& writer) : writer(writer), allowed(++writer.depth_ <= kMaxDepth) {
    if (!allowed) writer.context_.log.warning("Content nested too deeply was left out.");
  }
  ~NestingGuard() { --writer.depth_; }
  BodyWriter& writer;
  bool allowed;
};

struct BodyWriter::InlineState {
  std::string openTag, closeTag;
  // segmentStart is the html_ offset just after the current segment's open tag; being there again
  // means the segment is still empty.
  std::size_t segmentStart = 0;
  bool splitByBreak = false;
  RunFormat paragraphRun;
  std::vector<double> tabStops;  // inches
  int tabsSoFar = 0;
  std::string link;
  const char* trackMark = nullptr;  // "ins" or "del"
  std::vector<Field> fields;
  std::vector<pugi::xml_node> textBoxes;

  // Text shows only when every open field is in its result part, so instruction text, and anything
  // in a field before its separator, stays hidden.
  bool visible() const {
    return std::all_of(fields.begin(), fields.end(), [](const Field& field) { return field.showingResult; });
  }
  std::string currentLink() const {
    // The innermost field that resolved to a hyperlink wins over the hyperlink element's link.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
      if (!field->link.empty()) return field->link;
    }
    return link;
  }
};

void BodyWriter::container(pugi::xml_node node) {
  // Lists inside a cell or text box start from an empty stack and are closed at its end. The
  // surrounding lists are left open as they were.
  std::vector<OpenList> outer = std::move(lists_);
  lists_.clear();
  blocks(node);
  closeLists();
  lists_ = std::move(outer);
}

void BodyWriter::blocks(pugi::xml_node node) {
  NestingGuard nesting(*this);
  if (!nesting.allowed) return;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view name = localName(c.name());
    if (name == "p") {
      paragraph(c);
    } else if (name == "tbl") {
      // A table ends any open list; a list item after it opens a new list whose start is the
      // number nextNumber gives.
      closeLists();
      table(c);
    } else if (name == "sdt") {
      blocks(child(c, "sdtContent"));
    } else if (name == "customXml" || name == "ins" || name == "moveTo" || name == "smartTag") {
      blocks(c);
    } else if (name == "AlternateContent") {
      blocks(alternative(c));
    } else if (name == "altChunk") {
      // Embedded documents are only reported; nothing is written for them.
      context_.log.warning("Documents embedded in this document were left out.");
    }
  }
}

void BodyWriter::breakNode(const char* kind) {
  html_ += "<div data-break=\"";
  html_ += kind;
  html_ += "\"></div>";
}

void BodyWriter::paragraph(pugi::xml_node p) {
  pugi::xml_node pPr = child(p, "pPr");
  std::string styleId(childValue(pPr, "pStyle").value_or(""));
  // The paragraph style's format comes first, and the paragraph's own properties are laid over it.
  ParagraphFormat format = context_.styles.paragraphFormat(styleId);
  format.overlay(parseParagraphProperties(pPr));

  int heading = headingLevel(context_.styles.paragraphStyleName(styleId), format.outlineLevel);
  int numId = format.numId.value_or(0);
  int level = std::clamp(format.numLevel.value_or(0), 0, 8);
  // Headings are never list items. A list item needs a positive numId and a numbering definition
  // for its level.
  bool listed = heading == 0 && numId > 0 && context_.numbering.level(numId, level).has_value();

  if (format.pageBreakBefore.value_or(false)) {
    closeLists();
    breakNode("page");
  }
  if (listed) listItem(numId, level);
  else closeLists();

  Attributes attributes;
  if (format.align && *format.align != "left") attributes.add("style", "text-align: " + *format.align);
  auto addLength = [&](std::string_view name, const std::optional<double>& twips, double perUnit) {
    if (twips && *twips != 0) attributes.addNumber(name, *twips / perUnit);
  };
  // List items get no left or first-line indent attributes; their place comes from the list
  // nesting.
  if (!listed) {
    addLength("data-indent-left", format.indentLeft, kTwipsPerInch);
    addLength("data-indent-first", format.indentFirst, kTwipsPerInch);
  }
  addLength("data-indent-right", format.indentRight, kTwipsPerInch);
  // Spacing is in twips, so dividing by 20 gives points: 240 becomes 12.
  addLength("data-space-before", format.spaceBeforeTwips, 20);
  addLength("data-space-after", format.spaceAfterTwips, 20);
  if (auto lineHeight = lineHeightOf(format, context_.styles.paragraphRunFormat(styleId))) {
    attributes.addNumber("data-line-height", *lineHeight, 2);
  }
  if (format.shade) attributes.add("data-shade", *format.shade);
  if (format.border && *format.border != "none") attributes.add("data-border", *format.border);

  InlineState state;
  std::string stops;
  for (double twips : format.tabStops) {
    // Stops at zero or less are ignored; stops at 720 and 2160 twips give tab stops at 0.5 and 1.5
    // inches.
    if (twips <= 0) continue;
    state.tabStops.push_back(twips / kTwipsPerInch);
    if (!stops.empty()) stops += ',';
    stops += compactNumber(twips / kTwipsPerInch);
  }
  if (!stops.empty()) attributes.add("data-tab-stops", stops);

  std::string tag = heading ? "h" + std::to_string(heading) : "p";
  state.openTag = "<" + tag + attributes.text + ">";
  state.closeTag = "</" + tag + ">";
  state.paragraphRun = context_.styles.paragraphRunFormat(styleId);
  const std::size_t paragraphStart = html_.size();
  html_ += state.openTag;
  state.segmentStart = html_.size();

  inlines(p, state);
  keepLinePicturesWithText(paragraphStart);

  // When a page or column break split the paragraph and nothing followed it, the last open tag is
  // removed rather than left as an empty element. An empty paragraph with no break keeps its tags.
  if (state.splitByBreak && html_.size() == state.segmentStart) html_.resize(state.segmentStart - state.openTag.size());
  else html_ += state.closeTag;

  // Text boxes are written after the paragraph closes, so their blocks do not end up inside it.
  for (pugi::xml_node textBox : state.textBoxes) container(textBox);
  // A sectPr in a paragraph ends a section: lists close and a section break follows the paragraph.
  if (pugi::xml_node sectPr = child(pPr, "sectPr")) {
    noteHeadersAndFooters(sectPr, context_);
    closeLists();
    breakNode("section");
  }
}

// A small in-line picture stays in its line beside text; a paragraph that
// holds only pictures holds figures, which stand on their own.
void BodyWriter::keepLinePicturesWithText(std::size_t from) {
  // Any non-space character outside a tag means the paragraph has text, and the markers stay.
  // Otherwise every space plus kInLineMarker from the paragraph start on is removed.
  bool inTag = false;
  for (std::size_t i = from; i < html_.size(); ++i) {
    const char c = html_[i];
    if (c == '<' || c == '>') inTag = c == '<';
    else if (!inTag && !std::isspace(static_cast<unsigned char>(c))) return;
  }
  const std::string marker = " " + std::string(kInLineMarker);
  for (std::size_t at = from; (at = html_.find(marker, at)) != std::string::npos;) html_.erase(at, marker.size());
}

void BodyWriter::listItem(int numId, int level) {
  ListLevel definition = *context_.numbering.level(numId, level);
  // The count advances for every item, including one that continues an open list.
  int number = context_.numbering.nextNumber(numId, level);
  std::size_t wanted = static_cast<std::size_t>(level) + 1;
  // Deeper lists close first. At the same depth, an item of the same list and kind becomes a
  // sibling; otherwise that level is closed and reopened.
  closeLists(wanted);
  if (lists_.size() == wanted) {
    if (lists_.back().numId == numId && lists_.back().ordered == definition.ordered) {
      html_ += "</li><li>";
      return;
    }
    closeLists(wanted - 1);
  }
  while (lists_.size() < wanted) {
    // Levels opened only to reach the wanted depth use their own definition and start, and only
    // the innermost carries the current number: a first item at level 2 opens three lists.
    bool innermost = lists_.size() + 1 == wanted;
    ListLevel shown = innermost ? definition
                                : context_.numbering.level(numId, static_cast<int>(lists_.size())).value_or(ListLevel{});
    if (shown.ordered) {
      html_ += "<ol";
      int start = innermost ? number : shown.start;
      // start is omitted when it is 1, and type when it is "1".
      if (start != 1) html_ += " start=\"" + std::to_string(start) + "\"";
      if (shown.type != "1") html_ += " type=\"" + shown.type + "\"";
      html_ += "><li>";
    } else {
      html_ += "<ul><li>";
    }
    lists_.push_back({numId, shown.ordered});
  }
}

void BodyWriter::closeLists(std::size_t keep) {
  while (lists_.size() > keep) {
    // Each level closes its open li together with the list.
    html_ += lists_.back().ordered ? "</li></ol>" : "</li></ul>";
    lists_.pop_back();
  }
}

void BodyWriter::table(pugi::xml_node tbl) {
  struct Cell {
    pugi::xml_node node;
    int column = 0, span = 1;
    bool restart = false, continuation = false;
  };
  struct Row {
    std::vector<Cell> cells;
    bool header = false;
  };
  NestingGuard nesting(*this);
  if (!nesting.allowed) return;
  std::vector<double> grid;
  for (pugi::xml_node col = child(child(tbl, "tblGrid"), "gridCol"); col; col = col.next_sibling()) {
    // Grid widths are twips; dividing by 15 gives pixels at 96 per inch, so 1440 becomes 96.
    if (is(col, "gridCol")) grid.push_back(number(col, "w").value_or(0) / 15.0);
  }

  std::vector<Row> rows;
  // Rows and cells may sit inside content controls or custom XML.
  auto gather = [](pugi::xml_node parent, std::string_view name, auto& self, std::vector<pugi::xml_node>& out, int depth) -> void {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
      if (is(c, name)) out.push_back(c);
      else if (depth < kMaxDepth && is(c, "sdt")) self(child(c, "sdtContent"), name, self, out, depth + 1);
      else if (depth < kMaxDepth && is(c, "customXml")) self(c, name, self, out, depth + 1);
    }
  };
  std::vector<pugi::xml_node> rowNodes;
  gather(tbl, "tr", gather, rowNodes, 0);
  for (pugi::xml_node tr : rowNodes) {
    Row row;
    pugi::xml_node trPr = child(tr, "trPr");
    row.header = toggle(trPr, "tblHeader").value_or(false);
    // gridBefore moves the row's first cell to a later grid column; the value is clamped to 0 to
    // 1000.
    int column = static_cast<int>(std::clamp(number(child(trPr, "gridBefore"), "val").value_or(0), 0.0, 1000.0));
    std::vector<pugi::xml_node> cellNodes;
    gather(tr, "tc", gather, cellNodes, 0);
    for (pugi::xml_node tc : cellNodes) {
      pugi::xml_node tcPr = child(tc, "tcPr");
      Cell cell;
      cell.node = tc;
      cell.column = column;
      cell.span = static_cast<int>(std::clamp(number(child(tcPr, "gridSpan"), "val").value_or(1), 1.0, 1000.0));
      // A vMerge with val "restart" starts a vertical merge; any other vMerge, including one
      // without val, continues the one above.
      if (pugi::xml_node merge = child(tcPr, "vMerge")) {
        cell.restart = text(merge, "val") == "restart";
        cell.continuation = !cell.restart;
      }
      column += cell.span;
      row.cells.push_back(cell);
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return;

  Attributes tableAttributes;
  // The first row may hold no cells, leaving firstCell empty, so only the table's own borders can
  // apply.
  pugi::xml_node firstCell = rows.front().cells.empty() ? pugi::xml_node() : rows.front().cells.front().node;
  addTableBorders(tbl, firstCell, tableAttributes);
  html_ += "<table" + tableAttributes.text + "><tbody>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    html_ += "<tr>";
    for (const Cell& cell : rows[r].cells) {
      // Continuation cells are skipped, and their content is not written.
      if (cell.continuation) continue;
      int rowspan = 1;
      if (cell.restart) {
        // rowspan counts the rows directly below that hold a continuation at the same grid column:
        // a restart at column 2 with continuations there in the next two rows only gives 3.
        for (std::size_t below = r + 1; below < rows.size(); ++below) {
          bool continues = std::any_of(rows[below].cells.begin(), rows[below].cells.end(), [&](const Cell& other) {
            return other.continuation && other.column == cell.column;
          });
          if (!continues) break;
          ++rowspan;
        }
      }
      Attributes attributes;
      if (cell.span > 1) attributes.add("colspan", std::to_string(cell.span));
      if (rowspan > 1) attributes.add("rowspan", std::to_string(rowspan));
      std::string widths;
      for (int c = cell.column; c < cell.column + cell.span; ++c) {
        // colwidth appears only when every spanned column has a positive width: a span over widths
        // 96 and 0 gets none.
        if (c >= static_cast<int>(grid.size()) || grid[c] <= 0) {
          widths.clear();
          break;
        }
        if (!widths.empty()) widths += ',';
        widths += std::to_string(static_cast<int>(std::lround(grid[c])));
      }
      if (!widths.empty()) attributes.add("colwidth", widths);
      pugi::xml_node tcPr = child(cell.node, "tcPr");
      if (auto fill = shadingFill(child(tcPr, "shd"))) attributes.add("data-background", *fill);
      if (auto vertical = cellVerticalAlign(tcPr)) attributes.add("style", "vertical-align: " + *vertical);
      const char* tag = rows[r].header ? "th" : "td";
      html_ += std::string("<") + tag + attributes.text + ">";
      std::size_t contentStart = html_.size();
      container(cell.node);
      // A cell with no content still gets an empty paragraph.
      if (html_.size() == contentStart) html_ += "<p></p>";
      html_ += std::string("</") + tag + ">";
    }
    html_ += "</tr>";
  }
  html_ += "</tbody></table>";
}

void BodyWriter::inlines(pugi::xml_node node, InlineState& state) {
  NestingGuard nesting(*this);
  if (!nesting.allowed) return;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view name = localName(c.name());
    if (name == "r") {
      run(c, state);
    } else if (name == "hyperlink") {
      std::string saved = state.link;
      std::string_view id = text(c, "id");
      std::string_view anchor = text(c, "anchor");
      // The relationship id is looked up in relationships_ and the anchor appended; without a
      // known id, an anchor alone gives an in-document "#anchor". The previous link is restored
      // after the element's children.
      auto target = relationships_.find(id);
      if (!id.empty() && target != relationships_.end()) {
        state.link = target->second.target;
        if (!anchor.empty()) state.link += "#" + std::string(anchor);
      } else if (!anchor.empty()) {
        state.link = "#" + std::string(anchor);
      }
      inlines(c, state);
      state.link = saved;
    } else if (name == "fldSimple") {
      std::string saved = state.link;
      std::string target = hyperlinkFromInstruction(text(c, "instr"));
      if (!target.empty()) state.link = target;
      inlines(c, state);
      state.link = saved;
    } else if (name == "ins" || name == "moveTo" || name == "del" || name == "moveFrom") {
      const char* saved = state.trackMark;
      // moveTo counts as inserted and moveFrom as deleted; the outer mark returns once the element
      // ends.
      state.trackMark = name == "ins" || name == "moveTo" ? "ins" : "del";
      inlines(c, state);
      state.trackMark = saved;
    } else if (name == "sdt") {
      inlines(child(c, "sdtContent"), state);
    } else if (name == "smartTag" || name == "customXml" || name == "dir" || name == "bdo") {
      inlines(c, state);
    } else if (name == "AlternateContent") {
      inlines(alternative(c), state);
    } else if (name == "oMath" || name == "oMathPara") {
      context_.log.warning("Equations are shown as plain text.");
      // Only the equation's t text is kept, in the paragraph's run format.
      emitText(textOfDescendants(c, "t"), state.paragraphRun, state);
    }
  }
}

void BodyWriter::run(pugi::xml_node r, InlineState& state) {
  pugi::xml_node rPr = child(r, "rPr");
  // Formatting builds in layers: the paragraph style's run format, then the character style
  // toggled in, then the run's own properties. A hidden run writes nothing at all.
  RunFormat format = state.paragraphRun;
  if (auto style = childValue(rPr, "rStyle")) format.toggleWith(context_.styles.characterFormat(*style));
  format.overlay(parseRunProperties(rPr, context_.theme));
  if (format.hidden.value_or(false)) return;
  runContent(r, format, state);
}

void BodyWriter::runContent(pugi::xml_node r, const RunFormat& format, InlineState& state) {
  NestingGuard nesting(*this);
  if (!nesting.allowed) return;
  for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view name = localName(c.name());
    // Deleted text is written too; the del mark set in inlines wraps it.
    if (name == "t" || name == "delText") {
      emitText(c.child_value(), format, state);
    } else if (name == "tab" || name == "ptab") {
      if (state.visible()) emitTab(state);
    } else if (name == "br") {
      std::string_view type = text(c, "type");
      if (!state.visible()) continue;
      // Page and column breaks split the paragraph; other break types become a line break.
      if (type == "page") splitForBreak("page", state);
      else if (type == "column") splitForBreak("column", state);
      else html_ += "<br />";
    } else if (name == "cr") {
      if (state.visible()) html_ += "<br />";
    } else if (name == "sym") {
      symbol(c, format, state);
    } else if (name == "softHyphen") {
      emitText("\u00AD", format, state);
    } else if (name == "noBreakHyphen") {
      emitText("\u2011", format, state);
    } else if (name == "drawing" || name == "pict" || name == "object") {
      if (!state.visible()) continue;
      DrawingContent content = name == "drawing" ? context_.pictures.drawing(c, relationships_)
                                                 : context_.pictures.vml(c, relationships_);
      html_ += content.imageHtml;
      state.textBoxes.insert(state.textBoxes.end(), content.textBoxes.begin(), content.textBoxes.end());
    } else if (name == "commentReference") {
      // Comments are only recorded as present.
      context_.comments = true;
    } else if (name == "footnoteReference" || name == "endnoteReference") {
      noteReference(c, name == "endnoteReference", format, state);
    } else if (name == "fldChar") {
      fieldChar(c, state);
    } else if (name == "instrText") {
      // Instruction text gathers only while the innermost field is still before its separator.
      if (!state.fields.empty() && !state.fields.back().showingResult) state.fields.back().instruction += c.child_value();
    } else if (name == "AlternateContent") {
      runContent(alternative(c), format, state);
    }
  }
}

void BodyWriter::symbol(pugi::xml_node sym, const RunFormat& format, InlineState& state) {
  unsigned code = static_cast<unsigned>(std::strtoul(std::string(text(sym, "char")).c_str(), nullptr, 16));
  // Codes in 0xF000 to 0xF0FF lose that offset: F06C becomes 0x6C, which in the Symbol font gives
  // λ. Text that is not hex parses as 0 and is dropped, as are surrogates and codes past 0x10FFFF.
  if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  std::string_view font = text(sym, "font");
  RunFormat shown = format;
  std::string character;
  if (auto greek = font == "Symbol" ? symbolFontCharacter(code) : std::nullopt) {
    appendUtf8(character, *greek);
  } else {
    // Outside the Symbol table the code point itself is written, in the symbol's own font when one
    // is named.
    appendUtf8(character, code);
    if (!font.empty()) shown.fontFamily = std::string(font);
  }
  emitText(character, shown, state);
}

void BodyWriter::fieldChar(pugi::xml_node fldChar, InlineState& state) {
  std::string_view type = text(fldChar, "fldCharType");
  // begin opens a field; separate switches it to its result and reads a hyperlink from its
  // gathered instruction; end closes it. A separate or end with no open field is ignored.
  if (type == "begin") {
    state.fields.emplace_back();
  } else if (type == "separate" && !state.fields.empty()) {
    Field& field = state.fields.back();
    field.showingResult = true;
    field.link = hyperlinkFromInstruction(field.instruction);
  } else if (type == "end" && !state.fields.empty()) {
    state.fields.pop_back();
  }
}

void BodyWriter::noteReference(pugi::xml_node reference, bool endnote, const RunFormat& format, InlineState& state) {
  std::vector<std::string>& ids = endnote ? context_.endnotes : context_.footnotes;
  std::string id(text(reference, "id"));
  auto found = std::find(ids.begin(), ids.end(), id);
  // Notes are numbered by first appearance. For a new id, found is end, so the number is the count
  // plus one, matching its place after push_back; a repeated id reuses its number. The third
  // endnote shows as [iii].
  std::size_t number = static_cast<std::size_t>(found - ids.begin()) + 1;
  if (found == ids.end()) ids.push_back(id);
  RunFormat shown = format;
  shown.verticalAlign = "superscript";
  emitText("[" + (endnote ? lowerRoman(number) : std::to_string(number)) + "]", shown, state);
}

void BodyWriter::emitTab(InlineState& state) {
  // Each tab goes to the next stop by count, not by where the text stands.
  std::size_t index = static_cast<std::size_t>(state.tabsSoFar++);
  double to;
  if (index < state.tabStops.size()) {
    to = state.tabStops[index];
  } else {
    // Past the set stops, Word's default stops every half inch apply.
    double last = state.tabStops.empty() ? 0 : state.tabStops.back();
    // With stops {1.2}, the second tab goes to (2 + 1 + 0) × 0.5 = 1.5 inches and the third to 2.0
    // inches.
    to = (std::floor(last / 0.5) + 1 + static_cast<double>(index - state.tabStops.size())) * 0.5;
  }
  html_ += "<span data-tab=\"1\" data-to=\"" + compactNumber(to) + "\"></span>";
}

void BodyWriter::splitForBreak(const char* kind, InlineState& state) {
  // An empty segment loses its open tag; otherwise it is closed. After the break, the same open
  // tag with the same attributes starts the next segment.
  if (html_.size() == state.segmentStart) html_.resize(state.segmentStart - state.openTag.size());
  else html_ += state.closeTag;
  breakNode(kind);
  html_ += state.openTag;
  state.segmentStart = html_.size();
  state.splitByBreak = true;
}

void BodyWriter::emitText(std::string_view text, const RunFormat& format, InlineState& state) {
  if (text.empty() || !state.visible()) return;
  std::string closing;
  // Each call wraps its own text in a full set of tags, opening outer to inner and inserting each
  // close at the front. A bold italic link therefore opens a, strong, em and closes them in
  // reverse.
  auto wrap = [&](std::string_view open, std::string_view close) {
    html_ += open;
    closing.insert(0, close);
  };
  std::string link = state.currentLink();
  if (!link.empty()) {
    html_ += "<a href=\"";
    appendMarkupEscaped(html_, link, Quotes::Escaped);
    html_ += "\">";
    closing.insert(0, "</a>");
  }
  if (state.trackMark) wrap(std::string("<") + state.trackMark + ">", std::string("</") + state.trackMark + ">");
  if (format.bold.value_or(false)) wrap("<strong>", "</strong>");
  if (format.italic.value_or(false)) wrap("<em>", "</em>");
  if (format.underline.value_or(false)) wrap("<u>", "</u>");
  if (format.strike.value_or(false) || format.doubleStrike.value_or(false)) wrap("<s>", "</s>");
  if (format.verticalAlign == "superscript") wrap("<sup>", "</sup>");
  else if (format.verticalAlign == "subscript") wrap("<sub>", "</sub>");
  std::string style = spanStyle(format);
  if (!style.empty()) {
    html_ += "<span style=\"";
    appendMarkupEscaped(html_, style, Quotes::Escaped);
    html_ += "\">";
    closing.insert(0, "</span>");
  }
  // Text is escaped with Quotes::Kept, while the href and style attributes above use
  // Quotes::Escaped.
  appendMarkupEscaped(html_, text, Quotes::Kept);
  html_ += closing;
}

}  // namespace pryn::convert::docx
