#pragma once
// Unpacks an update package (a gzip-compressed tar, the relocatable tarball)
// with libarchive, refusing whatever could write outside the target or fill
// the disk: absolute paths, ".." components, hard links, symbolic links whose
// target is absolute or climbs with "..", devices and pipes, more bytes or
// entries than the limits.
#include <cstdint>
#include <filesystem>

namespace pryn::services {

struct UnpackLimits {
  std::uint64_t largestTotal = std::uint64_t{1} << 30;  // bytes of all files together
  std::uint64_t mostEntries = 20000;
};

// Unpacks `archive` into `target`, which must not exist yet, dropping the one
// top folder every entry lies in (the tarball's "pryn-write-<version>-…/").
// Throws UserError naming the entry and the reason; `target` is then removed.
void unpackPackage(const std::filesystem::path& archive, const std::filesystem::path& target,
                   const UnpackLimits& limits = {});

}  // namespace pryn::services
