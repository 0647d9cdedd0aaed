#pragma once
// The updater as the page reaches it. The host starts one check when it starts,
// on a thread of its own; `update_check` waits for that check's answer, so the
// page asks once and never holds the main loop. `update_install` downloads,
// verifies and swaps in the update, sending `update-progress` events, and
// `update_restart` starts the new program.
#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "services/updater.h"

namespace pryn::host {

// Sends an event to the page; callable from any thread.
using UpdateEventSink = std::function<void(const nlohmann::json& payload)>;

// The update endpoint: the maker's server, the path the feed has always had.
inline constexpr const char* kUpdateEndpoint = "https://updates.pryn-labs.example.com/updates/zorel/latest.json";

class UpdateService {
 public:
  // The updater's settings for this program: the embedded endpoint and key;
  // with `automation`, PRYN_TEST_UPDATE_FEED (a loopback http address) and
  // PRYN_TEST_UPDATE_KEY replace them. Nothing when the program does not run
  // from an installation (a build tree).
  static std::optional<services::UpdaterSettings> settingsForThisProgram(bool automation);

  // Without settings nothing is ever offered.
  explicit UpdateService(std::optional<services::UpdaterSettings> settings) : settings_(std::move(settings)) {}

  // Starts the one check; later calls do nothing.
  void startCheck();

  // The check's answer: null, or {currentVersion, version, date, body}. Waits
  // for the check; throws its failure. Also removes the version an earlier
  // update replaced: the page asking means the new version has started.
  nlohmann::json awaitCheck();

  // Installs the update the check found, reporting {event: "Started",
  // data: {contentLength}}, {event: "Progress", data: {chunkLength}} and
  // {event: "Finished"}. Throws UserError with a message for the user.
  void install(const UpdateEventSink& progress);

  // The program to start after a successful install. Throws UserError before it.
  std::filesystem::path restartProgram() const;

 private:
  std::optional<services::UpdaterSettings> settings_;
  std::mutex mutex_;
  std::shared_future<std::optional<services::AvailableUpdate>> check_;
  std::atomic<bool> installed_{false};
};

}  // namespace pryn::host
