#pragma once
// Bulk bytes held by the host for the page: uploads posted to the asset
// scheme and results the page downloads from it. Thread-safe.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/files.h"

namespace pryn::host {

class BlobStore {
 public:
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
  mutable std::mutex mutex_;
  std::map<std::string, Blob> blobs_;
  std::uint64_t next_ = 1;
};

}  // namespace pryn::host
