#pragma once
// Bulk bytes held by the host for the page: uploads posted to the asset
// scheme and results the page downloads from it. Thread-safe. The page
// releases what it no longer needs; as a backstop the store holds at most
// `budget` bytes and drops its oldest blobs first when a new one passes it.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/files.h"

namespace pryn::host {

class BlobStore {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{1} << 30;
  explicit BlobStore(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // Stores the bytes and answers their handle ("b1", "b2", …).
  std::string put(Bytes bytes, std::string mimeType = "application/octet-stream");
  struct Blob {
    std::shared_ptr<const Bytes> bytes;
    std::string mimeType;
  };
  std::optional<Blob> get(const std::string& handle) const;
  void release(const std::string& handle);
  // Bytes of a handle or throws UserError("Unknown blob handle: …").
  std::shared_ptr<const Bytes> require(const std::string& handle) const;

 private:
  void evictOldestBeyondBudget();

  mutable std::mutex mutex_;
  std::map<std::string, Blob> blobs_;
  std::deque<std::string> order_;  // handles, oldest first
  std::size_t budget_;
  std::size_t held_ = 0;
  std::uint64_t next_ = 1;
};

}  // namespace pryn::host
