#include "core/blob_store.h"

#include "base/errors.h"

namespace pryn::host {

std::string BlobStore::put(Bytes bytes, std::string mimeType) {
  std::lock_guard lock(mutex_);
  std::string handle = "b" + std::to_string(next_++);
  blobs_[handle] = Blob{std::make_shared<const Bytes>(std::move(bytes)), std::move(mimeType)};
  return handle;
}

std::optional<BlobStore::Blob> BlobStore::get(const std::string& handle) const {
  std::lock_guard lock(mutex_);
  auto found = blobs_.find(handle);
  if (found == blobs_.end()) return std::nullopt;
  return found->second;
}

void BlobStore::release(const std::string& handle) {
  std::lock_guard lock(mutex_);
  blobs_.erase(handle);
}

std::shared_ptr<const Bytes> BlobStore::require(const std::string& handle) const {
  auto blob = get(handle);
  if (!blob) throw UserError("Unknown blob handle: " + handle);
  return blob->bytes;
}

}  // namespace pryn::host
