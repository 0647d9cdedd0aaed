/*
 * Checks minisign keys and signatures with OpenSSL's Ed25519. Key and signature texts are split by
 * lines(), and their base64 lines are decoded to fixed sizes by decodedLine().
 * verifyMinisignFile() then compares key ids and builds the signed message from the whole file or
 * its BLAKE2b-512 digest. It verifies two signatures in turn: first the file's, then the global
 * one over the file signature and the trusted comment. Every failure throws UserError with a
 * message naming what was wrong.
 */
#include "services/minisign.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "base/base64.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr size_t kSignatureSize = 64;
// A decoded key line holds two algorithm bytes, the eight-byte key id and the 32-byte Ed25519 key,
// 42 bytes in all.
constexpr size_t kKeyLineSize = 2 + 8 + 32;
// A decoded signature line holds the algorithm, the key id and then the 64-byte signature, 74
// bytes in all.
constexpr size_t kSignatureLineSize = 2 + 8 + kSignatureSize;

const char* const kNotASignature = "The update's signature is not a minisign signature.";

// Splits on '\n' and drops one trailing '\r' per line. A final newline adds no empty line, so
// "a\r\nb\n" gives {"a", "b"}, while blank lines inside the text are kept; empty text gives no
// lines.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> found;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    found.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return found;
}

// The exact size check lets callers index the returned bytes without further bounds checks.
Bytes decodedLine(std::string_view line, size_t size, const char* message) {
  std::optional<Bytes> bytes = decodeBase64(line);
  if (!bytes || bytes->size() != size) throw UserError(message);
  return *bytes;
}

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The signature pointer must reach kSignatureSize bytes. Ed25519 takes no separate digest, hence
// the null one-shot setup. A mismatch returns false; only an OpenSSL setup failure throws.
bool ed25519Verifies(const MinisignPublicKey& key, const std::uint8_t* signature, const std::uint8_t* message,
                     size_t size) {
  std::unique_ptr<EVP_PKEY, KeyFree> publicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!publicKey || !context) throw UserError("The update's signature could not be checked.");
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) {
    throw UserError("The update's signature could not be checked.");
  }
  return EVP_DigestVerify(context.get(), signature, kSignatureSize, message, size) == 1;
}

Bytes fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UserError("The update package " + file.string() + " could not be read.");
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes blake2b512(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1) {
    throw UserError("The update package " + file.string() + " could not be read.");
  }
  std::vector<char> buffer(1 << 16);
  // A read that hits the end fails yet may have filled part of the buffer, so gcount() keeps the
  // last partial block in the hash.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // Sized for any digest, then cut to the length OpenSSL reports.
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned size = 0;
  EVP_DigestFinal_ex(context.get(), digest.data(), &size);
  digest.resize(size);
  return digest;
}

}  // namespace

MinisignPublicKey parseMinisignPublicKey(std::string_view keyFile) {
  const char* const message = "The update key is not a minisign public key.";
  std::vector<std::string_view> found = lines(keyFile);
  // Only the second line is decoded; any lines after it are ignored.
  if (found.size() < 2 || found[0].substr(0, kUntrusted.size()) != kUntrusted) throw UserError(message);
  Bytes line = decodedLine(found[1], kKeyLineSize, message);
  if (line[0] != 'E' || line[1] != 'd') throw UserError(message);
  MinisignPublicKey key;
  std::copy_n(line.begin() + 2, 8, key.keyId.begin());
  std::copy_n(line.begin() + 10, 32, key.key.begin());
  return key;
}

// There are two base64 layers: the outer one wraps the whole key file, whose second line is base64
// again.
MinisignPublicKey decodeEmbeddedPublicKey(std::string_view base64KeyFile) {
  std::optional<Bytes> keyFile = decodeBase64(base64KeyFile);
  if (!keyFile) throw UserError("The update key is not a minisign public key.");
  return parseMinisignPublicKey(std::string_view(reinterpret_cast<const char*>(keyFile->data()), keyFile->size()));
}

std::string verifyMinisignFile(const MinisignPublicKey& key, std::string_view signature,
                               const std::filesystem::path& file) {
  std::vector<std::string_view> found = lines(signature);
  if (found.size() < 4 || found[0].substr(0, kUntrusted.size()) != kUntrusted ||
      found[2].substr(0, kTrusted.size()) != kTrusted) {
    throw UserError(kNotASignature);
  }
  Bytes line = decodedLine(found[1], kSignatureLineSize, kNotASignature);
  Bytes globalSignature = decodedLine(found[3], kSignatureSize, kNotASignature);
  // "ED" signs the BLAKE2b-512 digest and "Ed" the raw file bytes; any other tag is refused.
  const bool prehashed = line[0] == 'E' && line[1] == 'D';
  if (!prehashed && !(line[0] == 'E' && line[1] == 'd')) throw UserError(kNotASignature);
  // The key id is compared before the file is read, so a signature from another key fails without
  // hashing the package.
  if (!std::equal(key.keyId.begin(), key.keyId.end(), line.begin() + 2)) {
    throw UserError("The update is signed with another key than Pryn Write's.");
  }
  const std::uint8_t* fileSignature = line.data() + 10;
  Bytes message = prehashed ? blake2b512(file) : fileBytes(file);
  if (!ed25519Verifies(key, fileSignature, message.data(), message.size())) {
    throw UserError("The update package does not match its signature.");
  }
  // The global signature covers the 64 file-signature bytes followed by the comment text after its
  // prefix. This ties the comment to this very signature line.
  std::string_view comment = found[2].substr(kTrusted.size());
  Bytes signedComment(fileSignature, fileSignature + kSignatureSize);
  signedComment.insert(signedComment.end(), comment.begin(), comment.end());
  if (!ed25519Verifies(key, globalSignature.data(), signedComment.data(), signedComment.size())) {
    throw UserError("The trusted comment of the update's signature was changed.");
  }
  return std::string(comment);
}

}  // namespace pryn::services
