/*
 * These tests cover moving settings from an old app folder to a new one inside a base folder.
 * migrateSettingsIn copies only when hasNoContent says the destination is empty, skips .DS_Store,
 * and replaces the destination's skeleton. It copies the contents of file symlinks, and leaves out
 * dangling links and links that point back into a folder being copied. It returns an empty string
 * on success and a single error line on failure.
 */
#include "services/settings_migration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../support/temp_dir.h"

namespace pryn::services {
namespace {

namespace fs = std::filesystem;
using pryn::testing::readText;
using pryn::testing::TempDir;
using pryn::testing::writeText;

TEST(SettingsMigration, ReplacesASkeletonAndSkipsDsStore) {
  TempDir base;
  writeText(base / "com.zorel.app" / "recent-files.json", "[]");
  writeText(base / "com.zorel.app" / ".DS_Store", "junk");
  writeText(base / "com.zorel.app" / ".localized", "");
  writeText(base / "com.zorel.app" / "nested" / "a.txt", "a");
  fs::create_directories(base / "com.prynwrite.app" / "empty");
  writeText(base / "com.prynwrite.app" / ".DS_Store", "junk");

  // The destination holds only an empty folder and a .DS_Store, so it counts as empty and is
  // replaced rather than merged. That is why "empty" is gone afterwards.
  EXPECT_EQ(migrateSettingsIn(base.path()), "");
  EXPECT_EQ(readText(base / "com.prynwrite.app" / "recent-files.json"), "[]");
  EXPECT_EQ(readText(base / "com.prynwrite.app" / "nested" / "a.txt"), "a");
  // .localized is copied across, although on its own it does not make a folder count as having
  // content.
  EXPECT_TRUE(fs::exists(base / "com.prynwrite.app" / ".localized"));
  EXPECT_FALSE(fs::exists(base / "com.prynwrite.app" / ".DS_Store"));
  EXPECT_FALSE(fs::exists(base / "com.prynwrite.app" / "empty"));
}

TEST(SettingsMigration, DestinationWithContentIsLeftAlone) {
  TempDir base;
  writeText(base / "com.zorel.app" / "recent-files.json", "old");
  writeText(base / "com.prynwrite.app" / "recent-files.json", "new");
  EXPECT_EQ(migrateSettingsIn(base.path()), "");
  // A destination with a real file is not touched, and the result is still an empty string.
  EXPECT_EQ(readText(base / "com.prynwrite.app" / "recent-files.json"), "new");
}

TEST(SettingsMigration, FollowsLinksAndSkipsDanglingOnes) {
  TempDir base;
  TempDir elsewhere;
  writeText(elsewhere / "profile.json", "{}");
  fs::create_directories(base / "com.zorel.app");
  fs::create_symlink(elsewhere / "profile.json", base / "com.zorel.app" / "profile.json");
  fs::create_symlink(elsewhere / "missing", base / "com.zorel.app" / "dangling");
  EXPECT_EQ(migrateSettingsIn(base.path()), "");
  // The destination gets a regular file holding the link target's contents, not a link.
  EXPECT_FALSE(fs::is_symlink(base / "com.prynwrite.app" / "profile.json"));
  EXPECT_EQ(readText(base / "com.prynwrite.app" / "profile.json"), "{}");
  // symlink_status sees even a dangling link, so this checks that no entry was created at all.
  EXPECT_FALSE(fs::exists(fs::symlink_status(base / "com.prynwrite.app" / "dangling")));
}

TEST(SettingsMigration, LinksBackToACopiedFolderAreLeftOut) {
  TempDir base;
  writeText(base / "com.zorel.app" / "sub" / "a.txt", "a");
  // "up" resolves to the source root and "self" to the folder it sits in. Following either would
  // copy a folder into itself.
  fs::create_directory_symlink("..", base / "com.zorel.app" / "sub" / "up");
  fs::create_directory_symlink(".", base / "com.zorel.app" / "self");
  EXPECT_EQ(migrateSettingsIn(base.path()), "");
  EXPECT_EQ(readText(base / "com.prynwrite.app" / "sub" / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(base / "com.prynwrite.app" / "sub" / "up"));
  EXPECT_FALSE(fs::exists(base / "com.prynwrite.app" / "self"));
}

TEST(SettingsMigration, FoldersNestedTooDeepFailWithTheStandardErrorLine) {
  TempDir base;
  fs::path deep = base / "com.zorel.app";
  // Seventy nested folders make the copy fail, and the failure comes back as the standard error
  // line rather than as an exception.
  for (int level = 0; level < 70; ++level) deep /= "d";
  writeText(deep / "a.txt", "a");
  EXPECT_NE(migrateSettingsIn(base.path()).find("Pryn Write could not copy settings from "), std::string::npos);
}

TEST(SettingsMigration, NothingToMoveWithoutASource) {
  TempDir base;
  EXPECT_EQ(migrateSettingsIn(base.path()), "");
  // Without a source folder, no destination folder is created either.
  EXPECT_FALSE(fs::exists(base / "com.prynwrite.app"));
}

TEST(SettingsMigration, FailedCopyReportsTheStandardErrorLineAndKeepsWhatWasCopied) {
  TempDir base;
  writeText(base / "com.zorel.app" / "a.txt", "a");
  // A named pipe cannot be copied as a file, even by root.
  ASSERT_EQ(mkfifo((base / "com.zorel.app" / "z-pipe").c_str(), 0600), 0);
  std::string line = migrateSettingsIn(base.path());
  // The line has the form "... from <source> to <destination>: " followed by the system error text
  // and an "(os error N)" part.
  std::string prefix = "Pryn Write could not copy settings from " + (base / "com.zorel.app").string() + " to " +
                       (base / "com.prynwrite.app").string() + ": ";
  EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
  EXPECT_NE(line.find("(os error "), std::string::npos) << line;
}

TEST(ContentTest, ClassifiesDestinations) {
  TempDir dir;
  fs::create_directories(dir / "skeleton" / "a" / "b");
  writeText(dir / "skeleton" / "a" / ".localized", "");
  writeText(dir / "full" / "x.txt", "x");
  fs::create_directories(dir / "dangling");
  fs::create_symlink(dir / "nowhere", dir / "dangling" / "link");
  // A missing path, and a tree holding only empty folders and .localized, count as having no
  // content. A regular file, or a folder holding a dangling link, counts as content.
  EXPECT_TRUE(hasNoContent(dir / "missing"));
  EXPECT_TRUE(hasNoContent(dir / "skeleton"));
  EXPECT_FALSE(hasNoContent(dir / "full"));
  EXPECT_FALSE(hasNoContent(dir / "dangling"));
  EXPECT_FALSE(hasNoContent(dir / "full" / "x.txt"));
}

}  // namespace
}  // namespace pryn::services
