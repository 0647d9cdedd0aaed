#pragma once
// Pieces of the rebuild's HTML (escaping is in base/markup.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace pryn::rebuild {

// 0x1A2B3C → "#1a2b3c".
std::string hexColour(std::uint32_t rgb);

}  // namespace pryn::rebuild
