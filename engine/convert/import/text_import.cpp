/*
 * Decodes a text file into UTF-8, choosing the encoding by its byte-order mark, and turns it into
 * paragraphs of escaped HTML. textToDocumentHtml splits the text at runs of blank lines and hands
 * each piece to appendParagraph, which escapes it line by line.
 */
#include "convert/import/text_import.h"

#include <cstdint>
#include <vector>

#include <unicode/utf16.h>

#include "base/markup.h"
#include "base/text.h"
#include "convert/import/html_text.h"

namespace pryn::convert {

namespace {

// UTF-16 with unpaired surrogates (and an odd last byte) as U+FFFD.
std::string decodeUtf16(const Bytes& bytes, std::size_t start, bool bigEndian) {
  std::vector<char16_t> units;
  units.reserve(bytes.size() / 2);
  // i + 1 < size stops before a lone final byte, which is dealt with after decoding.
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    units.push_back(bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                              : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]));
  }
  std::string out;
  out.reserve(bytes.size());
  std::int32_t length = static_cast<std::int32_t>(units.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    // The macro advances i by one or two units and gives U+FFFD for a surrogate without its
    // partner.
    U16_NEXT_OR_FFFD(units.data(), i, length, c);
    appendUtf8(out, static_cast<char32_t>(c));
  }
  // After the mark, 41 00 42 read as UTF-16LE gives "A" followed by U+FFFD.
  if ((bytes.size() - start) % 2 != 0) appendUtf8(out, 0xFFFD);
  return out;
}


void appendParagraph(std::string& html, const std::string& text, std::size_t begin, std::size_t end) {
  html += "<p>";
  std::string_view rest = std::string_view(text).substr(begin, end - begin);
  for (;;) {
    std::size_t lineEnd = rest.find('\n');
    // Each line is escaped on its own, so the "<br />" tags between lines stay as markup.
    appendMarkupEscaped(html, rest.substr(0, lineEnd), Quotes::Kept);
    if (lineEnd == std::string_view::npos) break;
    html += "<br />";
    rest.remove_prefix(lineEnd + 1);
  }
  html += "</p>";
}

}  // namespace

std::string decodeText(const Bytes& bytes) {
  // The UTF-16 marks are tested before the UTF-8 one; text with no mark at all is read as UTF-8.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decodeUtf16(bytes, 2, false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decodeUtf16(bytes, 2, true);
  bool utf8Mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  const std::size_t start = utf8Mark ? 3 : 0;
  return decodeUtf8Lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start));
}

std::string textToDocumentHtml(const Bytes& bytes) {
  std::string text = normalizeLineEnds(decodeText(bytes));
  std::string html;
  html.reserve(text.size() + text.size() / 8 + 16);
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // A single LF stays inside the piece and later becomes a line break; two or more close the
    // paragraph and are all skipped.
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
      std::size_t runEnd = i;
      while (runEnd < text.size() && text[runEnd] == '\n') ++runEnd;
      appendParagraph(html, text, pieceStart, i);
      pieceStart = i = runEnd;
    } else {
      ++i;
    }
  }
  // The last piece is always written: "a\n\nb" gives "<p>a</p><p>b</p>", and a trailing run of
  // blank lines leaves an empty "<p></p>" at the end.
  appendParagraph(html, text, pieceStart, text.size());
  return html.empty() ? "<p></p>" : html;
}

}  // namespace pryn::convert
