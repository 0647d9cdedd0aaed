// The vault's cryptography, checked against Web Crypto run by Node (the kind
// of client the sibling apps are) in both directions.
#include "services/vault_crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "base/errors.h"

namespace pryn::services::vault {
namespace {

using nlohmann::json;

// Writes `input` as JSON to a temporary file named by this process id, runs the Node script with
// `mode` and that file, and collects its standard output through popen in 4096-byte chunks while
// discarding standard error. The file is removed whether or not Node ran. Empty output, as when
// Node cannot start, gives a null json, so the callers' is_object checks fail instead of a parse;
// non-empty output that is not JSON makes json::parse throw.
json runWebCrypto(const std::string& mode, const json& input) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("vault-input-" + std::to_string(getpid()) + ".json");
  std::ofstream(file) << input.dump();
  std::string command = std::string(PRYN_NODE) + " " + PRYN_TESTS + "/account/webcrypto-vault.mjs " + mode + " " +
                        file.string() + " 2>/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    pclose(pipe);
  }
  std::filesystem::remove(file);
  return output.empty() ? json() : json::parse(output);
}

// Turns a {"iv","ct"} pair of base64url strings from the Node side into a Sealed by dereferencing
// both decodes, so both fields must be present and decodable.
Sealed sealedFrom(const json& value) {
  return {*fromBase64Url(value.at("iv").get<std::string>()), *fromBase64Url(value.at("ct").get<std::string>())};
}

// Lengths 0 to 3 show that no padding is written: 1 byte gives 2 characters, 2 bytes give 3 and 3
// bytes give 4. The "-_-_" case covers the two URL-safe characters, and the NUL case shows that
// bytes are not cut at a zero.
TEST(Base64Url, EncodesWithoutPaddingAndDecodesBothForms) {
  struct Case { std::string bytes; std::string text; };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg"}, Case{"fo", "Zm8"}, Case{"foo", "Zm9v"},
                        Case{"\xfb\xff\xbf", "-_-_"}, Case{std::string("\0\x01", 2), "AAE"}}) {
    EXPECT_EQ(base64Url(c.bytes), c.text);
    EXPECT_EQ(fromBase64Url(c.text), c.bytes);
  }
  // Decoding also accepts the padded form.
  EXPECT_EQ(fromBase64Url("Zm8="), "fo");
  // Refused are the standard alphabet's '+' and '/', a lone character, which cannot hold a whole
  // byte, and any character outside the alphabet.
  for (const char* broken : {"Zm+v", "Zm/v", "Z", "Zm9v!"}) EXPECT_FALSE(fromBase64Url(broken)) << broken;
}

// A passphrase that NFKC changes (full-width letters, a ligature) must give
// the same key as Web Crypto's client, which normalises the same way.
const json kVectorInput = {
    {"passphrase", "\xEF\xBC\xB0\xEF\xBD\x81ss \xEF\xAC\x81ne words"},  // "Ｐａss ﬁne words"
    {"salt", "AARBQzMONluMUJxQMD0THd"},
    {"iterations", 1000},
    {"checkIv", "AAAAAAAAAAAAAAAA"},
    {"settingsIv", "AQEBAQEBAQEBAQEB"},
    {"userId", "user-7"},
    {"appId", "pryn-write"},
    {"settings", {{"prefs", {{"zorel.palette", "ocean"}, {"zorel.appearance", "dark"}}}, {"changedAt", 1700000000000}}}};

TEST(VaultInterop, ReadsAndReproducesWhatWebCryptoWrote) {
  json made = runWebCrypto("make", kVectorInput);
  ASSERT_TRUE(made.is_object()) << "node could not run the Web Crypto side";
  // The salt is the same string kVectorInput sends to Node, decoded here for deriveKey.
  Key key = deriveKey(kVectorInput["passphrase"].get<std::string>(), *fromBase64Url("AARBQzMONluMUJxQMD0THd"), 1000);
  EXPECT_EQ(base64Url(key), made["key"]);
  // Equal keys show that deriveKey itself normalises the passphrase, so the full-width and
  // ligature form meets the plainly typed one.
  Key typedPlainly = deriveKey("Pass fine words", *fromBase64Url("AARBQzMONluMUJxQMD0THd"), 1000);
  EXPECT_EQ(typedPlainly, key);

  Sealed check = sealedFrom(made["vault"]["check"]);
  // The check record's associated data carries the user id, so it opens only for "user-7";
  // settings records carry the app id as well.
  EXPECT_EQ(open(key, check, checkData("user-7")), std::string(kCheckText));
  std::optional<std::string> settings = open(key, sealedFrom(made["settings"]), settingsData("user-7", "pryn-write"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(json::parse(*settings), kVectorInput["settings"]);

  // Same key, IV and associated data give the same bytes.
  EXPECT_EQ(base64Url(sealWithIv(key, check.iv, kCheckText, checkData("user-7")).ct), made["vault"]["check"]["ct"]);
}

// Here our side makes the salt and seals with its own IVs. The request mirrors the stored vault
// layout the Node script reads: the salt, the kdf name and iterations, the check record, and a
// settings record with version and id fields.
TEST(VaultInterop, WebCryptoReadsWhatWeWrote) {
  std::string salt = randomBytes(kSaltBytes);
  Key key = deriveKey("tidal harbour lantern", salt, 2000);
  Sealed check = seal(key, kCheckText, checkData("user-9"));
  json settings = {{"prefs", {{"zorel.ocr.auto", "true"}}}, {"changedAt", 1700000000123}};
  Sealed record = seal(key, settings.dump(), settingsData("user-9", "pryn-write"));
  json opened = runWebCrypto(
      "open", {{"passphrase", "tidal harbour lantern"},
               {"userId", "user-9"},
               {"appId", "pryn-write"},
               {"vault",
                {{"salt", base64Url(salt)},
                 {"kdf", {{"name", "PBKDF2-SHA256"}, {"iterations", 2000}}},
                 {"check", {{"iv", base64Url(check.iv)}, {"ct", base64Url(check.ct)}}}}},
               {"settings", {{"v", 1}, {"vid", "v"}, {"iv", base64Url(record.iv)}, {"ct", base64Url(record.ct)}}}});
  ASSERT_TRUE(opened.is_object()) << "Web Crypto refused our vault";
  // Node answers with the opened check text and the parsed settings, and the settings are compared
  // as JSON.
  EXPECT_EQ(opened["check"], kCheckText);
  EXPECT_EQ(opened["settings"], settings);
}

// Starting from one record that opens, each case changes exactly one ingredient, and open must
// then give no value at all rather than wrong text.
TEST(VaultCrypto, RefusesAnythingThatDoesNotBelongTogether) {
  std::string salt = randomBytes(kSaltBytes);
  Key key = deriveKey("right passphrase", salt, 1000);
  Sealed good = seal(key, "secret text", settingsData("u", "pryn-write"));
  ASSERT_EQ(open(key, good, settingsData("u", "pryn-write")), "secret text");

  Sealed flipped = good;
  // Flipping the low bit of the first byte alters the ciphertext. Flipping the high bit of the
  // last byte alters the tag, which these cases treat as the end of ct.
  flipped.ct[0] = static_cast<char>(flipped.ct[0] ^ 1);
  Sealed badTag = good;
  badTag.ct.back() = static_cast<char>(badTag.ct.back() ^ 0x80);
  Sealed otherIv = good;
  otherIv.iv[3] = static_cast<char>(otherIv.iv[3] ^ 1);
  Sealed cut = good;
  // Ten bytes is, as the case name says, shorter than a tag.
  cut.ct.resize(10);
  struct Case { const char* what; Key key; Sealed value; std::string data; };
  for (const Case& c : {Case{"wrong passphrase", deriveKey("wrong passphrase", salt, 1000), good, settingsData("u", "pryn-write")},
                        Case{"tampered ciphertext", key, flipped, settingsData("u", "pryn-write")},
                        Case{"tampered tag", key, badTag, settingsData("u", "pryn-write")},
                        Case{"other IV", key, otherIv, settingsData("u", "pryn-write")},
                        Case{"shorter than a tag", key, cut, settingsData("u", "pryn-write")},
                        Case{"other app", key, good, settingsData("u", "pryn-show")},
                        Case{"other user", key, good, settingsData("v", "pryn-write")}})
    EXPECT_FALSE(open(c.key, c.value, c.data)) << c.what;
}

TEST(VaultCrypto, PassphraseMustBeText) {
  // The byte 0xff never occurs in UTF-8, so the passphrase is not text and deriveKey throws
  // UserError instead of deriving from raw bytes.
  EXPECT_THROW(deriveKey("bad \xff bytes", randomBytes(kSaltBytes), 1000), UserError);
}

}  // namespace
}  // namespace pryn::services::vault
