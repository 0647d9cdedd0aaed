#pragma once
// Pictures travel inside document HTML (and PDF signature marks) as data URLs.
#include <initializer_list>
#include <optional>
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

struct DataUrlPicture {
  std::string type;  // the lower-cased subtype after "image/", e.g. "png", "jpg"
  Bytes bytes;
};

// Decodes `src` when it is "data:image/<type>;base64,<data>" with <type> one of
// `types` (compared without regard to case). Answers nothing for any other
// source, another type, or base64 text that does not decode (white space in
// it is skipped, as browsers do).
std::optional<DataUrlPicture> decodeDataUrlPicture(std::string_view src, std::initializer_list<std::string_view> types);

// Whether the bytes start like a file of that picture type (png, jpeg/jpg,
// gif, bmp, webp), so a mislabelled picture is not written as that type.
bool looksLikePicture(const Bytes& bytes, std::string_view type);

}  // namespace pryn
