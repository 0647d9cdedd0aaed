#pragma once
// Reads ZIP archives held in memory (DOCX and Pages packages), with limits so
// that a hostile archive cannot exhaust memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/files.h"

namespace pryn::convert {

// Thrown when the bytes are not a readable ZIP archive or an entry breaks a
// limit. The message is a full sentence for the user.
class ZipError : public UserError {
 public:
  using UserError::UserError;
};

struct ZipLimits {
  std::uint64_t maxEntries = 20000;
  std::uint64_t maxEntryBytes = 128ull << 20;  // uncompressed, one entry
  std::uint64_t maxTotalBytes = 512ull << 20;  // uncompressed, all reads together
  // An entry bigger than `ratioFloorBytes` may not expand more than this.
  std::uint64_t maxRatio = 200;
  std::uint64_t ratioFloorBytes = 1ull << 20;
};

struct ZipEntry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;            // uncompressed, as the archive claims
  std::uint64_t compressedSize = 0;
};

class ZipReader {
 public:
  // Opens the archive; keeps a reference to `bytes`, which must outlive the reader.
  // Throws ZipError "The file is not a ZIP archive, or it is damaged." when
  // the central directory cannot be read, or when it lists too many entries.
  explicit ZipReader(const Bytes& bytes, ZipLimits limits = {});
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Entries in archive order.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The entry of that exact name, if any.
  const ZipEntry* find(std::string_view name) const;

  // Reads a file entry. Throws ZipError when it is missing, damaged, larger
  // than the limits allow, expands past the ratio, or would push the total
  // read past the total limit. Claimed sizes are not trusted: reading stops
  // as soon as the bytes produced break a limit.
  Bytes read(std::string_view name);
  // As read(), for text parts.
  std::string readText(std::string_view name);

 private:
  struct Members;
  std::unique_ptr<Members> members_;
  std::vector<ZipEntry> entries_;
};

}  // namespace pryn::convert
