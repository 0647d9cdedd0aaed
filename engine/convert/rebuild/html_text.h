#pragma once
// Escaping for the rebuild's HTML.
#include <string>
#include <string_view>

namespace pryn::rebuild {

// "&", "<", ">" and the double quote as entities.
std::string escapeHtmlText(std::string_view text);

}  // namespace pryn::rebuild
