/*
 * Draws appearance streams for text and choice field widgets when the form sets /NeedAppearances.
 * updateFieldAppearances visits each such widget, picks font resources from the widget's /DR or
 * the form's, and passes them to drawWidget. drawWidget parses the field's /DA and measures the
 * named font with FontMeasure. It then stacks frame, a clip to the inner box, and textLines into
 * one Form XObject that becomes the widget's normal appearance, with fittedSize and wrapLines
 * choosing size and lines. When the font cannot be measured, qpdf's generateAppearance draws that
 * widget instead.
 */
#include "pdf/field_appearance.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "pdf/content_syntax.h"
#include "pdf/standard_fonts.h"

namespace pryn::pdf::detail {
namespace {

// Field flag bits of /Ff, counted from 1 as the PDF specification does: bit 13 Multiline, bit 14
// Password, bit 18 Combo.
constexpr int kMultiline = 1 << 12;
constexpr int kPassword = 1 << 13;
constexpr int kCombo = 1 << 17;
// Bounds for an automatic size: multiline text tops out at 12, single-line text at twice that, and
// neither goes below 4.
constexpr double kAutoSizeLargest = 12;
constexpr double kSmallestSize = 4;

// What the field's /DA says: font resource, size (0 = fit) and text colour.
struct DefaultAppearance {
  // Font resource name without its leading slash, as used both to look it up in /Font and to write
  // Tf.
  std::string font;
  double size = 0;
  // Black fill when /DA names no colour operator.
  std::string colour = "0 g";
};

// Tokens are split on whitespace and gathered as operands until an operator consumes them; a later
// Tf or colour operator overwrites an earlier one. Example: "/Helv 0 Tf 1 0 0 rg" gives font
// "Helv", size 0 and colour "1 0 0 rg".
DefaultAppearance parseDefaultAppearance(const std::string& da) {
  DefaultAppearance result;
  std::istringstream in(da);
  std::vector<std::string> operands;
  std::string token;
  while (in >> token) {
    if (token == "Tf" && operands.size() >= 2) {
      // The name is the second operand back; tokens read by >> are never empty, so substr(1)
      // always has a character to drop.
      result.font = operands[operands.size() - 2].substr(1);
      // atof returns 0 for a non-numeric size, which fittedSize treats as auto size.
      result.size = std::atof(operands.back().c_str());
    } else if ((token == "g" && operands.size() >= 1) || (token == "rg" && operands.size() >= 3) ||
               (token == "k" && operands.size() >= 4)) {
      std::size_t count = token == "g" ? 1 : token == "rg" ? 3 : 4;
      result.colour.clear();
      for (std::size_t i = operands.size() - count; i < operands.size(); ++i) result.colour += operands[i] + " ";
      result.colour += token;
    }
    // Only these four operators clear the operands; any other token, including other operators,
    // stays in the list as an operand.
    if (token == "Tf" || token == "g" || token == "rg" || token == "k") {
      operands.clear();
    } else {
      operands.push_back(token);
    }
  }
  return result;
}

// Widths of a simple font: the standard metrics for the standard fonts, else
// the font's /Widths. Nothing for composite fonts.
class FontMeasure {
 public:
  // Returns nothing for a non-dictionary, a Type0 composite, or a font that is neither a standard
  // font nor has /Widths; a standard font keeps its /Widths but measures with the standard
  // metrics.
  static std::optional<FontMeasure> of(QPDFObjectHandle font) {
    if (!font.isDictionary() || font.getKey("/Subtype").isNameAndEquals("/Type0")) return std::nullopt;
    FontMeasure measure;
    QPDFObjectHandle base = font.getKey("/BaseFont");
    if (base.isName()) {
      // Compares /BaseFont against the PostScript name of each StandardFont value from 0 through
      // CourierBoldOblique.
      for (int i = 0; i <= static_cast<int>(StandardFont::CourierBoldOblique); ++i) {
        auto candidate = static_cast<StandardFont>(i);
        if (base.getName() == "/" + std::string(postScriptName(candidate))) measure.standard_ = candidate;
      }
    }
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (widths.isArray()) {
      // A missing /FirstChar counts as 0; non-numeric /Widths entries count as width 0.
      measure.firstChar_ = font.getKey("/FirstChar").isInteger() ? font.getKey("/FirstChar").getIntValueAsInt() : 0;
      for (QPDFObjectHandle& width : widths.aitems()) {
        measure.widths_.push_back(width.isNumber() ? width.getNumericValue() : 0);
      }
    }
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (descriptor.isDictionary()) {
      if (descriptor.getKey("/Ascent").isNumber()) measure.ascender_ = descriptor.getKey("/Ascent").getNumericValue();
      if (descriptor.getKey("/Descent").isNumber()) measure.descender_ = descriptor.getKey("/Descent").getNumericValue();
    }
    // A standard font's own vertical metrics replace any /FontDescriptor values.
    if (measure.standard_) {
      VerticalMetrics metrics = verticalMetrics(*measure.standard_);
      measure.ascender_ = metrics.ascender;
      measure.descender_ = metrics.descender;
    }
    if (!measure.standard_ && measure.widths_.empty()) return std::nullopt;
    return measure;
  }

  // Per-byte widths are in thousandths of the size, and codes outside /Widths count 500. Example:
  // with /FirstChar 32, byte 65 reads entry 33; three bytes of width 500 at size 10 give 15.
  double width(const std::string& bytes, double size) const {
    if (standard_) return textWidth(*standard_, bytes, size);
    double total = 0;
    for (unsigned char code : bytes) {
      int index = code - firstChar_;
      total += index >= 0 && index < static_cast<int>(widths_.size()) ? widths_[static_cast<std::size_t>(index)] : 500;
    }
    return total * size / 1000;
  }
  // Without descriptor values or a standard font, these scale the defaults 718 and -207.
  double ascender(double size) const { return ascender_ * size / 1000; }
  double descender(double size) const { return descender_ * size / 1000; }

 private:
  std::optional<StandardFont> standard_;
  std::vector<double> widths_;
  int firstChar_ = 0;
  double ascender_ = 718;
  double descender_ = -207;
};

// One, three or four numbers become a gray, RGB or CMYK operator, upper-case when stroking; [1 0
// 0] as fill gives "1 0 0 rg". Any other length, any non-number or a non-array gives "", which
// callers read as no colour.
std::string colourOperator(QPDFObjectHandle colour, bool stroke) {
  if (!colour.isArray()) return "";
  std::vector<QPDFObjectHandle> parts = colour.getArrayAsVector();
  std::string out;
  for (QPDFObjectHandle& part : parts) {
    if (!part.isNumber()) return "";
    out += pdfNumber(part.getNumericValue()) + " ";
  }
  switch (parts.size()) {
    case 1: return out + (stroke ? "G" : "g");
    case 3: return out + (stroke ? "RG" : "rg");
    case 4: return out + (stroke ? "K" : "k");
    default: return "";
  }
}

// Words broken into lines no wider than `width`; explicit line breaks kept.
std::vector<std::string> wrapLines(const std::string& text, const FontMeasure& font, double size, double width) {
  std::vector<std::string> lines;
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph, '\n')) {
    // Drops the carriage return of CRLF line endings.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    std::istringstream words(paragraph);
    std::string word;
    // Whitespace runs collapse to one space; a word wider than the width on its own is never split
    // and takes a line alone.
    while (words >> word) {
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && font.width(candidate, size) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    // An empty paragraph still adds an empty line, so blank lines keep their height.
    lines.push_back(line);
  }
  return lines;
}

// The text a field shows: its value; for a choice field the option's
// display text when the value is an export value.
std::string shownText(QPDFFormFieldObjectHelper& field) {
  std::string value = field.getValueAsString();
  QPDFObjectHandle value_ = field.getValue();
  // For a multi-select value array, the first string item is the value used.
  if (value_.isArray() && value_.getArrayNItems() > 0 && value_.getArrayItem(0).isString()) {
    value = value_.getArrayItem(0).getUTF8Value();
  }
  QPDFObjectHandle options = field.getInheritableFieldValue("/Opt");
  if (field.isChoice() && options.isArray()) {
    for (QPDFObjectHandle& option : options.aitems()) {
      // Each /Opt pair is [export value, display text]; the first pair whose export value matches
      // wins.
      if (option.isArray() && option.getArrayNItems() == 2 && option.getArrayItem(0).isString() &&
          option.getArrayItem(0).getUTF8Value() == value && option.getArrayItem(1).isString()) {
        return option.getArrayItem(1).getUTF8Value();
      }
    }
  }
  // Masking happens after the /Opt lookup, with one asterisk per byte of the UTF-8 value.
  if (field.getFlags() & kPassword) return std::string(value.size(), '*');
  return value;
}

struct Box {
  double width = 0;
  double height = 0;
};

// Background, border, and the inner box text may use, as content operators.
std::string frame(QPDFAnnotationObjectHelper& widget, const Box& box, double& inset) {
  std::string out;
  QPDFObjectHandle look = widget.getObjectHandle().getKey("/MK");
  QPDFObjectHandle style = widget.getObjectHandle().getKey("/BS");
  double border = 1;
  if (style.isDictionary() && style.getKey("/W").isNumber()) border = style.getKey("/W").getNumericValue();
  std::string background = look.isDictionary() ? colourOperator(look.getKey("/BG"), false) : "";
  std::string borderColour = look.isDictionary() ? colourOperator(look.getKey("/BC"), true) : "";
  if (!background.empty()) {
    // The background fills the whole box, under the border and the text.
    out += background + " 0 0 " + pdfNumber(box.width) + " " + pdfNumber(box.height) + " re f\n";
  }
  if (!borderColour.empty() && border > 0) {
    bool underline = style.isDictionary() && style.getKey("/S").isNameAndEquals("/U");
    out += borderColour + " " + pdfNumber(border) + " w\n";
    if (underline) {
      // Underline style strokes only the bottom edge, half a border width up, so the stroke lies
      // inside the box.
      out += "0 " + pdfNumber(border / 2) + " m " + pdfNumber(box.width) + " " + pdfNumber(border / 2) + " l S\n";
    } else {
      // The rectangle is inset by half the border so the centred stroke stays inside; a box of 100
      // by 20 with border 1 gives "0.5 0.5 99 19 re S".
      out += pdfNumber(border / 2) + " " + pdfNumber(border / 2) + " " + pdfNumber(box.width - border) + " " +
             pdfNumber(box.height - border) + " re S\n";
    }
  } else {
    // With no border colour nothing is stroked, so no space is reserved for it.
    border = 0;
  }
  // Text padding is border plus one: 1 without a border, 3 with a border of 2; drawWidget uses it
  // for the clip and text placement.
  inset = border + 1;
  return out;
}

std::string textLines(const std::vector<std::string>& lines, const FontMeasure& font, const DefaultAppearance& da,
                      double size, int quadding, const Box& box, double inset, bool multiline) {
  const double lineHeight = font.ascender(size) - font.descender(size);
  // Multiline text starts one ascender below the top padding; a single line is centred. With
  // ascender 718, descender -207, size 10 and height 20, lineHeight is 9.25 and y = 5.375 + 2.07 =
  // 7.445.
  double y = multiline ? box.height - inset - font.ascender(size)
                       : (box.height - lineHeight) / 2 - font.descender(size);
  std::string out = "BT /" + da.font + " " + pdfNumber(size) + " Tf " + da.colour + "\n";
  double lastX = 0, lastY = 0;
  for (const std::string& line : lines) {
    double width = font.width(line, size);
    // Quadding 1 centres across the whole box width, 2 right-aligns inside the padding, and
    // anything else left-aligns at the padding.
    double x = quadding == 1 ? (box.width - width) / 2 : quadding == 2 ? box.width - inset - width : inset;
    // Td moves relative to the previous line's start, so each move subtracts the last position.
    out += pdfNumber(x - lastX) + " " + pdfNumber(y - lastY) + " Td " + pdfString(line) + " Tj\n";
    lastX = x;
    lastY = y;
    y -= lineHeight;
  }
  return out + "ET\n";
}

double fittedSize(const DefaultAppearance& da, const FontMeasure& font, const std::string& text, const Box& box,
                  double inset, bool multiline) {
  // A nonzero /DA size is used as is.
  if (da.size > 0) return da.size;
  const double unitHeight = font.ascender(1) - font.descender(1);
  // Multiline size fits one line into the inner height, clamped to 4 through 12.
  if (multiline) return std::max(kSmallestSize, std::min(kAutoSizeLargest, (box.height - 2 * inset) / unitHeight));
  // Single-line size first fits the inner height, capped at 24, then shrinks in proportion if the
  // text is too wide. Example: an inner box of 196 by 16 with unit height 0.925 gives 17.3; text
  // 400 wide at that size becomes 17.3 * 196 / 400, about 8.48.
  double size = std::min(kAutoSizeLargest * 2, (box.height - 2 * inset) / unitHeight);
  double width = font.width(text, size);
  // The width > 0 check keeps empty text from dividing by zero.
  if (width > box.width - 2 * inset && width > 0) size *= (box.width - 2 * inset) / width;
  // At the floor of 4 the text may still overrun; the clip in drawWidget cuts it off.
  return std::max(kSmallestSize, size);
}

// False when the font cannot be measured (the caller falls back to qpdf's).
bool drawWidget(QPDF& pdf, QPDFFormFieldObjectHelper& field, QPDFAnnotationObjectHelper& widget,
                QPDFObjectHandle resources) {
  DefaultAppearance da = parseDefaultAppearance(field.getDefaultAppearance());
  QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
  QPDFObjectHandle fontObject = fonts.isDictionary() && !da.font.empty() ? fonts.getKey("/" + da.font)
                                                                          : QPDFObjectHandle::newNull();
  std::optional<FontMeasure> font = FontMeasure::of(fontObject);
  // False makes updateFieldAppearances fall back to qpdf's generator.
  if (!font) return false;

  QPDFObjectHandle::Rectangle rect = widget.getRect();
  // fabs keeps the size positive when /Rect lists its corners reversed.
  Box box{std::fabs(rect.urx - rect.llx), std::fabs(rect.ury - rect.lly)};
  double inset = 1;
  // frame sets inset before the clip below reads it; q and Q keep graphics state changes inside
  // the marked /Tx content.
  std::string content = "/Tx BMC\nq\n" + frame(widget, box, inset);
  // Clips to the inner box, so oversized text is cut at the padding.
  content += pdfNumber(inset) + " " + pdfNumber(inset) + " " + pdfNumber(box.width - 2 * inset) + " " +
             pdfNumber(box.height - 2 * inset) + " re W n\n";
  // Text is measured and drawn as the byte string encodeWinAnsiLossy returns, since FontMeasure
  // and pdfString work per byte.
  const std::string text = encodeWinAnsiLossy(shownText(field));
  // A choice field without the Combo flag is a list box and is laid out as multiline.
  const bool multiline = (field.getFlags() & kMultiline) != 0 ||
                         (field.isChoice() && (field.getFlags() & kCombo) == 0);
  const double size = fittedSize(da, *font, text, box, inset, multiline);
  std::vector<std::string> lines = multiline ? wrapLines(text, *font, size, box.width - 2 * inset)
                                             : std::vector<std::string>{text};
  content += textLines(lines, *font, da, size, field.getQuadding(), box, inset, multiline);
  content += "Q\nEMC\n";

  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content);
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  // The BBox matches the widget size, with its origin at the box's lower-left corner, as the
  // content assumes.
  dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, box.width, box.height)));
  QPDFObjectHandle streamFonts = QPDFObjectHandle::newDictionary();
  // The resources hold only the /DA font, under the same name Tf uses.
  streamFonts.replaceKey("/" + da.font, fontObject);
  QPDFObjectHandle streamResources = QPDFObjectHandle::newDictionary();
  streamResources.replaceKey("/Font", streamFonts);
  dict.replaceKey("/Resources", streamResources);
  QPDFObjectHandle appearance = QPDFObjectHandle::newDictionary();
  appearance.replaceKey("/N", stream);
  // The new /AP holds only /N, replacing any down or rollover appearances.
  widget.getObjectHandle().replaceKey("/AP", appearance);
  return true;
}

}  // namespace

void updateFieldAppearances(QPDF& pdf) {
  QPDFAcroFormDocumentHelper form(pdf);
  // Nothing happens unless the document has an AcroForm with /NeedAppearances true.
  if (!form.hasAcroForm() || !form.getNeedAppearances()) return;
  QPDFObjectHandle acroForm = pdf.getRoot().getKey("/AcroForm");
  QPDFObjectHandle formResources = acroForm.getKey("/DR");
  for (QPDFFormFieldObjectHelper& field : form.getFormFields()) {
    // Only text and choice fields are redrawn; other fields keep their appearances.
    if (!field.isText() && !field.isChoice()) continue;
    for (QPDFAnnotationObjectHelper& widget : form.getAnnotationsForField(field)) {
      QPDFObjectHandle own = widget.getObjectHandle().getKey("/DR");
      // A widget's own /DR is used only when it has a /Font dictionary.
      QPDFObjectHandle resources = own.isDictionary() && own.getKey("/Font").isDictionary() ? own : formResources;
      if (!drawWidget(pdf, field, widget, resources)) field.generateAppearance(widget);
    }
  }
  // Clearing the flag tells viewers to use the appearances just written.
  form.setNeedAppearances(false);
}

}  // namespace pryn::pdf::detail
