#pragma once
// Internal: glyph Unicode values and font names as the facade hands them out.
#include <string>

#include <poppler/CharTypes.h>

namespace pryn::pdf::detail {

// Appends the code points as UTF-8: Latin ligatures (U+FB00-FB06) written out
// as their letters; zero, surrogates and values beyond Unicode dropped.
void appendUnicode(std::string& out, const Unicode* u, int uLen);

// "ABCDEF+Helvetica" → "Helvetica".
std::string withoutSubsetTag(const std::string& name);

}  // namespace pryn::pdf::detail
