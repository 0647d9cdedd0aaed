#pragma once
// Run styles of the Pryn Show export and the font ids they name.
#include <string>

#include "convert/export/node_json.h"

namespace pryn::convert {

struct RunStyle {
  std::string font = "Helvetica";
  double size = 12;
  std::string colour = "#1c1713";
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// The font name followed by "-Bold", "-Italic" or "-BoldItalic".
std::string fontIdOf(const RunStyle& style);

// `style` changed by the node's own marks: textStyle's fontFamily (its export
// name), fontSize (a number or the leading number of a text, when finite and
// over 0), color (six or eight hexadecimal digits, written lower-case with
// "#"), and the bold, italic and underline marks. Other marks change nothing.
RunStyle withMarks(RunStyle style, const Json& node);

// "#" and six or eight lower-case hexadecimal digits from a colour text with
// or without "#"; nothing for anything else.
std::optional<std::string> showColour(const Json& value);

}  // namespace pryn::convert
