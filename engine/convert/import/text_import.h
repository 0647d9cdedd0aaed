#pragma once
// Plain-text files to document HTML.
#include <string>

#include "base/files.h"

namespace pryn::convert {

// Decodes the bytes (FF FE → UTF-16LE, FE FF → UTF-16BE, otherwise UTF-8; the
// byte-order mark, EF BB BF included, is dropped; malformed sequences become
// U+FFFD, so decoding never fails) into UTF-8.
std::string decodeText(const Bytes& bytes);

// The whole text import: decode, turn CR LF and lone CR into LF, make one
// paragraph per piece between runs of two or more LF, escape &, < and >
// (quotes are left alone) and write each remaining LF as "<br />". An empty
// result is "<p></p>".
std::string textToDocumentHtml(const Bytes& bytes);

}  // namespace pryn::convert
