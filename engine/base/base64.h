#pragma once
#include <optional>
#include <string_view>

#include "base/files.h"

namespace pryn {

// Decodes standard or URL-safe base64; white space is skipped and padding is
// optional. Answers nothing for text that is not base64.
std::optional<Bytes> decodeBase64(std::string_view text);

}  // namespace pryn
