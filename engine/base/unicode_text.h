#pragma once
// Unicode-aware text rules (the model client, mail merge): trimming by the White_Space
// property and full lower-casing.
#include <string>
#include <string_view>

namespace pryn {

// `text` without Unicode White_Space characters at either end.
std::string trimWhiteSpace(std::string_view text);

// The full Unicode lower-case form (root locale), e.g. for matching model names.
std::string lowerCased(std::string_view text);

}  // namespace pryn
