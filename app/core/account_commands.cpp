/*
 * Builds the account's command rows around one AccountClient, created on each call to
 * accountCommands and shared by every row. makeClient configures the synced preference keys, the
 * service origin and the metadata file. It wires hooks that forward published state and applied
 * preferences to the event sink, and that record sign-in addresses under automation or open them
 * otherwise. Sign-in and start run on detached threads, other slow calls run as background work,
 * and quick ones run inline and answer null. account_state starts the client in the background and
 * answers the current state at once.
 */
#include "core/account_commands.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "core/event_table.h"
#include "services/account_client.h"
#include "services/app_paths.h"

namespace pryn::host {
namespace {

using services::AccountClient;
constexpr const char* kDefaultOrigin = "https://account.halvex.app";
constexpr const char* kMetadataFile = "account-sync-pryn-write.json";

// Reads a string argument that the channel has already checked; at() and get_ref would throw on a
// missing or non-string key.
const std::string& text(const json& args, const char* key) { return args.at(key).get_ref<const std::string&>(); }

// Addresses the client asked the browser to open, kept under automation.
struct OpenedUrls {
  std::mutex mutex;
  std::vector<std::string> urls;
};

// The metadata file lives in the roaming data folder; a failure to create that folder yields an
// empty path instead of an error.
std::filesystem::path metadataFile() {
  try {
    return services::ensureRoamingDataDir() / kMetadataFile;
  } catch (const UserError&) {
    return {};  // no data folder: sync metadata reads as zeros and is not kept
  }
}

std::shared_ptr<AccountClient> makeClient(bool automation, EventSink events, MainLoopPost post,
                                          std::shared_ptr<OpenedUrls> opened) {
  services::AccountConfig config;
  config.keys = {"zorel.appearance", "zorel.palette", "zorel.ocr.auto"};
  config.origin = kDefaultOrigin;
  // The variable is read only under automation, so a normal run always uses the default origin and
  // never allows loopback http.
  const char* testOrigin = automation ? std::getenv("PRYN_TEST_ACCOUNT_ORIGIN") : nullptr;
  if (testOrigin != nullptr) {
    config.origin = testOrigin;
    config.policy.allowLoopbackHttp = true;
  }
  config.metadataFile = metadataFile();
  services::AccountHooks hooks;
  hooks.secrets = std::make_shared<services::SecretServiceStore>();
  hooks.published = [events](const services::AccountState& state) {
    if (events) events(events::kAccountState, state.toJson());
  };
  hooks.applied = [events](const json& prefs) {
    if (events) events(events::kAccountApplied, prefs);
  };
  // Under automation the address is recorded for automation_opened_urls and no browser opens.
  // Otherwise it is posted to the main loop, where HostActions may be used. With no post function
  // the address is dropped.
  hooks.openUrl = [automation, post, opened](const std::string& url) {
    if (automation) {
      std::lock_guard lock(opened->mutex);
      opened->urls.push_back(url);
    } else if (post) {
      post([url](HostActions& host) { host.openExternal(url); });
    }
  };
  return std::make_shared<AccountClient>(std::move(config), std::move(hooks));
}

// Sign-in waits for the browser (up to the listener's 600 s) and the first
// start reads the secret store and syncs: neither may hold the main loop or a
// worker of the pool. Their outcome reaches the page as state.
template <typename Action>
void detached(std::shared_ptr<AccountClient> client, Action action) {
  // The thread holds its own reference to the client, so the client stays alive while the action
  // runs even if the command rows are gone.
  std::thread([client = std::move(client), action] {
    try {
      action(*client);
    } catch (const std::exception&) {
      // Shown through the state's message.
    }
  }).detach();
}

// Adapts an action that has nothing to return into a handler that answers null.
CommandHandler answersNull(std::function<void(const json&)> action) {
  return [action](const json& args, CommandContext&) {
    action(args);
    return json(nullptr);
  };
}

}  // namespace

std::vector<CommandRow> accountCommands(bool automation, EventSink events, MainLoopPost post) {
  auto opened = std::make_shared<OpenedUrls>();
  auto client = makeClient(automation, std::move(events), std::move(post), opened);
  return {
      {"account_state", {{"prefs", ArgType::Object, true}}, CommandHandler([client](const json& args, CommandContext&) {
         json prefs = args.value("prefs", json());
         detached(client, [prefs](AccountClient& account) { account.start(prefs); });
         // start runs on another thread, so this reply may show the state from before it ran;
         // later changes reach the page as account-state events.
         return client->state().toJson();
       })},
      {"account_sign_in", {},
       answersNull([client](const json&) { detached(client, [](AccountClient& account) { account.signIn(); }); })},
      {"account_cancel", {}, answersNull([client](const json&) { client->cancel(); })},
      {"account_sign_out", {}, BackgroundWork([client](const json&) {
         client->signOut();
         return json(nullptr);
       })},
      {"account_setup_passphrase", {{"passphrase", ArgType::String}}, BackgroundWork([client](const json& args) {
         client->setupPassphrase(text(args, "passphrase"));
         return json(nullptr);
       })},
      {"account_unlock", {{"passphrase", ArgType::String}}, BackgroundWork([client](const json& args) {
         client->unlock(text(args, "passphrase"));
         return json(nullptr);
       })},
      {"account_sync_now", {}, BackgroundWork([client](const json&) {
         client->syncNow();
         return json(nullptr);
       })},
      {"account_local_change", {{"prefs", ArgType::Object}},
       answersNull([client](const json& args) { client->localChange(args.at("prefs")); })},
      {"automation_opened_urls", {}, CommandHandler([opened](const json&, CommandContext&) {
         std::lock_guard lock(opened->mutex);
         return json(opened->urls);
       }),
       true},
  };
}

}  // namespace pryn::host
