/*
 * Implements the host's file commands over the shared helpers readWholeFile and
 * writeFileAtomically, adding the messages the UI shows. The existence and attribute helpers use
 * POSIX stat and turn every failure into an empty result. Paths go back to the page as text
 * through displayPath, which keeps valid UTF-8 and replaces other bytes.
 */
#include "services/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/errors.h"
#include "services/app_paths.h"

namespace pryn::services {
namespace fs = std::filesystem;

Bytes readFileBytes(const std::string& path) {
  try {
    return readWholeFile(path);
  } catch (const UserError& error) {
    throw UserError("Could not read " + path + ": " + error.what());
  }
}

void writeFileBytes(const std::string& path, const Bytes& contents) {
  fs::path target(path);
  // A bare file name has no parent, so nothing is created and the write goes to the current
  // directory.
  if (target.has_parent_path()) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) throw UserError(systemErrorText(error.value()));
  }
  writeFileAtomically(target, contents);
}

std::optional<FileStat> fileStat(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (info.st_mtim.tv_sec < 0) return std::nullopt;
  FileStat result;
  // Seconds and nanoseconds become fractional milliseconds; for example, 1 s and 500,000 ns give
  // 1000.5.
  result.mtimeMs = static_cast<double>(info.st_mtim.tv_sec) * 1000.0 + static_cast<double>(info.st_mtim.tv_nsec) / 1e6;
  // Folders report size 0 rather than the size of their directory entry.
  result.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
  return result;
}

std::optional<Bytes> readFileIfExists(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Checking the size before reading keeps a large file from being read into memory at all.
  if (S_ISDIR(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kReadIfExistsLimit) return std::nullopt;
  try {
    Bytes bytes = readWholeFile(path);
    // The file may have grown between the check and the read.
    if (bytes.size() > kReadIfExistsLimit) return std::nullopt;
    return bytes;
  } catch (const UserError&) {
    return std::nullopt;
  }
}

void removeFileQuiet(const std::string& path) { ::unlink(path.c_str()); }

std::string appDataFile(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    throw UserError("Not a plain file name: " + name);
  }
  // Calling this creates the roaming data folder when it is missing.
  return displayPath(ensureRoamingDataDir() / name);
}

std::vector<std::string> prynAppsDefaultRoots() {
  std::vector<std::string> roots;
  auto home = environmentText("HOME");
  if (!home) home = environmentText("USERPROFILE");
  if (home) {
    fs::path root = fs::path(*home) / "pCloud Drive" / "Pryn Apps";
    std::error_code error;
    if (fs::is_directory(root, error)) roots.push_back(displayPath(root));
  }
  return roots;
}

std::string displayPath(const fs::path& path) {
  const std::string& raw = path.native();
  if (isValidUtf8(raw)) return raw;
  std::string out;
  for (size_t i = 0; i < raw.size();) {
    // Take the longest valid sequence at i, else one replacement character.
    bool taken = false;
    // For example, bytes 61 FF 62 give "a", U+FFFD, "b": at FF no length from 4 down to 1 forms
    // valid UTF-8, so that one byte is replaced.
    for (size_t length = 4; length >= 1 && !taken; --length) {
      if (i + length <= raw.size() && isValidUtf8(raw.substr(i, length))) {
        out.append(raw, i, length);
        i += length;
        taken = true;
      }
    }
    if (!taken) {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace pryn::services
