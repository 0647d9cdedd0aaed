#pragma once
// Recognising embedded picture bytes and turning them into data URLs.
#include <optional>
#include <string>

#include "base/files.h"

namespace pryn::convert {

struct PictureInfo {
  std::string mimeType;     // empty when the bytes are no picture the editor can show
  std::string formatName;   // "PNG", "EMF" ... for messages; empty when unrecognised
  int naturalWidth = 0;     // 0 when the format does not say or is not checked
  int naturalHeight = 0;
  bool damaged = false;     // a known signature whose header cannot be read
  bool tooLarge = false;    // a readable header of more than kMaxPicturePixels; the size is set
};

// Identifies the format by its signature and reads the pixel size from the
// header of PNG, JPEG, GIF and BMP files (a header that cannot be read marks
// the picture damaged, a size over kMaxPicturePixels too large). WebP and SVG are accepted without a size. EMF, WMF and
// TIFF are recognised but have no MIME type: web views do not show them.
PictureInfo inspectPicture(const Bytes& bytes);

}  // namespace pryn::convert
