#pragma once
// The host's file commands. Each failing call throws UserError with the exact
// message the UI shows; the "never fails" ones return empty values instead.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"

namespace pryn::services {

struct FileStat {
  double mtimeMs = 0;  // milliseconds since 1970, with a fractional part
  std::uint64_t size = 0;
};

// "Could not read {path}: {system error}" on failure.
Bytes readFileBytes(const std::string& path);

// Creates missing parent folders (bare system error text on failure), then
// replaces the file atomically as writeFileAtomically does: links kept, a
// read-only file refused ("{path} is read-only."), other failures "Could not
// write {path}: {system error}". A failed write leaves any existing file as it was.
void writeFileBytes(const std::string& path, const Bytes& contents);

// Null when the attributes cannot be read or the time is before 1970.
std::optional<FileStat> fileStat(const std::string& path);

inline constexpr std::uint64_t kReadIfExistsLimit = 2'000'000;
// Null for a missing file, a folder, a read error or more than 2,000,000 bytes.
std::optional<Bytes> readFileIfExists(const std::string& path);

// Deletes the file; every error is ignored.
void removeFileQuiet(const std::string& path);

// The roaming data folder joined with `name`. Refuses names holding a path
// separator or "..", so no caller can reach outside the folder.
std::string appDataFile(const std::string& name);

// Existing shared-folder roots: <home>/pCloud Drive/Pryn Apps (home from
// HOME, else USERPROFILE). Never fails.
std::vector<std::string> prynAppsDefaultRoots();

// Lossy conversion of a path to UTF-8 text (invalid bytes become U+FFFD).
std::string displayPath(const std::filesystem::path& path);

}  // namespace pryn::services
