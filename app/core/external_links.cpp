/*
 * Recognises web and mail links by a case-insensitive prefix match against three fixed schemes.
 */
#include "core/external_links.h"

#include <array>

#include "base/ascii.h"

namespace pryn::host {

bool isExternalUri(std::string_view uri) {
  static constexpr std::array<std::string_view, 3> kPrefixes = {"http://", "https://", "mailto:"};
  for (std::string_view prefix : kPrefixes) {
    // The size check demands the whole prefix, so "mailto" without its colon is not external.
    if (uri.size() >= prefix.size() && equalsIgnoringAsciiCase(uri.substr(0, prefix.size()), prefix)) return true;
  }
  return false;
}

}  // namespace pryn::host
