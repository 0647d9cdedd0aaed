#pragma once
// Minisign signatures (Ed25519), checked with OpenSSL: the format the update
// packages are signed in. Both signature algorithms are accepted — "Ed" signs
// the file itself, "ED" signs its BLAKE2b-512 hash — and the trusted comment
// is accepted only when its own global signature holds, so a signature line
// cannot be paired with another comment.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pryn::services {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

// Reads a public key file ("untrusted comment: …" then the base64 key line).
// Throws UserError when it is not one.
MinisignPublicKey parseMinisignPublicKey(std::string_view keyFile);

// Reads the key as the app embeds it: base64 of the whole two-line key file.
MinisignPublicKey decodeEmbeddedPublicKey(std::string_view base64KeyFile);

// Checks the signature file text `signature` (four lines, as minisign writes
// it) for the file at `file` against `key` and answers its trusted comment.
// Throws UserError naming what failed: a signature that is not minisign's, one
// made by another key, a file that does not match, a trusted comment that was
// changed. The legacy "Ed" algorithm reads the whole file into memory; callers
// bound the file's size.
std::string verifyMinisignFile(const MinisignPublicKey& key, std::string_view signature,
                               const std::filesystem::path& file);

}  // namespace pryn::services
