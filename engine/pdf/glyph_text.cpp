#include "pdf/glyph_text.h"

#include "base/ascii.h"

namespace pryn::pdf::detail {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

const char* ligatureLetters(Unicode u) {
  static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  return u >= 0xFB00 && u <= 0xFB06 ? kLetters[u - 0xFB00] : nullptr;
}

}  // namespace

void appendUnicode(std::string& out, const Unicode* u, int uLen) {
  for (int i = 0; i < uLen; ++i) {
    if (const char* letters = ligatureLetters(u[i])) {
      out += letters;
    } else if (u[i] != 0 && u[i] <= 0x10FFFF && (u[i] < 0xD800 || u[i] > 0xDFFF)) {
      appendUtf8(out, u[i]);
    }
  }
}

std::string withoutSubsetTag(const std::string& name) {
  if (name.size() > 7 && name[6] == '+') {
    bool tag = true;
    for (int i = 0; i < 6; ++i) tag = tag && isAsciiUpper(name[i]);
    if (tag) return name.substr(7);
  }
  return name;
}

}  // namespace pryn::pdf::detail
