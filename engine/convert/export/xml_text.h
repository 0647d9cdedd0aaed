#pragma once
// Text and attribute values for the XML the exporters write.
#include <string>
#include <string_view>

namespace pryn::convert {

// Appends `text` escaped for XML element content and double-quoted attribute
// values. Characters XML 1.0 cannot hold (control characters other than tab,
// line feed and carriage return; U+FFFE, U+FFFF) are dropped and invalid UTF-8
// becomes U+FFFD, so the result is always well-formed.
void appendXmlEscaped(std::string& out, std::string_view text);
std::string xmlEscaped(std::string_view text);

}  // namespace pryn::convert
