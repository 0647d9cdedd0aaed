/*
 * Tests the updater against a scripted loopback HTTP server. It covers the feed check, which
 * offers only a version newer than the installed one, and the rule for which installation folders
 * may be replaced. It also covers installing a signed package. Each Updating test starts from a
 * fresh temporary folder holding an old installation and a 0.6.0 tarball, then points the settings
 * or offer at a FakeModelServer URL. Afterwards the test inspects the folder for the swapped-in
 * files, or for nothing left beside the old installation.
 */
#include "services/updater.h"

#include <gtest/gtest.h>

#include "../support/fake_model_server.h"
#include "../support/temp_dir.h"
#include "../support/update_package.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

namespace fs = std::filesystem;
using testing::FakeModelServer;
using testing::readText;
using testing::SigningKey;
using testing::TempDir;
using testing::writeText;

// Builds a complete response whose Content-Length matches the body and which closes the
// connection; the reason phrase is fixed text because only the status number is read, e.g.
// reply(404, "gone") sends a 4-byte body.
std::string reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string urlOf(const FakeModelServer& server, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(server.port()) + path;
}

// Sorted because directory_iterator order is unspecified, so the result can be compared with a
// fixed list.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An installation of version 0.5.7 in a folder of its own, a signing key the
// updater trusts, and the package of version 0.6.0.
class Updating : public ::testing::Test {
 protected:
  TempDir dir_;
  // A new minisign key pair per test; settings() embeds its public key, so a signature from any
  // other key must be refused.
  SigningKey key_;
  // These initializers read dir_, which works only because dir_ is declared above them; members
  // initialize in declaration order.
  fs::path installation_ = dir_ / "pryn-write";
  fs::path package_ = dir_ / "package.tar.gz";

  // The old files hold text the package never contains, so a test can tell which version sits in
  // the folder.
  void SetUp() override {
    writeText(installation_ / "bin/prynwrite", "old program");
    writeText(installation_ / "lib/pryn/pryn-pdf.so", "old module");
    testing::writeTarball(package_, testing::packageEntries("0.6.0"));
  }

  // Install tests call this with no endpoint, since install takes its URL from the AvailableUpdate
  // rather than from a feed.
  UpdaterSettings settings(const std::string& endpoint = "") const {
    UpdaterSettings settings;
    settings.endpoint = endpoint;
    settings.publicKey = key_.embedded();
    settings.origins.allowLoopbackHttp = true;
    settings.installation = installation_;
    settings.currentVersion = "0.5.7";
    return settings;
  }

  // Builds the offer by hand instead of calling check(), so install tests can set url and
  // signature to whatever they test.
  AvailableUpdate update(const std::string& url, const std::string& signature) const {
    AvailableUpdate update;
    update.currentVersion = "0.5.7";
    update.offer.version = "0.6.0";
    update.offer.url = url;
    update.offer.signature = signature;
    return update;
  }

  std::string packageBytes() const { return readText(package_); }

  // The installation is the old one and nothing is left beside it.
  void expectUntouched(const std::string& what) const {
    EXPECT_EQ(readText(installation_ / "bin/prynwrite"), "old program") << what;
    // Exactly these two names: a leftover download, unpacked folder or previous-version folder
    // beside the installation fails this.
    EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"package.tar.gz", "pryn-write"})) << what;
  }
};

// Only version and notes are compared in the check tests; the platform entry's url and signature
// are never fetched there.
std::string feedFor(const std::string& version) {
  return R"({"version":")" + version + R"(","notes":"Notes","pub_date":"2026-12-01",)" +
         R"("platforms":{"linux-x86_64":{"url":"https://x/p.tar.gz","signature":"AA=="}}})";
}

TEST_F(Updating, OffersOnlyANewerVersion) {
  struct Case {
    std::string version;
    bool offered;
  };
  // The expectations make 0.5.8-rc.1 newer than 0.5.7 but 0.5.7-rc.1 not, so a pre-release sorts
  // below its own release.
  for (const Case& c : {Case{"0.6.0", true}, Case{"0.5.7", false}, Case{"0.5.6", false}, Case{"0.5.8-rc.1", true},
                        Case{"0.5.7-rc.1", false}}) {
    // One scripted reply per server, so each case gets its own server and port.
    FakeModelServer server({{reply(200, feedFor(c.version))}});
    std::optional<AvailableUpdate> found = Updater(settings(urlOf(server, "/updates/zorel/latest.json"))).check();
    EXPECT_EQ(found.has_value(), c.offered) << c.version;
    if (found) {
      EXPECT_EQ(found->currentVersion, "0.5.7");
      EXPECT_EQ(found->offer.version, c.version);
      EXPECT_EQ(found->offer.notes, "Notes");
    }
  }
}

TEST_F(Updating, AFeedThatCannotBeReadFailsTheCheck) {
  // Both a 200 whose body is not JSON and a 404 must throw UserError rather than return an empty
  // result.
  FakeModelServer notJson({{reply(200, "<html>maintenance</html>")}});
  EXPECT_THROW(Updater(settings(urlOf(notJson, "/latest.json"))).check(), UserError);
  FakeModelServer missing({{reply(404, "{}")}});
  EXPECT_THROW(Updater(settings(urlOf(missing, "/latest.json"))).check(), UserError);
}

TEST_F(Updating, OnlyAFolderOfItsOwnOutsideUsrIsUpdated) {
  EXPECT_FALSE(installationUpdatable("/usr"));
  EXPECT_FALSE(installationUpdatable("/usr/local/pryn-write"));
  // An icon named after the app under share still leaves the folder updatable.
  writeText(installation_ / "share/icons/hicolor/48x48/apps/pryn-write.png", "icon");
  EXPECT_TRUE(installationUpdatable(installation_));
  // A shared prefix such as ~/.local: the swap would take the user's other files with it.
  writeText(installation_ / "bin/other-program", "x");
  EXPECT_FALSE(installationUpdatable(installation_));
  fs::remove(installation_ / "bin/other-program");
  // A foreign file under share blocks the update just as one under bin does.
  writeText(installation_ / "share/applications/other.desktop", "x");
  EXPECT_FALSE(installationUpdatable(installation_));
  fs::remove(installation_ / "share/applications/other.desktop");
  // No server in this test listens on port 9, so check() must return an empty result for a /usr
  // installation.
  UpdaterSettings system = settings("http://127.0.0.1:9/never-asked");
  system.installation = "/usr";
  EXPECT_FALSE(Updater(system).check());
}

TEST_F(Updating, InstallsASignedPackageAndKeepsTheOldVersionBeside) {
  FakeModelServer server({{reply(200, packageBytes())}});
  std::vector<InstallStep> steps;
  std::uint64_t received = 0;
  std::optional<std::uint64_t> announced;
  Updater(settings()).install(update(urlOf(server, "/p.tar.gz"), key_.sign(package_)), [&](const InstallProgress& event) {
    // Records each step once, in order of first appearance, so many Progress events collapse to
    // one entry.
    if (steps.empty() || steps.back() != event.step) steps.push_back(event.step);
    received += event.chunkLength;
    // The total size is taken from the Started event only and must equal the package's file size.
    if (event.step == InstallStep::Started) announced = event.contentLength;
  });
  EXPECT_EQ(steps, (std::vector<InstallStep>{InstallStep::Started, InstallStep::Progress, InstallStep::Finished}));
  // Chunk lengths summed over every event equal the file size, so no byte is reported twice or
  // skipped.
  EXPECT_EQ(received, fs::file_size(package_));
  EXPECT_EQ(announced, fs::file_size(package_));
  EXPECT_EQ(readText(installation_ / "bin/prynwrite"), "#!/bin/sh\necho Pryn Write 0.6.0\n");
  // The old files are moved, not deleted: the listing below shows them in pryn-write.previous
  // beside the installation.
  EXPECT_EQ(readText(previousVersionFolder(installation_) / "bin/prynwrite"), "old program");
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"package.tar.gz", "pryn-write", "pryn-write.previous"}));
  removePreviousVersion(installation_);
  EXPECT_FALSE(fs::exists(previousVersionFolder(installation_)));
}

// Each case must throw UserError containing the given text and leave the folder exactly as SetUp
// made it.
TEST_F(Updating, RefusesBadPackagesBeforeUnpackingAnything) {
  const std::string good = key_.sign(package_);
  SigningKey other;
  std::string tampered = packageBytes();
  // Flips the lowest bit of the middle byte while keeping the good signature, so only the content
  // check can catch it.
  tampered[tampered.size() / 2] ^= 1;
  const fs::path withoutProgram = dir_ / "empty.tar.gz";
  // A correctly signed tarball holding only a folder, showing that a valid signature alone does
  // not get a package installed.
  testing::writeTarball(withoutProgram, {{testing::TarEntry::Folder, "pryn-write-0.6.0/", "", 0755}});
  const std::string withoutProgramBytes = readText(withoutProgram);
  const std::string withoutProgramSignature = key_.sign(withoutProgram);
  // Removed so expectUntouched sees only the fixture's two names.
  fs::remove(withoutProgram);
  struct Case {
    const char* what;
    std::string served;
    std::string signature;
    // 1 << 20 is 1 MiB, room for every package here; the over-limit case sets 100 bytes, smaller
    // than the gzip tarball.
    std::uint64_t largestPackage;
    const char* message;
  };
  const Case cases[] = {
      {"a tampered byte", reply(200, tampered), good, 1 << 20, "does not match its signature"},
      {"another key", reply(200, packageBytes()), other.sign(package_), 1 << 20, "another key"},
      {"no signature", reply(200, packageBytes()), "", 1 << 20, "not a minisign signature"},
      {"a package over the limit", reply(200, packageBytes()), good, 100, "larger than"},
      {"a failed download", reply(404, "gone"), good, 1 << 20, "HTTP 404"},
      {"no program inside", reply(200, withoutProgramBytes), withoutProgramSignature, 1 << 20, "no program"},
  };
  for (const Case& c : cases) {
    FakeModelServer server({{c.served}});
    UpdaterSettings limited = settings();
    limited.largestPackage = c.largestPackage;
    try {
      Updater(limited).install(update(urlOf(server, "/p.tar.gz"), c.signature), [](const InstallProgress&) {});
      // Reached only if install returned without throwing.
      ADD_FAILURE() << c.what << " was installed";
    } catch (const UserError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
    }
    expectUntouched(c.what);
  }
}

}  // namespace
}  // namespace pryn::services
