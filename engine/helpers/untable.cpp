/*
 * Replaces tables with tab-aligned paragraphs and builds plain-text preview lines. untableDocument
 * copies the tree through TableConverter::convertBlocks, which swaps each table for rowParagraphs.
 * cellGrid lays the cells out in a slot grid that honours spans, tabStops splits the content width
 * into equal columns, and rowContent joins each row's cells with tab nodes. A cell's blocks are
 * flattened to inline content by appendBlock and appendList, with hard breaks between them; nested
 * tables are handled recursively. The preview code reads paragraphs and headings back as text,
 * laying tab-separated segments out in fixed-width columns.
 */
#include "helpers/untable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/text.h"
#include "doc/schema.h"

namespace pryn::helpers {
namespace {

using doc::Json;
using doc::Node;

// One slot of a table's grid: the cell whose top-left corner it is, or
// nullptr for a slot covered by a span (or left empty by a short row).
using Grid = std::vector<std::vector<const Node*>>;

// Missing, non-numeric, NaN (caught by !(span >= 1)) or sub-1 spans give 1. Fractions are
// truncated (2.7 gives 2) and 5000 is cut to kMaxTableSpan.
int spanOf(const Node& cell, const char* name) {
  auto found = cell.attrs.find(name);
  if (found == cell.attrs.end() || !found->is_number()) return 1;
  const double span = found->get<double>();
  if (!(span >= 1)) return 1;
  return static_cast<int>(std::min<double>(span, kMaxTableSpan));
}

bool isCell(const Node& node) { return node.type == "tableCell" || node.type == "tableHeader"; }

// occupied records slots already claimed by rowspans of earlier rows, so a later cell moves to the
// first free column. Example: row 0 holds A (rowspan 2) and B, row 1 holds C; slot (1,0) is taken,
// so C lands in column 1 and row 1 reads [nullptr, C].
Grid cellGrid(const Node& table) {
  Grid grid;
  std::vector<std::vector<bool>> occupied;
  // Only ever grows the grid, keeping grid and occupied the same shape.
  auto ensure = [&](size_t rows, size_t columns) {
    if (grid.size() < rows) {
      grid.resize(rows);
      occupied.resize(rows);
    }
    for (size_t row = 0; row < rows; ++row) {
      if (grid[row].size() < columns) {
        grid[row].resize(columns, nullptr);
        occupied[row].resize(columns, false);
      }
    }
  };
  size_t row = 0;
  for (const Node& tableRow : table.content) {
    // Non-row children are skipped without using up a row index, and non-cell children of a row
    // are likewise skipped.
    if (tableRow.type != "tableRow") continue;
    // Creates the row even when it has no cells, so an empty row still becomes a paragraph.
    ensure(row + 1, 0);
    size_t column = 0;
    for (const Node& cell : tableRow.content) {
      if (!isCell(cell)) continue;
      while (column < occupied[row].size() && occupied[row][column]) ++column;
      const size_t colspan = static_cast<size_t>(spanOf(cell, "colspan"));
      const size_t rowspan = static_cast<size_t>(spanOf(cell, "rowspan"));
      // A rowspan reaching past the last table row adds grid rows, and each of them later yields a
      // paragraph.
      ensure(row + rowspan, column + colspan);
      for (size_t r = row; r < row + rowspan; ++r) {
        for (size_t c = column; c < column + colspan; ++c) occupied[r][c] = true;
      }
      grid[row][column] = &cell;
      column += colspan;
    }
    ++row;
  }
  // Pads every row to the widest, because rowParagraphs takes the column count from the first row
  // alone.
  size_t width = 0;
  for (const auto& slots : grid) width = std::max(width, slots.size());
  for (auto& slots : grid) slots.resize(width, nullptr);
  return grid;
}

double roundedToHundredths(double value) { return std::round(value * 100) / 100; }

// Gives columns − 1 stops at k·width/columns, rounded: 3 columns over 6.5 in give 2.17 and 4.33. A
// single column gives none.
std::vector<double> tabStops(size_t columns, double contentWidth) {
  std::vector<double> stops;
  for (size_t k = 1; k < columns; ++k) stops.push_back(roundedToHundredths(k * (contentWidth / columns)));
  return stops;
}

// A node with every attribute of its type, in schema order, as the editor writes it.
Node nodeOfType(const char* type, const Json& attrs = Json::object()) {
  return Node{type, doc::Schema::document().node(type)->computeAttrs(attrs), {}, {}, {}};
}

// The node without its content.
Node shallowCopy(const Node& node) { return Node{node.type, node.attrs, {}, node.marks, node.text}; }

Node textNode(std::string text) { return Node{"text", Json::object(), {}, {}, std::move(text)}; }
Node hardBreak() { return nodeOfType("hardBreak"); }
Node tabTo(double position) { return nodeOfType("tab", Json{{"to", position}}); }

// Joins adjacent text nodes with identical marks. For example, an unmarked "• " marker and the
// unmarked text after it become one run.
void mergeNeighbouringText(std::vector<Node>& inlines) {
  std::vector<Node> merged;
  merged.reserve(inlines.size());
  for (Node& node : inlines) {
    if (node.isText() && !merged.empty() && merged.back().isText() && merged.back().marks == node.marks) {
      merged.back().text += node.text;
    } else {
      merged.push_back(std::move(node));
    }
  }
  inlines = std::move(merged);
}

// Only these blocks give their content directly as inline content; other blocks are walked for
// their children.
bool isTextblock(const Node& node) {
  return node.type == "paragraph" || node.type == "heading" || node.type == "codeBlock";
}

class TableConverter {
 public:
  explicit TableConverter(double contentWidth) : contentWidth_(contentWidth) {}

  // One paragraph per grid row; nothing for a table without columns.
  std::vector<Node> rowParagraphs(const Node& table) const {
    const Grid grid = cellGrid(table);
    const size_t columns = grid.empty() ? 0 : grid.front().size();
    // A table whose rows hold no cells, or that has no rows at all, disappears without leaving a
    // paragraph.
    if (columns == 0) return {};
    const std::vector<double> stops = tabStops(columns, contentWidth_);
    Json stopsJson = Json::array();
    for (double stop : stops) stopsJson.push_back(Json{{"position", stop}, {"alignment", "left"}});
    std::vector<Node> paragraphs;
    for (const auto& slots : grid) {
      Node paragraph = nodeOfType("paragraph", Json{{"tabStops", stopsJson}});
      paragraph.content = rowContent(slots, stops);
      paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
  }

  // The blocks with every table replaced by its row paragraphs, at any depth.
  std::vector<Node> convertBlocks(const std::vector<Node>& blocks) const {
    std::vector<Node> converted;
    for (const Node& block : blocks) {
      if (block.type == "table") {
        for (Node& paragraph : rowParagraphs(block)) converted.push_back(std::move(paragraph));
      } else if (block.content.empty()) {
        converted.push_back(block);
      } else {
        Node copy = shallowCopy(block);
        copy.content = convertBlocks(block.content);
        // A container whose only children were tables that produced nothing gets an empty
        // paragraph.
        if (copy.content.empty()) copy.content.push_back(nodeOfType("paragraph"));
        converted.push_back(std::move(copy));
      }
    }
    return converted;
  }

 private:
  double contentWidth_;

  // Every slot after the first gets a tab, empty slots included, so later cells keep their column.
  // A cell advances by its colspan, so the slots it covers get no tab. Example: [A (colspan 2),
  // nullptr, B] gives A, tab to stops[1], B.
  std::vector<Node> rowContent(const std::vector<const Node*>& slots, const std::vector<double>& stops) const {
    std::vector<Node> content;
    for (size_t column = 0; column < slots.size();) {
      if (column > 0) content.push_back(tabTo(stops[std::min(column - 1, stops.size() - 1)]));
      if (const Node* cell = slots[column]) {
        std::vector<Node> cellContent;
        appendBlocks(cell->content, cellContent);
        std::move(cellContent.begin(), cellContent.end(), std::back_inserter(content));
        column += static_cast<size_t>(spanOf(*cell, "colspan"));
      } else {
        ++column;
      }
    }
    mergeNeighbouringText(content);
    return content;
  }

  // A cell's blocks as inline content, in reading order.
  void appendBlocks(const std::vector<Node>& blocks, std::vector<Node>& out) const {
    for (const Node& block : blocks) appendBlock(block, out);
  }

  // out is the buffer of a single cell, so a hard break goes only between pieces, never before the
  // first one. An empty textblock adds nothing but may still add a break.
  void appendBlock(const Node& block, std::vector<Node>& out) const {
    if (block.type == "table") {
      // A nested table's rows start on new lines. Their tab positions come from that table's own
      // column count spread over the whole content width.
      for (Node& row : rowParagraphs(block)) {
        if (!out.empty()) out.push_back(hardBreak());
        for (Node& node : row.content) out.push_back(std::move(node));
      }
    } else if (block.type == "bulletList" || block.type == "orderedList") {
      appendList(block, out);
    } else if (isTextblock(block)) {
      if (!out.empty()) out.push_back(hardBreak());
      out.insert(out.end(), block.content.begin(), block.content.end());
    } else {
      appendBlocks(block.content, out);
    }
  }

  // "• " or "1. " before each item; the item's first paragraph on the marker's line.
  void appendList(const Node& list, std::vector<Node>& out) const {
    int number = 0;
    for (const Node& item : list.content) {
      ++number;
      if (!out.empty()) out.push_back(hardBreak());
      out.push_back(textNode(list.type == "bulletList" ? "\u2022 " : std::to_string(number) + ". "));
      auto block = item.content.begin();
      if (block != item.content.end() && isTextblock(*block)) {
        out.insert(out.end(), block->content.begin(), block->content.end());
        ++block;
      }
      for (; block != item.content.end(); ++block) appendBlock(*block, out);
    }
  }
};

int countTables(const Node& node) {
  int count = node.type == "table" ? 1 : 0;
  for (const Node& child : node.content) count += countTables(child);
  return count;
}

// --- Preview -----------------------------------------------------------------

constexpr size_t kPreviewColumn = 24;
// A cell longer than 22 code points is cut to 21 plus "…" and then padded to kPreviewColumn (24),
// leaving at least two spaces between columns.
constexpr size_t kPreviewCellLimit = 22;

// Works in code points so that cutting and padding count characters, not bytes. The input is made
// valid first, so the lead byte alone gives the length; the mask 0x7F >> length keeps the payload
// bits: 0x1F, 0x0F or 0x07.
std::u32string codePoints(const std::string& text) {
  std::u32string out;
  const std::string valid = decodeUtf8Lossy(text);
  for (size_t i = 0; i < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    out.push_back(point);
    i += static_cast<size_t>(length);
  }
  return out;
}

std::string utf8(const std::u32string& points) {
  std::string out;
  for (char32_t point : points) appendUtf8(out, point);
  return out;
}

// White space as a script's \s sees it.
bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Runs of white space made one space, then trimmed.
std::u32string collapsed(const std::u32string& text) {
  // Leading white space is dropped because pendingSpace is set only once out has text. Trailing
  // white space is dropped because the space is written only before a later character: "  a \t b "
  // gives "a b".
  std::u32string out;
  bool pendingSpace = false;
  for (char32_t c : text) {
    if (isWhiteSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(U' ');
    pendingSpace = false;
    out.push_back(c);
  }
  return out;
}

// Hard breaks read as " / ". Inline nodes with neither text nor content add nothing.
void appendInlineText(const Node& node, std::u32string& segment) {
  if (node.isText()) {
    segment += codePoints(node.text);
  } else if (node.type == "hardBreak") {
    segment += U" / ";
  } else {
    for (const Node& child : node.content) appendInlineText(child, segment);
  }
}

// True when any entry is a finite positive number. Entries may be a comma-separated string, or an
// array of numbers or objects with a numeric position. Unparseable string pieces are skipped.
bool hasValidTabStop(const Json& stops) {
  auto positive = [](double value) { return std::isfinite(value) && value > 0; };
  if (stops.is_string()) {
    const std::string text = stops.get<std::string>();
    size_t start = 0;
    // Using <= parses the piece after the last comma; an empty string gives one empty piece, which
    // stod rejects, so the result is false.
    while (start <= text.size()) {
      const size_t comma = std::min(text.find(',', start), text.size());
      try {
        if (positive(std::stod(text.substr(start, comma - start)))) return true;
      } catch (const std::exception&) {
      }
      start = comma + 1;
    }
    return false;
  }
  if (!stops.is_array()) return false;
  return std::any_of(stops.begin(), stops.end(), [&](const Json& stop) {
    if (stop.is_number()) return positive(stop.get<double>());
    if (stop.is_object() && stop.contains("position") && stop["position"].is_number()) {
      return positive(stop["position"].get<double>());
    }
    return false;
  });
}

std::u32string fittedToColumn(std::u32string segment) {
  if (segment.size() > kPreviewCellLimit) segment = segment.substr(0, kPreviewCellLimit - 1) + U"\u2026";
  segment.resize(kPreviewColumn, U' ');
  return segment;
}

// The text is split into segments only at top-level tab nodes.
std::string previewLine(const Node& block) {
  std::vector<std::u32string> segments(1);
  for (const Node& node : block.content) {
    if (node.type == "tab") {
      segments.emplace_back();
    } else {
      appendInlineText(node, segments.back());
    }
  }
  for (std::u32string& segment : segments) segment = collapsed(segment);
  std::u32string line;
  auto stops = block.attrs.find("tabStops");
  // Columns are used only with at least two segments and a usable stop. Otherwise segments are
  // joined with single spaces and collapsed again, so empty segments leave no double spaces.
  if (segments.size() > 1 && stops != block.attrs.end() && hasValidTabStop(*stops)) {
    for (const std::u32string& segment : segments) line += fittedToColumn(segment);
    // Drops the trailing padding. An all-space line has npos + 1 = 0 as its last kept position, so
    // it becomes empty.
    line.erase(line.find_last_not_of(U' ') + 1);
  } else {
    for (const std::u32string& segment : segments) line += (line.empty() ? U"" : U" ") + segment;
    line = collapsed(line);
  }
  return utf8(line);
}

// Every paragraph and heading gives a line, empty ones included. Code blocks give none, because
// their text nodes have no content to recurse into.
void collectPreviewLines(const Node& node, std::vector<std::string>& lines) {
  if (node.type == "paragraph" || node.type == "heading") {
    lines.push_back(previewLine(node));
    return;
  }
  for (const Node& child : node.content) collectPreviewLines(child, lines);
}

}  // namespace

double contentWidthInches(const doc::PageSettings& page) {
  const double width = doc::paperSize(page.size, page.orientation).widthInches - page.margins.left - page.margins.right;
  // Clamped so tab stops stay positive when the margins eat the page: 8.5 − 4 − 4 = 0.5 gives 1.
  return std::max(1.0, width);
}

int tableCount(const Node& node) { return countTables(node); }

Node untableDocument(const Node& document, double contentWidth) {
  // The document's own attributes are kept. A document left empty, for instance one holding only
  // an empty table, gets a paragraph.
  Node converted = shallowCopy(document);
  converted.content = TableConverter(contentWidth).convertBlocks(document.content);
  if (converted.content.empty()) converted.content.push_back(nodeOfType("paragraph"));
  return converted;
}

std::vector<std::string> previewLines(const Node& document) {
  std::vector<std::string> lines;
  collectPreviewLines(document, lines);
  return lines;
}

}  // namespace pryn::helpers
