#include "services/settings_migration.h"

#include <iostream>
#include <system_error>

#include "services/app_paths.h"
#include "services/file_commands.h"

namespace pryn::services {
namespace fs = std::filesystem;

namespace {

bool isSkeletonFileName(const fs::path& name) { return name == ".localized" || name == ".DS_Store"; }

bool folderHasNoContent(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return false;
    const fs::path& entry = it->path();
    if (isSkeletonFileName(entry.filename())) continue;
    fs::file_status status = fs::status(entry, error);  // follows links
    if (error || !fs::is_directory(status) || !folderHasNoContent(entry)) return false;
  }
  return !error;
}

void removeSkeleton(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) removeSkeleton(it->path());
    else if (isSkeletonFileName(it->path().filename())) fs::remove(it->path(), ignored);
  }
  fs::remove(folder, error);
}

// Copies source to destination following links; throws fs::filesystem_error.
void copyFollowingLinks(const fs::path& source, const fs::path& destination) {
  fs::path real = source;
  if (fs::is_symlink(fs::symlink_status(source))) {
    fs::path target = fs::read_symlink(source);
    real = target.is_absolute() ? target : source.parent_path() / target;
    std::error_code error;
    if (!fs::exists(real, error)) return;  // dangling links are skipped
  }
  if (fs::is_directory(real)) {
    fs::create_directories(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
      if (entry.path().filename() == ".DS_Store") continue;
      copyFollowingLinks(entry.path(), destination / entry.path().filename());
    }
    return;
  }
  if (destination.has_parent_path()) fs::create_directories(destination.parent_path());
  fs::copy_file(real, destination, fs::copy_options::overwrite_existing);
}

bool samePath(const fs::path& a, const fs::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

bool hasNoContent(const fs::path& folder) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(folder, error);
  if (error || status.type() == fs::file_type::not_found) return !error || error == std::errc::no_such_file_or_directory;
  fs::file_status target = fs::status(folder, error);
  if (error || !fs::is_directory(target)) return false;
  return folderHasNoContent(folder);
}

std::string migrateSettingsIn(const fs::path& base) {
  fs::path source = base / kPreviousAppIdentifier;
  fs::path destination = base / kAppIdentifier;
  std::error_code error;
  if (fs::symlink_status(source, error).type() == fs::file_type::not_found || error) return {};
  if (samePath(source, destination)) return {};
  if (!hasNoContent(destination)) return {};
  if (fs::exists(fs::symlink_status(destination, error))) removeSkeleton(destination);
  try {
    copyFollowingLinks(source, destination);
  } catch (const fs::filesystem_error& failure) {
    return "Pryn Write could not copy settings from " + displayPath(source) + " to " + displayPath(destination) +
           ": " + failure.code().message() + " (os error " + std::to_string(failure.code().value()) + ")";
  }
  return {};
}

void migrateSettings() {
  for (const auto& base : {roamingBase(), localBase()}) {
    if (!base) continue;
    std::string failure = migrateSettingsIn(*base);
    if (!failure.empty()) std::cerr << failure << std::endl;
  }
}

}  // namespace pryn::services
