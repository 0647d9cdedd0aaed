// The account client against the reference account service (Node, loopback),
// with the browser played by the opener hook.
#include "services/account_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "../support/temp_dir.h"
#include "../support/user_error.h"
#include "services/vault_crypto.h"

namespace pryn::services {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The same policy is given to every client's config and to every fetch the test makes itself
// against the plain-http loopback origin.
const OriginPolicy kLoopback{true};

// The reference service in a child process, for one test.
class ReferenceService {
 public:
  // The constructor forks and, in the child, runs the script under Node with its stdout on a pipe.
  // The parent then reads the first line, which must be JSON holding "port". If exec fails, the
  // child exits with 127, the read reaches end of file, and parsing the empty line throws.
  ReferenceService() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      // The script's stdout now goes to the pipe, so the first line it prints reaches the parent.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      std::string script = std::string(PRYN_TESTS) + "/account/reference-service.mjs";
      execl(PRYN_NODE, PRYN_NODE, script.c_str(), static_cast<char*>(nullptr));
      // _exit skips the parent's atexit handlers and buffered output, which the forked child
      // inherited.
      _exit(127);
    }
    // Closing the parent's write end lets the read see end of file if the child dies without
    // printing.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    origin_ = "http://127.0.0.1:" + std::to_string(json::parse(line).at("port").get<int>());
  }
  // SIGTERM and then waitpid end and reap the child, so each test's service goes away with the
  // test.
  ~ReferenceService() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& origin() const { return origin_; }

  // The switches the tests send are deny, offline, failWith, refuseRefresh and resetVault; the
  // answer is parsed as JSON.
  json control(const json& switches) const { return post("/_test/control", switches); }
  // A dump of the service's state; the tests read users, calls and access from it.
  json stored() const {
    HttpsRequest request;
    request.url = origin_ + "/_test/state";
    return json::parse(fetch(request, kLoopback).body);
  }

 private:
  json post(const std::string& path, const json& body) const {
    HttpsRequest request;
    request.method = "POST";
    request.url = origin_ + path;
    request.body = body.dump();
    request.headers = {"content-type: application/json"};
    return json::parse(fetch(request, kLoopback).body);
  }

  pid_t pid_ = -1;
  std::string origin_;
};

// Every member takes the mutex, so calls from the client's threads and the test's thread are
// serialised. A missing app gives nothing, and removing a missing app does nothing.
class MemorySecrets : public SecretStorage {
 public:
  std::optional<std::string> get(std::string_view app) override {
    std::lock_guard lock(mutex_);
    auto found = items_.find(std::string(app));
    return found == items_.end() ? std::nullopt : std::optional(found->second);
  }
  void set(std::string_view app, std::string_view value) override {
    std::lock_guard lock(mutex_);
    items_[std::string(app)] = value;
  }
  void remove(std::string_view app) override {
    std::lock_guard lock(mutex_);
    items_.erase(std::string(app));
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> items_;
};

// The browser: follows the authorize redirect to the listener (or, given a
// `state`, answers the listener with that state instead).
void playBrowser(const std::string& url, const std::optional<std::string>& forgedState = {}) {
  // The service answers the authorize URL with the callback URL in its body, standing in for a
  // redirect.
  HttpsRequest authorize;
  authorize.url = url;
  HttpsRequest callback;
  callback.url = fetch(authorize, kLoopback).body;
  // Everything from "&state=" onward is cut off and replaced by the forged state, so any
  // parameters after state are dropped. If "&state=" is not found, the forged state is appended to
  // the whole URL.
  if (forgedState) callback.url = callback.url.substr(0, callback.url.find("&state=")) + "&state=" + *forgedState;
  // This request reaches the client's sign-in listener, which completes or rejects the pending
  // signIn.
  fetch(callback, kLoopback);
}

// One computer: a client with its own secret store, metadata and preferences.
struct Computer {
  // Each computer keeps its metadata in its own temporary folder. A 50 ms push delay keeps the
  // tests' waits short. The 20 s listener lifetime bounds a sign-in when no browser answers.
  explicit Computer(const ReferenceService& service) {
    AccountConfig config;
    config.keys = {"zorel.appearance", "zorel.palette", "zorel.ocr.auto"};
    config.origin = service.origin();
    config.policy = kLoopback;
    config.metadataFile = folder / "sync.json";
    config.pushDelay = 50ms;
    config.listener.lifetime = 20s;
    AccountHooks hooks;
    hooks.secrets = secrets;
    // Every opened URL is recorded first. Setting browser to null leaves the sign-in waiting,
    // which the cancel test relies on.
    hooks.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      if (browser) browser(url);
    };
    // Preferences are appended under mutex; the tests take the same mutex before reading applied.
    hooks.applied = [this](const json& prefs) {
      std::lock_guard lock(mutex);
      applied.push_back(prefs);
    };
    hooks.deviceName = [] { return std::string("Test PC"); };
    client = std::make_unique<AccountClient>(config, hooks);
  }
  // Signed in with encrypted sync on (the vault made here when there is none).
  void signInWithVault(const std::string& passphrase = "harbour lantern tide") {
    client->start(json{{"zorel.appearance", "dark"}, {"zorel.palette", "ocean"}});
    client->signIn();
    // The first computer on an account finds no vault and creates one; later computers find it
    // locked and unlock it with the passphrase.
    if (client->state().vault == "setup") client->setupPassphrase(passphrase);
    else client->unlock(passphrase);
  }

  testing::TempDir folder;
  std::shared_ptr<MemorySecrets> secrets = std::make_shared<MemorySecrets>();
  std::function<void(const std::string&)> browser = [](const std::string& url) { playBrowser(url); };
  std::vector<std::string> opened;
  std::mutex mutex;
  std::vector<json> applied;
  // client is declared last, so it is destroyed first, before the opened, applied, mutex and
  // browser members its hooks capture through this.
  std::unique_ptr<AccountClient> client;
};

using testing::failureOf;

const json kPrefs = {{"zorel.appearance", "dark"}, {"zorel.palette", "ocean"}};

TEST(AccountClient, SignsInSetsUpAndSyncsBetweenTwoComputers) {
  ReferenceService service;
  Computer first(service);
  first.client->start(kPrefs);
  first.client->signIn();
  AccountState state = first.client->state();
  EXPECT_EQ(state.status, "signed-in");
  EXPECT_EQ(state.displayName, "Ada Tester");
  EXPECT_EQ(state.vault, "setup");
  ASSERT_EQ(first.opened.size(), 1u);
  // The redirect URI is percent-encoded and points at the loopback listener; its port is not
  // fixed, so only the prefix is matched.
  EXPECT_NE(first.opened[0].find("/app/authorize?app=pryn-write&redirect_uri=http%3A%2F%2F127.0.0.1%3A"),
            std::string::npos);
  EXPECT_NE(first.opened[0].find("&code_challenge_method=S256&device=Test%20PC"), std::string::npos);
  json secret = json::parse(*first.secrets->get("pryn-write"));
  EXPECT_EQ(secret["userId"], "user-1");
  // The secret holds no vault key until a passphrase is set.
  EXPECT_FALSE(secret.contains("vaultKey"));

  // "seven77" has 7 characters, one short of the minimum of 8.
  EXPECT_EQ(failureOf([&] { first.client->setupPassphrase("seven77"); }), "Use at least 8 characters.");
  first.client->setupPassphrase("harbour lantern tide");
  EXPECT_EQ(first.client->state().vault, "ready");
  EXPECT_NE(first.client->state().lastSync, 0);

  // The service holds ciphertext only; it opens with the key the secret store holds.
  json stored = service.stored()["users"]["user-1"];
  json record = stored["settings"]["pryn-write"];
  EXPECT_EQ(record["vid"], stored["vault"]["id"]);
  // The palette value does not appear anywhere in the stored record, so the service never saw it
  // in plain text.
  EXPECT_EQ(record.dump().find("ocean"), std::string::npos);
  secret = json::parse(*first.secrets->get("pryn-write"));
  // The record is decrypted by hand with the stored key and the user/app associated data. This
  // checks the record format and the binding together.
  auto plain = vault::open(*vault::fromBase64Url(secret["vaultKey"].get<std::string>()),
                           {*vault::fromBase64Url(record["iv"].get<std::string>()),
                            *vault::fromBase64Url(record["ct"].get<std::string>())},
                           vault::settingsData("user-1", "pryn-write"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(json::parse(*plain)["prefs"], kPrefs);

  Computer second(service);
  // This computer starts with a different palette, yet it applies the remote preferences instead
  // of pushing its own.
  second.client->start(json{{"zorel.palette", "forest"}});
  second.client->signIn();
  EXPECT_EQ(second.client->state().vault, "locked");
  // A wrong passphrase fails without leaving the locked state.
  EXPECT_EQ(failureOf([&] { second.client->unlock("wrong passphrase"); }), "That passphrase doesn't match. Try again.");
  EXPECT_EQ(second.client->state().vault, "locked");
  second.client->unlock("harbour lantern tide");
  EXPECT_EQ(second.client->state().vault, "ready");
  {
    std::lock_guard lock(second.mutex);
    ASSERT_EQ(second.applied.size(), 1u) << "the remote record is newer than a computer that never changed anything";
    EXPECT_EQ(second.applied[0], kPrefs);
  }

  // A change on the first computer is pushed after the delay and reaches the second.
  first.client->localChange(json{{"zorel.palette", "sunset"}});
  // The loop polls up to 200 times at 20 ms, about 4 s, until the record changes, because the push
  // only happens after the delay.
  for (int i = 0; i < 200 && service.stored()["users"]["user-1"]["settings"]["pryn-write"] == record; ++i)
    std::this_thread::sleep_for(20ms);
  second.client->syncNow();
  std::lock_guard lock(second.mutex);
  ASSERT_EQ(second.applied.size(), 2u);
  EXPECT_EQ(second.applied[1]["zorel.palette"], "sunset");
}

TEST(AccountClient, EqualRemotePreferencesOnlyMoveLastSync) {
  ReferenceService service;
  Computer first(service);
  first.signInWithVault();
  json record = service.stored()["users"]["user-1"]["settings"]["pryn-write"];
  Computer second(service);
  second.signInWithVault();
  // Both computers start from the same preferences, so the second one applies nothing and pushes
  // nothing, but lastSync still moves.
  EXPECT_TRUE(second.applied.empty());
  EXPECT_EQ(service.stored()["users"]["user-1"]["settings"]["pryn-write"], record) << "nothing pushed";
  EXPECT_NE(second.client->state().lastSync, 0);
}

TEST(AccountClient, SignInFailuresReturnToTheStateBefore) {
  ReferenceService service;
  Computer computer(service);
  computer.client->start(kPrefs);

  service.control({{"deny", true}});
  // A denied authorization throws SignInCancelled and leaves exactly the signed-out state, with no
  // message.
  EXPECT_THROW(computer.client->signIn(), SignInCancelled);
  EXPECT_EQ(computer.client->state().toJson(), (json{{"status", "signed-out"}, {"offline", false}}));
  service.control({{"deny", false}});

  computer.browser = [](const std::string& url) { playBrowser(url, "forged"); };
  // A callback whose state does not match is rejected; the failure text is also kept as the
  // state's message.
  EXPECT_EQ(failureOf([&] { computer.client->signIn(); }), "The sign-in response did not match. Try again.");
  EXPECT_EQ(computer.client->state().message, "The sign-in response did not match. Try again.");
  EXPECT_EQ(computer.client->state().status, "signed-out");

  computer.browser = nullptr;
  // With no browser the sign-in would wait for the whole listener lifetime. This thread polls
  // until signing-in has begun, then cancels. A cancel leaves no message and stores no secret.
  std::thread cancelling([&] {
    while (computer.client->state().status != "signing-in") std::this_thread::sleep_for(5ms);
    computer.client->cancel();
  });
  EXPECT_THROW(computer.client->signIn(), SignInCancelled);
  cancelling.join();
  EXPECT_EQ(computer.client->state().status, "signed-out");
  EXPECT_EQ(computer.client->state().message, "");
  EXPECT_EQ(computer.secrets->get("pryn-write"), std::nullopt);
}

TEST(AccountClient, OfflineErrorsAndARefusedRefresh) {
  ReferenceService service;
  Computer computer(service);
  computer.signInWithVault();

  service.control({{"offline", true}});
  // A failed sync while offline sets the offline flag, and the next successful sync clears it.
  EXPECT_EQ(failureOf([&] { computer.client->syncNow(); }), "Offline");
  EXPECT_TRUE(computer.client->state().offline);
  service.control({{"offline", false}});
  computer.client->syncNow();
  EXPECT_FALSE(computer.client->state().offline);

  service.control({{"failWith", 500}});
  EXPECT_EQ(failureOf([&] { computer.client->syncNow(); }), "Sync failed (500)");

  // A 401 drops the cached token, so the retry refreshes (and meets the 401 too);
  // then the service refuses the refresh.
  service.control({{"failWith", 401}});
  EXPECT_EQ(failureOf([&] { computer.client->syncNow(); }), "Request failed (401)");
  service.control({{"failWith", nullptr}, {"refuseRefresh", true}});
  // When the refresh is refused, the client signs out, records the message and deletes the stored
  // secret.
  EXPECT_EQ(failureOf([&] { computer.client->syncNow(); }), "This app was signed out from your Halvex account.");
  EXPECT_EQ(computer.client->state().toJson(),
            (json{{"status", "signed-out"}, {"offline", false}, {"message", "This app was signed out from your Halvex account."}}));
  EXPECT_EQ(computer.secrets->get("pryn-write"), std::nullopt);
}

TEST(AccountClient, AVaultResetAsksForANewPassphrase) {
  ReferenceService service;
  Computer computer(service);
  computer.signInWithVault();
  service.control({{"resetVault", true}});
  computer.client->localChange(json{{"zorel.palette", "sunset"}});
  computer.client->syncNow();
  AccountState state = computer.client->state();
  // A vault reset on the service shows up at the next sync: the client asks for a new passphrase
  // and forgets the old key.
  EXPECT_EQ(state.vault, "setup");
  EXPECT_EQ(state.message, "Encrypted sync was reset. Choose a new sync passphrase.");
  EXPECT_FALSE(json::parse(*computer.secrets->get("pryn-write")).contains("vaultKey"));

  // Another computer set up a new vault meanwhile: set-up here finds it.
  Computer other(service);
  other.signInWithVault("a different passphrase");
  // Setting up finds the vault the other computer made meanwhile, so this computer turns locked
  // instead of replacing it.
  EXPECT_EQ(failureOf([&] { computer.client->setupPassphrase("harbour lantern tide"); }),
            "Encrypted sync was already set up from another computer. Enter that sync passphrase.");
  EXPECT_EQ(computer.client->state().vault, "locked");
}

TEST(AccountClient, SignOutForgetsTheSecretAndTellsTheService) {
  ReferenceService service;
  Computer computer(service);
  computer.client->start(kPrefs);
  computer.client->signIn();
  computer.client->signOut();
  EXPECT_EQ(computer.client->state().status, "signed-out");
  EXPECT_EQ(computer.secrets->get("pryn-write"), std::nullopt);
  json calls = service.stored()["calls"];
  // Signing out calls the logout endpoint with a bearer token; afterwards the service reports 0
  // under access.
  EXPECT_EQ(calls.back()["path"], "/api/logout");
  EXPECT_EQ(calls.back()["authorization"].get<std::string>().rfind("Bearer ", 0), 0u);
  EXPECT_EQ(service.stored()["access"], 0);
}

}  // namespace
}  // namespace pryn::services
