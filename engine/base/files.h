#pragma once
// Whole-file reads and crash-safe writes shared by every module.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pryn {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file. Throws UserError with the bare system error text.
Bytes readWholeFile(const std::filesystem::path& path);

// Replaces `path` with `contents` atomically: a temporary file in the same
// folder is written, flushed to disk and renamed over the target, keeping the
// old file's permissions. On any failure the old file is untouched and the
// temporary file removed. Throws UserError with the bare system error text.
// The parent folder must exist.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

inline void writeFileAtomically(const std::filesystem::path& path, const Bytes& contents) {
  writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

}  // namespace pryn
