// `pryn convert` writing the export formats, and `pryn compare`, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/temp_dir.h"
#include "export_test_support.h"
#include "pdf/pdf_document.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// Each command line single-quotes this path and every file path, so spaces in them survive the
// shell.
const std::string kPryn = std::string(PRYN_BUILD_DIR) + "/cli/pryn";

CommandResult convert(const std::string& arguments) { return runCommand("'" + kPryn + "' convert " + arguments); }

class ConvertCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips rather than fails when the binary has not been built.
    if (!std::filesystem::exists(kPryn)) GTEST_SKIP() << "pryn is not built";
  }
  TempDir dir;
  std::string path(const std::string& name) { return "'" + (dir / name).string() + "'"; }
};

TEST_F(ConvertCommand, PageOptionsReachTheExport) {
  writeText(dir / "in.html", "<p>Hello</p>");
  CommandResult result =
      convert("--page-size a4 --orientation landscape --margins 0.5 --columns 2 " + path("in.html") + " " + path("out.pdf"));
  ASSERT_EQ(result.status, 0) << result.output;
  Bytes bytes = readWholeFile(dir / "out.pdf");
  pdf::PdfDocument pdf = pdf::PdfDocument::load(bytes);
  // A4 landscape is 11.69 inches wide, 11.69 × 72 = 841.68 points, and the only text item starts
  // at 36 points, the 0.5 inch margin.
  EXPECT_NEAR(pdf.pageSize(1).width, 841.68, 0.01);
  auto texts = pdf.textItems(1);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].matrix[4], 36, 0.01);

  // The other formats only need to be written and non-empty under a named margin preset.
  for (const char* format : {"docx", "txt", "prynshow"}) {
    std::string name = std::string("out.") + format;
    CommandResult written = convert("--margins narrow " + path("in.html") + " " + path(name));
    EXPECT_EQ(written.status, 0) << format << ": " << written.output;
    EXPECT_GT(std::filesystem::file_size(dir / name), 0u) << format;
  }
  // The text export holds just the paragraph's text and a newline.
  EXPECT_EQ(readText(dir / "out.txt"), "Hello\n");
}

TEST_F(ConvertCommand, AFailedExportLeavesTheOldFileAlone) {
  writeText(dir / "arrow.html", "<p>go \xE2\x86\x92 there</p>");
  writeText(dir / "out.pdf", "the old file");
  // With only the standard PDF fonts the character in arrow.html cannot be drawn, so the run ends
  // with status 1 and names its code point.
  CommandResult result = convert("--pdf-standard-fonts " + path("arrow.html") + " " + path("out.pdf"));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("U+2192"), std::string::npos) << result.output;
  // The earlier out.pdf keeps its contents, and the folder still holds just the two files written
  // here.
  EXPECT_EQ(readText(dir / "out.pdf"), "the old file");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file is left";
}

TEST_F(ConvertCommand, CompareWritesTheChangesAsWordRevisions) {
  writeText(dir / "old.html", "<p>The cat sat.</p>");
  writeText(dir / "new.html", "<p>The dog sat.</p><p>Then it left.</p>");
  CommandResult result = runCommand("'" + kPryn + "' compare " + path("old.html") + " " + path("new.html") + " -o " + path("diff.docx"));
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string body = zipContents(readWholeFile(dir / "diff.docx"))["word/document.xml"];
  // The replaced word appears as deleted text, and the new word and the added paragraph appear as
  // plain runs.
  for (const char* expected : {"<w:delText xml:space=\"preserve\">cat</w:delText>", ">dog</w:t>", ">Then it left.</w:t>"}) {
    EXPECT_NE(body.find(expected), std::string::npos) << expected << " in\n" << body;
  }
  // compare given only one input is a usage error, status 2.
  EXPECT_EQ(runCommand("'" + kPryn + "' compare " + path("old.html") + " -o " + path("x.html")).status, 2);
}

TEST_F(ConvertCommand, BadPageOptionsAreUsageErrors) {
  writeText(dir / "in.html", "<p>x</p>");
  // Each bad value or missing argument must end with status 2 before any output is written,
  // including --pdf-standard-fonts aimed at a .docx file.
  for (const char* options : {"--page-size a5", "--orientation sideways", "--columns 4", "--margins 1,2",
                              "--margins -1", "--margins", "--line-numbers on", "--hyphenation yes",
                              "--pdf-standard-fonts"}) {
    CommandResult result = convert(std::string(options) + " " + path("in.html") + " " + path("out.docx"));
    EXPECT_EQ(result.status, 2) << options << ": " << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.docx")) << options;
  }
}

TEST_F(ConvertCommand, HelpAfterTheCommandShowsItsUsage) {
  // The usage printed by "help convert" is the reference that --help and -h given after convert
  // must match exactly.
  CommandResult asked = runCommand("'" + kPryn + "' help convert");
  ASSERT_EQ(asked.status, 0) << asked.output;
  for (const char* flag : {"--help", "-h"}) {
    CommandResult result = convert(flag);
    EXPECT_EQ(result.status, 0) << flag << ": " << result.output;
    EXPECT_EQ(result.output, asked.output) << flag;
  }
}

}  // namespace
}  // namespace pryn::convert
