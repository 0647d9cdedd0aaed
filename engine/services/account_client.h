#pragma once
// The Halvex account client of the host: sign-in in the system browser
// (authorization code with PKCE, the loopback listener), the refresh token and
// vault key in the secret store, and the end-to-end encrypted sync of a few
// preferences. The page never sees a token, key or passphrase: it gets
// AccountState through `published` and the synced values through `applied`.
//
// Thread contract: every public call may come from any thread. Account
// operations (start, sign-in, sign-out, set-up, unlock, sync) run one at a
// time; state() and cancel() never wait for them. A sign-in holds the
// operations until the browser returns, it is cancelled, or its listener
// expires. Pushes after local changes run on the client's own thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/https_client.h"
#include "services/secret_store.h"
#include "services/signin_listener.h"

namespace pryn::services {

// The state the page shows. `vault` is "setup", "locked", "ready" or empty (not known yet).
struct AccountState {
  std::string status = "signed-out";  // "signed-out", "signing-in" or "signed-in"
  std::string displayName;
  std::int64_t lastSync = 0;
  std::string vault;
  bool offline = false;
  std::string message;

  // {status, displayName?, lastSync?, vault?, offline, message?}
  nlohmann::json toJson() const;
};

struct AccountConfig {
  std::string appId = std::string(kWriteAppId);
  std::vector<std::string> keys;  // the synced preference keys, in order
  std::string origin;             // the account service, https
  OriginPolicy policy;
  std::filesystem::path metadataFile;  // {localChangedAt, lastSync}
  std::chrono::milliseconds pushDelay = std::chrono::milliseconds(1500);
  ListenerLimits listener;
};

struct AccountHooks {
  std::shared_ptr<SecretStorage> secrets;
  std::function<void(const std::string& url)> openUrl;       // the system browser
  std::function<void(const AccountState& state)> published;  // every change
  std::function<void(const nlohmann::json& prefs)> applied;  // values a sync brought
  std::function<std::string()> deviceName;
  std::function<std::int64_t()> now;  // milliseconds since the epoch
};

class AccountClient {
 public:
  AccountClient(AccountConfig config, AccountHooks hooks);
  ~AccountClient();
  AccountClient(const AccountClient&) = delete;
  AccountClient& operator=(const AccountClient&) = delete;

  // Takes the page's current synced values (no change is recorded) and, the
  // first time, reads the stored secret and syncs once (failures ignored).
  void start(const nlohmann::json& prefs);
  AccountState state() const;

  // Each fails with a UserError carrying the message the dialog shows
  // ("Offline" when the service cannot be reached). A cancelled sign-in
  // fails with SignInCancelled and leaves no message.
  void signIn();
  void cancel();
  void signOut();
  void setupPassphrase(const std::string& passphrase);
  void unlock(const std::string& passphrase);
  void syncNow();
  // The page changed a synced preference: record it and push after the delay.
  void localChange(const nlohmann::json& prefs);

 private:
  struct Members;
  std::unique_ptr<Members> m_;
};

class SignInCancelled : public UserError {
 public:
  SignInCancelled() : UserError("cancelled") {}
};

}  // namespace pryn::services
