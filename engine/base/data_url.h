#pragma once
// Pictures travel inside document HTML as data URLs.
#include <string>
#include <string_view>

#include "base/files.h"

namespace pryn {

// The most pixels a picture in a document may have. Larger ones are left out
// on import and not drawn on export: decoding takes 4 bytes a pixel, in the
// web view and in the PDF export alike.
constexpr long long kMaxPicturePixels = 32'000'000;

// "data:<mime>;base64,<data>".
std::string dataUrl(std::string_view mimeType, const Bytes& bytes);

}  // namespace pryn
