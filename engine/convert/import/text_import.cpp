#include "convert/import/text_import.h"

#include <cstdint>

#include "convert/import/html_text.h"

namespace pryn::convert {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// UTF-16 with unpaired surrogates (and an odd last byte) as U+FFFD.
std::string decodeUtf16(const Bytes& bytes, std::size_t start, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unitAt = [&](std::size_t i) -> char16_t {
    return bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                     : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
  };
  std::size_t i = start;
  while (i + 1 < bytes.size()) {
    char16_t unit = unitAt(i);
    i += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        char16_t low = unitAt(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      appendUtf8(out, kReplacement);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  if (i < bytes.size()) appendUtf8(out, kReplacement);
  return out;
}

// The length of the valid UTF-8 sequence at `i`, or 0 when it is malformed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t validSequenceLength(const Bytes& bytes, std::size_t i) {
  std::uint8_t lead = bytes[i];
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) { length = 3; low = 0xA0; }
  else if (lead == 0xED) { length = 3; high = 0x9F; }
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) { length = 4; low = 0x90; }
  else if (lead == 0xF4) { length = 4; high = 0x8F; }
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return 0;
  if (i + length > bytes.size()) return 0;
  if (bytes[i + 1] < low || bytes[i + 1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((bytes[i + k] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Each maximal malformed subpart becomes one U+FFFD, as web decoders do: the
// lead byte plus the continuation bytes that could still have completed it.
std::size_t malformedLength(const Bytes& bytes, std::size_t i) {
  std::uint8_t lead = bytes[i];
  std::size_t expected = lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  std::size_t k = i + 1;
  while (k < bytes.size() && k < i + expected) {
    std::uint8_t low = 0x80, high = 0xBF;
    if (k == i + 1) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (bytes[k] < low || bytes[k] > high) break;
    ++k;
  }
  return k - i;
}

std::string decodeUtf8(const Bytes& bytes, std::size_t start) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = start;
  while (i < bytes.size()) {
    std::size_t length = validSequenceLength(bytes, i);
    if (length > 0) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
      i += length;
    } else {
      appendUtf8(out, kReplacement);
      i += malformedLength(bytes, i);
    }
  }
  return out;
}

std::string normaliseLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void appendParagraph(std::string& html, const std::string& text, std::size_t begin, std::size_t end) {
  html += "<p>";
  for (std::size_t i = begin; i < end; ++i) {
    switch (text[i]) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '\n': html += "<br />"; break;
      default: html += text[i];
    }
  }
  html += "</p>";
}

}  // namespace

std::string decodeText(const Bytes& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decodeUtf16(bytes, 2, false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decodeUtf16(bytes, 2, true);
  bool utf8Mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  return decodeUtf8(bytes, utf8Mark ? 3 : 0);
}

std::string textToDocumentHtml(const Bytes& bytes) {
  std::string text = normaliseLineEnds(decodeText(bytes));
  std::string html;
  html.reserve(text.size() + text.size() / 8 + 16);
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
      std::size_t runEnd = i;
      while (runEnd < text.size() && text[runEnd] == '\n') ++runEnd;
      appendParagraph(html, text, pieceStart, i);
      pieceStart = i = runEnd;
    } else {
      ++i;
    }
  }
  appendParagraph(html, text, pieceStart, text.size());
  return html.empty() ? "<p></p>" : html;
}

}  // namespace pryn::convert
