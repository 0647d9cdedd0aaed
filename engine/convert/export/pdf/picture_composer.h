#pragma once
// Pictures and shapes as galley items, placed as the page view places them:
// in line at the left, "top-bottom" centred on a line of their own, "square"
// and "tight" moved by their float offset from their place in the flow with
// the following text wrapped at their right, "behind" and "front" out of the
// flow, under or over the text. Pictures keep their size, crop, rotation, opacity, border
// and corner radius; shapes their figure, colours, rotation and text. A
// picture inside a line of text is a Pango shape in that line.
#include "convert/export/node_json.h"
#include "convert/export/pdf/galley.h"
#include "convert/export/pdf/text_lines.h"

namespace pryn::convert::typeset {

class BlockComposer;

// Only PNG and JPEG data URLs can be drawn; other pictures give no items. A
// "square" or "tight" picture takes no room in the flow and answers in
// `wrapped` the room the following text leaves for it.
Galley composePicture(const Json& image, double width, Beside& wrapped);

// A picture set in a line of text: the shape attribute that holds its room in
// the line (its foot on the baseline), drawn there by the renderer that
// drawLinePictures installs on the context; nullptr when it cannot be drawn.
PangoAttribute* linePictureShape(const Json& image);
void drawLinePictures(PangoContext* context);
Galley composeShape(const Json& shape, BlockComposer& composer);

}  // namespace pryn::convert::typeset
