#pragma once
// The app:// scheme: packed UI assets, the upload endpoint (POST /_upload) and
// blob downloads (GET /_blob/{handle}).
#include <webkit2/webkit2.h>

#include "core/blob_store.h"
#include "core/packed_assets.h"

namespace pryn::host {

inline constexpr const char* kScheme = "app";
inline constexpr const char* kStartUri = "app://localhost/index.html";

// Registers the scheme on the context (secure, CORS-enabled).
void registerAssetScheme(WebKitWebContext* context, const AssetTable& assets, BlobStore& blobs);

}  // namespace pryn::host
