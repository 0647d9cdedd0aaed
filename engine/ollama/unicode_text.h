#pragma once
// Unicode-aware text rules the model client needs: trimming by the White_Space
// property, full lower-casing, and lossy UTF-8 decoding of what a server sent.
#include <string>
#include <string_view>

namespace pryn::ollama {

// `text` without Unicode White_Space characters at either end.
std::string trimWhiteSpace(std::string_view text);

// The full Unicode lower-case form (root locale), e.g. for matching model names.
std::string lowerCased(std::string_view text);

// The bytes as valid UTF-8: malformed sequences become U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

}  // namespace pryn::ollama
