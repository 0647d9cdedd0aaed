#pragma once
// Which addresses the host hands to the system opener: web and mail links only.
#include <string_view>

namespace pryn::host {

// True for http:, https: and mailto: addresses. The scheme is compared
// ignoring letter case ("HTTPS://" opens like "https://"), as the page's own
// link rules do; nothing else of the address is looked at.
bool isExternalUri(std::string_view uri);

}  // namespace pryn::host
