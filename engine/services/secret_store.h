#pragma once
// The account's long-lived secret, one per app id, in the desktop's Secret
// Service (libsecret): never in a file, never in the web view. Items carry the
// attributes service = "com.halvex.account" and app = the app id, which find
// them again, and go to the default collection (the login keyring).
//
// Thread contract: every call blocks on D-Bus and may run on any thread.
#include <optional>
#include <string>
#include <string_view>

namespace pryn::services {

inline constexpr std::string_view kAccountServiceName = "com.halvex.account";
inline constexpr std::string_view kWriteAppId = "pryn-write";
// Without any Secret Service the account stays signed out: nothing is kept in clear instead.
inline constexpr std::string_view kNoSecretStoreMessage = "No secret store is available on this computer.";
inline constexpr std::size_t kLargestSecretBytes = 4096;

// Where the account client keeps its secret; the Secret Service in the app, a
// map in tests of the client.
class SecretStorage {
 public:
  virtual ~SecretStorage() = default;
  virtual std::optional<std::string> get(std::string_view appId) = 0;
  virtual void set(std::string_view appId, std::string_view value) = 0;
  // A missing item counts as removed.
  virtual void remove(std::string_view appId) = 0;
};

// Fails with "unknown app" for an id that is not one of the six apps of the
// account (exact, case-sensitive); set fails with "too large" over 4,096 bytes
// of UTF-8, and with the length message of the sibling apps' store when the
// UTF-16 form exceeds 2,560 bytes. Without a reachable Secret Service every
// call fails with kNoSecretStoreMessage; other failures read "Platform secure
// storage failure: {description}".
class SecretServiceStore : public SecretStorage {
 public:
  std::optional<std::string> get(std::string_view appId) override;
  void set(std::string_view appId, std::string_view value) override;
  void remove(std::string_view appId) override;
};

// The name that labels this computer in the account: COMPUTERNAME when set and
// valid UTF-8 (an empty value gives an empty name), else the host name, cut to
// its first 80 characters; "Linux PC" when neither is known.
std::string deviceName();

}  // namespace pryn::services
