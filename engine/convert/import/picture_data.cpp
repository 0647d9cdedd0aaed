/*
 * Sniffs picture bytes by their leading signature and, for PNG, JPEG, GIF and BMP, reads width and
 * height from the header. Each reader fills in the PictureInfo that inspectPicture has just set up
 * for the matched format. Every size goes through setSize, which marks a zero or negative side as
 * damaged and an oversize picture as too large.
 */
#include "convert/import/picture_data.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/data_url.h"

namespace pryn::convert {

namespace {

bool startsWith(const Bytes& bytes, std::string_view signature, std::size_t at = 0) {
  // The size check comes first, so memcmp never reads past the end; an offset beyond the data
  // simply fails.
  return bytes.size() >= at + signature.size() && std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

unsigned bigEndian(const Bytes& b, std::size_t at, int count) {
  unsigned value = 0;
  // Bytes 00 00 01 F4 read as 500. Callers must have checked that `count` bytes exist at `at`.
  for (int i = 0; i < count; ++i) value = value << 8 | b[at + i];
  return value;
}

unsigned littleEndian(const Bytes& b, std::size_t at, int count) {
  unsigned value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | b[at + i];
  return value;
}

void setSize(PictureInfo& info, long long width, long long height) {
  if (width <= 0 || height <= 0) {
    info.damaged = true;
    return;
  }
  // Each side is checked first so that the product cannot overflow.
  info.tooLarge = width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels;
  // A too-large picture still gets a size, with each side capped at kMaxPicturePixels.
  info.naturalWidth = static_cast<int>(std::min(width, kMaxPicturePixels));
  info.naturalHeight = static_cast<int>(std::min(height, kMaxPicturePixels));
}

void readPng(const Bytes& b, PictureInfo& info) {
  // The IHDR chunk follows the 8-byte signature and the 4-byte chunk length, and its width and
  // height are big-endian 32-bit values at bytes 16 and 20.
  if (b.size() < 24 || !startsWith(b, "IHDR", 12)) {
    info.damaged = true;
    return;
  }
  setSize(info, bigEndian(b, 16, 4), bigEndian(b, 20, 4));
}

// Walks the JPEG markers up to the first start-of-frame.
void readJpeg(const Bytes& b, PictureInfo& info) {
  std::size_t at = 2;
  // at + 9 < size guarantees that the marker, its length and the frame header up to byte at + 8
  // can be read.
  while (at + 9 < b.size()) {
    if (b[at] != 0xFF) break;
    std::uint8_t marker = b[at + 1];
    // A run of FF bytes is fill before a marker, so it is skipped one byte at a time.
    if (marker == 0xFF) { ++at; continue; }
    // These markers carry no length field, so only their two marker bytes are skipped.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { at += 2; continue; }
    unsigned length = bigEndian(b, at + 2, 2);
    // The excluded codes share the C0 to CF range but are not frame headers.
    bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // The frame header holds its length, a precision byte, then the height at +5 and the width
      // at +7.
      setSize(info, bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
      return;
    }
    // A length under 2 would leave `at` pointing inside the marker, so the walk stops.
    if (length < 2) break;
    at += 2 + length;
  }
  info.damaged = true;
}

void readBmp(const Bytes& b, PictureInfo& info) {
  if (b.size() < 26) {
    info.damaged = true;
    return;
  }
  // Width and height are signed 32-bit values at bytes 18 and 22; a negative height marks a
  // bottom-up order only, so its magnitude is used.
  auto height = static_cast<std::int32_t>(littleEndian(b, 22, 4));
  setSize(info, static_cast<std::int32_t>(littleEndian(b, 18, 4)), height < 0 ? -static_cast<long>(height) : height);
}

bool looksLikeSvg(const Bytes& b) {
  // Only the first 1024 bytes are searched.
  std::string_view head(reinterpret_cast<const char*>(b.data()), std::min<std::size_t>(b.size(), 1024));
  return head.find("<svg") != std::string_view::npos;
}

}  // namespace

PictureInfo inspectPicture(const Bytes& b) {
  PictureInfo info;
  if (startsWith(b, "\x89PNG\r\n\x1a\n")) {
    // The brace form sets the MIME type and name and leaves the size and flags at their defaults.
    info = {"image/png", "PNG"};
    readPng(b, info);
  } else if (startsWith(b, "\xFF\xD8\xFF")) {
    info = {"image/jpeg", "JPEG"};
    readJpeg(b, info);
  } else if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) {
    info = {"image/gif", "GIF"};
    if (b.size() < 10) info.damaged = true;
    else setSize(info, littleEndian(b, 6, 2), littleEndian(b, 8, 2));
  } else if (startsWith(b, "BM")) {
    info = {"image/bmp", "BMP"};
    readBmp(b, info);
  } else if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8)) {
    info = {"image/webp", "WebP"};
  } else if (startsWith(b, " EMF", 40)) {
    info = {"", "EMF"};
  } else if (startsWith(b, "\xD7\xCD\xC6\x9A") || startsWith(b, std::string_view("\x01\x00\x09\x00", 4)) ||
             startsWith(b, std::string_view("\x02\x00\x09\x00", 4))) {
    info = {"", "WMF"};
  } else if (startsWith(b, std::string_view("II*\0", 4)) || startsWith(b, std::string_view("MM\0*", 4))) {
    info = {"", "TIFF"};
  } else if (looksLikeSvg(b)) {
    info = {"image/svg+xml", "SVG"};
  }
  return info;
}

}  // namespace pryn::convert
