// `pryn untable` and `pryn resume` run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/command.h"
#include "../support/temp_dir.h"
#include "doc/node.h"

namespace pryn::helpers {
namespace {

using namespace pryn::testing;

// The built command-line tool, placed under the build directory that PRYN_BUILD_DIR names when the
// tests are compiled.
const std::string kPryn = std::string(PRYN_BUILD_DIR) + "/cli/pryn";

class DocumentHelperCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped rather than failed when the tool is absent. Each test starts with a
    // one-row, two-cell table in table.html.
    if (!std::filesystem::exists(kPryn)) GTEST_SKIP() << "pryn is not built";
    writeText(dir / "table.html", "<table><tr><td><p>A</p></td><td><p>B</p></td></tr></table>");
  }
  // Runs through the shell inside the temporary directory, so that relative file names in the
  // arguments resolve there; both paths are single-quoted.
  CommandResult pryn(const std::string& arguments) { return runCommand("cd '" + dir.path().string() + "' && '" + kPryn + "' " + arguments); }
  doc::Node readJson(const std::string& name) { return doc::parseDocumentJson(readText(dir / name)); }
  TempDir dir;
};

TEST_F(DocumentHelperCommands, UntableThroughWordWithThePagesContentWidth) {
  // Untable is then fed a Word file, so this checks the path through Word rather than HTML.
  ASSERT_EQ(pryn("convert table.html table.docx").status, 0);
  CommandResult result = pryn("untable --orientation landscape table.docx -o out.json");
  ASSERT_EQ(result.status, 0) << result.output;
  const doc::Node document = readJson("out.json");
  ASSERT_FALSE(document.content.empty());
  // The landscape content width is split evenly between the two columns, giving the single stop.
  EXPECT_EQ(document.content[0].attrs["tabStops"][0]["position"], 4.5);  // half of 11 - 2 inches
}

TEST_F(DocumentHelperCommands, ResumeWritesAnyFormatAndAddsTheFirmLineOnce) {
  ASSERT_EQ(pryn("resume table.html -o once.html").status, 0);
  // Formatting the output of a first run checks that a second run adds no second firm line.
  ASSERT_EQ(pryn("resume once.html -o twice.json").status, 0);
  const doc::Node document = readJson("twice.json");
  ASSERT_EQ(document.content.size(), 3u);  // firm line, the row, the empty paragraph after the table
  EXPECT_EQ(document.content[0].content[0].text, "Avrel Recruiting");
  // The row has become a paragraph, with a tab node between the two cells' text.
  EXPECT_EQ(document.content[1].content[1].type, "tab");
}

TEST_F(DocumentHelperCommands, WrongCommandLinesAndUnreadableInputs) {
  // Usage errors exit with 2: untable without -o, or an unknown output extension. An unreadable
  // input exits with 1, names the file in the output and leaves no output file behind.
  EXPECT_EQ(pryn("untable table.html out.html").status, 2);
  EXPECT_EQ(pryn("resume table.html -o out.xyz").status, 2);
  CommandResult missing = pryn("untable missing.docx -o out.html");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("missing.docx"), std::string::npos) << missing.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.html"));
}

}  // namespace
}  // namespace pryn::helpers
