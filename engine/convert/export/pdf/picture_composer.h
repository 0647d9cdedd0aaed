#pragma once
// Pictures and shapes as galley items, placed as the page view places them:
// in line at the left, "top-bottom" centred on a line of their own, "square"
// and "tight" moved by their float offset from their place in the flow with
// the following text wrapped at their right, "behind" and "front" out of the
// flow, under or over the text. Pictures keep their size, crop, rotation, opacity, border
// and corner radius; shapes their figure, colours, rotation and text.
#include "convert/export/node_json.h"
#include "convert/export/pdf/galley.h"
#include "convert/export/pdf/text_lines.h"

namespace pryn::convert::typeset {

class BlockComposer;

// Only PNG and JPEG data URLs can be drawn; other pictures give no items. A
// "square" or "tight" picture takes no room in the flow and answers in
// `wrapped` the room the following text leaves for it.
Galley composePicture(const Json& image, double width, Beside& wrapped);
Galley composeShape(const Json& shape, BlockComposer& composer);

}  // namespace pryn::convert::typeset
