/*
 * Lays a document out for Pryn Show as absolutely placed JSON items on fixed pages, using a simple
 * estimated flow. Layout keeps a cursor down the current column. Before placing a block it calls
 * roomCheck, which moves to the next column or page when the block would cross the bottom margin.
 * It then adds the block's items to the last page and advances the cursor. Text widths are
 * estimated from character counts, not measured. A paragraph becomes one text box when all its
 * runs share a style, otherwise one box per word. Pictures are gathered with archive paths, and
 * each font is recorded as embedded the first time a text box uses one found in the font map.
 */
#include "convert/export/prynshow_layout.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/data_url.h"
#include "convert/export/prynshow_style.h"

namespace pryn::convert {

namespace {

// All lengths are in points. A line takes its font size × 1.2, so 12-point text takes 14.4 per
// line, the same as the height skipped for an empty paragraph. The 28.8 column gap is 0.4 inch.
constexpr double kLineFactor = 1.2;
constexpr double kSpaceAfterBlock = 8;
constexpr double kEmptyParagraph = 14.4;
constexpr double kColumnGap = 28.8;
constexpr double kListIndent = 18;
constexpr double kRuleHeight = 12;
constexpr double kTableTextSize = 11;
constexpr double kCellPadding = 4;
constexpr double kLeastRowHeight = 18;
constexpr double kShapeInset = 6;
constexpr double kDefaultPictureWidth = 150;
constexpr double kDefaultShapeWidth = 150;
constexpr double kDefaultShapeHeight = 60;
// Offsets and indents beyond any page are brought back within 200 inches.
constexpr double kFarthestInches = 200;

struct Run {
  RunStyle style;
  std::string text;
};

// The six ASCII white-space characters, tested directly so the result does not depend on locale.
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), with a tab counting as four
// to match tabsAsSpaces. For example "é\t" is three bytes and counts 1 + 4 = 5.
size_t characterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) count += c == '\t' ? 4 : 1;
  }
  return count;
}

// Each character is taken as half the font size wide, so 10 characters at 12 pt estimate 60 pt.
double estimatedWidth(std::string_view text, double size) { return characterCount(text) * size * 0.5; }

std::string tabsAsSpaces(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\t' ? std::string("    ") : std::string(1, c);
  return out;
}

// Maximal pieces of white space or of other characters.
std::vector<std::string> wordsAndSpaces(std::string_view text) {
  std::vector<std::string> pieces;
  // For example "ab  c" gives "ab", "  ", "c"; empty text gives no pieces, and no piece is ever
  // empty.
  for (size_t i = 0; i < text.size();) {
    bool space = isSpace(static_cast<unsigned char>(text[i]));
    size_t end = i;
    while (end < text.size() && isSpace(static_cast<unsigned char>(text[end])) == space) ++end;
    pieces.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return pieces;
}

// There is always at least one line. "" gives one empty line, "a\nb" gives "a" and "b", and a
// trailing "\n" adds a final empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    size_t at = text.find('\n');
    lines.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return lines;
    text.remove_prefix(at + 1);
  }
}

// The lines a text gives when wrapped at the estimated width.
size_t wrappedLineCount(std::string_view text, double size, double width) {
  // Each source line counts once, and more only when its estimated width exceeds the box. Wrapping
  // is greedy: a piece that would overflow a non-empty line starts a new one with its leading
  // white space dropped, and a word wider than the box still takes one line. For example "aaaa
  // bbbb" at size 10 in width 30 estimates 45 and wraps: "aaaa " is 25, adding "bbbb" makes 45, so
  // the count becomes 2.
  size_t count = 0;
  for (std::string_view line : splitLines(text)) {
    std::string expanded = tabsAsSpaces(line);
    ++count;
    if (estimatedWidth(expanded, size) <= width) continue;
    std::string current;
    for (const std::string& piece : wordsAndSpaces(expanded)) {
      if (!current.empty() && estimatedWidth(current + piece, size) > width) {
        ++count;
        size_t start = piece.find_first_not_of(" \t\r\f\v");
        current = start == std::string::npos ? std::string() : piece.substr(start);
      } else {
        current += piece;
      }
    }
  }
  return count;
}

// Picture and shape lengths: inches up to 30, CSS pixels above.
double lengthRule(const Json& node, std::string_view name, double fallback) {
  // A value of 2 gives 144 pt (inches) and 200 gives 150 pt (pixels). Zero, a negative value or a
  // missing value takes the fallback unchanged.
  auto value = numberAttr(node, name);
  if (!value || *value <= 0) return fallback;
  return *value <= 30 ? *value * 72 : *value * 0.75;
}

// A picture set in a line is sized in CSS pixels, whatever the number (an icon is 16).
double pictureLength(const Json& image, std::string_view name, double fallback) {
  // Block pictures go through lengthRule; inline ones always use pixels, so 16 gives 12 pt.
  if (nodeType(image) != "inlineImage") return lengthRule(image, name, fallback);
  auto value = numberAttr(image, name);
  return value && *value > 0 ? *value * 0.75 : fallback;
}

// One Layout serves one layOutForPrynShow call: construct, then blocks, then finish once. page_
// and fonts_ are references, so both must outlive it. cursor_ is the y where the next block goes
// in column column_ of the last page. depth_ is shared by block, collectRuns and text extraction
// so the nesting guard sees the whole tree.
class Layout {
 public:
  Layout(const PageGeometry& page, const FontFiles& fonts) : page_(page), fonts_(fonts) {
    // The content width less the gaps, split evenly. A 612-pt page with 72-pt margins and 2
    // columns gives (468 − 28.8) / 2 = 219.6. The constructor also opens the first page.
    columnWidth_ = (page.width - page.marginLeft() - page.marginRight() - kColumnGap * (page.columns - 1)) /
                   page.columns;
    newPage();
  }

  void blocks(const Json& parent) {
    for (const Json& child : nodeChildren(parent)) block(child);
  }

  // The result is moved out, so this is the last call on the object.
  ShowLayout finish() { return std::move(result_); }

 private:
  // ---- flow ----
  void newPage() {
    // Each page is an object holding an "items" array, and addItem always writes to the last page.
    result_.pages.push_back(OrderedJson{{"items", OrderedJson::array()}});
    column_ = 0;
    cursor_ = page_.marginTop();
  }

  // Past the last column a new page starts at its first column.
  void nextColumnOrPage() {
    if (column_ + 1 < page_.columns) {
      ++column_;
      cursor_ = page_.marginTop();
    } else {
      newPage();
    }
  }

  // Answers how far the column's left edge moved, so a block placed
  // relative to the old column follows into the new one.
  double roomCheck(double height) {
    // The move happens at most once, so a block taller than a column goes to the top of the next
    // column or page and extends below the margin there. The returned shift is columnWidth_ + gap
    // when moving from column 0 to column 1, and 0 when a one-column page breaks.
    if (cursor_ + height <= page_.height - page_.marginBottom()) return 0;
    double oldLeft = columnLeft();
    nextColumnOrPage();
    return columnLeft() - oldLeft;
  }

  double columnLeft() const { return page_.marginLeft() + column_ * (columnWidth_ + kColumnGap); }

  void addItem(OrderedJson item) { result_.pages.back()["items"].push_back(std::move(item)); }

  // ---- blocks ----
  void block(const Json& node) {
    // Images are placed only when src is a string. Any other node, unknown types included,
    // recurses into its children, so wrapper nodes are unpacked and leaves with no children add
    // nothing.
    DepthGuard guard(depth_);
    std::string_view type = nodeType(node);
    if (type == "pageBreak" || type == "sectionBreak") {
      newPage();
    } else if (type == "columnBreak") {
      nextColumnOrPage();
    } else if (type == "horizontalRule") {
      // The rule is drawn 4 pt below the cursor. The cursor then moves 12 pt, with no extra space
      // after it.
      roomCheck(kRuleHeight);
      addItem(lineShape(columnLeft(), cursor_ + 4, columnWidth_, "#999999"));
      cursor_ += kRuleHeight;
    } else if (type == "zorelShape") {
      shape(node);
    } else if (type == "image" && nodeAttr(node, "src").is_string()) {
      picture(node);
    } else if (type == "table") {
      table(node);
    } else if (type == "bulletList" || type == "orderedList") {
      list(node, type == "orderedList");
    } else if (type == "heading" || type == "paragraph") {
      paragraph(node, type == "heading");
    } else {
      blocks(node);
    }
  }

  // Ordered numbering restarts for each list and counts items. The marker goes only on an item's
  // first child, and is lost when that child is not text-like. An item with no children stands as
  // its own single child. Other children, such as nested lists, go through block and so are
  // indented by the same 18 pt, not deeper.
  void list(const Json& node, bool ordered) {
    int number = 0;
    for (const Json& item : nodeChildren(node)) {
      std::string prefix = ordered ? std::to_string(++number) + ". " : "\xE2\x80\xA2 ";
      std::vector<const Json*> children;
      for (const Json& child : nodeChildren(item)) children.push_back(&child);
      if (children.empty()) children.push_back(&item);
      for (size_t i = 0; i < children.size(); ++i) {
        const Json& child = *children[i];
        std::string_view type = nodeType(child);
        if (type == "paragraph" || type == "heading" || type == "text") {
          std::vector<Run> runs;
          if (type == "text") {
            appendRun(child, RunStyle{}, runs);
          } else {
            collectRuns(child, RunStyle{}, runs, false);
          }
          // List text starts from the default style, so a heading inside an item is not enlarged
          // or made bold here.
          textBlock(runs, columnLeft() + kListIndent, columnWidth_ - kListIndent, "left", i == 0 ? prefix : "");
        } else {
          block(child);
        }
      }
    }
  }

  void paragraph(const Json& node, bool heading) {
    RunStyle style;
    if (heading) {
      // Level 1, or no level, gives 20 pt; any other level gives 16 pt; both are bold.
      style.size = numberAttr(node, "level").value_or(1) == 1 ? 20 : 16;
      style.bold = true;
    }
    std::string align = textAttr(node, "textAlign");
    // Only center and right are kept; justify and any other value fall back to left.
    if (align != "center" && align != "right") align = "left";
    // indentLeft is in inches, clamped to ±200 before × 72, and a negative indent moves x left of
    // the column. The width never drops below 24 pt.
    double indent = std::clamp(numberAttr(node, "indentLeft").value_or(0), -kFarthestInches, kFarthestInches) * 72;
    double x = columnLeft() + indent;
    double width = std::max(24.0, columnWidth_ - indent);

    // Floating pictures among the paragraph's direct children are placed before its text. Inline
    // ones are placed after its text box, so they appear under it.
    std::vector<const Json*> inlinePictures;
    for (const Json& child : nodeChildren(node)) {
      if (!isPicture(nodeType(child))) continue;
      std::string wrap = textAttr(child, "wrap");
      if (wrap.empty() || wrap == "inline") {
        inlinePictures.push_back(&child);
      } else {
        picture(child);
      }
    }
    std::vector<Run> runs;
    collectRuns(node, style, runs, true);
    textBlock(runs, x, width, align, "");
    for (const Json* image : inlinePictures) picture(*image);
  }

  // A picture of its own or one set in the line (shown after the line's text block).
  static bool isPicture(std::string_view type) { return type == "image" || type == "inlineImage"; }

  // ---- runs and text ----
  static void appendRun(const Json& textNode, const RunStyle& parent, std::vector<Run>& runs) {
    runs.push_back({withMarks(parent, textNode), std::string(nodeText(textNode))});
  }

  // Each child's marks are added to the style passed down, so nested marks build up. Hard breaks
  // and tabs take the surrounding style. The depth guard counts each child level.
  void collectRuns(const Json& parent, const RunStyle& style, std::vector<Run>& runs, bool skipPictures) {
    for (const Json& child : nodeChildren(parent)) {
      DepthGuard guard(depth_);
      std::string_view type = nodeType(child);
      if (type == "hardBreak") {
        runs.push_back({style, "\n"});
      } else if (type == "tab") {
        runs.push_back({style, "\t"});
      } else if (type == "text") {
        appendRun(child, style, runs);
      } else if (!(skipPictures && isPicture(type))) {
        collectRuns(child, withMarks(style, child), runs, false);
      }
    }
  }

  void textBlock(std::vector<Run> runs, double x, double width, const std::string& align, const std::string& prefix) {
    // An empty paragraph with no marker takes one 12-pt line of space. A marker with no runs still
    // gets a box, built from one empty default-style run.
    if (runs.empty() && prefix.empty()) {
      cursor_ += kEmptyParagraph;
      return;
    }
    if (runs.empty()) runs.push_back({RunStyle{}, ""});
    // blockSize starts at 12, so box-per-word lines are never shorter than a 12-pt line; otherwise
    // it is the largest run size.
    double blockSize = 12;
    for (const Run& run : runs) blockSize = std::max(blockSize, run.style.size);
    if (isSingleStyle(runs)) {
      singleBox(runs, x, width, align, prefix);
    } else {
      boxPerWord(runs, x, width, align, prefix, blockSize);
    }
  }

  // A tab in any run forces box-per-word, where the tab becomes four spaces.
  static bool isSingleStyle(const std::vector<Run>& runs) {
    const RunStyle& first = runs.front().style;
    return std::all_of(runs.begin(), runs.end(), [&first](const Run& run) {
      return fontIdOf(run.style) == fontIdOf(first) && run.style.size == first.size &&
             run.style.colour == first.colour && run.style.underline == first.underline &&
             run.text.find('\t') == std::string::npos;
    });
  }

  void singleBox(const std::vector<Run>& runs, double x, double width, const std::string& align,
                 const std::string& prefix) {
    const RunStyle& style = runs.front().style;
    std::string text = prefix;
    for (const Run& run : runs) text += run.text;
    double lineHeight = style.size * kLineFactor;
    // At least one line high; 3 estimated lines at 12 pt give 43.2 pt. If roomCheck changes
    // column, x shifts by the same amount.
    double height = std::max(lineHeight, wrappedLineCount(text, style.size, width) * lineHeight);
    x += roomCheck(height);
    addTextBox(x, cursor_, width, height, text, style, align);
    cursor_ += height + kSpaceAfterBlock;
  }

  struct Piece {
    std::string text;
    RunStyle style;
    bool space = false;
    double width = 0;
  };

  void boxPerWord(const std::vector<Run>& runs, double x, double width, const std::string& align,
                  const std::string& prefix, double blockSize) {
    // Lines hold pieces with their estimated widths. A new line starts at each "\n" and before a
    // piece that would overflow a non-empty line. Space pieces count in the width and can end a
    // line, but get no box.
    std::vector<std::vector<Piece>> lines(1);
    std::vector<double> lineWidths(1, 0);
    auto addText = [&](const std::string& text, const RunStyle& style) {
      std::vector<std::string_view> parts = splitLines(text);
      for (size_t p = 0; p < parts.size(); ++p) {
        if (p > 0) {
          lines.emplace_back();
          lineWidths.push_back(0);
        }
        for (std::string& piece : wordsAndSpaces(parts[p])) {
          double pieceWidth = estimatedWidth(piece, style.size);
          if (!lines.back().empty() && lineWidths.back() + pieceWidth > width) {
            lines.emplace_back();
            lineWidths.push_back(0);
          }
          // A piece is either all white space or none, so its first byte decides which.
          bool space = isSpace(static_cast<unsigned char>(piece.front()));
          lines.back().push_back({std::move(piece), style, space, pieceWidth});
          lineWidths.back() += pieceWidth;
        }
      }
    };
    // The marker takes the first run's style.
    if (!prefix.empty()) addText(prefix, runs.front().style);
    for (const Run& run : runs) addText(run.text, run.style);

    // Every line gets the height of the largest size, and the whole block is checked for room at
    // once rather than line by line.
    double lineHeight = blockSize * kLineFactor;
    x += roomCheck(lines.size() * lineHeight);
    for (size_t i = 0; i < lines.size(); ++i) {
      double start = x;
      // Alignment uses the line's summed width, trailing spaces included. A 150-pt line in a
      // 200-pt box starts 25 pt in when centred. position never goes left of x, so an overlong
      // line starts at x.
      if (align == "center") start = x + (width - lineWidths[i]) / 2;
      if (align == "right") start = x + width - lineWidths[i];
      double position = std::max(start, x);
      double y = cursor_ + i * lineHeight;
      for (const Piece& piece : lines[i]) {
        if (!piece.space) {
          // Each word's box has its own estimated width and a height from its own size, and is
          // always left-aligned within itself.
          addTextBox(position, y, piece.width, piece.style.size * kLineFactor, tabsAsSpaces(piece.text), piece.style,
                     "left");
        }
        position += piece.width;
      }
    }
    cursor_ += lines.size() * lineHeight + kSpaceAfterBlock;
  }

  void addTextBox(double x, double y, double width, double height, const std::string& text, const RunStyle& style,
                  const std::string& align) {
    OrderedJson item;
    item["type"] = "text";
    item["x"] = roundedNumber(x);
    item["y"] = roundedNumber(y);
    item["width"] = roundedNumber(width);
    item["height"] = roundedNumber(height);
    item["text"] = text;
    item["font"] = chooseFont(style);
    item["size"] = plainNumber(style.size);
    item["color"] = style.colour;
    item["align"] = align;
    addItem(std::move(item));
    // The underline is a separate line item 1.05 × size below the box top (12.6 pt for 12-pt
    // text), as wide as the box.
    if (style.underline) addItem(lineShape(x, y + 1.05 * style.size, width, style.colour));
  }

  std::string chooseFont(const RunStyle& style) {
    std::string id = fontIdOf(style);
    if (fonts_.count(id)) return noteEmbedded(id);
    if (fonts_.count(style.font)) return noteEmbedded(style.font);
    return id;
  }

  // Each id is recorded once, in order of first use, which sets the order of fonts in the manifest
  // and the archive.
  std::string noteEmbedded(const std::string& id) {
    if (embeddedSeen_.insert(id).second) result_.embeddedFonts.push_back(id);
    return id;
  }

  // ---- items ----
  static OrderedJson lineShape(double x, double y, double width, const std::string& stroke) {
    // A line is a zero-height shape with no fill and a 0.75 stroke.
    return boxShape("line", x, y, width, 0, std::nullopt, stroke, 0.75);
  }

  // A picture or shape: {type, <type>: what, x, y, width, height}.
  static OrderedJson placedItem(std::string_view type, std::string_view what, double x, double y, double width,
                                double height) {
    OrderedJson item;
    item["type"] = type;
    // The key named after the type holds the value, as in {"type":"shape","shape":"rect",…} or
    // {"type":"image","image":"img1",…}.
    item[std::string(type)] = what;
    item["x"] = roundedNumber(x);
    item["y"] = roundedNumber(y);
    item["width"] = roundedNumber(width);
    item["height"] = roundedNumber(height);
    return item;
  }

  static OrderedJson boxShape(std::string_view kind, double x, double y, double width, double height,
                              const std::optional<std::string>& fill, const std::string& stroke,
                              OrderedJson lineWidth) {
    OrderedJson item = placedItem("shape", kind, x, y, width, height);
    if (fill) item["fill"] = *fill;
    item["stroke"] = stroke;
    item["lineWidth"] = std::move(lineWidth);
    return item;
  }

  void picture(const Json& image) {
    auto decoded = decodeDataUrlPicture(textAttr(image, "src"), {"png", "jpeg", "jpg", "gif", "webp"});
    // Undecodable data, or bytes that do not match the declared type, are dropped before an id is
    // taken, so ids stay consecutive: img1, img2 and so on.
    if (!decoded || !looksLikePicture(decoded->bytes, decoded->type)) return;
    std::string extension = decoded->type == "jpeg" ? "jpg" : decoded->type;
    std::string id = "img" + std::to_string(result_.pictures.size() + 1);
    result_.pictures.push_back({id, "images/" + id + "." + extension, std::move(decoded->bytes)});

    // The width is capped at the column width, and the default height is 0.6 × width, so the
    // default 150 pt gives 90 pt.
    double width = std::min(pictureLength(image, "width", kDefaultPictureWidth), columnWidth_);
    double height = pictureLength(image, "height", 0.6 * width);
    std::string wrap = textAttr(image, "wrap");
    bool inlinePicture = wrap.empty() || wrap == "inline";
    double x = 0;
    double y = 0;
    if (inlinePicture) {
      // Only inline pictures are checked for room; x is read after the check, so it follows any
      // column change.
      roomCheck(height);
      x = columnLeft();
      y = cursor_;
    } else {
      // Floating offsets are in inches from the page corner, defaulting to 1 inch, and the margins
      // are added when posFrom is margin.
      x = floatOffset(image, "floatX") * 72;
      y = floatOffset(image, "floatY") * 72;
      if (textAttr(image, "posFrom") == "margin") {
        x += page_.marginLeft();
        y += page_.marginTop();
      }
    }
    addItem(placedItem("image", id, x, y, width, height));
    double border = numberAttr(image, "borderWidth").value_or(0);
    if (border > 0) {
      std::string stroke = showColour(nodeAttr(image, "borderColor")).value_or("#000000");
      // borderWidth is taken in CSS pixels, so × 0.75 gives points.
      addItem(boxShape("rect", x, y, width, height, std::nullopt, stroke, roundedNumber(border * 0.75)));
    }
    // Inline and top-bottom pictures move the cursor below themselves. A top-bottom float uses its
    // own y, so the cursor can move up as well as down. Other floats leave the flow alone.
    if (inlinePicture || wrap == "top-bottom") cursor_ = y + height + kSpaceAfterBlock;
  }

  static double floatOffset(const Json& image, std::string_view name) {
    return std::clamp(numberAttr(image, name).value_or(1), -kFarthestInches, kFarthestInches);
  }

  void shape(const Json& node) {
    std::string kind = textAttr(node, "kind");
    // ellipse and round give an ellipse, line and arrow give a line, and anything else gives a
    // rect. Lines get no fill.
    std::string_view figure = kind == "ellipse" || kind == "round" ? "ellipse"
                              : kind == "line" || kind == "arrow"   ? "line"
                                                                    : "rect";
    double width = lengthRule(node, "width", kDefaultShapeWidth);
    double height = lengthRule(node, "height", kDefaultShapeHeight);
    // x and y follow the same inches-or-pixels rule as sizes and default to the margins. Shapes
    // are not checked for room and do not move the cursor.
    double x = lengthRule(node, "x", page_.marginLeft());
    double y = lengthRule(node, "y", page_.marginTop());
    std::optional<std::string> fill;
    if (figure != "line") fill = showColour(nodeAttr(node, "fill")).value_or("#ffffff");
    std::string stroke = showColour(nodeAttr(node, "stroke")).value_or("#1c1713");
    double lineWidth = numberAttr(node, "strokeWidth").value_or(0);
    if (lineWidth <= 0) lineWidth = 1;
    addItem(boxShape(figure, x, y, width, height, fill, stroke, plainNumber(lineWidth)));

    std::string text(trimmedText(inlineText(node, depth_)));
    if (!text.empty()) {
      // The shape's text is inset 6 pt on each side, in a box at least 12 × 12.
      addTextBox(x + kShapeInset, y + kShapeInset, std::max(12.0, width - 2 * kShapeInset),
                 std::max(12.0, height - 2 * kShapeInset), text, RunStyle{}, "left");
    }
  }

  void table(const Json& node) {
    // Only tableRow children count, and each cell becomes its trimmed text. There is always at
    // least 1 column, set by the widest row; shorter rows get empty rectangles for their missing
    // cells.
    std::vector<std::vector<std::string>> rows;
    size_t columns = 1;
    for (const Json& row : nodeChildren(node)) {
      if (nodeType(row) != "tableRow") continue;
      std::vector<std::string> cells;
      for (const Json& cell : nodeChildren(row)) cells.emplace_back(trimmedText(inlineText(cell, depth_)));
      columns = std::max(columns, cells.size());
      rows.push_back(std::move(cells));
    }
    if (rows.empty()) return;
    double cellWidth = columnWidth_ / columns;
    std::vector<double> heights;
    double total = 0;
    for (const auto& cells : rows) {
      double height = kLeastRowHeight;
      for (const std::string& cell : cells) {
        double lines = wrappedLineCount(cell, kTableTextSize, cellWidth - 2 * kCellPadding);
        // A row is at least 18 pt, otherwise lines × 13.2 + 8. A cell of 2 lines gives 34.4.
        height = std::max(height, lines * kTableTextSize * kLineFactor + 2 * kCellPadding);
      }
      heights.push_back(height);
      total += height;
    }
    // The whole table is checked for room at once and is never split across columns or pages.
    roomCheck(total);
    RunStyle cellStyle;
    cellStyle.size = kTableTextSize;
    double y = cursor_;
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < columns; ++c) {
        double x = columnLeft() + c * cellWidth;
        addItem(boxShape("rect", x, y, cellWidth, heights[r], std::nullopt, "#c9bba6", 0.5));
        if (c < rows[r].size() && !rows[r][c].empty()) {
          addTextBox(x + kCellPadding, y + kCellPadding, cellWidth - 2 * kCellPadding, heights[r] - 2 * kCellPadding,
                     rows[r][c], cellStyle, "left");
        }
      }
      y += heights[r];
    }
    cursor_ += total + kSpaceAfterBlock;
  }

  const PageGeometry& page_;
  const FontFiles& fonts_;
  ShowLayout result_;
  std::set<std::string> embeddedSeen_;
  double columnWidth_ = 0;
  int column_ = 0;
  double cursor_ = 0;
  int depth_ = 0;
};

}  // namespace

OrderedJson plainNumber(double value) {
  // Non-finite values become 0. Whole numbers below 9e15 become integers, so the JSON shows 12
  // rather than 12.0.
  if (!std::isfinite(value)) return 0;
  if (value == std::floor(value) && std::abs(value) < 9e15) return static_cast<long long>(value);
  return value;
}

// Rounds half up to two decimals; 10.126 gives 1013.1, floored to 1013, so 10.13.
OrderedJson roundedNumber(double value) { return plainNumber(std::floor(value * 100 + 0.5) / 100); }

ShowLayout layOutForPrynShow(const Json& document, const PageGeometry& page, const FontFiles& fonts) {
  // The layout refers to page and fonts only for the length of this call.
  Layout layout(page, fonts);
  layout.blocks(document);
  return layout.finish();
}

}  // namespace pryn::convert
