#pragma once
// Marks of the PDF workspace (highlights, underlines, strike-throughs,
// comments, free text, pen strokes, signatures) drawn into the pages as page
// content, not as annotations, so every reader and printer shows them.
//
// Positions are PDF points, y upward from the bottom of the page as shown
// (its crop box); pages with a /Rotate are drawn as if unrotated.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/files.h"

namespace pryn::pdf {

struct MarkRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct MarkPoint {
  double x = 0;
  double y = 0;
};

struct Mark {
  std::string type;   // highlight, underline, strike, note, text, ink, signature
  int page = 0;       // from 0
  std::string color;  // "#rrggbb" (see readMarkColour)
  std::vector<MarkRect> rects;               // highlight, underline, strike
  double x = 0;                              // note, text, signature
  double y = 0;
  std::string text;                          // note, text
  double size = 12;                          // text
  double width = 0;                          // ink: line width (0 = 1.5); signature: 140 when 0
  double height = 0;                         // signature: 48 when 0
  std::vector<std::vector<MarkPoint>> paths; // ink
  std::string dataUrl;                       // signature: PNG or JPEG data URL
};

// The workspace's JSON marks ({id, page, type, color, rects | x, y, text,
// size | width, paths | width, height, dataUrl}). Unknown fields are ignored;
// a mark of unknown type is kept and draws nothing. Throws UserError "The
// marks are not valid: {reason}" for JSON of the wrong shape.
std::vector<Mark> marksFromJson(const nlohmann::json& marks);

struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
};

// Hexadecimal colour: a leading "#" dropped, three digits expanded to six,
// fewer than six padded with zeros on the right. Empty or unreadable text
// gives the default mark yellow (0.96, 0.83, 0.18).
Rgb readMarkColour(std::string_view colour);

// The PDF with the marks drawn in order over each page's content; marks on
// pages outside the PDF are ignored. A note or text mark with a character the
// standard fonts cannot show fails (standard_fonts.h has the message).
Bytes drawMarks(const Bytes& pdf, const std::vector<Mark>& marks);

// What saving from the workspace writes: the marks drawn (when there are any),
// then the fields filled (when `values` has any entry; pdf_forms.h).
Bytes applyEdits(const Bytes& pdf, const std::vector<Mark>& marks, const std::map<std::string, std::string>& values);

}  // namespace pryn::pdf
