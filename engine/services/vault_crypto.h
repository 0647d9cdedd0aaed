#pragma once
// The end-to-end encryption of synced settings: the vault key derived from the
// sync passphrase, AES-256-GCM values and their base64url text. Every client
// that shares a vault (this app and its sibling apps) must produce the same
// bytes, so the constants below never change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pryn::services::vault {

using Key = std::string;  // 32 bytes

// Encrypted under the vault key as the vault's check value; a passphrase is right
// when the check decrypts to exactly this text.
inline constexpr std::string_view kCheckText = "halvex.account.vault.check.v1";
// Associated data of the check value: this prefix, then the user id.
inline constexpr std::string_view kCheckDataPrefix = "halvex-vault-check:";
// Associated data of a settings record: user id, this separator, app id.
inline constexpr char kSettingsDataSeparator = '\x1f';
inline constexpr std::uint32_t kNewVaultIterations = 600000;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kIvBytes = 12;

// base64url without padding ("-" and "_", no "="). Decoding accepts text with or
// without padding and answers nothing for anything else.
std::string base64Url(std::string_view bytes);
std::optional<std::string> fromBase64Url(std::string_view text);

// Bytes from the system's secure random source.
std::string randomBytes(std::size_t count);
std::string sha256(std::string_view bytes);

// PBKDF2-HMAC-SHA-256 over the passphrase normalised to NFKC (UTF-8), 32 bytes.
// Fails with a UserError when the passphrase is not valid UTF-8.
Key deriveKey(std::string_view passphrase, std::string_view salt, std::uint32_t iterations);

// An AES-256-GCM value: 12-byte IV, ciphertext with its 16-byte tag appended.
struct Sealed {
  std::string iv;
  std::string ct;
};

Sealed seal(const Key& key, std::string_view plaintext, std::string_view associatedData);
// As seal, with the caller's IV (interop vectors; never reuse an IV for real data).
Sealed sealWithIv(const Key& key, std::string_view iv, std::string_view plaintext, std::string_view associatedData);
// The plaintext, or nothing when the key, IV, ciphertext, tag or associated data
// do not belong together.
std::optional<std::string> open(const Key& key, const Sealed& value, std::string_view associatedData);

std::string checkData(std::string_view userId);
std::string settingsData(std::string_view userId, std::string_view appId);

}  // namespace pryn::services::vault
