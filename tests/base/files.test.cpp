// Crash-safe writes: links kept, modes kept under concurrent saves, read-only
// targets refused, and nothing left beside the target by a killed save.
#include "base/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "../support/temp_dir.h"
#include "base/errors.h"

namespace pryn {
namespace {

namespace fs = std::filesystem;
using pryn::testing::readText;
using pryn::testing::TempDir;
using pryn::testing::writeText;

// Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so results
// compare with octal modes like 0640. A failed stat is reported as a test failure and yields 0.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Gives the names, not the paths, of every entry directly in `folder`, used to show that no
// temporary is left beside a target.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Gives the UserError message of a failed save, or "" when the save succeeded; other exceptions
// pass through.
std::string failureOf(const fs::path& path, std::string_view contents) {
  try {
    writeFileAtomically(path, contents);
  } catch (const UserError& error) {
    return error.what();
  }
  return "";
}

TEST(WriteFileAtomically, ThroughSymbolicLinksReplacesTheFileTheyEndAtAndKeepsThem) {
  TempDir dir;
  writeText(dir / "real" / "doc.txt", "old");
  fs::permissions(dir / "real" / "doc.txt", fs::perms(0640));
  // chain.txt points at link.txt, which points at real/doc.txt, so the save must follow two links.
  // dangling.txt points at a file that does not exist yet.
  fs::create_symlink("real/doc.txt", dir / "link.txt");
  fs::create_symlink("link.txt", dir / "chain.txt");
  fs::create_symlink("real/new.txt", dir / "dangling.txt");

  writeFileAtomically(dir / "chain.txt", "new");
  writeFileAtomically(dir / "dangling.txt", "made");

  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "chain.txt"));
  EXPECT_EQ(fs::read_symlink(dir / "link.txt"), "real/doc.txt");
  // The final file gets the new bytes and keeps its 0640 mode, while both links stay links with
  // their targets unchanged.
  EXPECT_EQ(readText(dir / "real" / "doc.txt"), "new");
  EXPECT_EQ(modeOf(dir / "real" / "doc.txt"), 0640u);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
  EXPECT_EQ(readText(dir / "real" / "new.txt"), "made");
  // Only the two real files remain, so no temporary was left in the folder the save wrote to.
  EXPECT_EQ(namesIn(dir / "real"), (std::set<std::string>{"doc.txt", "new.txt"}));
}

TEST(WriteFileAtomically, LinkLoopFailsNamingThePath) {
  TempDir dir;
  fs::create_symlink("b", dir / "a");
  fs::create_symlink("a", dir / "b");
  // A loop of two links fails with ELOOP, and the message names the path as given, not a resolved
  // one.
  EXPECT_EQ(failureOf(dir / "a", "x"), "Could not write " + (dir / "a").string() + ": " + systemErrorText(ELOOP));
}

// A hard-linked file is replaced under the name saved to; the other name keeps
// the old contents (files.h says why).
TEST(WriteFileAtomically, HardLinkedFileIsReplacedUnderTheSavedNameOnly) {
  TempDir dir;
  writeText(dir / "doc.txt", "old");
  fs::create_hard_link(dir / "doc.txt", dir / "other.txt");
  writeFileAtomically(dir / "doc.txt", "new");
  EXPECT_EQ(readText(dir / "doc.txt"), "new");
  EXPECT_EQ(readText(dir / "other.txt"), "old");
}

TEST(WriteFileAtomically, ReadOnlyTargetIsRefusedAndLeftAsItIs) {
  TempDir dir;
  writeText(dir / "locked.txt", "keep me");
  fs::permissions(dir / "locked.txt", fs::perms(0444));
  fs::create_symlink("locked.txt", dir / "link.txt");
  for (const char* name : {"locked.txt", "link.txt"}) {
    // The message names the path as passed, so the link is reported under its own name.
    EXPECT_EQ(failureOf(dir / name, "replaced"), (dir / name).string() + " is read-only.");
    EXPECT_EQ(readText(dir / "locked.txt"), "keep me");
    EXPECT_EQ(modeOf(dir / "locked.txt"), 0444u);
  }
  // No temporary was left beside either name.
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"locked.txt", "link.txt"}));
}

TEST(WriteFileAtomically, FailureNamesThePath) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  // A directory target gives EISDIR and a missing parent folder gives ENOENT, both in the same
  // "Could not write" form.
  EXPECT_EQ(failureOf(dir / "folder", "x"), "Could not write " + (dir / "folder").string() + ": " + systemErrorText(EISDIR));
  EXPECT_EQ(failureOf(dir / "missing" / "x.txt", "x"),
            "Could not write " + (dir / "missing" / "x.txt").string() + ": " + systemErrorText(ENOENT));
}

// The process umask is never changed, so a thread replacing a file keeps that
// file's mode and a thread creating files gets 0666 less the umask.
TEST(WriteFileAtomically, ConcurrentSavesKeepEachFilesMode) {
  TempDir dir;
  // With umask 027, new files get 0666 & ~027 = 0640, the mode expected for fresh.txt and
  // fresh2.txt. The old mask is restored after both threads finish.
  const mode_t previousMask = ::umask(027);
  writeText(dir / "kept.txt", "x");
  fs::permissions(dir / "kept.txt", fs::perms(0604));
  constexpr int kRounds = 300;
  std::vector<mode_t> keptModes;
  std::vector<mode_t> newModes;
  // Each thread pushes only to its own vector, so the vectors need no lock. The 300 rounds give
  // many overlaps between replacing and creating.
  std::thread replacing([&] {
    for (int i = 0; i < kRounds; ++i) {
      writeFileAtomically(dir / "kept.txt", std::to_string(i));
      keptModes.push_back(modeOf(dir / "kept.txt"));
    }
  });
  std::thread creating([&] {
    for (int i = 0; i < kRounds; ++i) {
      // Removing the file first makes each save create it rather than replace it, for both the
      // named and the unnamed temporary.
      fs::remove(dir / "fresh.txt");
      writeFileAtomicallyNamed(dir / "fresh.txt", std::to_string(i));
      newModes.push_back(modeOf(dir / "fresh.txt"));
      fs::remove(dir / "fresh2.txt");
      writeFileAtomically(dir / "fresh2.txt", std::to_string(i));
      newModes.push_back(modeOf(dir / "fresh2.txt"));
    }
  });
  replacing.join();
  creating.join();
  ::umask(previousMask);
  // Every replacement of kept.txt kept 0604, a mode that was set explicitly and does not follow
  // the umask.
  EXPECT_EQ(std::set<mode_t>(keptModes.begin(), keptModes.end()), std::set<mode_t>{0604});
  EXPECT_EQ(std::set<mode_t>(newModes.begin(), newModes.end()), std::set<mode_t>{0640});
}

// Starts a child that saves 64 MB over `target` and kills it with SIGKILL
// while the bytes are being written (once it holds a file in the folder open).
// Answers false when the save finished before the child could be caught.
bool killSaveMidWrite(const fs::path& target, void (*write)(const fs::path&, std::string_view)) {
  // The trailing slash stops a sibling folder whose name starts the same way from matching.
  const std::string folder = target.parent_path().string() + "/";
  pid_t child = ::fork();
  if (child == 0) {
    // 64 << 20 is 67,108,864 bytes, enough for the write usually to last until it is caught. _exit
    // ends the child without running the test framework's exit handlers.
    std::string contents(64 << 20, 'x');
    write(target, contents);
    ::_exit(0);
  }
  bool caught = false;
  // On Linux, /proc/<pid>/fd lists a process's open descriptors, each a link to the open file's
  // path.
  const std::string fds = "/proc/" + std::to_string(child) + "/fd";
  while (!caught) {
    int status = 0;
    // If the child has already exited, the save finished without being caught. The parent polls
    // without sleeping until one of the two happens.
    if (::waitpid(child, &status, WNOHANG) == child) return false;
    std::error_code error;
    // The error_code overloads keep a descriptor or process that vanishes mid-scan from throwing;
    // such an entry just fails to match.
    for (const auto& entry : fs::directory_iterator(fds, error)) {
      std::error_code unread;
      if (fs::read_symlink(entry.path(), unread).string().rfind(folder, 0) == 0) caught = true;
    }
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return true;
}

TEST(WriteFileAtomically, KilledSaveLeavesTheOldFileAndNothingBesideIt) {
  struct Case {
    const char* name;
    void (*write)(const fs::path&, std::string_view);
  } cases[] = {
      {"unnamed temporary", [](const fs::path& p, std::string_view c) { writeFileAtomically(p, c); }},
      {"named temporary", [](const fs::path& p, std::string_view c) { writeFileAtomicallyNamed(p, c); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeText(dir / "big.bin", "old");
    bool caught = false;
    // Up to 5 tries are made, since a fast disk can finish the save before the poll sees the open
    // file.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) caught = killSaveMidWrite(dir / "big.bin", c.write);
    ASSERT_TRUE(caught) << c.name << ": every save finished before the kill";
    EXPECT_EQ(readText(dir / "big.bin"), "old") << c.name;
    // The next save removes what a killed save through a named file left.
    writeFileAtomically(dir / "big.bin", "next");
    // Only the target remains, so the killed save's leftovers were cleaned and this save left none
    // of its own.
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"big.bin"}) << c.name;
    EXPECT_EQ(readText(dir / "big.bin"), "next") << c.name;
  }
}

// Temporaries are named "<target>.pryn-<id>.tmp". `stale` holds two such names with letter and
// digit ids. `kept` holds names that do not fit this target: another target, an extra suffix, an
// empty id and an id with an underscore.
TEST(WriteFileAtomically, RemovesOnlyStaleTemporariesOfItsOwnTarget) {
  TempDir dir;
  const std::set<std::string> kept = {"doc.txt", "doc.txt.pryn-Live01.tmp", "other.txt.pryn-abc123.tmp",
                                      "doc.txt.pryn-abc123.tmp.bak", "doc.txt.pryn-.tmp", "doc.txt.pryn-a_b.tmp"};
  const std::set<std::string> stale = {"doc.txt.pryn-Stale1.tmp", "doc.txt.pryn-123456789.tmp"};
  for (const auto& name : kept) writeText(dir / name, "x");
  for (const auto& name : stale) writeText(dir / name, "x");
  // A save still writing holds its temporary file locked.
  int live = ::open((dir / "doc.txt.pryn-Live01.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  // The exclusive flock makes this file look like a live save's, so the cleanup must skip it even
  // though its name fits.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  writeFileAtomically(dir / "doc.txt", "saved");
  ::close(live);
  // Afterwards exactly the kept names remain: both stale files are gone and nothing new sits
  // beside doc.txt.
  EXPECT_EQ(namesIn(dir.path()), kept);
}

}  // namespace
}  // namespace pryn
