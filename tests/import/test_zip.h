#pragma once
// Writes small ZIP archives in memory for the tests, with libzip directly.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"

namespace pryn::testing {

// Entries in the given order, deflated unless `stored` (highly repetitive
// parts would fail the reader's compression-ratio check).
inline Bytes zipOf(const std::vector<std::pair<std::string, std::string>>& entries, bool stored = false) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open_from_source failed");
  zip_source_keep(buffer);
  for (const auto& [name, contents] : entries) {
    zip_source_t* data = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), data, 0);
    if (index < 0) throw std::runtime_error("zip_file_add failed");
    if (stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  zip_stat_t stat;
  zip_source_stat(buffer, &stat);
  Bytes bytes(stat.size);
  zip_source_open(buffer);
  zip_source_read(buffer, bytes.data(), stat.size);
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

}  // namespace pryn::testing
