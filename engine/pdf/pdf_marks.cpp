/*
 * Draws workspace marks into page content with the library. drawMarks groups marks by page index
 * and opens one PageCanvas per page. It joins the operators drawMark builds for each mark and
 * hands them to PageCanvas::finish, which wraps the page's own content in q … Q and appends the
 * marks after it. The canvas adds Helvetica, the translucent highlight state and signature images
 * to the page's resources on demand, under names the page does not use. Note and text marks go
 * through WinAnsi encoding, and colours through readMarkColour.
 */
#include "pdf/pdf_marks.h"

#include "pdf/pdf_change.h"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>
#include <set>

#include "base/data_url.h"
#include "pdf/content_syntax.h"
#include "pdf/pdf_forms.h"
#include "pdf/raster_picture.h"
#include "pdf/standard_fonts.h"

namespace pryn::pdf {
namespace {

constexpr Rgb kDefaultColour{0.96, 0.83, 0.18};
constexpr double kHighlightOpacity = 0.4;
constexpr double kUnderlineWidth = 1;
constexpr double kUnderlineRise = 1;
constexpr double kStrikeWidth = 1.2;
constexpr double kStrikeHeight = 0.45;
constexpr double kNoteSide = 14;
constexpr double kNoteBorder = 0.5;
constexpr double kNoteTextSize = 9;
constexpr std::size_t kNoteLongest = 200;  // characters
constexpr double kNoteWrap = 200;
constexpr double kNoteTextRight = 18;
constexpr double kNoteTextAbove = 2;
constexpr double kNoteLineGap = 24;
constexpr const char* kNoteTextColour = "0.15 0.15 0.15 rg";
constexpr double kInkWidth = 1.5;
constexpr double kSignatureWidth = 140;
constexpr double kSignatureHeight = 48;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string fill(const Rgb& colour) {
  return pdfNumber(colour.red) + " " + pdfNumber(colour.green) + " " + pdfNumber(colour.blue) + " rg";
}
std::string stroke(const Rgb& colour) {
  return pdfNumber(colour.red) + " " + pdfNumber(colour.green) + " " + pdfNumber(colour.blue) + " RG";
}
std::string point(double x, double y) { return pdfNumber(x) + " " + pdfNumber(y); }

std::string line(double x1, double y1, double x2, double y2) {
  return point(x1, y1) + " m " + point(x2, y2) + " l S\n";
}

// The first `count` characters of UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only lead bytes are counted (continuation bytes are 10xxxxxx), and the cut falls before the
    // lead byte of character count+1. Example: count 2 over "héllo" counts h and é, then cuts at
    // l's byte 3, giving "hé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

// WinAnsi lines of at most `width` points, broken at spaces (a longer word
// stands on a line of its own).
std::vector<std::string> wrapAtSpaces(const std::string& winAnsi, StandardFont font, double size, double width) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t start = 0;
  // Words split at each single space, so consecutive spaces make empty words that survive as extra
  // spaces; the <= lets a trailing space yield its final empty word.
  while (start <= winAnsi.size()) {
    std::size_t space = winAnsi.find(' ', start);
    std::string word = winAnsi.substr(start, space == std::string::npos ? std::string::npos : space - start);
    std::string candidate = current.empty() ? word : current + " " + word;
    // A word that would push a non-empty line past the width starts a new line; on an empty line
    // it is taken whatever its width.
    if (!current.empty() && textWidth(font, candidate, size) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// One page's resources as the marks need them, under names the page does not use.
class PageCanvas {
 public:
  PageCanvas(QPDF& pdf, QPDFPageObjectHelper page) : pdf_(pdf), page_(page) {
    // The true argument asks the library for the page's own copy of an inherited or shared
    // dictionary, so added resources reach only this page; a page with none gets a new empty
    // dictionary.
    resources_ = page_.getAttribute("/Resources", true);
    if (!resources_.isDictionary()) {
      resources_ = QPDFObjectHandle::newDictionary();
      page_.getObjectHandle().replaceKey("/Resources", resources_);
    }
  }

  std::string helvetica() {
    // Added at most once per canvas, with WinAnsiEncoding to match the bytes encodeWinAnsiOrFail
    // produces.
    if (font_.empty()) {
      font_ = add("/Font", "/PrynF", QPDFObjectHandle::parse(
          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    }
    return font_;
  }

  std::string highlightState() {
    if (state_.empty()) {
      state_ = add("/ExtGState", "/PrynGS", QPDFObjectHandle::parse(
          "<< /Type /ExtGState /ca " + pdfNumber(kHighlightOpacity) + " /CA " + pdfNumber(kHighlightOpacity) + " >>"));
    }
    return state_;
  }

  // Each call registers a new resource name, even for a stream added before.
  std::string image(QPDFObjectHandle stream) { return add("/XObject", "/PrynIm", stream); }

  QPDF& pdf() { return pdf_; }

  // The marks' content after the page's own, which is wrapped in q … Q so
  // its graphics state does not leak into them; shifted to the crop box.
  void finish(const std::string& content) {
    QPDFObjectHandle::Rectangle box = page_.getCropBox(false, false).getArrayAsRectangle();
    // min picks the lower-left corner whichever way round the corners are stored. Example: a crop
    // box of [36 36 576 756] gives "1 0 0 1 36 36 cm", so a mark at (0, 0) lands at the crop box's
    // corner.
    const double left = std::min(box.llx, box.urx), bottom = std::min(box.lly, box.ury);
    std::string shift = left != 0 || bottom != 0 ? "1 0 0 1 " + point(left, bottom) + " cm\n" : "";
    // The q goes before the page's existing streams and the closing Q after them; the leading line
    // break keeps Q apart from a final operator that ends without whitespace.
    page_.addPageContents(QPDFObjectHandle::newStream(&pdf_, "q\n"), true);
    page_.addPageContents(QPDFObjectHandle::newStream(&pdf_, "\nQ\nq\n" + shift + content + "Q\n"), false);
  }

 private:
  std::string add(const std::string& kind, const std::string& prefix, QPDFObjectHandle value) {
    QPDFObjectHandle group = resources_.getKey(kind);
    if (!group.isDictionary()) {
      group = QPDFObjectHandle::newDictionary();
      resources_.replaceKey(kind, group);
    } else if (group.isIndirect()) {
      group = group.shallowCopy();
      resources_.replaceKey(kind, group);
    }
    int suffix = 1;
    // Gives the prefix followed by a number not yet used in the page's resources; the leading
    // slash is dropped because callers write it themselves.
    std::string name = resources_.getUniqueResourceName(prefix, suffix);
    group.replaceKey(name, value.isIndirect() ? value : pdf_.makeIndirectObject(value));
    return name.substr(1);
  }

  QPDF& pdf_;
  QPDFPageObjectHelper page_;
  QPDFObjectHandle resources_;
  std::string font_;
  std::string state_;
};

QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const char* colourSpace, std::string data, bool jpeg) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  // JPEG bytes keep the DCT filter and stay compressed; other data is stored raw, one byte per
  // component.
  stream.replaceStreamData(data, jpeg ? QPDFObjectHandle::newName("/DCTDecode") : QPDFObjectHandle::newNull(),
                           QPDFObjectHandle::newNull());
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  return stream;
}

// A PNG (its alpha as a soft mask) or a JPEG passed through; nothing for
// other data.
std::optional<QPDFObjectHandle> signatureImage(QPDF& pdf, const std::string& url) {
  auto decoded = decodeDataUrlPicture(url, {"png", "jpeg", "jpg"});
  // Both the data URL's declared type and the bytes themselves must pass; jpg and jpeg take the
  // JPEG path.
  if (!decoded || !looksLikePicture(decoded->bytes, decoded->type)) return std::nullopt;
  if (decoded->type != "png") {
    auto jpeg = readJpegPicture(decoded->bytes);
    if (!jpeg) return std::nullopt;
    // The channel count picks the colour space: 1 gray, 4 CMYK, anything else RGB.
    const char* space = jpeg->channels == 1 ? "/DeviceGray" : jpeg->channels == 4 ? "/DeviceCMYK" : "/DeviceRGB";
    std::string data(decoded->bytes.begin(), decoded->bytes.end());
    return imageStream(pdf, jpeg->width, jpeg->height, space, std::move(data), true);
  }
  auto png = readPngPicture(decoded->bytes);
  if (!png) return std::nullopt;
  const std::size_t count = static_cast<std::size_t>(png->width) * png->height;
  std::string rgb, alpha;
  rgb.reserve(count * 3);
  alpha.reserve(count);
  // Reads four bytes per pixel, splitting them into RGB samples and a separate alpha plane.
  for (std::size_t i = 0; i < count; ++i) {
    rgb.append(reinterpret_cast<const char*>(&png->pixels[i * 4]), 3);
    alpha.push_back(static_cast<char>(png->pixels[i * 4 + 3]));
  }
  QPDFObjectHandle image = imageStream(pdf, png->width, png->height, "/DeviceRGB", std::move(rgb), false);
  // A soft mask is attached only when some pixel is below full opacity.
  if (alpha.find_first_not_of('\xff') != std::string::npos) {
    image.getDict().replaceKey("/SMask", imageStream(pdf, png->width, png->height, "/DeviceGray", std::move(alpha), false));
  }
  return image;
}

std::string drawNote(const Mark& mark, const Rgb& colour, PageCanvas& canvas) {
  // A 14-point square at (x, y), filled in the mark colour and outlined in black (B fills and
  // strokes); q … Q keeps these colours away from the note text.
  std::string out = "q " + fill(colour) + " 0 0 0 RG " + pdfNumber(kNoteBorder) + " w " + point(mark.x, mark.y) + " " +
                    pdfNumber(kNoteSide) + " " + pdfNumber(kNoteSide) + " re B Q\n";
  if (mark.text.empty()) return out;
  // The text is cut to 200 characters before encoding, and a character WinAnsi lacks throws.
  const std::string winAnsi = encodeWinAnsiOrFail(firstCharacters(mark.text, kNoteLongest));
  out += std::string("BT /") + canvas.helvetica() + " " + pdfNumber(kNoteTextSize) + " Tf " + kNoteTextColour + "\n";
  double y = mark.y + kNoteTextAbove;
  bool first = true;
  for (const std::string& textLine : wrapAtSpaces(winAnsi, StandardFont::Helvetica, kNoteTextSize, kNoteWrap)) {
    // The first line starts 18 points right of and 2 above the square's corner; each later Td is
    // relative to the previous line's start, moving 24 points down.
    out += (first ? point(mark.x + kNoteTextRight, y) : point(0, -kNoteLineGap)) + " Td " + pdfString(textLine) + " Tj\n";
    first = false;
  }
  return out + "ET\n";
}

std::string drawMark(const Mark& mark, PageCanvas& canvas) {
  const Rgb colour = readMarkColour(mark.color);
  std::string out;
  if (mark.type == "highlight") {
    out += "q /" + canvas.highlightState() + " gs " + fill(colour) + "\n";
    // Filled rectangles under the 0.4 opacity state, so the text beneath stays visible.
    for (const MarkRect& r : mark.rects) out += point(r.x, r.y) + " " + point(r.width, r.height) + " re f\n";
    out += "Q\n";
  } else if (mark.type == "underline" || mark.type == "strike") {
    const bool under = mark.type == "underline";
    out += "q " + stroke(colour) + " " + pdfNumber(under ? kUnderlineWidth : kStrikeWidth) + " w\n";
    for (const MarkRect& r : mark.rects) {
      // Underlines sit 1 point above the rectangle's bottom and strike-throughs at 45% of its
      // height. Example: a rectangle at y 700 with height 10 is struck at 704.5.
      const double y = under ? r.y + kUnderlineRise : r.y + kStrikeHeight * r.height;
      out += line(r.x, y, r.x + r.width, y);
    }
    out += "Q\n";
  } else if (mark.type == "note") {
    out += drawNote(mark, colour, canvas);
  } else if (mark.type == "text") {
    const std::string winAnsi = encodeWinAnsiOrFail(mark.text);
    // A size of zero or below falls back to 12 points.
    const double size = mark.size > 0 ? mark.size : 12;
    out += "BT /" + canvas.helvetica() + " " + pdfNumber(size) + " Tf " + fill(colour) + " " + point(mark.x, mark.y) +
           " Td " + pdfString(winAnsi) + " Tj ET\n";
  } else if (mark.type == "ink") {
    // Round caps and joins (1 J 1 j) for pen strokes; a width of zero or below uses 1.5.
    out += "q " + stroke(colour) + " " + pdfNumber(mark.width > 0 ? mark.width : kInkWidth) + " w 1 J 1 j\n";
    for (const std::vector<MarkPoint>& path : mark.paths) {
      // A segment needs two points, so shorter paths are skipped.
      if (path.size() < 2) continue;
      out += point(path[0].x, path[0].y) + " m";
      for (std::size_t i = 1; i < path.size(); ++i) out += " " + point(path[i].x, path[i].y) + " l";
      out += " S\n";
    }
    out += "Q\n";
  } else if (mark.type == "signature") {
    if (auto image = signatureImage(canvas.pdf(), mark.dataUrl)) {
      const double width = mark.width > 0 ? mark.width : kSignatureWidth;
      const double height = mark.height > 0 ? mark.height : kSignatureHeight;
      // The cm scales the image's unit square to width by height and moves it to (x, y); a
      // signature whose data does not decode draws nothing.
      out += "q " + pdfNumber(width) + " 0 0 " + pdfNumber(height) + " " + point(mark.x, mark.y) + " cm /" +
             canvas.image(*image) + " Do Q\n";
    }
  }
  return out;
}

}  // namespace

Rgb readMarkColour(std::string_view colour) {
  std::string digits(colour.substr(!colour.empty() && colour[0] == '#' ? 1 : 0));
  if (digits.empty()) return kDefaultColour;
  // Example: "#f80" expands to "ff8800" and gives (1, 0.533, 0); "abcd" pads to "abcd00"; resize
  // also cuts longer text to its first six digits.
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  digits.resize(6, '0');
  int values[6];
  for (int i = 0; i < 6; ++i) {
    values[i] = hexValue(digits[static_cast<std::size_t>(i)]);
    // One non-hexadecimal character makes the whole colour the default.
    if (values[i] < 0) return kDefaultColour;
  }
  return Rgb{(values[0] * 16 + values[1]) / 255.0, (values[2] * 16 + values[3]) / 255.0,
             (values[4] * 16 + values[5]) / 255.0};
}

Bytes drawMarks(const Bytes& bytes, const std::vector<Mark>& marks) {
  std::unique_ptr<QPDF> pdf = detail::openForChange(bytes);
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
  std::map<int, std::vector<const Mark*>> byPage;
  for (const Mark& mark : marks) {
    // The map visits pages in ascending order and keeps each page's marks in their given order;
    // indices below 0 or past the last page are dropped.
    if (mark.page >= 0 && mark.page < static_cast<int>(pages.size())) byPage[mark.page].push_back(&mark);
  }
  for (const auto& [index, pageMarks] : byPage) {
    // One canvas per page, so a page gets at most one font and one opacity resource, however many
    // marks use them.
    PageCanvas canvas(*pdf, pages[static_cast<std::size_t>(index)]);
    std::string content;
    for (const Mark* mark : pageMarks) content += drawMark(*mark, canvas);
    canvas.finish(content);
  }
  return detail::saveChanged(*pdf);
}

Bytes applyEdits(const Bytes& bytes, const std::vector<Mark>& marks, const std::map<std::string, std::string>& values) {
  // Each step runs only when it has work, so with no marks and no values the input bytes come back
  // unchanged.
  Bytes result = marks.empty() ? bytes : drawMarks(bytes, marks);
  return values.empty() ? result : fillFormFields(result, values);
}

}  // namespace pryn::pdf
