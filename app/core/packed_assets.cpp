/*
 * Finds an asset by exact path with a linear scan of the generated table and inflates its zlib
 * data into a buffer of the recorded size.
 */
#include "core/packed_assets.h"

#include <zlib.h>

namespace pryn::host {

std::optional<Asset> loadAsset(const AssetTable& table, std::string_view path) {
  if (path.empty() || path == "/") path = "/index.html";
  for (std::size_t i = 0; i < table.count; ++i) {
    const PackedAsset& entry = table.entries[i];
    if (path != entry.path) continue;
    Asset asset{entry.mimeType, Bytes(entry.size)};
    uLongf size = static_cast<uLongf>(entry.size);
    // A failed inflate, or an inflated length other than the recorded size, yields nullopt, as
    // does a path not in the table.
    if (uncompress(asset.bytes.data(), &size, table.blob + entry.offset, static_cast<uLong>(entry.packedSize)) != Z_OK ||
        size != entry.size) {
      return std::nullopt;
    }
    return asset;
  }
  return std::nullopt;
}

}  // namespace pryn::host
