#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace pryn {

// Decodes standard or URL-safe base64; white space is skipped and padding is
// optional. Answers nothing for text that is not base64.
std::optional<Bytes> decodeBase64(std::string_view text);

// base64url without padding ("-" and "_", no "="), as tokens and keys travel.
std::string encodeBase64Url(std::string_view bytes);

// Strictly the URL-safe alphabet, with or without "=" padding, no white space.
// Answers nothing for anything else.
std::optional<Bytes> decodeBase64Url(std::string_view text);

}  // namespace pryn
