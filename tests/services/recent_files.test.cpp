/*
 * These tests cover the recent files list stored as JSON. Each add reads the list, moves the path
 * to the front without duplicates, keeps at most twelve entries, rewrites the file and returns the
 * new list. Reading accepts both [path, name] pairs and objects. A parse error names the line and
 * column. A file that cannot be read is moved to setAsidePath and replaced by a fresh list.
 */
#include "services/recent_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../support/temp_dir.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

using pryn::testing::readText;
using pryn::testing::TempDir;
using pryn::testing::writeText;

// Returns the UserError message, or an empty string when the text parses.
std::string errorOf(const std::string& text) {
  try {
    parseRecentFiles(text);
  } catch (const UserError& error) {
    return error.what();
  }
  return "";
}

TEST(RecentFiles, AddingMovesToFrontWithoutDuplicates) {
  TempDir dir;
  auto list = dir / "recent-files.json";
  addRecentFile(list, "/docs/a.pdf");
  addRecentFile(list, "/docs/b.docx");
  auto files = addRecentFile(list, "/docs/a.pdf");
  ASSERT_EQ(files.size(), 2u);
  // The name is the last part of the path.
  EXPECT_EQ(files[0], (RecentFile{"/docs/a.pdf", "a.pdf"}));
  EXPECT_EQ(files[1], (RecentFile{"/docs/b.docx", "b.docx"}));
  EXPECT_EQ(loadRecentFiles(list), files);
}

TEST(RecentFiles, KeepsTwelveAndCaseCounts) {
  TempDir dir;
  auto list = dir / "recent-files.json";
  // Thirteen paths followed by /F13.txt give 14 distinct entries, because case counts. Keeping the
  // newest 12 leaves /F13, /f13 and so on down to /f3; /f1 and /f2 are dropped.
  for (int i = 1; i <= 13; ++i) addRecentFile(list, "/f" + std::to_string(i) + ".txt");
  auto files = addRecentFile(list, "/F13.txt");
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files[0].path, "/F13.txt");
  EXPECT_EQ(files[1].path, "/f13.txt");
  EXPECT_EQ(files.back().path, "/f3.txt");
}

TEST(RecentFiles, WritesThePrettyPrintedForm) {
  TempDir dir;
  auto list = dir / "recent-files.json";
  addRecentFile(list, "/home/ann/Letter.docx");
  // The file uses a two-space indent and has no trailing newline. An empty list is written as
  // "[]".
  EXPECT_EQ(readText(list), "[\n  {\n    \"path\": \"/home/ann/Letter.docx\",\n    \"name\": \"Letter.docx\"\n  }\n]");
  EXPECT_EQ(formatRecentFiles({}), "[]");
}

TEST(RecentFiles, ReadsPairsAndIgnoresExtraKeys) {
  // Objects may list their keys in any order, and unknown keys such as "pinned" are dropped.
  auto files = parseRecentFiles(R"([["/a.pdf", "a.pdf"], {"name": "b", "path": "/b", "pinned": true}])");
  EXPECT_EQ(files, (std::vector<RecentFile>{{"/a.pdf", "a.pdf"}, {"/b", "b"}}));
}

TEST(RecentFiles, WhiteSpaceAroundTheArrayIsAllowedAnythingElseFails) {
  EXPECT_TRUE(parseRecentFiles("  []  \n").empty());
  std::string error = errorOf("[]  x");
  // Anything other than white space after the array is an error with a position.
  EXPECT_NE(error.find(" at line 1 column "), std::string::npos) << error;
}

TEST(RecentFiles, MalformedInputNamesLineAndColumn) {
  struct Case {
    const char* text;
    const char* ending;
  } cases[] = {
      {"[\n  {\"path\": 1, \"name\": \"x\"}\n]", " at line 2 column 3"},
      {"[\n  [\"only-path\"]\n]", " at line 2 column 3"},
      {"{\"path\": \"a\"}", " at line 1 column 1"},
      {"[\n  {\"path\": \"a\",\n", " at line 3 column 1"},
  };
  for (const Case& c : cases) {
    std::string error = errorOf(c.text);
    ASSERT_GE(error.size(), std::strlen(c.ending)) << c.text;
    EXPECT_EQ(error.substr(error.size() - std::strlen(c.ending)), c.ending) << c.text << " → " << error;
  }
}

TEST(RecentFiles, AMalformedListIsSetAsideAndAFreshOneStarted) {
  TempDir dir;
  auto list = dir / "recent-files.json";
  // The three inputs are broken JSON, bytes that are not UTF-8, and an object where an array is
  // expected.
  for (const char* broken : {"[oops", "\xff\xfe[]", "{\"path\": 1}"}) {
    writeText(list, broken);
    auto files = addRecentFile(list, "/x.pdf");
    EXPECT_EQ(files, (std::vector<RecentFile>{{"/x.pdf", "x.pdf"}})) << broken;
    // The set-aside file keeps the broken bytes exactly as they were.
    EXPECT_EQ(readText(setAsidePath(list)), broken);
    EXPECT_EQ(loadRecentFiles(list), files);
  }
}

TEST(RecentFiles, MissingFileIsAnEmptyList) {
  TempDir dir;
  EXPECT_TRUE(loadRecentFiles(dir / "recent-files.json").empty());
}

TEST(RecentFiles, NameFallsBackToTheWholePath) {
  EXPECT_EQ(recentFileFor("/docs/report.final.pdf").name, "report.final.pdf");
  // "/" has no last part, so the whole path is used as the name.
  EXPECT_EQ(recentFileFor("/").name, "/");
}

}  // namespace
}  // namespace pryn::services
