/*
 * Wraps the updater for the page's check, install and restart commands. startCheck launches at
 * most one check on its own thread and stores it as a shared future under the mutex; awaitCheck
 * and install copy that future under the lock and wait outside it, so several callers can block on
 * the same result. install requires a found update and then sets installed_, which restartProgram
 * requires before handing back the executable to start.
 */
#include "core/update_service.h"

#include <cstdlib>

#include "base/errors.h"
#include "pryn_update_key.h"
#include "pryn_version.h"

namespace pryn::host {

using nlohmann::json;

std::optional<services::UpdaterSettings> UpdateService::settingsForThisProgram(bool automation) {
  std::optional<std::filesystem::path> installation = services::runningInstallation();
  // Outside an installation there are no settings, and startCheck then settles at once on an empty
  // answer.
  if (!installation) return std::nullopt;
  services::UpdaterSettings settings;
  settings.installation = *installation;
  settings.currentVersion = PRYN_VERSION;
  settings.endpoint = kUpdateEndpoint;
  settings.publicKey = PRYN_UPDATE_PUBLIC_KEY;
  // The test variables are read only with automation, so an ordinary run keeps the embedded
  // endpoint and key.
  const char* testFeed = automation ? std::getenv("PRYN_TEST_UPDATE_FEED") : nullptr;
  if (testFeed != nullptr) {
    settings.endpoint = testFeed;
    settings.origins.allowLoopbackHttp = true;
    // The test key is optional; without it the embedded key verifies the test feed.
    if (const char* testKey = std::getenv("PRYN_TEST_UPDATE_KEY")) settings.publicKey = testKey;
  }
  return settings;
}

void UpdateService::startCheck() {
  std::lock_guard lock(mutex_);
  // A valid future means a check already started; the first caller's check is the only one.
  if (check_.valid()) return;
  if (!settings_) {
    // An already-satisfied future lets awaitCheck and install take the same path when there are no
    // settings.
    std::promise<std::optional<services::AvailableUpdate>> nothing;
    nothing.set_value(std::nullopt);
    check_ = nothing.get_future().share();
    return;
  }
  // The lambda captures a copy of the settings, so the thread never reads settings_ while it runs.
  check_ = std::async(std::launch::async, [settings = *settings_] { return services::Updater(settings).check(); })
               .share();
}

json UpdateService::awaitCheck() {
  startCheck();
  std::shared_future<std::optional<services::AvailableUpdate>> check;
  {
    std::lock_guard lock(mutex_);
    check = check_;
  }
  // Runs before waiting, so the replaced version is removed even when the check then throws.
  if (settings_) services::removePreviousVersion(settings_->installation);
  const std::optional<services::AvailableUpdate>& found = check.get();
  if (!found) return nullptr;
  return {{"currentVersion", found->currentVersion},
          {"version", found->offer.version},
          {"date", found->offer.pubDate},
          {"body", found->offer.notes}};
}

void UpdateService::install(const UpdateEventSink& progress) {
  std::shared_future<std::optional<services::AvailableUpdate>> check;
  {
    std::lock_guard lock(mutex_);
    check = check_;
  }
  // check.get() rethrows a failed check's exception here as well.
  if (!settings_ || !check.valid() || !check.get()) throw UserError("No update is available.");
  services::Updater(*settings_).install(*check.get(), [&](const services::InstallProgress& event) {
    switch (event.step) {
      case services::InstallStep::Started:
        progress({{"event", "Started"},
                  {"data", {{"contentLength", event.contentLength ? json(*event.contentLength) : json(nullptr)}}}});
        break;
      case services::InstallStep::Progress:
        progress({{"event", "Progress"}, {"data", {{"chunkLength", event.chunkLength}}}});
        break;
      case services::InstallStep::Finished: progress({{"event", "Finished"}}); break;
    }
  });
  // Reached only when install returned without throwing.
  installed_ = true;
}

std::filesystem::path UpdateService::restartProgram() const {
  if (!installed_ || !settings_) throw UserError("The update has not been installed.");
  return services::Updater(*settings_).executable();
}

}  // namespace pryn::host
