/*
 * Lays a document tree out as a PDF set in standard fonts. exportStandardFontsPdf builds the page
 * geometry, and the PdfLayout constructor opens the first page. blocks then walks the children and
 * block dispatches each one by its type. Text is encoded to WinAnsi, wrapped or placed at tab
 * stops, and drawn through drawText as TJ operators with kerning; pictures are decoded, embedded
 * and placed. All steps share page_index_ (the page being written), cursor_ (the height of the
 * next line's top above the page bottom) and depth_, and save is called only after blocks.
 */
#include "convert/export/standard_fonts_pdf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "base/data_url.h"
#include "convert/export/page_geometry.h"
#include "pdf/raster_picture.h"
#include "pdf/pdf_writer.h"
#include "pdf/standard_fonts.h"

namespace pryn::convert {

namespace {

using pdf::pdfNumber;
using pdf::StandardFont;
using pdf::readJpegPicture;
using pdf::readPngPicture;

constexpr double kBodySize = 12;
constexpr double kLineFactor = 1.3;
constexpr double kSpaceAfterHeading = 8;
constexpr double kSpaceAfterBlock = 6;
constexpr double kSpaceBelowPicture = 12;
constexpr double kDefaultPictureWidth = 200;
// PDF operator that sets the fill colour, written before each text run.
constexpr std::string_view kTextColour = "0.11 0.09 0.07 rg";

// Classifies WinAnsi bytes, never UTF-8 ones: 0xA0 is a continuation byte of
// à, Š and † in UTF-8. A no-break space (0xA0 in WinAnsi) keeps its words together.
bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Words of WinAnsi text split at white space, empty pieces dropped.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  std::string word;
  for (char c : text) {
    if (isSpace(static_cast<unsigned char>(c))) {
      if (!word.empty()) result.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) result.push_back(std::move(word));
  return result;
}

// Empty pieces are kept, including a trailing one: "a\n" gives {"a", ""}. An empty line therefore
// still takes up a line's height.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

// In flowing text a tab becomes four spaces, which words then treats as a single separator.
std::string replaceTabs(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\t' ? std::string("    ") : std::string(1, c);
  return out;
}

struct TextStyle {
  StandardFont font;
  double size;
};

class PdfLayout {
 public:
  // The first page is opened at once so that page_index_ and cursor_ are valid before any block is
  // laid out. page_ is a reference, so the geometry must outlive the layout.
  explicit PdfLayout(const PageGeometry& page) : page_(page) { newPage(); }

  void blocks(const Json& parent) {
    for (const Json& child : nodeChildren(parent)) block(child);
  }

  Bytes save() { return writer_.save(); }

 private:
  void block(const Json& node) {
    // Each nested call to block holds a guard on depth_, which bounds recursion through deeply
    // nested trees. depth_ is also passed on to inlineText.
    DepthGuard guard(depth_);
    std::string_view type = nodeType(node);
    if (type == "pageBreak" || type == "sectionBreak") {
      newPage();
    } else if (type == "image") {
      picture(node);
    } else if (type == "table") {
      textBlock(tableText(node), {StandardFont::TimesRoman, kBodySize}, {}, kSpaceAfterBlock);
    } else if (type == "bulletList" || type == "orderedList") {
      int number = 0;
      for (const Json& item : nodeChildren(node)) {
        // Numbering restarts for each list and counts every child. The UTF-8 bullet is converted
        // to WinAnsi later, together with the rest of the text.
        std::string prefix = type == "bulletList" ? "\xE2\x80\xA2 " : std::to_string(++number) + ". ";
        textBlock(prefix + textOf(item), {StandardFont::TimesRoman, kBodySize}, {}, kSpaceAfterBlock);
      }
    } else if (type == "heading") {
      // Headings of level 1, or with no level, get 20 pt; every other level gets 16 pt.
      double size = numberAttr(node, "level").value_or(1) == 1 ? 20 : 16;
      textBlock(textOf(node), {StandardFont::TimesBold, size}, tabStopsInches(nodeAttr(node, "tabStops")),
                kSpaceAfterHeading);
    } else if (type == "paragraph") {
      textBlock(textOf(node), {StandardFont::TimesRoman, kBodySize}, tabStopsInches(nodeAttr(node, "tabStops")),
                kSpaceAfterBlock);
    } else {
      // Any other node type is treated as a container, and its children are laid out in turn.
      blocks(node);
    }
  }

  std::string textOf(const Json& node) { return inlineText(node, depth_); }

  // Only tableRow children become lines. Cells are joined by " | " and rows by newlines, so rows
  // holding A, B and C give "A | B\nC".
  std::string tableText(const Json& table) {
    std::string text;
    bool firstRow = true;
    for (const Json& row : nodeChildren(table)) {
      if (nodeType(row) != "tableRow") continue;
      if (!firstRow) text += '\n';
      firstRow = false;
      bool firstCell = true;
      for (const Json& cell : nodeChildren(row)) {
        if (!firstCell) text += " | ";
        firstCell = false;
        text += trimmedText(textOf(cell));
      }
    }
    return text;
  }

  void newPage() {
    page_index_ = writer_.addPage(page_.width, page_.height);
    cursor_ = page_.height - page_.marginTop();
  }

  // This compares the top of the next line against the bottom margin. With a 72 pt margin and a
  // 15.6 pt line, a cursor at 80 is below 87.6, so a new page starts.
  void roomCheck(double lineHeight) {
    if (cursor_ < page_.marginBottom() + lineHeight) newPage();
  }

  double left() const { return page_.marginLeft(); }
  double textWidth() const { return page_.width - page_.marginLeft() - page_.marginRight(); }

  // Tab-stop layout is used only when the text has a tab and stops exist; otherwise the text
  // flows. Empty text draws nothing but still adds spaceAfter.
  void textBlock(const std::string& text, TextStyle style, const std::vector<double>& tabStops, double spaceAfter) {
    if (text.find('\t') != std::string::npos && !tabStops.empty()) {
      tabStopLayout(text, style, tabStops);
    } else if (!text.empty()) {
      flowingLayout(text, style);
    }
    cursor_ -= spaceAfter;
  }

  void tabStopLayout(const std::string& text, TextStyle style, const std::vector<double>& tabStops) {
    for (std::string_view line : split(text, '\n')) {
      roomCheck(style.size * kLineFactor);
      std::vector<std::string_view> pieces = split(line, '\t');
      for (size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].empty()) continue;
        double x = left();
        // Piece k is placed at stop k-1, measured in inches from the left margin. Pieces beyond
        // the last stop all use that stop: with stops {1, 2}, piece 3 goes to index min(3,2)-1 =
        // 1, which is 2 inches.
        if (k > 0) x += tabStops[std::min(k, tabStops.size()) - 1] * doc::kPointsPerInch;
        drawText(pdf::encodeWinAnsiOrFail(pieces[k]), style, x, cursor_ - style.size);
      }
      // Tab-stop lines never wrap, so a long line can run past the right margin.
      cursor_ -= style.size * kLineFactor;
    }
  }

  void flowingLayout(const std::string& text, TextStyle style) {
    std::string space = " ";
    for (std::string_view piece : split(text, '\n')) {
      std::string line;
      // Greedy wrapping measured on the same WinAnsi bytes that are drawn. A line breaks only when
      // it is non-empty, so a single word wider than the text width still gets a line of its own.
      for (std::string& wordBytes : words(pdf::encodeWinAnsiOrFail(replaceTabs(piece)))) {
        std::string candidate = line.empty() ? wordBytes : line + space + wordBytes;
        if (!line.empty() && pdf::textWidth(style.font, candidate, style.size) > textWidth()) {
          writeLine(line, style);
          line = std::move(wordBytes);
        } else {
          line = std::move(candidate);
        }
      }
      writeLine(line, style);
    }
  }

  void writeLine(const std::string& line, TextStyle style) {
    roomCheck(style.size * kLineFactor);
    // The baseline sits one font size below the line's top.
    if (!line.empty()) drawText(line, style, left(), cursor_ - style.size);
    cursor_ -= style.size * kLineFactor;
  }

  // Draws WinAnsi text with its kerning, as it was measured.
  void drawText(const std::string& winAnsi, TextStyle style, double x, double baseline) {
    std::string font = writer_.useFont(page_index_, style.font);
    std::string operators = "BT /" + font + " " + pdfNumber(style.size) + " Tf " + std::string(kTextColour) + " " +
                            pdfNumber(x) + " " + pdfNumber(baseline) + " Td [";
    size_t start = 0;
    // i runs up to and including the size, so the last segment is always flushed. A segment ends
    // at every kerned pair, so a pair adjustment of -80 on "AV" is written as (A) 80 (V), because
    // TJ shifts the next glyph left by a positive number.
    for (size_t i = 1; i <= winAnsi.size(); ++i) {
      int adjustment = i < winAnsi.size() ? pdf::kerning(style.font, static_cast<std::uint8_t>(winAnsi[i - 1]),
                                                         static_cast<std::uint8_t>(winAnsi[i]))
                                          : 0;
      if (adjustment == 0 && i < winAnsi.size()) continue;
      operators += pdf::pdfString(std::string_view(winAnsi).substr(start, i - start));
      if (adjustment != 0) operators += " " + std::to_string(-adjustment) + " ";
      start = i;
    }
    writer_.appendContent(page_index_, operators + "] TJ ET\n");
  }

  void picture(const Json& image) {
    // Anything other than a PNG or JPEG data URL, or a picture that cannot be read, is skipped
    // without moving the cursor.
    auto decoded = decodeDataUrlPicture(textAttr(image, "src"), {"png", "jpeg", "jpg"});
    if (!decoded) return;
    auto raster = decoded->type == "png" ? readPngPicture(decoded->bytes) : readJpegPicture(decoded->bytes);
    if (!raster) return;
    // JPEG data is embedded as the original bytes; other pictures are embedded from their decoded
    // pixels.
    pdf::ImageHandle handle = raster->jpeg ? writer_.addJpeg(raster->width, raster->height, raster->channels,
                                                             decoded->bytes)
                                           : writer_.addImage(raster->width, raster->height, raster->channels,
                                                              raster->pixels);
    double width = numberAttr(image, "width").value_or(0);
    if (width <= 0) width = kDefaultPictureWidth;
    width = std::min(width, textWidth());
    // The height keeps the picture's aspect: at the default width of 200, a 400×300 picture is 150
    // tall.
    double height = width * raster->height / raster->width;

    std::string wrap = textAttr(image, "wrap");
    bool inlinePicture = wrap.empty() || wrap == "inline";
    double x = left();
    double y = cursor_ - height;
    if (inlinePicture) {
      // An inline picture that does not fit moves to a new page below the top margin.
      if (y < page_.marginBottom()) {
        newPage();
        y = page_.height - page_.marginTop() - height;
      }
    } else {
      // Floats are measured from the page edges, not from the margins. PDF y counts up from the
      // bottom, so the top offset and the height are both subtracted from the page height.
      x = floatOffset(image, "floatX") * doc::kPointsPerInch;
      y = page_.height - floatOffset(image, "floatY") * doc::kPointsPerInch - height;
    }
    drawPicture(handle, image, x, y, width, height);
    // Only inline pictures and top-bottom floats push the text below themselves; other wraps leave
    // the cursor where it was.
    if (inlinePicture || wrap == "top-bottom") cursor_ = y - kSpaceBelowPicture;
  }

  // Inches from the page's left or top edge; kept within the largest page a
  // PDF may have (200 inches) so the numbers stay readable.
  static double floatOffset(const Json& image, std::string_view name) {
    double offset = numberAttr(image, name).value_or(0);
    // A missing or zero offset becomes 1 inch, so floatX 0 places the picture 72 points from the
    // left edge.
    return offset == 0 ? 1 : std::clamp(offset, -200.0, 200.0);
  }

  // The cm steps apply in order: move to x,y, rotate about that point (the picture's lower-left
  // corner), then scale the unit image square to width × height. q and Q keep the opacity and
  // transforms from reaching later content.
  void drawPicture(pdf::ImageHandle handle, const Json& image, double x, double y, double width, double height) {
    std::string operators = "q ";
    auto opacity = numberAttr(image, "opacity");
    if (opacity && *opacity < 1) operators += "/" + writer_.useOpacity(page_index_, *opacity) + " gs ";
    operators += "1 0 0 1 " + pdfNumber(x) + " " + pdfNumber(y) + " cm ";
    // fmod keeps the sign, so 450 becomes 90 and -90 stays -90.
    double degrees = std::fmod(numberAttr(image, "rotate").value_or(0), 360.0);
    if (degrees != 0) {
      // The document turns pictures clockwise; PDF angles turn counter-clockwise.
      double radians = -degrees * std::numbers::pi / 180;
      double c = std::cos(radians);
      double s = std::sin(radians);
      operators += pdfNumber(c) + " " + pdfNumber(s) + " " + pdfNumber(-s) + " " + pdfNumber(c) + " 0 0 cm ";
    }
    operators += pdfNumber(width) + " 0 0 " + pdfNumber(height) + " 0 0 cm /" + writer_.useImage(page_index_, handle) +
                 " Do Q\n";
    writer_.appendContent(page_index_, operators);
  }

  const PageGeometry& page_;
  pdf::PdfWriter writer_;
  size_t page_index_ = 0;
  double cursor_ = 0;
  int depth_ = 0;
};

}  // namespace

Bytes exportStandardFontsPdf(const Json& document, const doc::PageSettings& settings) {
  PageGeometry page = pageGeometry(settings);
  PdfLayout layout(page);
  layout.blocks(document);
  return layout.save();
}

}  // namespace pryn::convert
