#pragma once
// The recent-files list: "recent-files.json" in the roaming data folder,
// most recent first, at most 12 records, read and written in full each call.
#include <filesystem>
#include <string>
#include <vector>

namespace pryn::services {

struct RecentFile {
  std::string path;
  std::string name;
  bool operator==(const RecentFile&) const = default;
};

inline constexpr size_t kMaxRecentFiles = 12;

// The record for a path: name is its last component, else the whole path.
RecentFile recentFileFor(const std::string& path);

// Parses the list file's text. Records may be objects (extra keys ignored) or
// [path, name] pairs. Throws UserError ending in " at line {n} column {m}".
std::vector<RecentFile> parseRecentFiles(const std::string& text);

// The pretty-printed form: two-space indent, keys path then name, "[]" when empty.
std::string formatRecentFiles(const std::vector<RecentFile>& files);

// The list stored in `listFile`; empty when the file does not exist.
std::vector<RecentFile> loadRecentFiles(const std::filesystem::path& listFile);

// Moves or inserts `path` at the front, keeps 12, writes the file, answers the
// list. A list file that cannot be read or parsed is renamed to
// setAsidePath(listFile) (replacing an older one) and a fresh list is started,
// so one damaged file does not refuse every later add. Throws UserError when
// the write fails.
std::vector<RecentFile> addRecentFile(const std::filesystem::path& listFile, const std::string& path);

// Where addRecentFile moves a damaged list: the same name with ".corrupt" appended.
std::filesystem::path setAsidePath(const std::filesystem::path& listFile);

// <roaming data folder>/recent-files.json, the folder created on the way.
std::filesystem::path recentFilesPath();

}  // namespace pryn::services
