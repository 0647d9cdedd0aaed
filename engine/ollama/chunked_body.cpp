/*
 * Undoes HTTP/1.1 chunked coding on a body already fully received. dechunk repeatedly reads a hex
 * size line through chunkSize, copies that many bytes, and skips the CR LF after them. It stops at
 * the zero-size chunk, and any malformed size or shortfall of data throws the same UserError.
 */
#include "ollama/chunked_body.h"

#include <cstdint>
#include <optional>

#include "base/ascii.h"
#include "base/errors.h"

namespace pryn::ollama {
namespace {

constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void brokenReply() { throw UserError("Ollama sent a broken chunked reply."); }

bool isHttpSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isHttpSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isHttpSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<unsigned> hexDigitValue(char c) {
  if (isAsciiDigit(c)) return static_cast<unsigned>(c - '0');
  const char lower = asciiLower(c);
  if (lower >= 'a' && lower <= 'f') return static_cast<unsigned>(lower - 'a' + 10);
  return std::nullopt;
}

// "1a;name=value" → 26. One leading "+" is allowed; values beyond 64 bits are not.
std::uint64_t chunkSize(std::string_view sizeLine) {
  // White space around the size is ignored, and anything from ";" on is a chunk extension and is
  // dropped.
  std::string_view digits = trimmed(sizeLine);
  digits = digits.substr(0, digits.find(';'));
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) brokenReply();
  std::uint64_t size = 0;
  for (char c : digits) {
    const std::optional<unsigned> digit = hexDigitValue(c);
    // Before each shift, a size above UINT64_MAX >> 4 would lose its top bits, so it is rejected.
    // Sixteen hex digits fit, and a seventeenth significant one fails.
    if (!digit || size > (UINT64_MAX >> 4)) brokenReply();
    size = (size << 4) | *digit;
  }
  return size;
}

}  // namespace

std::string dechunk(std::string_view raw) {
  std::string body;
  while (true) {
    const std::size_t lineEnd = raw.find(kCrLf);
    if (lineEnd == std::string_view::npos) brokenReply();
    const std::uint64_t size = chunkSize(raw.substr(0, lineEnd));
    // The zero-size chunk ends the body at once, so any trailer lines after it are never read.
    if (size == 0) return body;
    raw.remove_prefix(lineEnd + kCrLf.size());
    // The declared size must be present in full. A reply cut short inside a chunk is broken.
    if (raw.size() < size) brokenReply();
    body.append(raw.substr(0, size));
    raw.remove_prefix(size);
    // The CR LF after the data is skipped only when present. Without it, the next size line starts
    // right after the data.
    if (raw.substr(0, kCrLf.size()) == kCrLf) raw.remove_prefix(kCrLf.size());
  }
}

}  // namespace pryn::ollama
