#pragma once
// Text written into HTML or XML.
#include <string>
#include <string_view>

namespace pryn {

enum class Quotes { Kept, Escaped };

// Appends `text` with "&", "<" and ">" as entities, and the double quote too
// with Quotes::Escaped (for attribute values). Other bytes are copied as they
// are: callers that need well-formed XML from untrusted text drop the
// characters XML cannot hold first.
void appendMarkupEscaped(std::string& out, std::string_view text, Quotes quotes);
std::string markupEscaped(std::string_view text, Quotes quotes);

}  // namespace pryn
