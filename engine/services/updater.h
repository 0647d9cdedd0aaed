#pragma once
// The app's updater: asks the update endpoint for the newest version, and on
// request downloads its package (the relocatable tarball), checks its minisign
// signature against the embedded key before anything is unpacked, unpacks it
// beside the installation and swaps the two folders in one rename. The old
// version stays in "<installation>.previous" until the new one has started
// (removePreviousVersion).
//
// Only an installation the user can write, in a folder of its own, is
// updated: a system package (under /usr), a shared prefix (~/.local, /opt) or a
// build tree is updated by its package manager or its owner, and check() then
// offers nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "services/https_client.h"
#include "services/package_unpack.h"
#include "services/update_feed.h"

namespace pryn::services {

struct UpdaterSettings {
  std::string endpoint;   // the feed's address
  std::string publicKey;  // base64 of the minisign public key file
  OriginPolicy origins;
  std::filesystem::path installation;  // the folder holding bin/prynwrite and lib/pryn
  std::string currentVersion;
  std::uint64_t largestPackage = std::uint64_t{512} << 20;
  int downloadSeconds = 30 * 60;
  UnpackLimits unpack;
};

struct AvailableUpdate {
  std::string currentVersion;
  UpdateOffer offer;
};

enum class InstallStep { Started, Progress, Finished };

struct InstallProgress {
  InstallStep step;
  std::uint64_t chunkLength = 0;             // Progress: bytes since the last event
  std::optional<std::uint64_t> contentLength;  // Started: the package's size when the server said it
};
using InstallProgressSink = std::function<void(const InstallProgress&)>;

// The installation the running program belongs to: the parent of its bin/
// folder, or nothing when the program does not run from a bin/ folder (a build tree).
std::optional<std::filesystem::path> runningInstallation();

// Whether the updater may replace `installation`: not under /usr, both it and
// its parent folder writable by this user, and nothing in it but what the
// package installs (the swap replaces the whole folder).
bool installationUpdatable(const std::filesystem::path& installation);

// "<installation>.previous": where the replaced version waits.
std::filesystem::path previousVersionFolder(const std::filesystem::path& installation);

// Removes the replaced version once the new one runs; failures are ignored.
void removePreviousVersion(const std::filesystem::path& installation);

class Updater {
 public:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

  // The newer version the feed offers, or nothing when it offers the same or an
  // older one or the installation cannot be updated. Throws NetworkError or
  // UserError when the feed cannot be fetched or read (the app stays silent).
  std::optional<AvailableUpdate> check() const;

  // Downloads, verifies, unpacks and swaps in `update`. Throws UserError with a
  // message for the user; the installation is then unchanged and nothing of the
  // package is left beside it.
  void install(const AvailableUpdate& update, const InstallProgressSink& progress) const;

  // The program to start after install().
  std::filesystem::path executable() const { return settings_.installation / "bin" / "prynwrite"; }

 private:
  UpdaterSettings settings_;
};

}  // namespace pryn::services
