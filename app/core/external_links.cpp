#include "core/external_links.h"

#include <array>
#include <cctype>

namespace pryn::host {

bool isExternalUri(std::string_view uri) {
  static constexpr std::array<std::string_view, 3> kPrefixes = {"http://", "https://", "mailto:"};
  for (std::string_view prefix : kPrefixes) {
    if (uri.size() < prefix.size()) continue;
    bool same = true;
    for (size_t i = 0; i < prefix.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(uri[i])) == prefix[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace pryn::host
