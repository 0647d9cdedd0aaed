/*
 * Stores one account secret per app id in the Secret Service through libsecret's synchronous
 * calls. Each call first checks the app id against the fixed list, then finds items by the service
 * and app attributes of one shared static schema. set also checks byte size, text validity and
 * UTF-16 size, in that order, before storing. libsecret errors go through throwStoreError(), and
 * deviceName() picks and shortens the computer's name.
 */
#include "services/secret_store.h"

#include <libsecret/secret.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

#include "base/errors.h"
#include "base/text.h"

namespace pryn::services {
namespace {

constexpr std::array<std::string_view, 6> kAppIds = {"pryn-write", "pryn-show",  "pryn-grid",
                                                     "pryn-sticky", "pryn-think", "pryn-gauge"};
// The sibling apps' credential store holds at most 1,280 UTF-16 code units.
constexpr std::size_t kLargestUtf16Bytes = 2560;
constexpr std::size_t kDeviceNameCharacters = 80;

// Matching ignores the schema name, so items are found by their service and app attributes alone.
// The null entry ends the attribute list.
const SecretSchema* accountSchema() {
  static const SecretSchema schema = {
      "com.halvex.account",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"app", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

std::string checkedAppId(std::string_view appId) {
  if (std::find(kAppIds.begin(), kAppIds.end(), appId) == kAppIds.end()) throw UserError("unknown app");
  return std::string(appId);
}

// Counts one unit per lead byte and two for four-byte sequences, which need a surrogate pair: "a",
// "€" and U+1F600 give 4 units, 8 bytes.
std::size_t utf16Bytes(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units * 2;
}

// D-Bus and I/O errors mean no Secret Service answered (no session bus, nothing
// owns or activates org.freedesktop.secrets).
[[noreturn]] void throwStoreError(GError* error) {
  // Owns the GError, so it is freed as the exception unwinds; its message is copied into the
  // exception first.
  std::unique_ptr<GError, decltype(&g_error_free)> owned(error, &g_error_free);
  if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR) throw UserError(std::string(kNoSecretStoreMessage));
  throw UserError("Platform secure storage failure: " + std::string(error->message));
}

std::string label(const std::string& appId) { return appId + "." + std::string(kAccountServiceName); }

const char* serviceName() { return kAccountServiceName.data(); }

}  // namespace

std::optional<std::string> SecretServiceStore::get(std::string_view appId) {
  std::string id = checkedAppId(appId);
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(accountSchema(), nullptr, &error, "service", serviceName(), "app",
                                             id.c_str(), nullptr);
  if (error != nullptr) throwStoreError(error);
  // No error and no value means no item, which is not a failure.
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  secret_password_free(value);
  return text;
}

void SecretServiceStore::set(std::string_view appId, std::string_view value) {
  std::string id = checkedAppId(appId);
  if (value.size() > kLargestSecretBytes) throw UserError("too large");
  // Text that decodeUtf8Lossy would change is refused.
  if (decodeUtf8Lossy(value) != value) throw UserError("The secret is not valid text.");
  if (utf16Bytes(value) > kLargestUtf16Bytes)
    throw UserError("Attribute 'password encoded as UTF-16' is longer than platform limit of " +
                    std::to_string(kLargestUtf16Bytes) + " chars");
  std::string text(value);
  GError* error = nullptr;
  // The label is the app id, a dot and kAccountServiceName. Using the same attributes as get and
  // remove makes a later store replace the item.
  secret_password_store_sync(accountSchema(), SECRET_COLLECTION_DEFAULT, label(id).c_str(), text.c_str(), nullptr,
                             &error, "service", serviceName(), "app", id.c_str(), nullptr);
  if (error != nullptr) throwStoreError(error);
}

void SecretServiceStore::remove(std::string_view appId) {
  std::string id = checkedAppId(appId);
  GError* error = nullptr;
  // Clearing with no matching item reports no error, so a missing item passes.
  secret_password_clear_sync(accountSchema(), nullptr, &error, "service", serviceName(), "app", id.c_str(), nullptr);
  if (error != nullptr) throwStoreError(error);
}

std::string deviceName() {
  std::string name;
  if (const char* computer = std::getenv("COMPUTERNAME"); computer != nullptr && decodeUtf8Lossy(computer) == computer) {
    name = computer;
  } else {
    std::array<char, HOST_NAME_MAX + 1> host{};
    // One byte is held back, so the buffer stays terminated even when the name fills it.
    if (gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') return "Linux PC";
    name = decodeUtf8Lossy(host.data());
  }
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    // Counts lead bytes. When the 81st character starts, the text before it is returned, so 85
    // ASCII characters give the first 80.
    if (characters++ == kDeviceNameCharacters) return name.substr(0, i);
  }
  return name;
}

}  // namespace pryn::services
