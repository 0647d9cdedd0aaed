/*
 * Converts between bytes and base64 text. Decoding is done by hand: a six-bit value table that
 * accepts both the standard and the URL-safe alphabet feeds a bit accumulator that emits a byte
 * for every eight bits collected. Encoding uses OpenSSL's EVP_EncodeBlock for standard base64 and
 * then rewrites the result into unpadded base64url. decodeBase64Url only adds an alphabet check in
 * front of decodeBase64.
 */
#include "base/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace pryn {

namespace {

// Maps one character to its six-bit value, or -1 for anything outside both alphabets. '+' and '-'
// both give 62, and '/' and '_' both give 63, so one decoder reads either alphabet.
int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

std::optional<Bytes> decodeBase64(std::string_view text) {
  Bytes bytes;
  // Four characters carry three bytes; the extra 3 covers a final partial group.
  bytes.reserve(text.size() / 4 * 3 + 3);
  unsigned buffer = 0;
  int bits = 0;
  size_t padding = 0;
  for (unsigned char c : text) {
    if (std::isspace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int value = base64Value(c);
    // Once any '=' has been seen, a later data character makes the text invalid, so padding may
    // appear only at the end.
    if (value < 0 || padding > 0) return std::nullopt;
    // Older bits that shift out of the top of the unsigned buffer have already been emitted,
    // because at most 14 bits are ever needed at once.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  // A single dangling character carries fewer than 8 bits: not base64.
  if (bits >= 6 || padding > 2) return std::nullopt;
  return bytes;
}

std::string encodeBase64Url(std::string_view bytes) {
  // EVP_EncodeBlock writes 4 output characters for each started group of 3 bytes, plus a
  // terminating NUL; the +1 makes room for that NUL.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned count excludes the NUL. For example, one byte encodes to "YQ==", and the '='
  // strip below leaves "YQ".
  text.resize(static_cast<std::size_t>(std::max(written, 0)));
  while (!text.empty() && text.back() == '=') text.pop_back();
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

std::optional<Bytes> decodeBase64Url(std::string_view text) {
  // '=' is not rejected here, so padding stays optional. '-' and '_' then decode through
  // decodeBase64's shared table.
  const bool otherAlphabet = std::any_of(text.begin(), text.end(), [](unsigned char c) {
    return c == '+' || c == '/' || std::isspace(c);
  });
  if (otherAlphabet) return std::nullopt;
  return decodeBase64(text);
}

}  // namespace pryn
