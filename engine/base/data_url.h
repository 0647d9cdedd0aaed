#pragma once
// Pictures travel inside document HTML as data URLs.
#include <string>
#include <string_view>

#include "base/files.h"

namespace pryn {

// "data:<mime>;base64,<data>".
std::string dataUrl(std::string_view mimeType, const Bytes& bytes);

}  // namespace pryn
