/*
 * Keeps an app signed in to an account service and syncs a configured set of string preferences as
 * one encrypted record. Members holds all state. The operations mutex lets one sign-in, setup,
 * unlock, sync or sign-out run at a time, while stateMutex guards the session, cached access
 * token, local prefs and push timer. Sign-in opens the browser with a code challenge, waits for a
 * local listener's callback and trades its code for tokens kept in the secret store. Sync compares
 * the decrypted remote record with local prefs and a metadata file, then applies, pushes or just
 * stamps the time; localChange schedules a delayed push on a background thread.
 */
#include "services/account_client.h"

#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "base/files.h"
#include "services/account_service.h"
#include "services/vault_crypto.h"

namespace pryn::services {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// A cached access token is used while more than this remains of it.
constexpr auto kTokenMargin = std::chrono::seconds(60);
// 48 random bytes encode to a 64-character base64url verifier.
constexpr std::size_t kVerifierBytes = 48;
constexpr std::size_t kStateBytes = 16;
// Counted in UTF-8 characters, not bytes, by characterCount.
constexpr std::size_t kShortestPassphrase = 8;

constexpr const char* kMismatch = "The sign-in response did not match. Try again.";
constexpr const char* kRefreshRefused = "This app was signed out from your Halvex account.";
constexpr const char* kResetEnterAgain = "Encrypted sync was reset. Enter your sync passphrase again.";
constexpr const char* kResetChooseNew = "Encrypted sync was reset. Choose a new sync passphrase.";
constexpr const char* kUndecryptable = "Your synced settings could not be decrypted. Enter your sync passphrase again.";

// The stored secret (a JSON text in the secret store).
struct Secret {
  std::string refreshToken;
  std::string displayName;
  std::string userId;
  std::string vaultKey;  // base64url, empty while locked
  std::string vaultId;

  // The key and vault id are written only together and only while a key is held, so a locked
  // secret carries neither.
  std::string text() const {
    json out = {{"refreshToken", refreshToken}, {"displayName", displayName}, {"userId", userId}};
    if (!vaultKey.empty()) {
      out["vaultKey"] = vaultKey;
      out["vaultId"] = vaultId;
    }
    return out.dump();
  }

  static std::optional<Secret> parse(const std::string& text) {
    json in = json::parse(text, nullptr, false);
    // Text that is not JSON parses to a discarded value and fails is_object, so a corrupt store
    // entry reads as no secret instead of throwing.
    if (!in.is_object() || !in.value("refreshToken", json()).is_string()) return std::nullopt;
    Secret secret;
    secret.refreshToken = in["refreshToken"];
    secret.displayName = in.value("displayName", "");
    secret.userId = in.value("userId", "");
    // Key and id are taken only as a pair; if either is missing both stay empty, which is the
    // locked state.
    if (in.value("vaultKey", json()).is_string() && in.value("vaultId", json()).is_string()) {
      secret.vaultKey = in["vaultKey"];
      secret.vaultId = in["vaultId"];
    }
    return secret;
  }
};

struct Metadata {
  std::int64_t localChangedAt = 0;
  std::int64_t lastSync = 0;
};

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx); e.g. "héllo" has 6 bytes but
  // counts 5.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// e.g. failed("Sync failed", 503) gives "Sync failed (503)".
std::string failed(const char* what, long status) { return std::string(what) + " (" + std::to_string(status) + ")"; }

// Percent-encodes every byte but letters, digits and "-_.~"; e.g. "/" becomes "%2F" and a space
// "%20".
std::string queryValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Missing or non-string fields give an empty Sealed, and undecodable base64 gives empty strings,
// so nothing throws here.
vault::Sealed sealedFrom(const json& value) {
  if (!value.is_object() || !value.value("iv", json()).is_string() || !value.value("ct", json()).is_string())
    return {};
  return {vault::fromBase64Url(value["iv"].get<std::string>()).value_or(""),
          vault::fromBase64Url(value["ct"].get<std::string>()).value_or("")};
}

json sealedJson(const vault::Sealed& sealed) {
  return {{"iv", vault::base64Url(sealed.iv)}, {"ct", vault::base64Url(sealed.ct)}};
}

// One sign-in's rendezvous with its listener and with cancel().
struct SignInWait {
  // The listener callback, waitForCallback and cancel() all lock this before touching report or
  // cancelled; only the first report is kept.
  std::mutex mutex;
  std::condition_variable arrived;
  std::optional<json> report;
  bool cancelled = false;
};

}  // namespace

// Optional fields are left out while empty or zero.
json AccountState::toJson() const {
  json out = {{"status", status}, {"offline", offline}};
  if (!displayName.empty()) out["displayName"] = displayName;
  if (lastSync != 0) out["lastSync"] = lastSync;
  if (!vault.empty()) out["vault"] = vault;
  if (!message.empty()) out["message"] = message;
  return out;
}

struct AccountClient::Members {
  Members(AccountConfig givenConfig, AccountHooks givenHooks)
      : config(std::move(givenConfig)), hooks(std::move(givenHooks)), service(config.origin, config.policy) {}

  AccountConfig config;
  AccountHooks hooks;
  AccountService service;

  // The pusher thread takes it as well, so a timed push never overlaps a user's operation.
  std::mutex operations;  // one account operation at a time

  mutable std::mutex stateMutex;  // guards everything below
  AccountState current;
  std::optional<Secret> secret;
  std::string accessToken;
  Clock::time_point accessExpiry;
  ordered_json localPrefs = ordered_json::object();
  bool started = false;
  // Set only while a sign-in waits; AccountClient::signIn uses it to refuse a second one and
  // cancel() to reach the wait.
  std::shared_ptr<SignInWait> signingIn;

  // The push timer's thread.
  std::condition_variable pushChanged;
  // Empty while no push is due; localChange sets it and runPusher clears it before syncing.
  std::optional<Clock::time_point> pushAt;
  bool stopping = false;
  std::thread pusher;

  // ---- state ----
  void publish(AccountState next) {
    {
      std::lock_guard lock(stateMutex);
      current = next;
    }
    // The hook runs after the lock is released, so it may call state() without deadlocking on the
    // non-recursive mutex.
    if (hooks.published) hooks.published(next);
  }

  AccountState snapshot() const {
    std::lock_guard lock(stateMutex);
    return current;
  }

  // The signed-in state: `vault` "ready" when the key is held, else the one given or the previous one.
  AccountState signedIn(const std::string& vault = {}, bool offline = false, const std::string& message = {}) {
    AccountState next;
    std::lock_guard lock(stateMutex);
    next.status = "signed-in";
    next.displayName = secret ? secret->displayName : "";
    next.lastSync = readMetadata().lastSync;
    // With no key and no vault given, the previously published vault value carries over, so
    // "locked" or "setup" survives a republish.
    next.vault = secret && !secret->vaultKey.empty() ? "ready" : !vault.empty() ? vault : current.vault;
    next.offline = offline;
    next.message = message;
    return next;
  }

  std::optional<Secret> currentSecret() const {
    std::lock_guard lock(stateMutex);
    return secret;
  }

  void keepSecret(const Secret& next) {
    // Written to the store first; if that throws, the session in memory keeps the old secret.
    hooks.secrets->set(config.appId, next.text());
    std::lock_guard lock(stateMutex);
    secret = next;
  }

  // ---- metadata ----
  Metadata readMetadata() const {
    // A missing file, bad JSON or missing field all read as zeros: never changed, never synced.
    try {
      Bytes bytes = readWholeFile(config.metadataFile);
      json in = json::parse(bytes.begin(), bytes.end());
      return {in.at("localChangedAt").get<std::int64_t>(), in.at("lastSync").get<std::int64_t>()};
    } catch (const std::exception&) {
      return {};
    }
  }

  void writeMetadata(const Metadata& metadata) {
    try {
      writeFileAtomically(config.metadataFile,
                          json{{"localChangedAt", metadata.localChangedAt}, {"lastSync", metadata.lastSync}}.dump());
    } catch (const std::exception&) {
      // Like a preference write: a failure only costs the next sync its comparison.
    }
  }

  std::int64_t now() const { return hooks.now(); }

  // ---- the service ----
  ServiceReply call(const std::string& method, const std::string& path, const std::optional<json>& body = {},
                    bool authorized = true) {
    std::string bearer = authorized ? token() : std::string();
    ServiceReply reply = reachService(method, path, body, bearer);
    // A 401 drops the cached token so the next call refreshes; getSettings relies on this to retry
    // once.
    if (reply.status == 401) {
      std::lock_guard lock(stateMutex);
      accessToken.clear();
    }
    return reply;
  }

  // The service's answer; when it cannot be reached, the state says offline (while signed in).
  ServiceReply reachService(const std::string& method, const std::string& path, const std::optional<json>& body,
                            const std::string& bearer = {}) {
    try {
      return service.call(method, path, body, bearer);
    } catch (const OfflineError&) {
      // Offline is published only while a session is held; the error still goes on to the caller.
      if (currentSecret()) {
        AccountState offline = snapshot();
        offline.offline = true;
        publish(offline);
      }
      throw;
    }
  }

  void takeTokens(const json& answer) {
    std::lock_guard lock(stateMutex);
    accessToken = answer.value("access_token", "");
    // A missing expires_in gives 0 seconds, so the token is stale at once and the next call
    // refreshes again.
    accessExpiry = Clock::now() + std::chrono::seconds(answer.value("expires_in", 0));
  }

  // A cached token with more than a minute left, else a refresh (operations
  // run one at a time, so there is never more than one refresh).
  std::string token() {
    {
      std::lock_guard lock(stateMutex);
      // e.g. a token with 90 s left is reused; one with 45 s left is refreshed.
      if (!accessToken.empty() && Clock::now() + kTokenMargin < accessExpiry) return accessToken;
    }
    std::optional<Secret> held = currentSecret();
    if (!held) throw UserError("Signed out");
    ServiceReply reply =
        reachService("POST", "/api/token", json{{"grant_type", "refresh_token"}, {"refresh_token", held->refreshToken}});
    // A 400 to the refresh grant means the refresh token was refused, so the session is ended
    // locally before throwing.
    if (reply.status == 400) {
      signOutLocally(kRefreshRefused);
      throw UserError(kRefreshRefused);
    }
    if (!reply.ok()) throw UserError(reply.error().value_or(failed("Request failed", reply.status)));
    Secret next = *held;
    // The service may send a new refresh token; when it sends none, the old one is kept.
    next.refreshToken = reply.body.value("refresh_token", held->refreshToken);
    if (reply.body.contains("user")) next.displayName = reply.body["user"].value("displayName", next.displayName);
    // Stored before the access token is cached, so a restart still has a replaced refresh token.
    keepSecret(next);
    takeTokens(reply.body);
    std::lock_guard lock(stateMutex);
    return accessToken;
  }

  void forgetSession() {
    std::lock_guard lock(stateMutex);
    secret.reset();
    accessToken.clear();
  }

  void signOutLocally(const std::string& message) {
    forgetSession();
    try {
      hooks.secrets->remove(config.appId);
    } catch (const UserError&) {
      // The store may be gone; the session in memory is what counts.
    }
    AccountState out;
    out.message = message;
    publish(out);
  }

  // ---- vault ----
  std::optional<json> fetchVault() {
    ServiceReply reply = call("GET", "/api/vault");
    if (!reply.ok()) throw UserError(failed("Sync failed", reply.status));
    json vault = reply.body.value("vault", json());
    // A null or non-object vault means none exists yet.
    return vault.is_object() ? std::optional<json>(vault) : std::nullopt;
  }

  void forgetKey(const std::string& message) {
    if (std::optional<Secret> held = currentSecret()) {
      held->vaultKey.clear();
      held->vaultId.clear();
      keepSecret(*held);
    }
    bool hasVault = true;
    try {
      hasVault = fetchVault().has_value();
    } catch (const UserError&) {
      // Counts as still having one.
    }
    // Whether a vault still exists decides between locked with the given message and setup with
    // its own.
    publish(hasVault ? signedIn("locked", false, message) : signedIn("setup", false, kResetChooseNew));
  }

  void storeKey(const vault::Key& key, const std::string& vaultId) {
    // Precondition: a session is held; callers check currentSecret first.
    Secret next = *currentSecret();
    next.vaultKey = vault::base64Url(key);
    next.vaultId = vaultId;
    keepSecret(next);
    publish(signedIn("ready"));
  }

  // ---- sync ----
  ordered_json collectedPrefs() const {
    std::lock_guard lock(stateMutex);
    ordered_json prefs = ordered_json::object();
    // Only configured keys with string values are synced; anything else in localPrefs is ignored.
    for (const std::string& key : config.keys)
      if (localPrefs.contains(key) && localPrefs[key].is_string()) prefs[key] = localPrefs[key];
    return prefs;
  }

  ServiceReply getSettings() {
    ServiceReply reply = call("GET", "/api/settings/" + config.appId);
    // The retry uses a freshly refreshed token, because call() cleared the cached one on the 401.
    if (reply.status == 401) reply = call("GET", "/api/settings/" + config.appId);
    if (!reply.ok()) throw UserError(failed("Sync failed", reply.status));
    return reply;
  }

  void sync() {
    std::optional<Secret> held = currentSecret();
    if (!held) return;
    // Refreshing up front may end the session on a 400, hence the secret is read again.
    token();
    held = currentSecret();
    if (!held) return;
    if (held->vaultKey.empty()) {
      bool hasVault = fetchVault().has_value();
      publish(signedIn(hasVault ? "locked" : "setup"));
      return;
    }
    vault::Key key = vault::fromBase64Url(held->vaultKey).value_or("");
    std::string data = vault::settingsData(held->userId, config.appId);
    json record = getSettings().body.value("data", json());
    std::optional<ordered_json> remote;
    if (record.is_object()) {
      // A record sealed under another vault id means the vault was reset, so the held key is
      // dropped.
      if (record.value("vid", json()) != held->vaultId) return forgetKey(kResetEnterAgain);
      std::optional<std::string> plain = vault::open(key, sealedFrom(record), data);
      ordered_json parsed = plain ? ordered_json::parse(*plain, nullptr, false) : ordered_json();
      if (!parsed.is_object() || !parsed.value("prefs", ordered_json()).is_object()) return forgetKey(kUndecryptable);
      remote = parsed;
    }
    ordered_json local = collectedPrefs();
    Metadata metadata = readMetadata();
    // Compared as serialized JSON, so equal values in another key order count as different.
    bool differ = remote && (*remote)["prefs"].dump() != local.dump();
    // Remote wins only when it differs and is newer than the last local change; e.g. remote
    // changedAt 2000 against local 1500 applies remote, while local 2500 pushes the local prefs.
    if (remote && differ && (*remote).value("changedAt", std::int64_t{0}) > metadata.localChangedAt) {
      applyRemote((*remote)["prefs"], (*remote).value("changedAt", std::int64_t{0}));
    } else if (!remote || differ) {
      // With no recorded local change, now stands as the change time.
      std::int64_t changedAt = metadata.localChangedAt != 0 ? metadata.localChangedAt : now();
      ordered_json plain = {{"prefs", local}, {"changedAt", changedAt}};
      json body = {{"data", sealedJson(vault::seal(key, plain.dump(), data))}};
      body["data"]["v"] = 1;
      body["data"]["vid"] = held->vaultId;
      ServiceReply reply = call("PUT", "/api/settings/" + config.appId, body);
      // A 409 on the write is handled like a vault id mismatch.
      if (reply.status == 409) return forgetKey(kResetEnterAgain);
      if (!reply.ok()) throw UserError(failed("Sync failed", reply.status));
      writeMetadata({changedAt, now()});
    } else {
      // Both sides equal: only lastSync moves.
      writeMetadata({metadata.localChangedAt, now()});
    }
    publish(signedIn("ready"));
  }

  void applyRemote(const ordered_json& prefs, std::int64_t changedAt) {
    ordered_json applied = ordered_json::object();
    {
      std::lock_guard lock(stateMutex);
      for (const std::string& key : config.keys)
        if (prefs.contains(key) && prefs[key].is_string()) localPrefs[key] = applied[key] = prefs[key];
    }
    // The hook gets plain json, converted through dump and parse, holding only the values applied.
    if (hooks.applied) hooks.applied(json::parse(applied.dump()));
    // The remote changedAt becomes localChangedAt, so the next sync does not push the same prefs
    // back.
    writeMetadata({changedAt, now()});
  }

  void syncQuietly() {
    try {
      sync();
    } catch (const UserError&) {
      // Background syncs show their outcome in the state only.
    }
  }

  // ---- sign-in ----
  json waitForCallback(const std::shared_ptr<SignInWait>& wait) {
    std::unique_lock lock(wait->mutex);
    // When a report and a cancel are both present, cancel wins.
    wait->arrived.wait(lock, [&] { return wait->report.has_value() || wait->cancelled; });
    if (wait->cancelled) throw SignInCancelled();
    return *wait->report;
  }

  void signIn() {
    // Restored on failure or cancel, with the error's message or none.
    AccountState before = snapshot();
    auto wait = std::make_shared<SignInWait>();
    {
      std::lock_guard lock(stateMutex);
      signingIn = wait;
    }
    AccountState signing;
    signing.status = "signing-in";
    publish(signing);
    try {
      exchange(wait);
    } catch (const SignInCancelled&) {
      before.message.clear();
      finishSignIn(before);
      throw;
    } catch (const UserError& error) {
      before.message = error.what();
      finishSignIn(before);
      throw;
    }
    {
      std::lock_guard lock(stateMutex);
      signingIn.reset();
    }
    publish(signedIn());
    syncQuietly();
  }

  void finishSignIn(const AccountState& back) {
    {
      std::lock_guard lock(stateMutex);
      signingIn.reset();
    }
    publish(back);
  }

  void exchange(const std::shared_ptr<SignInWait>& wait) {
    // The challenge is base64url of SHA-256 of the verifier (method S256); state must come back
    // unchanged in the callback.
    std::string verifier = vault::base64Url(vault::randomBytes(kVerifierBytes));
    std::string challenge = vault::base64Url(vault::sha256(verifier));
    std::string state = vault::base64Url(vault::randomBytes(kStateBytes));
    std::uint16_t port = startSigninListener(
        [wait](const json& report) {
          std::lock_guard lock(wait->mutex);
          if (!wait->report) wait->report = report;
          wait->arrived.notify_all();
        },
        config.listener);
    // The same redirect string is sent again in the token exchange.
    std::string redirect = "http://127.0.0.1:" + std::to_string(port) + "/callback";
    std::string device;
    try {
      device = hooks.deviceName();
    } catch (const std::exception&) {
      device = "This computer";
    }
    hooks.openUrl(service.origin() + "/app/authorize?app=" + queryValue(config.appId) +
                  "&redirect_uri=" + queryValue(redirect) + "&state=" + queryValue(state) +
                  "&code_challenge=" + queryValue(challenge) + "&code_challenge_method=S256&device=" +
                  queryValue(device));
    json report = waitForCallback(wait);
    // A report naming another port belongs to another sign-in.
    if (report.value("port", 0) != port) throw UserError(kMismatch);
    if (report.contains("error")) {
      // access_denied is treated like a cancel.
      if (report["error"] == "access_denied") throw SignInCancelled();
      throw UserError(report["error"].get<std::string>());
    }
    if (!report.contains("code") || report.value("state", "") != state) throw UserError(kMismatch);
    ServiceReply reply = call("POST", "/api/token",
                              json{{"grant_type", "authorization_code"}, {"code", report["code"]},
                                   {"code_verifier", verifier}, {"redirect_uri", redirect}, {"app", config.appId}},
                              false);
    if (!reply.ok()) throw UserError(reply.error().value_or(failed("Request failed", reply.status)));
    json user = reply.body.value("user", json::object());
    Secret next;
    next.refreshToken = reply.body.value("refresh_token", "");
    next.displayName = user.value("displayName", "");
    next.userId = user.value("id", "");
    // Signing in again as the same user keeps the stored vault key, so no unlock is needed;
    // another user starts locked.
    if (std::optional<Secret> previous = storedSecret(); previous && previous->userId == next.userId) {
      next.vaultKey = previous->vaultKey;
      next.vaultId = previous->vaultId;
    }
    keepSecret(next);
    takeTokens(reply.body);
  }

  std::optional<Secret> storedSecret() {
    try {
      std::optional<std::string> text = hooks.secrets->get(config.appId);
      return text ? Secret::parse(*text) : std::nullopt;
    } catch (const UserError&) {
      return std::nullopt;
    }
  }

  // ---- the push timer ----
  void runPusher() {
    // Holds stateMutex except while waiting or syncing.
    std::unique_lock lock(stateMutex);
    while (!stopping) {
      if (!pushAt) {
        pushChanged.wait(lock);
        continue;
      }
      // Checks pushAt again on timeout, because localChange may have moved it later; an early wake
      // loops and waits again.
      if (pushChanged.wait_until(lock, *pushAt) == std::cv_status::timeout && pushAt && Clock::now() >= *pushAt) {
        pushAt.reset();
        // Released before taking operations, since operation holders take stateMutex inside it;
        // the other order could deadlock.
        lock.unlock();
        {
          std::lock_guard operation(operations);
          syncQuietly();
        }
        lock.lock();
      }
    }
  }
};

AccountClient::AccountClient(AccountConfig config, AccountHooks hooks)
    : m_(std::make_unique<Members>(std::move(config), std::move(hooks))) {
  // Default clock: milliseconds since the Unix epoch.
  if (!m_->hooks.now)
    m_->hooks.now = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  if (!m_->hooks.deviceName) m_->hooks.deviceName = deviceName;
  // The thread gets the raw Members pointer; the destructor joins it before m_ is destroyed.
  m_->pusher = std::thread([members = m_.get()] { members->runPusher(); });
}

AccountClient::~AccountClient() {
  // A waiting sign-in is cancelled first, then the pusher is told to stop and joined.
  cancel();
  {
    std::lock_guard lock(m_->stateMutex);
    m_->stopping = true;
  }
  m_->pushChanged.notify_all();
  m_->pusher.join();
}

void AccountClient::start(const json& prefs) {
  bool first = false;
  {
    std::lock_guard lock(m_->stateMutex);
    // Prefs are replaced on every call, but the stored session is loaded only on the first.
    if (prefs.is_object()) m_->localPrefs = ordered_json::parse(prefs.dump());
    first = !m_->started;
    m_->started = true;
  }
  if (!first) return;
  std::lock_guard operation(m_->operations);
  std::optional<Secret> stored;
  try {
    std::optional<std::string> text = m_->hooks.secrets->get(m_->config.appId);
    if (text) stored = Secret::parse(*text);
  } catch (const UserError& error) {
    AccountState out;
    out.message = error.what();
    m_->publish(out);
    return;
  }
  // With no stored secret the client stays signed out without publishing.
  if (!stored) return;
  {
    std::lock_guard lock(m_->stateMutex);
    m_->secret = stored;
  }
  m_->publish(m_->signedIn());
  m_->syncQuietly();
}

AccountState AccountClient::state() const { return m_->snapshot(); }

void AccountClient::signIn() {
  {
    std::lock_guard lock(m_->stateMutex);
    // Returns at once while a sign-in waits instead of queueing behind operations.
    if (m_->signingIn) return;
  }
  std::lock_guard operation(m_->operations);
  m_->signIn();
}

void AccountClient::cancel() {
  std::shared_ptr<SignInWait> wait;
  {
    std::lock_guard lock(m_->stateMutex);
    wait = m_->signingIn;
  }
  if (!wait) return;
  // cancel takes no operations lock, so it reaches a sign-in that holds it.
  std::lock_guard lock(wait->mutex);
  wait->cancelled = true;
  wait->arrived.notify_all();
}

void AccountClient::signOut() {
  std::lock_guard operation(m_->operations);
  std::string token;
  {
    std::lock_guard lock(m_->stateMutex);
    // Read before the local sign-out clears it; logout is sent only with a cached token, and
    // through service directly, so no refresh happens.
    token = m_->accessToken;
  }
  m_->signOutLocally("");
  if (token.empty()) return;
  try {
    m_->service.call("POST", "/api/logout", std::nullopt, token);
  } catch (const UserError&) {
    // Signing out here does not depend on the service hearing of it.
  }
}

void AccountClient::setupPassphrase(const std::string& passphrase) {
  std::lock_guard operation(m_->operations);
  std::optional<Secret> held = m_->currentSecret();
  if (!held) throw UserError("Sign in first.");
  if (characterCount(passphrase) < kShortestPassphrase) throw UserError("Use at least 8 characters.");
  std::string salt = vault::randomBytes(vault::kSaltBytes);
  // A random salt and the new-vault iteration count give the key; the sealed check text lets
  // unlock verify a passphrase later.
  vault::Key key = vault::deriveKey(passphrase, salt, vault::kNewVaultIterations);
  json body = {{"salt", vault::base64Url(salt)},
               {"kdf", {{"name", "PBKDF2-SHA256"}, {"iterations", vault::kNewVaultIterations}}},
               {"check", sealedJson(vault::seal(key, vault::kCheckText, vault::checkData(held->userId)))}};
  ServiceReply reply = m_->call("PUT", "/api/vault", body);
  // A 409 means a vault already exists, so the state turns locked.
  if (reply.status == 409) {
    m_->publish(m_->signedIn("locked"));
    throw UserError("Encrypted sync was already set up from another computer. Enter that sync passphrase.");
  }
  if (!reply.ok()) throw UserError(failed("Setup failed", reply.status));
  m_->storeKey(key, reply.body.value("id", ""));
  m_->syncQuietly();
}

void AccountClient::unlock(const std::string& passphrase) {
  std::lock_guard operation(m_->operations);
  std::optional<Secret> held = m_->currentSecret();
  if (!held) throw UserError("Sign in first.");
  std::optional<json> vaultRecord = m_->fetchVault();
  if (!vaultRecord) {
    m_->publish(m_->signedIn("setup"));
    throw UserError("Encrypted sync is not set up yet. Choose a passphrase.");
  }
  std::string salt = vault::fromBase64Url(vaultRecord->value("salt", "")).value_or("");
  json kdf = vaultRecord->value("kdf", json::object());
  // Iterations come from the record, else the new-vault count.
  std::uint32_t iterations = kdf.value("iterations", vault::kNewVaultIterations);
  vault::Key key = vault::deriveKey(passphrase, salt, iterations);
  std::optional<std::string> check =
      vault::open(key, sealedFrom(vaultRecord->value("check", json())), vault::checkData(held->userId));
  // Any outcome other than opening to the check text is taken as a wrong passphrase.
  if (!check || *check != vault::kCheckText) throw UserError("That passphrase doesn't match. Try again.");
  m_->storeKey(key, vaultRecord->value("id", ""));
  m_->syncQuietly();
}

void AccountClient::syncNow() {
  std::lock_guard operation(m_->operations);
  m_->sync();
}

void AccountClient::localChange(const json& prefs) {
  // Takes only stateMutex, not operations, so it never waits for a running sync.
  std::lock_guard lock(m_->stateMutex);
  if (!m_->started) return;
  if (prefs.is_object())
    for (const auto& [key, value] : prefs.items()) m_->localPrefs[key] = value;
  Metadata metadata = m_->readMetadata();
  // Stamps the local change time and keeps lastSync, so the next sync pushes unless the remote is
  // newer.
  m_->writeMetadata({m_->now(), metadata.lastSync});
  if (!m_->secret) return;
  // Each change restarts the delay, so a burst of edits gives one push after the last.
  m_->pushAt = Clock::now() + m_->config.pushDelay;
  m_->pushChanged.notify_all();
}

}  // namespace pryn::services
