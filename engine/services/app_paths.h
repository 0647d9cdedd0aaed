#pragma once
// Where the application keeps its data on this system.
#include <filesystem>
#include <optional>
#include <string>

namespace pryn::services {

inline constexpr const char* kAppIdentifier = "com.prynwrite.app";
inline constexpr const char* kPreviousAppIdentifier = "com.zorel.app";

// The roaming base: $APPDATA when set, else $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::filesystem::path> roamingBase();
// The local base: $LOCALAPPDATA when set, else $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::filesystem::path> localBase();

// <roaming base>/com.prynwrite.app, created with its ancestors.
// Throws UserError with the system error text when it cannot be created.
std::filesystem::path ensureRoamingDataDir();
// <local base>/com.prynwrite.app, not created (the web view creates it).
std::optional<std::filesystem::path> localDataDir();

// An environment variable's value when set and valid UTF-8.
std::optional<std::string> environmentText(const char* name);

// True when the bytes are valid UTF-8.
bool isValidUtf8(const std::string& text);

}  // namespace pryn::services
