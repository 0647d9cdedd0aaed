#pragma once
// Guards for JSON read from files and other outside input. nlohmann parses
// without recursion, but copying, comparing and writing a value recurse once
// per level, so input nested deeper than a reader allows is refused before it
// is parsed; and its parse messages quote the whole bad token, which for a
// 100 KB number is 100 KB, so they are cut to a short excerpt.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "doc/node.h"

namespace pryn::doc {

// The deepest JSON nesting a document's text may have: each level of the tree
// is an object and its content list, and a few levels more allow for lists in
// attributes. nlohmann's ordered objects copy their members when they grow,
// recursing once per level, so deeper text is refused before it is parsed.
constexpr std::size_t kMaxDocumentJsonDepth = 2 * kMaxDocumentDepth + 8;

// The deepest nesting of arrays and objects in JSON text (brackets inside
// strings do not count). Linear, no parse; answers for broken text too.
std::size_t jsonNestingDepth(std::string_view text);

// nlohmann's message without its "[json.exception...]" prefix and with the
// quoted input ("last read: '…'") cut to at most kExcerptLength characters.
std::string jsonErrorMessage(const nlohmann::json::exception& error);

inline constexpr std::size_t kExcerptLength = 24;

}  // namespace pryn::doc
