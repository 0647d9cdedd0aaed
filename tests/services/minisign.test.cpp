/*
 * These tests cover minisign checking. The 152-character embedded public key must decode to the
 * same key and key id as the key file. A file is verified against its signature text in either
 * signing mode, and the call returns the trusted comment. Tampered files, other keys, edited
 * trusted comments and malformed signature text are refused with a UserError whose message names
 * the reason. SigningKey from test support produces the embedded key, the key file and the
 * signatures.
 */
#include "services/minisign.h"

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../support/update_package.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

using testing::SigningKey;
using testing::TempDir;
using testing::writeText;

// Replaces line `index` (0-based) of a signature file's text.
std::string withLine(const std::string& signature, size_t index, const std::string& line) {
  // Splits the text on newlines, replaces one line, and joins again with a newline after every
  // line, so the result always ends in one. at throws if index is past the last line.
  std::vector<std::string> lines;
  std::istringstream in(signature);
  for (std::string each; std::getline(in, each);) lines.push_back(each);
  lines.at(index) = line;
  std::string joined;
  for (const std::string& each : lines) joined += each + "\n";
  return joined;
}

class Minisign : public ::testing::Test {
 protected:
  TempDir dir_;
  SigningKey key_;
  std::filesystem::path package_ = dir_ / "package.tar.gz";
  // The package is 100000 'p' bytes followed by "end". The tampered copy below differs only in its
  // last byte.
  void SetUp() override { writeText(package_, std::string(100000, 'p') + "end"); }
};

TEST_F(Minisign, TheEmbeddedKeyIs152CharactersAndDecodesToTheKeyFile) {
  const std::string embedded = key_.embedded();
  EXPECT_EQ(embedded.size(), 152u);
  const MinisignPublicKey fromEmbedded = decodeEmbeddedPublicKey(embedded);
  const MinisignPublicKey fromFile = parseMinisignPublicKey(key_.publicKeyFile());
  EXPECT_EQ(fromEmbedded.key, fromFile.key);
  EXPECT_EQ(fromEmbedded.keyId, fromFile.keyId);
  // Valid base64 that does not decode to a key must still be refused.
  EXPECT_THROW(decodeEmbeddedPublicKey("bm90IGEga2V5"), UserError);
}

TEST_F(Minisign, BothAlgorithmsAreAcceptedWithTheirTrustedComment) {
  const MinisignPublicKey key = decodeEmbeddedPublicKey(key_.embedded());
  // The bool selects the legacy form, and the third argument is the trusted comment that
  // verification hands back.
  EXPECT_EQ(verifyMinisignFile(key, key_.sign(package_, false, "timestamp:1 file:package.tar.gz"), package_),
            "timestamp:1 file:package.tar.gz");
  EXPECT_EQ(verifyMinisignFile(key, key_.sign(package_, true, "legacy"), package_), "legacy");
}

TEST_F(Minisign, RefusesWhatDoesNotHold) {
  const MinisignPublicKey key = decodeEmbeddedPublicKey(key_.embedded());
  const std::string good = key_.sign(package_);
  const std::string goodLegacy = key_.sign(package_, true);
  SigningKey other;
  const std::filesystem::path tampered = dir_ / "tampered.tar.gz";
  writeText(tampered, std::string(100000, 'p') + "enD");
  struct Case {
    const char* what;
    std::string signature;
    std::filesystem::path file;
    const char* message;
  };
  const Case cases[] = {
      {"a changed byte", good, tampered, "does not match its signature"},
      {"a changed byte, legacy", goodLegacy, tampered, "does not match its signature"},
      {"another key", other.sign(package_), package_, "another key"},
      {"a changed trusted comment", withLine(good, 2, "trusted comment: version 9.9.9"), package_,
       "trusted comment"},
      {"a changed trusted comment, legacy", withLine(goodLegacy, 2, "trusted comment: x"), package_,
       "trusted comment"},
      {"no signature", "", package_, "not a minisign signature"},
      {"a damaged signature line", withLine(good, 1, "RUQ!!!!"), package_, "not a minisign signature"},
      {"a truncated file", good.substr(0, good.find("trusted")), package_, "not a minisign signature"},
  };
  for (const Case& c : cases) {
    try {
      verifyMinisignFile(key, c.signature, c.file);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const UserError& error) {
      // Each case is checked by a substring of the message, not by the whole message.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace pryn::services
