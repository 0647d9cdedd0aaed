/*
 * Turns pictures into and out of base64 data URLs. decodeDataUrlPicture checks the "data:image/"
 * prefix, takes the subtype up to ";base64,", and decodes only the subtypes the caller lists.
 * looksLikePicture then compares the bytes' leading signature with the claimed type. dataUrl goes
 * the other way, encoding bytes with OpenSSL straight into the string.
 */
#include "base/data_url.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

#include "base/ascii.h"
#include "base/base64.h"

namespace pryn {

namespace {

// True only when every prefix byte matches, so a buffer shorter than the prefix always answers
// false.
bool startsWith(const Bytes& bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

std::optional<DataUrlPicture> decodeDataUrlPicture(std::string_view src, std::initializer_list<std::string_view> types) {
  constexpr std::string_view kPrefix = "data:image/";
  constexpr std::string_view kMarker = ";base64,";
  // Only the prefix is lower-cased for the check, so "DATA:Image/png;base64,…" is accepted too.
  if (src.size() < kPrefix.size() || asciiLowered(src.substr(0, kPrefix.size())) != kPrefix) return std::nullopt;
  size_t marker = src.find(kMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  // The subtype is everything between the prefix and the first ";base64,"; for
  // "data:image/PNG;base64,iVBO" it is "png".
  std::string type = asciiLowered(src.substr(kPrefix.size(), marker - kPrefix.size()));
  if (std::find(types.begin(), types.end(), type) == types.end()) return std::nullopt;
  auto bytes = decodeBase64(src.substr(marker + kMarker.size()));
  // A payload that decodes to no bytes is refused like one that fails to decode.
  if (!bytes || bytes->empty()) return std::nullopt;
  return DataUrlPicture{std::move(type), std::move(*bytes)};
}

bool looksLikePicture(const Bytes& bytes, std::string_view type) {
  // Each type is matched by its fixed leading bytes only; the rest of the file is not examined.
  if (type == "png") return startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
  if (type == "jpeg" || type == "jpg") return startsWith(bytes, {0xFF, 0xD8, 0xFF});
  if (type == "gif") return startsWith(bytes, {'G', 'I', 'F', '8'});
  if (type == "bmp") return startsWith(bytes, {'B', 'M'});
  if (type == "webp") {
    // The explicit size check keeps the reads of bytes 8 to 11 inside the buffer.
    return bytes.size() >= 12 && startsWith(bytes, {'R', 'I', 'F', 'F'}) && bytes[8] == 'W' && bytes[9] == 'E' &&
           bytes[10] == 'B' && bytes[11] == 'P';
  }
  // Any type not listed, webp included only by its own branch, answers false.
  return false;
}


std::string dataUrl(std::string_view mimeType, const Bytes& bytes) {
  std::string url = "data:" + std::string(mimeType) + ";base64,";
  std::size_t prefix = url.size();
  // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a terminating NUL, hence the
  // extra byte; 5 bytes need 4 × 2 = 8 characters, so 9 are reserved.
  url.resize(prefix + 4 * ((bytes.size() + 2) / 3) + 1);
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(url.data() + prefix), bytes.data(),
                                static_cast<int>(bytes.size()));
  // The size is cut back to the count EVP_EncodeBlock returns, which leaves out the NUL; a
  // negative result leaves only the prefix.
  url.resize(prefix + static_cast<std::size_t>(std::max(written, 0)));
  return url;
}

}  // namespace pryn
