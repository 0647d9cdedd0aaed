#pragma once
// HTTP/1.1 chunked transfer coding, undone on the raw body bytes.
#include <string>
#include <string_view>

namespace pryn::ollama {

// The body the chunks carry; chunk extensions and trailers are dropped, a
// missing CR LF after a chunk's data is tolerated. Throws UserError
// "Ollama sent a broken chunked reply." for anything else malformed.
std::string dechunk(std::string_view raw);

}  // namespace pryn::ollama
