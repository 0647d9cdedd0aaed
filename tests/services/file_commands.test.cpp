/*
 * These tests cover the file helpers. Reading fails with a UserError that names the path and the
 * OS error. Writing creates missing parent folders and replaces the target while keeping its mode,
 * and leaves only the target in the folder. The tests also cover a size-bounded read of an
 * optional file, stat with fractional milliseconds, removal that never throws, and the app data
 * and default root lookups, which come from environment variables. Each test works inside its own
 * TempDir, and environment variables are set through ScopedEnv.
 */
#include "services/file_commands.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "../support/temp_dir.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

using pryn::testing::readText;
using pryn::testing::ScopedEnv;
using pryn::testing::TempDir;
using pryn::testing::writeText;

TEST(ReadFileBytes, MissingFileNamesPathAndOsError) {
  TempDir dir;
  std::string path = (dir / "missing.pdf").string();
  try {
    readFileBytes(path);
    FAIL() << "expected a failure";
  } catch (const UserError& error) {
    // The message has the form "Could not read <path>: <system text> (os error <errno>)", and
    // errno 2 is ENOENT.
    EXPECT_EQ(std::string(error.what()), "Could not read " + path + ": No such file or directory (os error 2)");
  }
}

TEST(WriteFileBytes, CreatesParentsAndReplacesContents) {
  TempDir dir;
  std::string path = (dir / "a" / "b" / "out.txt").string();
  writeFileBytes(path, Bytes{'o', 'n', 'e'});
  writeFileBytes(path, Bytes{'t', 'w', 'o'});
  EXPECT_EQ(readText(path), "two");
}

TEST(WriteFileBytes, ParentThatIsAFileFailsWithBareSystemError) {
  TempDir dir;
  writeText(dir / "file", "x");
  try {
    writeFileBytes((dir / "file" / "child.txt").string(), Bytes{'x'});
    FAIL() << "expected a failure";
  } catch (const UserError& error) {
    // rfind with position 0 tests for a prefix. When the parent is a regular file, the message
    // must not start with "Could not write", yet it still ends with the OS error part.
    EXPECT_EQ(std::string(error.what()).rfind("Could not write", 0), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("(os error "), std::string::npos);
  }
}

TEST(WriteFileBytes, FailedWriteKeepsTheOldFileAndItsPermissions) {
  // Root is not stopped by folder permissions, so the write would succeed and the test could not
  // see a failure.
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  auto target = dir / "keep.txt";
  writeText(target, "original");
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  // With the folder at 0500, the owner can read and enter it but cannot create anything in it. The
  // write must throw and leave the old text in place.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0500));
  EXPECT_THROW(writeFileBytes(target.string(), Bytes{'n', 'e', 'w'}), UserError);
  // Write access is restored so that TempDir can delete the folder afterwards.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(readText(target), "original");
}

TEST(WriteFileBytes, KeepsPermissionsAndLeavesNoTemporaryFiles) {
  TempDir dir;
  auto target = dir / "doc.txt";
  writeText(target, "old");
  // The mode 0604 is unusual on purpose, so a file recreated with a default mode would be caught
  // by the check below.
  std::filesystem::permissions(target, std::filesystem::perms(0604));
  writeFileBytes(target.string(), Bytes{'n', 'e', 'w'});
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0604u);
  // Exactly one entry may remain in the folder: the target itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteFileBytes, ToAFolderFailsWithoutTouchingIt) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  EXPECT_THROW(writeFileBytes((dir / "folder").string(), Bytes{'x'}), UserError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST(ReadFileIfExists, LimitIsInclusive) {
  TempDir dir;
  // 2,000,000 bytes is read and 2,000,001 is not, so the limit is inclusive. A folder and a
  // missing path also give an empty optional rather than an error.
  writeText(dir / "exact", std::string(2'000'000, 'a'));
  writeText(dir / "over", std::string(2'000'001, 'a'));
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    const char* name;
    bool present;
  } cases[] = {{"exact", true}, {"over", false}, {"folder", false}, {"missing", false}};
  for (const Case& c : cases) {
    auto bytes = readFileIfExists((dir / c.name).string());
    EXPECT_EQ(bytes.has_value(), c.present) << c.name;
  }
  EXPECT_EQ(readFileIfExists((dir / "exact").string())->size(), 2'000'000u);
}

TEST(FileStat, AnswersFractionalMillisecondsAndSize) {
  TempDir dir;
  writeText(dir / "f.txt", "hello");
  // Both the access time and the modification time are set to 1700000000 s plus 123456789 ns. That
  // gives 1700000000 * 1000 + 123.456789 ms, which is the value checked below.
  struct timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "f.txt").c_str(), times, 0), 0);
  auto stat = fileStat((dir / "f.txt").string());
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->size, 5u);
  EXPECT_NEAR(stat->mtimeMs, 1700000000123.456789, 0.001);
  EXPECT_FALSE(fileStat((dir / "missing").string()));
  // A missing path gives no result, while a folder gives a result whose size is 0.
  ASSERT_TRUE(fileStat(dir.path().string()));
  EXPECT_EQ(fileStat(dir.path().string())->size, 0u);
}

TEST(RemoveFileQuiet, IgnoresEveryError) {
  TempDir dir;
  writeText(dir / "gone.txt", "x");
  removeFileQuiet((dir / "gone.txt").string());
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.txt"));
  // Removing the same file a second time, and removing a folder, must both pass without an
  // exception. The test does not check whether the folder is still there afterwards.
  EXPECT_NO_THROW(removeFileQuiet((dir / "gone.txt").string()));
  EXPECT_NO_THROW(removeFileQuiet(dir.path().string()));
}

TEST(AppDataFile, JoinsPlainNamesAndRefusesEscapes) {
  TempDir dir;
  ScopedEnv env;
  env.set("APPDATA", dir.path().string());
  // The result is APPDATA, then the app folder, then the name. The call creates the app folder as
  // a side effect.
  EXPECT_EQ(appDataFile("notes.json"), (dir / "com.prynwrite.app" / "notes.json").string());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "com.prynwrite.app"));
  // A name is refused if it holds either slash kind or is "..", so it can never leave the app
  // folder.
  for (const char* name : {"../escape", "a/b", "..", "a\\b"}) {
    EXPECT_THROW(appDataFile(name), UserError) << name;
  }
}

TEST(PrynAppsDefaultRoots, HomeWinsOverUserProfile) {
  TempDir home;
  TempDir other;
  ScopedEnv env;
  std::filesystem::create_directories(home / "pCloud Drive" / "Pryn Apps");
  env.set("HOME", home.path().string());
  env.set("USERPROFILE", other.path().string());
  // The result lists the folder under HOME only while that folder exists. Once HOME points at a
  // folder that lacks it, nothing is found, since USERPROFILE lacks it too.
  EXPECT_EQ(prynAppsDefaultRoots(), std::vector<std::string>{(home / "pCloud Drive" / "Pryn Apps").string()});
  env.set("HOME", other.path().string());
  EXPECT_TRUE(prynAppsDefaultRoots().empty());
}

}  // namespace
}  // namespace pryn::services
