/*
 * Resolves the text style of Pryn Show export runs. withMarks takes the style a run inherits and
 * overrides font, size and colour from the node's textStyle mark, then sets the bold, italic and
 * underline flags from their own marks. fontIdOf turns the resulting font and flags into the id of
 * a font variant. Sizes given as text go through doc::fontSizePoints with the document look's size
 * in points, and numeric sizes through finiteNumber.
 */
#include "convert/export/prynshow_style.h"

#include <algorithm>

#include "doc/dialect_values.h"
#include "doc/document_look.h"
#include "doc/fonts.h"

namespace pryn::convert {

namespace {

// Sizes beyond this are no text a page can show; the cap keeps estimates finite.
constexpr double kLargestSize = 1638;

std::optional<double> fontSizeOf(const Json& value) {
  if (value.is_string()) return doc::fontSizePoints(value.get_ref<const std::string&>(), doc::kDocumentLook.sizePoints);
  return finiteNumber(value);
}

}  // namespace

std::string fontIdOf(const RunStyle& style) {
  // Both flags are tested first so that a bold italic run gets one combined id, e.g. "Helvetica"
  // becomes "Helvetica-BoldItalic" rather than "Helvetica-Bold".
  if (style.bold && style.italic) return style.font + "-BoldItalic";
  if (style.bold) return style.font + "-Bold";
  if (style.italic) return style.font + "-Italic";
  return style.font;
}

std::optional<std::string> showColour(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  auto digits = hexColourDigits(value.get_ref<const std::string&>(), true);
  if (!digits) return std::nullopt;
  return "#" + *digits;
}

RunStyle withMarks(RunStyle style, const Json& node) {
  if (const Json* textStyle = findMark(node, "textStyle")) {
    const Json& family = markAttr(*textStyle, "fontFamily");
    if (family.is_string()) {
      if (auto name = doc::fontExportName(family.get_ref<const std::string&>())) style.font = *name;
    }
    auto size = fontSizeOf(markAttr(*textStyle, "fontSize"));
    // Sizes of zero or less keep the inherited size; a size of 2000 becomes 1638.
    if (size && *size > 0) style.size = std::min(*size, kLargestSize);
    if (auto colour = showColour(markAttr(*textStyle, "color"))) style.colour = *colour;
  }
  // Marks only switch flags on and never off, so bold inherited from the caller's style stays
  // bold.
  if (findMark(node, "bold")) style.bold = true;
  if (findMark(node, "italic")) style.italic = true;
  if (findMark(node, "underline")) style.underline = true;
  return style;
}

}  // namespace pryn::convert
