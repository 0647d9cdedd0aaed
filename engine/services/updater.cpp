/*
 * Checks the feed for a newer version and installs it by replacing the whole installation folder.
 * check() refuses installations that are under /usr, not writable or holding files the package
 * does not install, and then compares the feed's version with the running one. install() works in
 * a staging folder beside the installation. It downloads the package while reporting progress,
 * verifies the minisign signature, unpacks the package and requires an executable bin/prynwrite.
 * It then swaps the unpacked folder in and leaves the old one in the .previous folder.
 */
#include "services/updater.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <regex>

#include "base/errors.h"
#include "base/temporary_folder.h"
#include "services/minisign.h"

namespace pryn::services {
namespace {

namespace fs = std::filesystem;

// A cap of 1 MiB on the feed body.
constexpr std::uint64_t kLargestFeed = 1 << 20;
// Unpacked packages are about three times their download; room for both.
constexpr std::uint64_t kSpaceFactor = 4;

// The staging folder beside the installation (same file system, so the swap is
// one rename), removed with everything in it when the install ends.
TemporaryFolder stagingFolder(const fs::path& installation) {
  try {
    // A hidden name derived from the installation's own: "/a/b" gives "/a/.b.update-XXXXXX".
    return TemporaryFolder(installation.parent_path() / ("." + installation.filename().string() + ".update-XXXXXX"));
  } catch (const UserError& error) {
    throw UserError("The update could not be unpacked beside " + installation.string() + ": " + error.what());
  }
}

UserError notEnoughSpace(std::uint64_t needed) {
  // Given in whole mebibytes, rounded down: 3,500,000 bytes gives "3 MB".
  return UserError("There is not enough free disk space for the update (it needs " +
                   std::to_string(needed >> 20) + " MB).");
}

void downloadPackage(const UpdaterSettings& settings, const std::string& url, const fs::path& target,
                     const InstallProgressSink& progress) {
  HttpsRequest request;
  request.url = url;
  request.largestBody = settings.largestPackage;
  request.timeLimitSeconds = settings.downloadSeconds;
  request.followRedirects = true;
  bool started = false;
  std::uint64_t reported = 0;
  std::optional<UserError> stopped;
  long status = download(request, settings.origins, target, [&](std::uint64_t received, std::optional<std::uint64_t> total) {
    // Until the reply's headers arrive, curl reports nothing received and no total.
    if (!started && (total || received > 0)) {
      started = true;
      // The space check runs once, on the first callback that has a size; a 100 MB total needs 400
      // MB free. Returning false stops the download, and the stored error is thrown after download
      // returns.
      if (total && fs::space(target.parent_path()).available < *total * kSpaceFactor) {
        stopped = notEnoughSpace(*total * kSpaceFactor);
        return false;
      }
      progress({InstallStep::Started, 0, total});
    }
    // Progress events carry the increment since the last callback, so the sink can add them up.
    if (started && received > reported) progress({InstallStep::Progress, received - reported, std::nullopt});
    reported = received;
    return true;
  });
  if (stopped) throw *stopped;
  if (status < 200 || status > 299) {
    throw UserError("The update could not be downloaded: the server answered HTTP " + std::to_string(status) + ".");
  }
  // A transfer that never reported anything still gets a Started before its Finished, so the sink
  // always sees that pair.
  if (!started) progress({InstallStep::Started, 0, std::nullopt});
  progress({InstallStep::Finished, 0, std::nullopt});
}

void requireProgram(const fs::path& unpacked) {
  const fs::path program = unpacked / "bin" / "prynwrite";
  // symlink_status makes a link named prynwrite fail, even one that points to an executable.
  if (!fs::is_regular_file(fs::symlink_status(program)) || access(program.c_str(), X_OK) != 0) {
    throw UserError("The update package has no program bin/prynwrite.");
  }
}

// Puts `unpacked` in place of `installation` and the old version in
// `previous`: one atomic exchange where the file system offers it, else two
// renames with the old version put back if the second fails.
void swapIn(const fs::path& unpacked, const fs::path& installation, const fs::path& previous) {
  std::error_code ignored;
  // Clears any older previous version so that the rename into that name can succeed.
  fs::remove_all(previous, ignored);
  if (renameat2(AT_FDCWD, unpacked.c_str(), AT_FDCWD, installation.c_str(), RENAME_EXCHANGE) == 0) {
    // After the exchange, `unpacked` holds the old version. If it cannot be moved to `previous`,
    // the old version is deleted, because the new one is already in place.
    if (rename(unpacked.c_str(), previous.c_str()) != 0) fs::remove_all(unpacked, ignored);
    return;
  }
  // EINVAL and ENOSYS mean the exchange is not supported, so the two renames are tried; any other
  // error leaves both folders unchanged.
  if (errno != EINVAL && errno != ENOSYS) {
    throw UserError("The update could not be installed in " + installation.string() + ": " + systemErrorText(errno));
  }
  if (rename(installation.c_str(), previous.c_str()) != 0) {
    throw UserError("The update could not be installed in " + installation.string() + ": " + systemErrorText(errno));
  }
  if (rename(unpacked.c_str(), installation.c_str()) != 0) {
    int error = errno;
    // A best effort to put the old version back; a failure here is not reported.
    rename(previous.c_str(), installation.c_str());
    throw UserError("The update could not be installed in " + installation.string() + ": " + systemErrorText(error));
  }
}

// What an installation holds (packaging/CMakeLists.txt installs it). The swap
// replaces the whole folder, so a folder holding anything else — a shared
// prefix such as ~/.local or /opt — is never updated.
bool holdsOnlyOurFiles(const fs::path& installation) {
  static const std::regex ours(
      "bin/(prynwrite|pryn)|lib/pryn/[^/]+|share/applications/pryn-write\\.desktop|"
      "share/icons/hicolor/[^/]+/apps/pryn-write\\.(png|svg)|share/metainfo/com\\.prynwrite\\.app\\.metainfo\\.xml|"
      "share/man/man1/(pryn|prynwrite)\\.1\\.gz|share/doc/pryn-write/[^/]+");
  constexpr int kMostEntries = 1000;
  std::error_code error;
  int entries = 0;
  for (fs::recursive_directory_iterator it(installation, error), end; !error && it != end; it.increment(error)) {
    // More than 1000 entries counts as a folder holding other files.
    if (++entries > kMostEntries) return false;
    // Real folders are skipped. Files and links, including links to folders, must match the
    // pattern by their path relative to the installation, such as "lib/pryn/libx.so", and any
    // iteration error makes the answer false.
    if (it->is_directory(error) && !it->is_symlink(error)) continue;
    if (!std::regex_match(it->path().lexically_relative(installation).string(), ours)) return false;
  }
  return !error;
}

}  // namespace

std::optional<fs::path> runningInstallation() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  // Example: "/apps/pw/bin/prynwrite" gives "/apps/pw"; a program that is not directly inside a
  // folder named bin gives nothing.
  if (error || program.parent_path().filename() != "bin") return std::nullopt;
  return program.parent_path().parent_path();
}

bool installationUpdatable(const fs::path& installation) {
  const fs::path absolute = fs::absolute(installation).lexically_normal();
  const fs::path belowUsr = absolute.lexically_relative("/usr");
  // A folder outside /usr gives a relative path that starts with "..". "/usr" itself gives "." and
  // "/usr/local/x" gives "local/x", and both are refused.
  if (!belowUsr.empty() && *belowUsr.begin() != "..") return false;
  return access(absolute.c_str(), W_OK) == 0 && access(absolute.parent_path().c_str(), W_OK) == 0 &&
         holdsOnlyOurFiles(absolute);
}

fs::path previousVersionFolder(const fs::path& installation) {
  fs::path absolute = fs::absolute(installation).lexically_normal();
  // A trailing separator leaves an empty filename, so the parent is taken first: "/a/b/" and
  // "/a/b" both give "/a/b.previous".
  if (absolute.filename().empty()) absolute = absolute.parent_path();
  return absolute.parent_path() / (absolute.filename().string() + ".previous");
}

void removePreviousVersion(const fs::path& installation) {
  std::error_code ignored;
  fs::remove_all(previousVersionFolder(installation), ignored);
}

std::optional<AvailableUpdate> Updater::check() const {
  // Checked before any network access, so an installation that cannot be updated never contacts
  // the feed.
  if (!installationUpdatable(settings_.installation)) return std::nullopt;
  std::optional<SemanticVersion> current = parseSemanticVersion(settings_.currentVersion);
  if (!current) throw UserError("The running version \"" + settings_.currentVersion + "\" is not a semantic version.");
  HttpsRequest request;
  request.url = settings_.endpoint;
  request.largestBody = kLargestFeed;
  request.followRedirects = true;
  HttpsReply reply = fetch(request, settings_.origins);
  if (reply.status != 200) throw UserError("The update feed answered HTTP " + std::to_string(reply.status) + ".");
  UpdateOffer offer = parseUpdateFeed(reply.body);
  // An equal or older feed version offers nothing. The pre-release rules apply, so 1.0.0-rc.1 is
  // not offered to a running 1.0.0.
  if (!(offer.semanticVersion > *current)) return std::nullopt;
  return AvailableUpdate{settings_.currentVersion, std::move(offer)};
}

void Updater::install(const AvailableUpdate& update, const InstallProgressSink& progress) const {
  // The same normalized absolute path gives the staging folder, the swap target and the .previous
  // name, so all three sit in one parent folder.
  const fs::path installation = fs::absolute(settings_.installation).lexically_normal();
  TemporaryFolder staging = stagingFolder(installation);
  const fs::path package = staging.path() / "package.tar.gz";
  downloadPackage(settings_, update.offer.url, package, progress);
  verifyMinisignFile(decodeEmbeddedPublicKey(settings_.publicKey), update.offer.signature, package);
  const fs::path unpacked = staging.path() / "unpacked";
  unpackPackage(package, unpacked, settings_.unpack);
  requireProgram(unpacked);
  swapIn(unpacked, installation, previousVersionFolder(installation));
}

}  // namespace pryn::services
