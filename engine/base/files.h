#pragma once
// Whole-file reads and crash-safe writes shared by every module.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pryn {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file. Throws UserError with the bare system error text.
Bytes readWholeFile(const std::filesystem::path& path);

// Replaces `path` with `contents` so that a reader, a crash or a kill -9 sees
// either the old file or the new one, never a part, and nothing is left beside
// it:
// - The bytes go to an unnamed file in the target's folder (O_TMPFILE), which
//   is flushed, given a name and renamed over the target. Where the file system
//   has no unnamed files, a named one ("{name}.pryn-XXXXXX.tmp") is used, and
//   the next save of the same target removes such files left by a killed save.
// - A new file gets the default mode (0666 less the umask, applied by the
//   kernel); a replaced one keeps its mode. The process umask is never changed,
//   so threads may save at the same time.
// - A symbolic link stays a link: the file it points to is replaced. A file
//   with several hard links is replaced under this name only; the other names
//   keep the old contents (writing in place would keep the link but could leave
//   a half-written file).
// - A read-only target (no write permission in its mode, or not writable by
//   this process) is refused and left as it is: "{path} is read-only.".
// Other failures throw UserError "Could not write {path}: {system error}"; the
// old file is then untouched. The parent folder must exist.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

inline void writeFileAtomically(const std::filesystem::path& path, const Bytes& contents) {
  writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

// Fills the new file of writeFileAtomically through its open descriptor, at
// offset 0, for contents too large to hold in memory. Where the system cannot
// name an unnamed file, it runs a second time on a fresh file. What it throws
// leaves the target untouched; system errors (std::system_error) are reported
// as "Could not write {path}: …", anything else passes through as it is.
using FileFiller = std::function<void(int fd)>;
void writeFileAtomically(const std::filesystem::path& path, const FileFiller& fill);

// Writes every byte, retrying short and interrupted writes. Throws std::system_error.
void writeToDescriptor(int fd, std::string_view contents);

// As writeFileAtomically, always through a named temporary file: what a file
// system without unnamed files gets. Tests reach that path through it.
void writeFileAtomicallyNamed(const std::filesystem::path& path, std::string_view contents);

}  // namespace pryn
