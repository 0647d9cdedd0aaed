// The secret store against a real Secret Service: gnome-keyring in a D-Bus
// session of the test's own (tests/account/with-test-keyring.sh). The
// NoSecretService suite runs in a process whose session bus does not exist.
#include "services/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/user_error.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

using testing::failureOf;

TEST(SecretServiceStore, KeepsOneSecretPerApp) {
  SecretServiceStore store;
  // Removing first means secrets left over from an earlier run cannot affect the checks.
  store.remove("pryn-write");
  EXPECT_EQ(store.get("pryn-write"), std::nullopt);
  // The non-ASCII text, including a character outside the Basic Multilingual Plane, checks that
  // UTF-8 comes back byte for byte.
  std::string secret = R"({"refreshToken":"r-1","displayName":"Ada ✓ 🚀"})";
  store.set("pryn-write", secret);
  EXPECT_EQ(store.get("pryn-write"), secret);
  // Setting again replaces the secret; each app keeps exactly one.
  store.set("pryn-write", "replaced");
  EXPECT_EQ(store.get("pryn-write"), "replaced");

  store.set("pryn-show", "for the show app");
  EXPECT_EQ(store.get("pryn-show"), "for the show app");
  EXPECT_EQ(store.get("pryn-grid"), std::nullopt);
  EXPECT_EQ(store.get("pryn-write"), "replaced");

  store.remove("pryn-write");
  EXPECT_EQ(store.get("pryn-write"), std::nullopt);
  // Removing an absent secret succeeds.
  EXPECT_NO_THROW(store.remove("pryn-write"));
  EXPECT_EQ(store.get("pryn-show"), "for the show app");
  store.remove("pryn-show");
}

TEST(SecretServiceStore, RefusesUnknownAppsAndOversizedSecrets) {
  SecretServiceStore store;
  // App names must match exactly: a case change, an empty name or a trailing space is refused,
  // like an unknown name.
  for (const char* app : {"Pryn-Write", "", "pryn-write ", "other"}) {
    EXPECT_EQ(failureOf([&] { store.get(app); }), "unknown app") << app;
    EXPECT_EQ(failureOf([&] { store.set(app, "x"); }), "unknown app") << app;
    EXPECT_EQ(failureOf([&] { store.remove(app); }), "unknown app") << app;
  }
  // 5000 bytes fail the store's own size check. 2000 bytes pass it but exceed the platform's
  // attribute limit, whose message is passed through.
  EXPECT_EQ(failureOf([&] { store.set("pryn-write", std::string(5000, 'x')); }), "too large");
  EXPECT_EQ(failureOf([&] { store.set("pryn-write", std::string(2000, 'x')); }),
            "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  // 1,280 UTF-16 units exactly (640 astral characters, 2,560 bytes of UTF-8) fit.
  std::string astral;
  // Each character is 4 UTF-8 bytes and one surrogate pair, so 640 of them make 2560 bytes and
  // 1280 UTF-16 units. One more byte goes past the limit.
  for (int i = 0; i < 640; ++i) astral += "\xF0\x9F\x9A\x80";
  store.set("pryn-write", astral);
  EXPECT_EQ(store.get("pryn-write"), astral);
  EXPECT_EQ(failureOf([&] { store.set("pryn-write", astral + "x"); }).rfind("Attribute", 0), 0u);
  store.remove("pryn-write");
}

// This runs in a process without a session bus; every call fails with the same message.
TEST(NoSecretService, EveryCallSaysSoAndNothingIsKept) {
  SecretServiceStore store;
  EXPECT_EQ(failureOf([&] { store.set("pryn-write", "secret"); }), kNoSecretStoreMessage);
  EXPECT_EQ(failureOf([&] { store.get("pryn-write"); }), kNoSecretStoreMessage);
  EXPECT_EQ(failureOf([&] { store.remove("pryn-write"); }), kNoSecretStoreMessage);
}

TEST(DeviceName, ComputerNameFirstThenHostName) {
  setenv("COMPUTERNAME", std::string(100, 'n').c_str(), 1);
  // COMPUTERNAME comes first and is cut to 80 characters.
  EXPECT_EQ(deviceName(), std::string(80, 'n'));
  std::string accented;
  for (int i = 0; i < 90; ++i) accented += "\xC3\xA9";
  setenv("COMPUTERNAME", accented.c_str(), 1);
  // 90 two-byte "é" are cut to 80 characters, which is 160 bytes, so the cut counts characters,
  // not bytes.
  EXPECT_EQ(deviceName(), accented.substr(0, 160));
  setenv("COMPUTERNAME", "", 1);
  // A set but empty COMPUTERNAME gives an empty name; it does not fall back to the host name.
  EXPECT_EQ(deviceName(), "");
  unsetenv("COMPUTERNAME");
  char host[256] = {};
  // Passing sizeof host - 1 keeps the final zero byte, so the name stays terminated even when it
  // is cut.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(deviceName(), std::string(host).substr(0, 80));
}

}  // namespace
}  // namespace pryn::services
