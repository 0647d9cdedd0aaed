// `pryn merge-letters` run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../support/command.h"
#include "../support/temp_dir.h"

namespace pryn::helpers {
namespace {

using namespace pryn::testing;
namespace fs = std::filesystem;

// The tests run the built command-line binary from the build tree, and SetUp skips every test when
// it is absent.
const std::string kPryn = std::string(PRYN_BUILD_DIR) + "/cli/pryn";
const std::string kPageBreak = "data-break=\"page\"";

// Advances one character past each match, so overlapping occurrences are counted too.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class MergeLettersCommand : public ::testing::Test {
 protected:
  // Every test starts with the same letter: {{Candidate Name}} and «role», plus {{Salary}}, which
  // no test CSV has a column for unless it is mapped.
  void SetUp() override {
    if (!fs::exists(kPryn)) GTEST_SKIP() << "pryn is not built";
    writeText(dir / "letter.html", "<p>Dear {{Candidate Name}}, your role is «role». {{Salary}}</p>");
  }
  // Runs from inside the temporary folder, so relative paths in the arguments, and any file the
  // command writes, land there.
  CommandResult merge(const std::string& arguments) {
    return runCommand("cd '" + dir.path().string() + "' && '" + kPryn + "' merge-letters " + arguments);
  }
  TempDir dir;
};

TEST_F(MergeLettersCommand, WritesOneDocumentWithPageBreaksBetweenTheLetters) {
  // The file is semicolon-separated and has a comma inside a value. The blank line is skipped,
  // giving three letters and so two page breaks.
  writeText(dir / "people.csv", "Name;Role\nAda;Analyst, senior\n\nBo;<script>x</script>\nCy;Chemist\n");
  const CommandResult result = merge("letter.html people.csv -o letters.html");
  ASSERT_EQ(result.status, 0) << result.output;
  // The only output is the warning for the unmapped Salary field.
  EXPECT_EQ(result.output, "pryn merge-letters: {{Salary}} has no column and stays as written\n");
  const std::string html = readText(dir / "letters.html");
  EXPECT_EQ(occurrences(html, kPageBreak), 2u) << html;
  for (const char* part : {"Dear Ada, your role is Analyst, senior. {{Salary}}", "Dear Cy",
                           "your role is &lt;script&gt;x&lt;/script&gt;."}) {
    EXPECT_NE(html.find(part), std::string::npos) << part << " in " << html;
  }
  // The script markup from Bo's row may appear only in escaped form.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
}

TEST_F(MergeLettersCommand, MapChoosesAColumnOrSkipsAField) {
  writeText(dir / "people.csv", "Name,Role,Pay\nAda,Analyst,100\n");
  // --map keys match fields whatever their case, and salary=pay reaches header Pay. "Role=" with
  // nothing after the equals sign leaves «role» unfilled.
  const CommandResult result = merge("letter.html people.csv --map salary=pay --map Role= -o one.html");
  ASSERT_EQ(result.status, 0) << result.output;
  // With every field settled, no warning is printed.
  EXPECT_EQ(result.output, "");
  EXPECT_NE(readText(dir / "one.html").find("Dear Ada, your role is «role». 100"), std::string::npos);
}

TEST_F(MergeLettersCommand, EachWritesAFilePerRowNamedSafelyInsideTheFolder) {
  // File names come from the first column. "../escape" and ".hidden" must neither leave the folder
  // nor become hidden. An empty name falls back to "letter" plus the row number, here 4, and a
  // repeated Ada gets " (2)".
  writeText(dir / "people.csv", "Name,Role\nAda,A\n../escape,B\n.hidden,C\n,D\nAda,E\n");
  const CommandResult result = merge("letter.html people.csv --each out --format html");
  ASSERT_EQ(result.status, 0) << result.output;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "out")) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Ada.html", "_._escape.html", "_hidden.html", "letter 4.html",
                                          "Ada (2).html"}));
  EXPECT_NE(readText(dir / "out" / "Ada (2).html").find("your role is E."), std::string::npos);
  // Afterwards only letter.html, people.csv and the out folder exist in the temporary directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3) << "nothing written beside the folder";
}

TEST_F(MergeLettersCommand, BadInputFailsWithAMessageNamingTheFile) {
  // The explicit length of 16 keeps the embedded zero bytes, which a plain C string would cut off.
  writeText(dir / "binary.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
  writeText(dir / "header-only.csv", "Name\n");
  writeText(dir / "people.csv", "Name\nAda\n");
  writeText(dir / "plain.html", "<p>No fields here.</p>");
  // Status 1 marks input the command cannot use and status 2 marks wrong arguments. message is a
  // substring searched for in the output.
  const struct {
    const char* arguments;
    int status;
    const char* message;
  } cases[] = {
      {"letter.html binary.csv -o out.html", 1, "Cannot read binary.csv: This file holds binary data, not CSV text."},
      {"letter.html missing.csv -o out.html", 1, "Cannot read missing.csv: "},
      {"letter.html header-only.csv -o out.html", 1, "header-only.csv has no data rows below its header row."},
      {"plain.html people.csv -o out.html", 1, "plain.html has no merge fields."},
      {"letter.html people.csv", 2, "give either -o OUT or --each DIR"},
      {"letter.html people.csv -o out.xyz", 2, "cannot write 'out.xyz'"},
      {"letter.html people.csv --map Nope=Name -o out.html", 2, "--map names 'Nope', which is not a field"},
      {"letter.html people.csv --map Role=Nope -o out.html", 2, "--map names the column 'Nope'"},
  };
  for (const auto& c : cases) {
    const CommandResult result = merge(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << ": " << result.output;
    // No failing run may leave out.html behind, which also keeps each case independent of the ones
    // before it.
    EXPECT_FALSE(fs::exists(dir / "out.html")) << c.arguments;
  }
}

}  // namespace
}  // namespace pryn::helpers
