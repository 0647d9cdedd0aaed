/*
 * Copies the user's settings folder from the previous application identifier to the current one
 * under each base folder, but only when the destination holds nothing of value. hasNoContent
 * decides this by walking the destination with links followed; ".localized" and ".DS_Store" files,
 * and folders that hold nothing else, count as empty. migrateSettingsIn then removes that skeleton
 * and copies the source with its links resolved. Each recursive walk shares one OpenFolders, which
 * spots link loops by device and inode and caps the depth. A copy failure becomes one message
 * string, which migrateSettings prints to standard error.
 */
#include "services/settings_migration.h"

#include <sys/stat.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <vector>

#include "services/app_paths.h"
#include "services/file_commands.h"

namespace pryn::services {
namespace fs = std::filesystem;

namespace {

bool isSkeletonFileName(const fs::path& name) { return name == ".localized" || name == ".DS_Store"; }

// Walks follow links, so a link back to a folder above would walk without end.
constexpr std::size_t kMaxFolderDepth = 64;

// The folders a walk is inside, outermost first, by device and inode.
class OpenFolders {
 public:
  // Only Entered pushes the folder, and the caller must then call leave() once it is done; the
  // other two results push nothing.
  enum class Entry { Entered, LinkLoop, TooDeep };

  // Enters `folder` (links followed) unless it is already open or the walk is too deep.
  Entry enter(const fs::path& folder) {
    struct stat info {};
    // stat follows links, so a link and the folder it points to get the same device and inode.
    if (::stat(folder.c_str(), &info) != 0) {
      throw fs::filesystem_error("stat", folder, std::error_code(errno, std::generic_category()));
    }
    for (const struct stat& open : open_) {
      if (open.st_dev == info.st_dev && open.st_ino == info.st_ino) return Entry::LinkLoop;
    }
    if (open_.size() >= kMaxFolderDepth) return Entry::TooDeep;
    open_.push_back(info);
    return Entry::Entered;
  }
  void leave() { open_.pop_back(); }

 private:
  std::vector<struct stat> open_;
};

bool folderHasNoContent(const fs::path& folder, OpenFolders& open) {
  try {
    // A loop, too much depth or a folder that cannot be examined counts as content. The
    // destination is then treated as not empty, and no migration runs.
    if (open.enter(folder) != OpenFolders::Entry::Entered) return false;
  } catch (const fs::filesystem_error&) {
    return false;
  }
  std::error_code error;
  bool empty = true;
  fs::directory_iterator it(folder, error);
  // Stops at the first entry that is not skeleton. Any other file, or any error while iterating or
  // reading a status, leaves empty false.
  for (; empty && !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path& entry = it->path();
    if (isSkeletonFileName(entry.filename())) continue;
    fs::file_status status = fs::status(entry, error);  // follows links
    // Example: a folder holding only ".DS_Store" and an empty subfolder is empty; one file
    // anywhere below it makes it not empty.
    empty = !error && fs::is_directory(status) && folderHasNoContent(entry, open);
  }
  open.leave();
  return empty && !error;
}

void removeSkeleton(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    // Recurses only into real folders, not into links to them, and removes only skeleton files.
    // The final fs::remove fails quietly if anything else remains.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) removeSkeleton(it->path());
    else if (isSkeletonFileName(it->path().filename())) fs::remove(it->path(), ignored);
  }
  fs::remove(folder, error);
}

// Copies source to destination following links; a link back to a folder being
// copied is left out (a copy cannot hold the loop). Throws fs::filesystem_error,
// also for folders nested more than kMaxFolderDepth deep.
void copyFollowingLinks(const fs::path& source, const fs::path& destination, OpenFolders& open) {
  fs::path real = source;
  if (fs::is_symlink(fs::symlink_status(source))) {
    fs::path target = fs::read_symlink(source);
    // A relative link target is resolved against the link's own folder. Only one level of link is
    // resolved here; the later filesystem calls follow any further links.
    real = target.is_absolute() ? target : source.parent_path() / target;
    std::error_code error;
    if (!fs::exists(real, error)) return;  // dangling links are skipped
  }
  if (fs::is_directory(real)) {
    OpenFolders::Entry entry = open.enter(real);
    // A folder already being copied higher up is skipped, so the copy never recurses through a
    // loop.
    if (entry == OpenFolders::Entry::LinkLoop) return;
    if (entry == OpenFolders::Entry::TooDeep) {
      throw fs::filesystem_error("copy", real, std::make_error_code(std::errc::too_many_symbolic_link_levels));
    }
    fs::create_directories(destination);
    for (const fs::directory_entry& child : fs::directory_iterator(real)) {
      if (child.path().filename() == ".DS_Store") continue;
      copyFollowingLinks(child.path(), destination / child.path().filename(), open);
    }
    open.leave();
    return;
  }
  if (destination.has_parent_path()) fs::create_directories(destination.parent_path());
  // Copies the resolved file contents, replacing any file already at the destination.
  fs::copy_file(real, destination, fs::copy_options::overwrite_existing);
}

bool samePath(const fs::path& a, const fs::path& b) {
  // Compares the paths element by element, without touching the file system.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

bool hasNoContent(const fs::path& folder) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(folder, error);
  // A missing destination counts as empty; any other error while reading it counts as content.
  if (error || status.type() == fs::file_type::not_found) return !error || error == std::errc::no_such_file_or_directory;
  fs::file_status target = fs::status(folder, error);
  if (error || !fs::is_directory(target)) return false;
  OpenFolders open;
  return folderHasNoContent(folder, open);
}

std::string migrateSettingsIn(const fs::path& base) {
  fs::path source = base / kPreviousAppIdentifier;
  fs::path destination = base / kAppIdentifier;
  std::error_code error;
  // There is nothing to migrate when the source is absent or cannot be examined.
  if (fs::symlink_status(source, error).type() == fs::file_type::not_found || error) return {};
  if (samePath(source, destination)) return {};
  if (!hasNoContent(destination)) return {};
  if (fs::exists(fs::symlink_status(destination, error))) removeSkeleton(destination);
  try {
    OpenFolders open;
    copyFollowingLinks(source, destination, open);
  } catch (const fs::filesystem_error& failure) {
    // The message names both folders and gives the system's error text and number.
    return "Pryn Write could not copy settings from " + displayPath(source) + " to " + displayPath(destination) +
           ": " + failure.code().message() + " (os error " + std::to_string(failure.code().value()) + ")";
  }
  return {};
}

void migrateSettings() {
  // Each base is migrated on its own, so a failure under the roaming base does not stop the local
  // one; a base that is absent is skipped.
  for (const auto& base : {roamingBase(), localBase()}) {
    if (!base) continue;
    std::string failure = migrateSettingsIn(*base);
    if (!failure.empty()) std::cerr << failure << std::endl;
  }
}

}  // namespace pryn::services
