#pragma once
// Escaping for the rebuild's HTML.
#include <cstdint>
#include <string>
#include <string_view>

namespace pryn::rebuild {

// "&", "<", ">" and the double quote as entities.
std::string escapeHtmlText(std::string_view text);

// 0x1A2B3C → "#1a2b3c".
std::string hexColour(std::uint32_t rgb);

}  // namespace pryn::rebuild
