#pragma once
// Builds a ZIP archive in memory, entries in the order they are added.
#include <memory>
#include <string>
#include <string_view>

#include "base/files.h"

namespace pryn::convert {

enum class ZipCompression { Stored, Deflate };

class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Adds an entry; `Deflate` uses level 6. The bytes are copied.
  // Throws UserError "Could not write the archive: <reason>." on a libzip failure.
  void add(std::string_view name, std::string_view contents, ZipCompression compression);
  void add(std::string_view name, const Bytes& contents, ZipCompression compression) {
    add(name, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()), compression);
  }

  // Closes the archive and answers its bytes; the writer is spent afterwards.
  Bytes finish();

 private:
  struct Members;
  std::unique_ptr<Members> members_;
};

}  // namespace pryn::convert
