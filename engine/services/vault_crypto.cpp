// OpenSSL does the cryptography, ICU the passphrase's normalisation.
#include "services/vault_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>

#include "base/base64.h"
#include "base/errors.h"
#include "base/text.h"

namespace pryn::services::vault {
namespace {

// AES-256 key length: deriveKey always returns exactly this many bytes, and gcmContext and open
// turn away keys of any other size.
constexpr std::size_t kKeyBytes = 32;
// The full GCM tag is always stored as the last 16 bytes of Sealed::ct, so ct is always the
// plaintext size plus 16.
constexpr std::size_t kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// These overloads view a string's own storage as the unsigned bytes OpenSSL takes. The non-const
// overload lets OpenSSL write straight into strings sized beforehand (key, ct, plain, digest,
// random output).
const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// A passphrase is accepted only if it comes back unchanged from decodeUtf8Lossy; any difference is
// refused. It is then brought to NFKC, so that, for example, a precomposed "é" and an "e" followed
// by a combining accent give the same key on every client.
std::string normalizedPassphrase(std::string_view passphrase) {
  if (decodeUtf8Lossy(passphrase) != passphrase) throw UserError("The passphrase is not valid text.");
  UErrorCode status = U_ZERO_ERROR;
  // The status is checked once, after both ICU calls. ICU calls leave an already failed status in
  // place, so the check at the end catches a failure in either step.
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(passphrase.data(), passphrase.size()));
  icu::UnicodeString normalized = nfkc->normalize(text, status);
  if (U_FAILURE(status)) throw UserError("The passphrase is not valid text.");
  std::string out;
  // toUTF8String appends to its argument, which starts empty here.
  normalized.toUTF8String(out);
  return out;
}

// Setup happens in two steps because the GCM IV length has to be set before the IV itself is
// given. Size errors throw before OpenSSL is involved, so a wrong-sized key or IV never reaches
// the cipher.
CipherContext gcmContext(const Key& key, std::string_view iv, bool encrypt) {
  if (key.size() != kKeyBytes || iv.size() != kIvBytes) throw UserError("The vault key or IV has the wrong size.");
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // The ok chain short-circuits, so a failed step skips the later ones and falls through to the
  // single throw.
  int ok = EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0);
  ok = ok && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr);
  ok = ok && EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0);
  if (!ok) throw UserError("Encryption is not available.");
  return context;
}

// For GCM, associated data is fed by an update call with a null output buffer. It must come before
// any plaintext or ciphertext update, which is why seal and open call this first. Empty data is an
// update of length 0.
bool addAssociatedData(EVP_CIPHER_CTX* context, std::string_view data) {
  int written = 0;
  return EVP_CipherUpdate(context, nullptr, &written, bytes(data), static_cast<int>(data.size())) == 1;
}

}  // namespace

std::string base64Url(std::string_view input) { return encodeBase64Url(input); }

std::optional<std::string> fromBase64Url(std::string_view text) {
  std::optional<Bytes> decoded = decodeBase64Url(text);
  if (!decoded) return std::nullopt;
  return std::string(decoded->begin(), decoded->end());
}

// A count of 0 gives an empty string.
std::string randomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(bytes(out), static_cast<int>(count)) != 1) throw UserError("The system has no secure random source.");
  return out;
}

// Returns the raw 32-byte digest, not hex text.
std::string sha256(std::string_view input) {
  std::string digest(32, '\0');
  unsigned int size = 0;
  if (EVP_Digest(input.data(), input.size(), bytes(digest), &size, EVP_sha256(), nullptr) != 1 || size != 32)
    throw UserError("SHA-256 is not available.");
  return digest;
}

// The salt and iteration count come from the caller, so an existing vault can be opened with
// whatever values it was made with. The header fixes 16-byte salts and 600000 iterations for new
// vaults.
Key deriveKey(std::string_view passphrase, std::string_view salt, std::uint32_t iterations) {
  std::string text = normalizedPassphrase(passphrase);
  Key key(kKeyBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), bytes(salt), static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.size()), bytes(key)) != 1)
    throw UserError("The vault key could not be derived.");
  return key;
}

Sealed seal(const Key& key, std::string_view plaintext, std::string_view associatedData) {
  // Each call draws a fresh random 12-byte IV, so sealing the same plaintext twice gives different
  // values.
  return sealWithIv(key, randomBytes(kIvBytes), plaintext, associatedData);
}

Sealed sealWithIv(const Key& key, std::string_view iv, std::string_view plaintext, std::string_view associatedData) {
  CipherContext context = gcmContext(key, iv, true);
  // GCM output is as long as its input. For a 5-byte plaintext, ct is 21 bytes: bytes 0–4 hold the
  // ciphertext and bytes 5–20 the tag copied in by GET_TAG. Final adds no bytes in this mode.
  std::string ct(plaintext.size() + kTagBytes, '\0');
  int written = 0;
  int last = 0;
  bool ok = addAssociatedData(context.get(), associatedData) &&
            EVP_CipherUpdate(context.get(), bytes(ct), &written, bytes(plaintext), static_cast<int>(plaintext.size())) &&
            EVP_CipherFinal_ex(context.get(), bytes(ct) + written, &last) &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, bytes(ct) + plaintext.size());
  if (!ok) throw UserError("Encryption failed.");
  // The IV travels with the ciphertext, because open needs the same IV.
  return Sealed{std::string(iv), std::move(ct)};
}

std::optional<std::string> open(const Key& key, const Sealed& value, std::string_view associatedData) {
  // Malformed sizes answer nothing instead of throwing, so a damaged record reads the same as one
  // that does not open.
  if (value.ct.size() < kTagBytes || value.iv.size() != kIvBytes || key.size() != kKeyBytes) return std::nullopt;
  CipherContext context = gcmContext(key, value.iv, false);
  // The split mirrors sealWithIv: a 21-byte ct gives 5 ciphertext bytes followed by a 16-byte tag.
  std::size_t size = value.ct.size() - kTagBytes;
  std::string plain(size, '\0');
  // The tag is copied because value is const, and the SET_TAG call takes a writable pointer.
  std::string tag = value.ct.substr(size);
  int written = 0;
  int last = 0;
  // Order matters: associated data, then ciphertext, then the expected tag, then Final, which
  // checks the tag. A wrong key or passphrase, different associated data, or any changed byte
  // makes Final fail. The plaintext already written is then dropped by returning nothing.
  bool ok = addAssociatedData(context.get(), associatedData) &&
            EVP_CipherUpdate(context.get(), bytes(plain), &written, bytes(value.ct), static_cast<int>(size)) &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) &&
            EVP_CipherFinal_ex(context.get(), bytes(plain) + written, &last) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

// Binding the check value to the user id means a check value copied into another account does not
// open there.
std::string checkData(std::string_view userId) { return std::string(kCheckDataPrefix) + std::string(userId); }

std::string settingsData(std::string_view userId, std::string_view appId) {
  // The 0x1f byte keeps the two ids apart: ("ab","c") and ("a","bc") give different associated
  // data as long as neither id contains that byte.
  return std::string(userId) + kSettingsDataSeparator + std::string(appId);
}

}  // namespace pryn::services::vault
