#pragma once
// Moves the user's data from the folders of the older application identifier
// (com.zorel.app) to the current one, once per base folder.
#include <filesystem>
#include <functional>
#include <string>

namespace pryn::services {

// True when `folder` is missing or holds only ".localized"/".DS_Store" entries
// and folders that are themselves without content (links followed).
bool hasNoContent(const std::filesystem::path& folder);

// Migrates <base>/com.zorel.app to <base>/com.prynwrite.app. Returns the
// standard-error line for a failed copy, or an empty string.
std::string migrateSettingsIn(const std::filesystem::path& base);

// Runs the migration for the roaming then the local base, writing each failure
// line to standard error. Never throws.
void migrateSettings();

}  // namespace pryn::services
