#pragma once
// Sets a textblock's runs as lines with Pango (wrapping, shaping, alignment
// including justify, indents, tab stops) and measures each line as the page
// view's CSS does: a line box of line-height × the largest font size on it,
// with the text centred in it. One galley item per line, kept together so no
// paragraph leaves a single line at the foot or the head of a page.
#include <optional>
#include <string>
#include <vector>

#include <pango/pango.h>

#include "convert/export/pdf/css_values.h"
#include "convert/export/pdf/galley.h"
#include "convert/export/pdf/inline_runs.h"
#include "convert/export/pdf/page_look.h"

namespace pryn::convert::typeset {

enum class ParagraphBorder { None, Box, Top, Bottom };

// A boxed paragraph's text keeps this distance from the box's sides.
constexpr double kBoxPaddingX = 8 * kPointsPerPixel;

struct ParagraphStyle {
  BlockFont font;
  double lineHeight = 1.45;  // × the font size
  PangoAlignment alignment = PANGO_ALIGN_LEFT;
  bool justify = false;
  double indentLeft = 0;  // points
  double indentRight = 0;
  double indentFirst = 0;  // negative: hanging
  std::vector<double> tabStops;  // points from the text's left edge
  std::optional<Colour> shade;
  ParagraphBorder border = ParagraphBorder::None;
  bool hyphenate = false;
  // A heading's bookmark: its level (0: none) and title.
  int outlineLevel = 0;
  std::string outlineTitle;
  // The running number drawn in the left margin when line numbers are on (0: none).
  int lineNumber = 0;
  // Drawn left of the first line, right-aligned against the text (a list marker).
  std::string marker;
};

// Room taken at the left by a floating picture the text wraps round: its
// height left below the paragraph's top and its width with offset (points).
struct Beside {
  double height = 0;
  double inset = 0;
};

// The lines of `runs` in a column `width` points wide; lines that start
// beside a floating picture are moved right of it.
std::vector<GalleyItem> textLines(PangoContext* context, const InlineRuns& runs, const ParagraphStyle& style,
                                  double width, const Beside& beside = {});

}  // namespace pryn::convert::typeset
