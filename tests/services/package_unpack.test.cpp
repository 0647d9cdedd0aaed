/*
 * These tests cover unpacking an update tarball. Every entry must sit under one top folder, and
 * that folder is stripped when writing into the target. Modes and relative symlinks are kept.
 * Paths with "..", absolute paths, links leaving the package, hard links, special files, and
 * archives over the byte or entry limits are refused with a UserError. After any failure the
 * output folder does not exist. writeTarball and packageEntries from test support build the
 * archives.
 */
#include "services/package_unpack.h"

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../support/update_package.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

namespace fs = std::filesystem;
using testing::packageEntries;
using testing::readText;
using testing::TarEntry;
using testing::TempDir;
using testing::writeTarball;

TEST(PackageUnpack, UnpacksBelowTheTopFolderWithoutSetUidBits) {
  TempDir dir;
  writeTarball(dir / "p.tar.gz", packageEntries("0.6.0"));
  unpackPackage(dir / "p.tar.gz", dir / "out");
  EXPECT_EQ(readText(dir / "out/bin/prynwrite"), "#!/bin/sh\necho Pryn Write 0.6.0\n");
  // Only the permission bits are compared, and they must be exactly 0755.
  EXPECT_EQ(fs::status(dir / "out/bin/prynwrite").permissions() & fs::perms::mask, fs::perms(0755));
  // The link is recreated with its relative target, not resolved to a copy.
  EXPECT_EQ(fs::read_symlink(dir / "out/lib/pryn/pryn-pdf.so.1"), "pryn-pdf.so");
}

TEST(PackageUnpack, RefusesEntriesThatReachOutsideOrFillTheDiskAndLeavesNothing) {
  const std::string top = "pryn-write-0.6.0-linux-x86_64/";
  const TarEntry folder{TarEntry::Folder, top, "", 0755};
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
    UnpackLimits limits;
    const char* message;
  };
  std::vector<TarEntry> many{folder};
  // Thirty files plus the folder make 31 entries, over the limit of 20 used in that case.
  for (int i = 0; i < 30; ++i) many.push_back({TarEntry::File, top + "f" + std::to_string(i), "x"});
  // The first limit field caps bytes and the second caps entries. 5000 bytes exceeds 4096, and 31
  // entries exceeds 20.
  const Case cases[] = {
      {"a ../ path", {folder, {TarEntry::File, top + "../evil", "x"}}, {}, "\"..\""},
      {"a ../ deeper in", {folder, {TarEntry::File, top + "bin/../../evil", "x"}}, {}, "\"..\""},
      {"an absolute path", {folder, {TarEntry::File, "/tmp/pryn-evil", "x"}}, {}, "absolute"},
      {"a second top folder", {folder, {TarEntry::File, "other/file", "x"}}, {}, "outside the package's one top"},
      {"a link up", {folder, {TarEntry::Link, top + "up", "../../etc"}}, {}, "links outside"},
      {"a link to an absolute path", {folder, {TarEntry::Link, top + "passwd", "/etc/passwd"}}, {}, "links outside"},
      {"a hard link", {folder, {TarEntry::HardLink, top + "shadow", "/etc/shadow"}}, {}, "hard link"},
      {"a pipe", {folder, {TarEntry::Fifo, top + "pipe", ""}}, {}, "neither a file"},
      {"too many bytes", {folder, {TarEntry::File, top + "big", std::string(5000, 'b')}}, {4096, 100}, "larger than"},
      {"too many entries", many, {1 << 20, 20}, "more than 20 entries"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeTarball(dir / "p.tar.gz", c.entries);
    try {
      unpackPackage(dir / "p.tar.gz", dir / "out", c.limits);
      ADD_FAILURE() << c.what << " was unpacked";
    } catch (const UserError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
    }
    // No failure may leave a partial output folder, and no entry may land beside the TempDir or in
    // /tmp.
    EXPECT_FALSE(fs::exists(dir / "out")) << c.what;
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "evil")) << c.what;
    EXPECT_FALSE(fs::exists("/tmp/pryn-evil")) << c.what;
  }
}

TEST(PackageUnpack, ADamagedPackageNamesTheProblem) {
  TempDir dir;
  // Text that is not gzip must fail with a UserError and create nothing.
  testing::writeText(dir / "p.tar.gz", "not a tarball at all");
  EXPECT_THROW(unpackPackage(dir / "p.tar.gz", dir / "out"), UserError);
  EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
}  // namespace pryn::services
