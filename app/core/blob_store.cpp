/*
 * Keeps blobs in a map by handle and a deque of handles in insertion order, with held_ as the sum
 * of their sizes. Each public method takes the mutex. put assigns a counter-based handle and
 * evicts from the front, get copies the entry so the bytes are shared, release removes an entry
 * from both containers, and require wraps get with an error.
 */
#include "core/blob_store.h"

#include <algorithm>

#include "base/errors.h"

namespace pryn::host {

std::string BlobStore::put(Bytes bytes, std::string mimeType) {
  std::lock_guard lock(mutex_);
  // The counter only grows, so a released or evicted handle is never handed out again.
  std::string handle = "b" + std::to_string(next_++);
  held_ += bytes.size();
  blobs_[handle] = Blob{std::make_shared<const Bytes>(std::move(bytes)), std::move(mimeType)};
  order_.push_back(handle);
  evictOldestBeyondBudget();
  return handle;
}

// The newest blob always stays, even alone over the budget.
void BlobStore::evictOldestBeyondBudget() {
  // Budget 10 holding b1 (6 bytes), then put b2 (7 bytes): held is 13, so b1 is evicted and held
  // becomes 7.
  while (held_ > budget_ && order_.size() > 1) {
    auto oldest = blobs_.find(order_.front());
    held_ -= oldest->second.bytes->size();
    blobs_.erase(oldest);
    order_.pop_front();
  }
}

std::optional<BlobStore::Blob> BlobStore::get(const std::string& handle) const {
  std::lock_guard lock(mutex_);
  auto found = blobs_.find(handle);
  if (found == blobs_.end()) return std::nullopt;
  return found->second;
}

void BlobStore::release(const std::string& handle) {
  std::lock_guard lock(mutex_);
  auto found = blobs_.find(handle);
  if (found == blobs_.end()) return;
  held_ -= found->second.bytes->size();
  blobs_.erase(found);
  // The handle was found in the map, so it is present in order_ too.
  order_.erase(std::find(order_.begin(), order_.end(), handle));
}

std::shared_ptr<const Bytes> BlobStore::require(const std::string& handle) const {
  auto blob = get(handle);
  if (!blob) throw UserError("Unknown blob handle: " + handle);
  return blob->bytes;
}

}  // namespace pryn::host
