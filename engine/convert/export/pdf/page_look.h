#pragma once
// The page view's look of a document (the editor's style sheet), in points,
// so the PDF shows what the page showed: the same font stack, sizes, line
// heights and spacing. A CSS pixel is 0.75 pt.
#include <string_view>

#include "doc/document_look.h"

namespace pryn::convert::typeset {

constexpr double kPointsPerPixel = 0.75;

// Serif stack of the page view; fontconfig resolves it to the first family
// installed or to a metric-compatible stand-in (Palatino → P052).
constexpr std::string_view kDocumentFonts =
    "Iowan Old Style,Palatino,Palatino Linotype,Book Antiqua,Georgia,Segoe UI Symbol,Apple Symbols,"
    "Noto Sans Symbols,DejaVu Sans,serif";
constexpr std::string_view kMonospaceFonts = "DejaVu Sans Mono,Liberation Mono,monospace";
constexpr std::string_view kLineNumberFonts = "Avenir Next,Segoe UI,Helvetica Neue,sans-serif";

constexpr double kBodySize = doc::kDocumentLook.sizePoints;
constexpr double kBodyLineHeight = 1.45;                // × the font size
constexpr double kParagraphGapEm = 0.85;                // space after a paragraph
constexpr double kHeadingLineHeight = 1.2;
constexpr double kHeadingGapEm = 0.6;
constexpr double kHeadingSizes[] = {doc::kDocumentLook.heading1.sizePoints, doc::kDocumentLook.heading2.sizePoints,
                                     doc::kDocumentLook.sizePoints};
constexpr double kListGapEm = 1;                        // space after a list
constexpr double kListIndentEm = 1.3;                   // a list's left padding
constexpr double kQuoteIndent = 40 * kPointsPerPixel;   // a quotation's side margins
constexpr double kRuleGapEm = 1.4;                      // above and below a horizontal rule
constexpr double kCodeSize = 13 * kPointsPerPixel;

constexpr double kTableSize = 11;  // the page view's table text, in points
constexpr double kTableGapEm = 1;
constexpr double kCellPaddingX = 8 * kPointsPerPixel;
constexpr double kCellPaddingY = 6 * kPointsPerPixel;
constexpr double kRuleWidth = 1 * kPointsPerPixel;      // cell borders, rules, paragraph borders
constexpr double kMinimumColumn = 25 * kPointsPerPixel;

constexpr double kColumnGap = 0.4 * 72;                 // between text columns

// The page view's light theme: ink on white paper, its paper-edge and sunken
// colours for rules, cell borders and header cells.
struct Rgb {
  double r, g, b;
};
constexpr Rgb kInk{0x1c / 255.0, 0x17 / 255.0, 0x13 / 255.0};
constexpr Rgb kPaperEdge{0xc9 / 255.0, 0xc0 / 255.0, 0xb3 / 255.0};
constexpr Rgb kHeaderCell{0xf0 / 255.0, 0xed / 255.0, 0xe8 / 255.0};
constexpr Rgb kParagraphBorder{0xc9 / 255.0, 0xbb / 255.0, 0xa6 / 255.0};
constexpr Rgb kMuted{0x8a / 255.0, 0x80 / 255.0, 0x78 / 255.0};
constexpr Rgb kLink{0, 0, 0xee / 255.0};  // the web view's link colour

}  // namespace pryn::convert::typeset
