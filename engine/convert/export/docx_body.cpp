/*
 * Writes the WordprocessingML body of a .docx from a document's JSON tree. BodyWriter walks block
 * nodes recursively and turns them into paragraphs, numbered list paragraphs, tables and drawings.
 * As it goes, it records in the DocxBody what other package parts need: ordered-list numberings,
 * hyperlink relationships and the picture files. Lengths are clamped to a page's reach before
 * conversion, so any input yields integers the schema accepts. buildDocxBody runs one writer over
 * the document and ends the body with section properties taken from the page geometry.
 */
#include "convert/export/docx_body.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>

#include "base/data_url.h"
#include "convert/export/xml_text.h"
#include "doc/dialect_values.h"
#include "doc/document_look.h"
#include "doc/fonts.h"

namespace pryn::convert {

namespace {

// In twips, which is the unit properties.after holds: 200 is 10 points after each plain paragraph.
constexpr int kDefaultSpaceAfter = 200;
// 80 twips, or 4 points, after each list paragraph.
constexpr int kListSpaceAfter = 80;
// 576 twips (0.4 inch) between page columns.
constexpr int kColumnGap = 576;
// In pixels; wider pictures are scaled down to this width.
constexpr double kPictureWidthCap = 500;
// 914400 EMU per inch divided by 96 pixels per inch.
constexpr std::int64_t kEmuPerPixel = 9525;
constexpr double kEmuPerInch = 914400;
// w:sz counts eighths of a point, so paragraph borders are 1 point and table lines are half a
// point.
constexpr std::string_view kBorderLine = R"(w:val="single" w:sz="8" w:space="1" w:color="C9BBA6")";
constexpr std::string_view kTableLine = R"(w:val="single" w:sz="4" w:space="0" w:color="C9BBA6")";

// Lengths are kept within what a page can hold, so absurd values still give
// integers the package's schema accepts.
constexpr double kMaxInches = 22;

// The moment of the export as Word dates its revisions ("2026-12-13T09:30:00Z").
std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Halves round up, so 2.5 gives 3 and -2.5 gives -2.
long long rounded(double value) { return static_cast<long long>(std::floor(value + 0.5)); }

// An indent of 1000 inches is first clamped to 22 inches, then converted.
int inchesToTwips(double inches) { return doc::inchesToTwips(std::clamp(inches, -kMaxInches, kMaxInches)); }
int pointsToTwips(double points) {
  // The same 22-inch limit, expressed in points.
  return doc::pointsToTwips(std::clamp(points, -kMaxInches * doc::kPointsPerInch, kMaxInches * doc::kPointsPerInch));
}
// One inch gives 914400 EMU.
long long inchesToEmu(double inches) { return rounded(std::clamp(inches, -kMaxInches, kMaxInches) * kEmuPerInch); }

// attribute("w:w", 5) gives ` w:w="5"`, with the leading space included.
std::string attribute(std::string_view name, long long value) {
  return " " + std::string(name) + "=\"" + std::to_string(value) + "\"";
}

// valueElement("w:sz", 24) gives `<w:sz w:val="24"/>`.
std::string valueElement(std::string_view name, long long value) {
  return "<" + std::string(name) + attribute("w:val", value) + "/>";
}

std::string shading(std::string_view fill) {
  return R"(<w:shd w:val="clear" w:color="auto" w:fill=")" + std::string(fill) + "\"/>";
}

// `element` is w:t, or w:delText for text inside a deletion.
std::string textRun(std::string_view text, const std::string& properties = {}, std::string_view element = "w:t") {
  std::string run = "<w:r>";
  if (!properties.empty()) run += "<w:rPr>" + properties + "</w:rPr>";
  // xml:space="preserve" keeps leading, trailing and repeated spaces of the text.
  run += "<" + std::string(element) + R"( xml:space="preserve">)";
  appendXmlEscaped(run, text);
  return run + "</" + std::string(element) + "></w:r>";
}

// Paragraph properties in the order the package schema wants them.
struct ParagraphProperties {
  std::string style;
  std::optional<std::pair<int, int>> numbering;  // numId and level
  std::string borders;
  std::string shade;
  std::vector<double> tabStops;
  std::optional<int> before;
  std::optional<int> after;
  std::optional<int> line;
  std::string indent;
  std::string alignment;

  // Builds the children in the fixed order the schema requires; changing that order can make Word
  // reject the file.
  std::string xml() const {
    std::string out;
    if (!style.empty()) out += R"(<w:pStyle w:val=")" + style + "\"/>";
    if (numbering) {
      // ilvl comes before numId inside numPr, as the schema orders them.
      out += "<w:numPr>" + valueElement("w:ilvl", numbering->second) + valueElement("w:numId", numbering->first) +
             "</w:numPr>";
    }
    if (!borders.empty()) out += "<w:pBdr>" + borders + "</w:pBdr>";
    if (!shade.empty()) out += shading(shade);
    if (!tabStops.empty()) {
      out += "<w:tabs>";
      // Every stop is a left tab, with its position converted from inches to twips.
      for (double stop : tabStops) out += R"(<w:tab w:val="left")" + attribute("w:pos", inchesToTwips(stop)) + "/>";
      out += "</w:tabs>";
    }
    if (before || after || line) {
      out += "<w:spacing";
      if (before) out += attribute("w:before", *before);
      if (after) out += attribute("w:after", *after);
      // w:line counts 240ths of a line under the auto rule, so 1.5 lines is 360.
      if (line) out += attribute("w:line", *line) + R"( w:lineRule="auto")";
      out += "/>";
    }
    out += indent;
    if (!alignment.empty()) out += R"(<w:jc w:val=")" + alignment + "\"/>";
    // Without any property there is no empty pPr element.
    return out.empty() ? out : "<w:pPr>" + out + "</w:pPr>";
  }
};

// Absolute addresses only: a relative one has nothing to point at in the file.
bool isExportedLinkTarget(const std::string& target) {
  return doc::linkScheme(target).has_value() && doc::isAllowedLinkHref(target);
}

std::string paragraphXml(const ParagraphProperties& properties, const std::string& runs) {
  // A paragraph without content gets one empty run in its place.
  return "<w:p>" + properties.xml() + (runs.empty() ? "<w:r/>" : runs) + "</w:p>";
}

std::string alignmentOf(const Json& node) {
  std::string align = textAttr(node, "textAlign");
  if (align == "left" || align == "center" || align == "right") return align;
  // "both" is the package's word for justified; any other alignment adds nothing.
  if (align == "justify") return "both";
  return {};
}

std::string indentOf(const Json& node) {
  double left = numberAttr(node, "indentLeft").value_or(0);
  double right = numberAttr(node, "indentRight").value_or(0);
  double first = numberAttr(node, "indentFirst").value_or(0);
  if (left == 0 && right == 0 && first == 0) return {};
  std::string out = "<w:ind";
  if (left != 0) out += attribute("w:left", inchesToTwips(left));
  if (right != 0) out += attribute("w:right", inchesToTwips(right));
  // A positive first-line value indents the first line. A negative one is written as a hanging
  // indent of its size, so -0.25 gives w:hanging for 0.25 inch.
  if (first > 0) out += attribute("w:firstLine", inchesToTwips(first));
  if (first < 0) out += attribute("w:hanging", inchesToTwips(-first));
  return out + "/>";
}

std::string bordersOf(const Json& node) {
  std::string border = textAttr(node, "border");
  auto line = [](std::string_view side) { return "<w:" + std::string(side) + " " + std::string(kBorderLine) + "/>"; };
  // "box" draws all four sides; any other value than box, bottom or top draws none.
  if (border == "box") return line("top") + line("left") + line("bottom") + line("right");
  if (border == "bottom") return line("bottom");
  if (border == "top") return line("top");
  return {};
}

// The layout attributes shared by paragraphs and headings; `defaultAfter`
// applies when spaceAfter is 0 or missing.
ParagraphProperties layoutProperties(const Json& node, std::optional<int> defaultAfter) {
  ParagraphProperties properties;
  properties.alignment = alignmentOf(node);
  properties.indent = indentOf(node);
  // Spacing before and after cannot be negative in the package.
  double before = numberAttr(node, "spaceBefore").value_or(0);
  if (before > 0) properties.before = pointsToTwips(before);
  double after = numberAttr(node, "spaceAfter").value_or(0);
  // Headings pass nullopt, so they get no space after unless their own value is positive.
  properties.after = after > 0 ? std::optional<int>(pointsToTwips(after)) : defaultAfter;
  double lineHeight = numberAttr(node, "lineHeight").value_or(0);
  // The multiplier is capped at 100 lines before conversion: 1.5 gives 360.
  if (lineHeight > 0) properties.line = static_cast<int>(rounded(std::min(lineHeight, 100.0) * 240));
  if (auto fill = hexColourDigits(textAttr(node, "shade"))) properties.shade = *fill;
  properties.borders = bordersOf(node);
  properties.tabStops = tabStopsInches(nodeAttr(node, "tabStops"));
  return properties;
}

std::string runProperties(const Json& textNode) {
  std::string out;
  const Json* style = findMark(textNode, "textStyle");
  auto styleText = [style](std::string_view name) -> std::string {
    if (style == nullptr) return {};
    const Json& value = markAttr(*style, name);
    return value.is_string() ? value.get<std::string>() : std::string();
  };
  std::string family = styleText("fontFamily");
  // A family that fontExportName does not know writes no rFonts. A known one is escaped for use in
  // attributes and set for all four script slots.
  if (auto font = family.empty() ? std::nullopt : doc::fontExportName(family)) {
    std::string name = xmlEscaped(*font);
    out += "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\" w:cs=\"" + name + "\" w:eastAsia=\"" + name +
           "\"/>";
  }
  if (findMark(textNode, "bold")) out += "<w:b/><w:bCs/>";
  if (findMark(textNode, "italic")) out += "<w:i/><w:iCs/>";
  if (findMark(textNode, "strike")) out += "<w:strike/>";
  if (auto colour = hexColourDigits(styleText("color"))) out += R"(<w:color w:val=")" + *colour + "\"/>";
  // Sizes as the page view reads them: "16px" is 12 points, "1.5em" of the body's size.
  if (auto size = doc::fontSizePoints(styleText("fontSize"), doc::kDocumentLook.sizePoints)) {
    // Sizes are stored in half points, so 12 points gives 24.
    long long halfPoints = rounded(*size * 2);
    // The package holds sizes from 1 to 1638 points.
    if (halfPoints >= 2 && halfPoints <= 3276) {
      out += valueElement("w:sz", halfPoints) + valueElement("w:szCs", halfPoints);
    }
  }
  if (findMark(textNode, "underline")) out += R"(<w:u w:val="single"/>)";
  if (auto fill = hexColourDigits(styleText("backgroundColor"))) out += shading(*fill);
  // When both marks are present, subscript wins.
  if (findMark(textNode, "subscript")) {
    out += R"(<w:vertAlign w:val="subscript"/>)";
  } else if (findMark(textNode, "superscript")) {
    out += R"(<w:vertAlign w:val="superscript"/>)";
  }
  return out;
}

// Holds the state shared across the recursive walk: the page geometry, the DocxBody being filled,
// the revision counter, and one revision date for the whole export.
class BodyWriter {
 public:
  BodyWriter(const PageGeometry& page, DocxBody& body) : page_(page), body_(body) {}

  std::string blocks(const Json& parent, bool inCell) {
    std::string xml;
    for (const Json& child : nodeChildren(parent)) xml += block(child, inCell);
    return xml;
  }

 private:
  // Each nesting level holds a DepthGuard on depth_.
  std::string block(const Json& node, bool inCell) {
    DepthGuard guard(depth_);
    std::string_view type = nodeType(node);
    if (type == "heading") {
      ParagraphProperties properties = layoutProperties(node, std::nullopt);
      // Level 1 gives Heading1; any other level, or no level at all, gives Heading2.
      properties.style = numberAttr(node, "level").value_or(1) == 1 ? "Heading1" : "Heading2";
      return paragraphXml(properties, runs(node));
    }
    if (type == "paragraph") return paragraphXml(layoutProperties(node, kDefaultSpaceAfter), runs(node));
    if (type == "bulletList" || type == "orderedList") return list(node, type == "orderedList", 0);
    if (type == "image") return pictureParagraph(node);
    if (type == "horizontalRule") {
      return R"(<w:p><w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="999999"/></w:pBdr></w:pPr></w:p>)";
    }
    // A table inside a table cell is left out.
    if (type == "table") return inCell ? std::string() : table(node);
    // A section break is written as a plain page break.
    if (type == "pageBreak" || type == "sectionBreak") return R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)";
    if (type == "columnBreak") return R"(<w:p><w:r><w:br w:type="column"/></w:r></w:p>)";
    // Text standing at block level gives nothing.
    if (type == "text") return {};
    // Any other node type is unwrapped: its children are written as blocks.
    return blocks(node, inCell);
  }

  // A list's items as numbered paragraphs at `level`; an item's further
  // paragraphs stay in it (indented, unnumbered) and nested lists go one level deeper.
  std::string list(const Json& node, bool ordered, int level) {
    // All bullet lists share one numbering. Each ordered list gets its own, so its count starts
    // afresh.
    int numId = ordered ? orderedList(node, level) : kBulletNumId;
    std::string xml;
    for (const Json& item : nodeChildren(node)) {
      DepthGuard guard(depth_);
      bool numbered = false;
      std::string itemXml;
      for (const Json& child : nodeChildren(item)) {
        std::string_view type = nodeType(child);
        if (type == "bulletList" || type == "orderedList") {
          // Nesting deeper than kMaxListLevel stays at that level.
          itemXml += list(child, type == "orderedList", std::min(level + 1, kMaxListLevel));
        } else if (type == "paragraph" || type == "heading") {
          // Only the item's first paragraph or heading carries the number; the ones after it are
          // indented to the same level without a number.
          itemXml += listParagraph(numbered ? std::nullopt : std::optional<int>(numId), level, runs(child));
          numbered = true;
        } else {
          itemXml += block(child, false);
        }
      }
      // An item's number needs a paragraph to stand in.
      xml += numbered ? itemXml : listParagraph(numId, level, {}) + itemXml;
    }
    return xml;
  }

  static std::string listParagraph(std::optional<int> numId, int level, const std::string& runs) {
    ParagraphProperties properties;
    properties.after = kListSpaceAfter;
    if (numId) {
      properties.numbering = std::make_pair(*numId, level);
    } else {
      properties.indent = "<w:ind" + attribute("w:left", listIndentTwips(level)) + "/>";
    }
    return paragraphXml(properties, runs);
  }

  int orderedList(const Json& node, int level) {
    // Ids follow the bullet id in order of appearance: the first ordered list gets kBulletNumId +
    // 1, the second kBulletNumId + 2, and so on.
    int numId = kBulletNumId + 1 + static_cast<int>(body_.orderedLists.size());
    std::string type = textAttr(node, "type");
    if (type != "a" && type != "A" && type != "i" && type != "I") type = "1";
    double start = numberAttr(node, "start").value_or(1);
    // The start value is clamped to 0 through 32767 and truncated to an integer.
    body_.orderedLists.push_back({numId, level, type, static_cast<int>(std::clamp(start, 0.0, 32767.0))});
    return numId;
  }

  // The runs of an inline content; a list item's children all add theirs.
  std::string runs(const Json& parent) {
    std::string xml;
    for (const Json& child : nodeChildren(parent)) {
      DepthGuard guard(depth_);
      std::string_view type = nodeType(child);
      if (type == "text") {
        const std::string_view element = findMark(child, "deletion") ? "w:delText" : "w:t";
        // The revision element wraps the run, and the hyperlink wraps the revision.
        xml += linked(child, revised(child, textRun(nodeText(child), runProperties(child), element)));
      } else if (type == "hardBreak") {
        xml += revised(child, "<w:r><w:br/></w:r>");
      } else if (type == "tab") {
        xml += revised(child, "<w:r><w:tab/></w:r>");
      } else if (type == "image" || type == "inlineImage") {
        // A picture that cannot be written adds nothing to the paragraph.
        xml += picture(child).value_or("");
      } else {
        // Other inline nodes are unwrapped and contribute the runs of their children.
        xml += runs(child);
      }
    }
    return xml;
  }

  // A tracked insertion or deletion becomes a Word revision around the run
  // (whose deleted text the caller wrote as w:delText).
  std::string revised(const Json& node, const std::string& run) {
    const bool inserted = findMark(node, "insertion") != nullptr;
    if (!inserted && findMark(node, "deletion") == nullptr) return run;
    const std::string element = inserted ? "w:ins" : "w:del";
    // Ids start at 1 and rise by one for each revision in this body.
    return "<" + element + attribute("w:id", ++revisions_) + R"( w:author="Pryn Write" w:date=")" + revisionDate_ +
           "\">" + run + "</" + element + ">";
  }

  // The run inside a hyperlink when the text carries a link the editor allows.
  std::string linked(const Json& textNode, std::string run) {
    const Json* link = findMark(textNode, "link");
    if (link == nullptr) return run;
    const Json& href = markAttr(*link, "href");
    std::string target = href.is_string() ? href.get<std::string>() : std::string();
    // "#name" links to the bookmark "name". A lone "#" has nothing after it and goes through the
    // absolute-address check instead.
    if (target.size() > 1 && target.front() == '#') {
      return "<w:hyperlink w:anchor=\"" + xmlEscaped(std::string_view(target).substr(1)) + "\">" + run + "</w:hyperlink>";
    }
    if (!isExportedLinkTarget(target)) return run;
    // Repeated targets reuse one relationship, so ids run rIdLink1, rIdLink2 and so on, one per
    // distinct target.
    auto known = std::find_if(body_.links.begin(), body_.links.end(),
                              [&target](const DocxLink& link) { return link.target == target; });
    if (known == body_.links.end()) {
      body_.links.push_back({"rIdLink" + std::to_string(body_.links.size() + 1), target});
      known = std::prev(body_.links.end());
    }
    return "<w:hyperlink r:id=\"" + known->relationshipId + "\">" + run + "</w:hyperlink>";
  }

  std::string pictureParagraph(const Json& image) {
    auto run = picture(image);
    if (!run) return {};
    std::string wrap = textAttr(image, "wrap");
    // Only pictures that sit in the text line or break it get the usual space after; floating ones
    // get none.
    bool takesLine = wrap.empty() || wrap == "inline" || wrap == "top-bottom";
    ParagraphProperties properties;
    properties.after = takesLine ? kDefaultSpaceAfter : 0;
    return paragraphXml(properties, *run);
  }

  // One grid position of a table: the cell that starts there, or the part of
  // a cell above that reaches down into this row.
  struct GridCell {
    const Json* cell = nullptr;
    int colspan = 1;
    bool continuesAbove = false;
    bool header = false;
  };

  // The cells placed on a grid: colspans take columns, rowspans reserve the
  // same columns in the rows below.
  static std::vector<std::vector<GridCell>> tableGrid(const Json& node) {
    // For example, row 1 has A (rowspan 2) and B, and row 2 has C. Row 2's grid becomes A marked
    // continuesAbove, then C.
    std::vector<std::vector<GridCell>> grid;
    std::vector<std::pair<int, GridCell>> reserved;  // per column: rows still covered, and by what
    for (const Json& row : nodeChildren(node)) {
      if (nodeType(row) != "tableRow") continue;
      std::vector<GridCell> cells;
      size_t column = 0;
      auto takeReserved = [&] {
        // Fills every column at the current position that is still covered from above. Each step
        // moves past the covering cell's full colspan.
        while (column < reserved.size() && reserved[column].first > 0) {
          GridCell covered = reserved[column].second;
          --reserved[column].first;
          cells.push_back(covered);
          column += static_cast<size_t>(covered.colspan);
        }
      };
      for (const Json& cell : nodeChildren(row)) {
        std::string_view type = nodeType(cell);
        if (type != "tableCell" && type != "tableHeader") continue;
        takeReserved();
        // Colspan is clamped to 1 through 63 and rowspan to 1 through 1000, which bounds the grid.
        int colspan = static_cast<int>(std::clamp(numberAttr(cell, "colspan").value_or(1), 1.0, 63.0));
        int rowspan = static_cast<int>(std::clamp(numberAttr(cell, "rowspan").value_or(1), 1.0, 1000.0));
        GridCell placed{&cell, colspan, false, type == "tableHeader"};
        cells.push_back(placed);
        if (reserved.size() < column + colspan) reserved.resize(column + colspan);
        GridCell below = placed;
        below.continuesAbove = true;
        // The reservation is stored only at the cell's first column, with a count of the rows
        // still to cover.
        reserved[column] = {rowspan - 1, below};
        column += static_cast<size_t>(colspan);
      }
      // Columns still covered after the row's last cell are appended at its end.
      takeReserved();
      grid.push_back(std::move(cells));
    }
    return grid;
  }

  // Column widths in twips: the cells' own widths (pixels) where every column
  // has one, else equal parts of the text width.
  std::vector<long long> columnWidths(const std::vector<std::vector<GridCell>>& grid) const {
    // The table has as many columns as its widest row spans, and at least one.
    size_t columns = 1;
    for (const auto& row : grid) {
      size_t width = 0;
      for (const GridCell& cell : row) width += static_cast<size_t>(cell.colspan);
      columns = std::max(columns, width);
    }
    std::vector<long long> widths(columns, 0);
    for (const auto& row : grid) {
      size_t column = 0;
      for (const GridCell& cell : row) {
        const Json& own = nodeAttr(*cell.cell, "colwidth");
        for (int i = 0; i < cell.colspan && column + i < columns; ++i) {
          auto pixels = own.is_array() && i < static_cast<int>(own.size()) ? finiteNumber(own[i]) : std::nullopt;
          // The first width found for a column wins; later cells do not change it.
          if (pixels && *pixels > 0 && widths[column + i] == 0) {
            widths[column + i] = inchesToTwips(doc::pixelsToInches(*pixels));
          }
        }
        column += static_cast<size_t>(cell.colspan);
      }
    }
    // Own widths are used only when every column has one.
    if (std::all_of(widths.begin(), widths.end(), [](long long width) { return width > 0; })) return widths;
    long long textWidth = page_.widthTwips - inchesToTwips(page_.margins.left) - inchesToTwips(page_.margins.right);
    // Example: a 12240-twip page with 1440-twip margins leaves 9360 twips. One page column and 3
    // table columns give 3120 each, and never less than 1.
    widths.assign(columns, std::max(1LL, textWidth / page_.columns / static_cast<long long>(columns)));
    return widths;
  }

  // The table's own lines, or the default ones when it has none.
  static std::string tableBorders(const Json& node) {
    std::string line(kTableLine);
    if (auto points = numberAttr(node, "borderWidth")) {
      // A width without a valid colour draws in black.
      std::string colour = hexColourDigits(textAttr(node, "borderColor")).value_or("000000");
      // Points become eighths of a point: 0.5 gives 4. Non-zero results are raised to at least 2,
      // and a width of 0 gives "nil", meaning no lines.
      long long eighths = rounded(std::clamp(*points, 0.0, 12.0) * 8);
      line = eighths > 0 ? R"(w:val="single")" + attribute("w:sz", std::max(2LL, eighths)) +
                               R"( w:space="0" w:color=")" + colour + "\""
                         : std::string(R"(w:val="nil")");
    }
    std::string xml = "<w:tblBorders>";
    for (std::string_view side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
      xml += "<w:" + std::string(side) + " " + line + "/>";
    }
    return xml + "</w:tblBorders>";
  }

  // Whether the table carries a look of its own (lines or cell colours): then
  // the default header shading stays off.
  static bool hasOwnLook(const Json& node, const std::vector<std::vector<GridCell>>& grid) {
    if (numberAttr(node, "borderWidth")) return true;
    for (const auto& row : grid) {
      for (const GridCell& cell : row) {
        if (hexColourDigits(textAttr(*cell.cell, "background"))) return true;
      }
    }
    return false;
  }

  std::string table(const Json& node) {
    std::vector<std::vector<GridCell>> grid = tableGrid(node);
    // A table without rows cannot be written; it is left out.
    if (grid.empty()) return {};
    // A pct width counts fiftieths of a percent, so 5000 spans the full text width; the fixed
    // layout makes Word keep the grid widths.
    std::string xml = R"(<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/>)" + tableBorders(node) +
                      R"(<w:tblLayout w:type="fixed"/><w:tblLook w:val="0000"/></w:tblPr><w:tblGrid>)";
    std::vector<long long> widths = columnWidths(grid);
    for (long long width : widths) xml += "<w:gridCol" + attribute("w:w", width) + "/>";
    xml += "</w:tblGrid>";
    bool defaultShading = !hasOwnLook(node, grid);
    for (size_t r = 0; r < grid.size(); ++r) {
      xml += "<w:tr>";
      size_t column = 0;
      for (const GridCell& cell : grid[r]) {
        long long width = 0;
        // A spanning cell is as wide as the columns it covers added together.
        for (int i = 0; i < cell.colspan && column + i < widths.size(); ++i) width += widths[column + i];
        // Default shading goes on the first row and on header cells, but only when the table has
        // no look of its own.
        bool shaded = defaultShading && (r == 0 || cell.header);
        xml += tableCell(cell, width, shaded);
        column += static_cast<size_t>(cell.colspan);
      }
      // A row needs a cell to be valid.
      if (grid[r].empty()) xml += R"(<w:tc><w:tcPr><w:tcW w:w="0" w:type="auto"/></w:tcPr><w:p/></w:tc>)";
      xml += "</w:tr>";
    }
    return xml + "</w:tbl>";
  }

  std::string tableCell(const GridCell& cell, long long width, bool defaultShading) {
    DepthGuard guard(depth_);
    const Json& node = *cell.cell;
    std::string xml = "<w:tc><w:tcPr><w:tcW" + attribute("w:w", width) + R"( w:type="dxa"/>)";
    if (cell.colspan > 1) xml += valueElement("w:gridSpan", cell.colspan);
    if (cell.continuesAbove) {
      // A plain vMerge continues the merge from the cell above, and "restart" opens one.
      xml += "<w:vMerge/>";
    } else if (numberAttr(node, "rowspan").value_or(1) > 1) {
      xml += R"(<w:vMerge w:val="restart"/>)";
    }
    if (auto fill = hexColourDigits(textAttr(node, "background"))) {
      xml += shading(*fill);
    } else if (defaultShading) {
      xml += shading("E8DCC9");
    }
    std::string vertical = textAttr(node, "verticalAlign");
    // "middle" is written as the package's "center".
    if (vertical == "middle") vertical = "center";
    if (vertical == "top" || vertical == "center" || vertical == "bottom") {
      xml += R"(<w:vAlign w:val=")" + vertical + "\"/>";
    }
    xml += "</w:tcPr>";
    // Continuation cells hold no content, but every cell still gets at least an empty paragraph.
    std::string content = cell.continuesAbove ? std::string() : blocks(node, true);
    return xml + (content.empty() ? "<w:p/>" : content) + "</w:tc>";
  }

  std::optional<std::string> picture(const Json& image) {
    // Only these subtypes are embedded; any other data URL gives no picture.
    auto decoded = decodeDataUrlPicture(textAttr(image, "src"), {"png", "jpeg", "jpg", "gif", "bmp"});
    if (!decoded || !looksLikePicture(decoded->bytes, decoded->type)) return std::nullopt;
    double crops[4];
    const char* cropNames[4] = {"cropL", "cropT", "cropR", "cropB"};
    for (int i = 0; i < 4; ++i) {
      crops[i] = numberAttr(image, cropNames[i]).value_or(0);
      // A crop outside 0 to 100 percent drops the whole picture.
      if (crops[i] < 0 || crops[i] > 100) return std::nullopt;
    }
    // "jpg" is stored with the ".jpeg" extension.
    std::string extension = decoded->type == "jpg" ? "jpeg" : decoded->type;
    // The number is taken before the picture is appended, so each picture's id and file name are
    // unique within the body.
    size_t number = body_.pictures.size() + 1;
    DocxPicture stored{"rIdImage" + std::to_string(number), "image" + std::to_string(number) + "." + extension,
                       std::move(decoded->bytes)};

    double width = numberAttr(image, "width").value_or(0);
    // A width of zero or less falls back to 200 pixels, and any width is capped at 500.
    if (width <= 0) width = 200;
    width = std::min(width, kPictureWidthCap);
    double height = numberAttr(image, "height").value_or(0);
    // A missing height is 0.6 times the width: 200 pixels wide gives 120 high.
    if (height <= 0) height = width * 0.6;
    height = std::min(height, kMaxInches * doc::kPixelsPerInch * 100);
    // 200 pixels gives 200 × 9525 = 1905000 EMU.
    long long cx = rounded(width) * kEmuPerPixel;
    // The height is at least 1 pixel.
    long long cy = rounded(std::max(height, 1.0)) * kEmuPerPixel;
    // fmod keeps the sign, so 450 gives 90 and -90 stays -90.
    double rotation = std::fmod(numberAttr(image, "rotate").value_or(0), 360.0);

    std::string graphic = pictureGraphic(stored, number, cx, cy, rotation, crops);
    std::string wrap = textAttr(image, "wrap");
    std::string drawing = wrap.empty() || wrap == "inline" ? inlineDrawing(number, cx, cy, graphic)
                                                           : anchoredDrawing(image, wrap, number, cx, cy, graphic);
    // The picture is stored only after its XML is built, so a number is used only by a picture
    // that is written.
    body_.pictures.push_back(std::move(stored));
    return "<w:r><w:drawing>" + drawing + "</w:drawing></w:r>";
  }

  static std::string pictureGraphic(const DocxPicture& picture, size_t number, long long cx, long long cy,
                                    double rotation, const double crops[4]) {
    std::string id = std::to_string(number);
    std::string xml =
        R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id=")" +
        id + "\" name=\"" + picture.fileName + R"("/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=")" +
        picture.relationshipId + "\"/>";
    if (crops[0] != 0 || crops[1] != 0 || crops[2] != 0 || crops[3] != 0) {
      // srcRect counts thousandths of a percent: a 12.5 percent crop gives 12500.
      xml += "<a:srcRect" + attribute("l", rounded(crops[0] * 1000)) + attribute("t", rounded(crops[1] * 1000)) +
             attribute("r", rounded(crops[2] * 1000)) + attribute("b", rounded(crops[3] * 1000)) + "/>";
    }
    xml += R"(<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm)";
    // rot counts 60000ths of a degree, so 90 degrees gives 5400000.
    if (rotation != 0) xml += attribute("rot", rounded(rotation * 60000));
    xml += R"(><a:off x="0" y="0"/><a:ext)" + attribute("cx", cx) + attribute("cy", cy) +
           R"(/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>)";
    return xml;
  }

  static std::string frameProperties(size_t number) {
    std::string id = std::to_string(number);
    // The drawing's docPr id is the same number as the picture's cNvPr id.
    return "<wp:docPr id=\"" + id + "\" name=\"Picture " + id +
           R"("/><wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" noChangeAspect="1"/></wp:cNvGraphicFramePr>)";
  }

  static std::string inlineDrawing(size_t number, long long cx, long long cy, const std::string& graphic) {
    return R"(<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent)" + attribute("cx", cx) +
           attribute("cy", cy) + R"(/><wp:effectExtent l="0" t="0" r="0" b="0"/>)" + frameProperties(number) +
           graphic + "</wp:inline>";
  }

  static std::string anchoredDrawing(const Json& image, const std::string& wrap, size_t number, long long cx,
                                     long long cy, const std::string& graphic) {
    auto distance = [&image](std::string_view name, double fallback) {
      // Missing distances default to 0.1 inch above and below and 0.13 inch at the sides; negative
      // ones become 0.
      return std::max(0LL, inchesToEmu(numberAttr(image, name).value_or(fallback)));
    };
    bool behind = wrap == "behind";
    bool overlap = behind || wrap == "front";
    // "front" stacks above the text (100), "behind" below it (0), and the other wraps in between
    // (10).
    int stacking = wrap == "front" ? 100 : behind ? 0 : 10;
    // Positions are measured from the margin only when posFrom says so; otherwise from the page.
    std::string relativeTo = textAttr(image, "posFrom") == "margin" ? "margin" : "page";
    std::string xml = "<wp:anchor" + attribute("distT", distance("distTop", 0.1)) +
                      attribute("distB", distance("distBottom", 0.1)) + attribute("distL", distance("distLeft", 0.13)) +
                      attribute("distR", distance("distRight", 0.13)) + R"( simplePos="0")" +
                      attribute("relativeHeight", stacking) + attribute("behindDoc", behind) +
                      R"( locked="0" layoutInCell="1")" + attribute("allowOverlap", overlap) +
                      R"(><wp:simplePos x="0" y="0"/>)";
    xml += R"(<wp:positionH relativeFrom=")" + relativeTo + "\"><wp:posOffset>" +
           std::to_string(inchesToEmu(numberAttr(image, "floatX").value_or(1))) + "</wp:posOffset></wp:positionH>";
    xml += R"(<wp:positionV relativeFrom=")" + relativeTo + "\"><wp:posOffset>" +
           std::to_string(inchesToEmu(numberAttr(image, "floatY").value_or(1))) + "</wp:posOffset></wp:positionV>";
    xml += "<wp:extent" + attribute("cx", cx) + attribute("cy", cy) + R"(/><wp:effectExtent l="0" t="0" r="0" b="0"/>)";
    if (wrap == "square") {
      xml += R"(<wp:wrapSquare wrapText="bothSides"/>)";
    } else if (wrap == "tight") {
      xml += R"(<wp:wrapTight wrapText="bothSides"><wp:wrapPolygon edited="0"><wp:start x="0" y="0"/><wp:lineTo x="0" y="21600"/><wp:lineTo x="21600" y="21600"/><wp:lineTo x="21600" y="0"/><wp:lineTo x="0" y="0"/></wp:wrapPolygon></wp:wrapTight>)";
    } else if (wrap == "top-bottom") {
      xml += "<wp:wrapTopAndBottom/>";
    } else {
      // "behind", "front" and any other unknown wrap let the text run over the picture.
      xml += "<wp:wrapNone/>";
    }
    return xml + frameProperties(number) + graphic + "</wp:anchor>";
  }

  const PageGeometry& page_;
  DocxBody& body_;
  int depth_ = 0;
  long long revisions_ = 0;
  // Set once per writer, so every revision in one export carries the same time.
  const std::string revisionDate_ = utcNow();
};

std::string sectionProperties(const PageGeometry& page) {
  std::string xml = "<w:sectPr><w:pgSz" + attribute("w:w", page.widthTwips) + attribute("w:h", page.heightTwips);
  // The page size is written as given; orient only marks landscape.
  if (page.landscape) xml += R"( w:orient="landscape")";
  // Margins are converted from inches. Header and footer distances are fixed at 708 twips.
  xml += "/><w:pgMar" + attribute("w:top", inchesToTwips(page.margins.top)) +
         attribute("w:right", inchesToTwips(page.margins.right)) +
         attribute("w:bottom", inchesToTwips(page.margins.bottom)) +
         attribute("w:left", inchesToTwips(page.margins.left)) + R"( w:header="708" w:footer="708" w:gutter="0"/>)";
  // Column settings are written only for more than one page column.
  if (page.columns > 1) {
    xml += "<w:cols" + attribute("w:num", page.columns) + attribute("w:space", kColumnGap) + R"( w:equalWidth="1"/>)";
  }
  return xml + "</w:sectPr>";
}

}  // namespace

DocxBody buildDocxBody(const Json& document, const PageGeometry& page) {
  DocxBody body;
  BodyWriter writer(page, body);
  body.xml = writer.blocks(document, false);
  // A document that yields no blocks still gets one empty paragraph before the section properties.
  if (body.xml.empty()) body.xml = "<w:p/>";
  // The section properties close the body, after all its blocks.
  body.xml += sectionProperties(page);
  return body;
}

}  // namespace pryn::convert
