#pragma once
// The UI's files, packed zlib-compressed into the executable by
// tools/pack-assets.mjs (an .incbin blob plus a generated table).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace pryn::host {

struct PackedAsset {
  const char* path;      // "/index.html"
  const char* mimeType;  // "text/html; charset=utf-8"
  std::uint64_t offset;  // into the blob
  std::uint64_t packedSize;
  std::uint64_t size;
};

struct AssetTable {
  const PackedAsset* entries;
  std::size_t count;
  const unsigned char* blob;
};

struct Asset {
  std::string mimeType;
  Bytes bytes;
};

// Looks up a path ("/index.html"; "/" means index.html) and inflates it.
std::optional<Asset> loadAsset(const AssetTable& table, std::string_view path);

// The table linked into this executable (generated at build time).
const AssetTable& builtInAssets();

}  // namespace pryn::host
