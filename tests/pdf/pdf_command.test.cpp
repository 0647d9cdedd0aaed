// `pryn pdf` run as a user runs it: page lists from 1, outputs checked by
// reading them back, failures naming the file with a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "pdf_test_support.h"

namespace pryn::pdf {
namespace {

using namespace pryn::testing;

// The command-line binary is expected in the build tree; SetUp skips every test of the fixture
// when it is absent.
const std::string kPryn = std::string(PRYN_BUILD_DIR) + "/cli/pryn";

class PdfCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kPryn)) GTEST_SKIP() << "pryn is not built";
    // Each test gets its own temporary folder holding a five-page file titled "Letters" and a
    // two-page untitled file.
    savedAs(dir, labelledPdf({"A", "B", "C", "D", "E"}, "Letters"), "letters.pdf");
    savedAs(dir, labelledPdf({"X", "Y"}), "xy.pdf");
  }
  CommandResult pryn(const std::string& arguments) {
    // Runs through a shell after changing into the temporary folder, so the bare file names in the
    // arguments resolve there; both paths are wrapped in single quotes.
    return runCommand("cd '" + dir.path().string() + "' && '" + kPryn + "' pdf " + arguments);
  }
  // Reads the output file from the temporary folder, out.pdf unless another name is given.
  Bytes output(const std::string& name = "out.pdf") { return readWholeFile(dir / name); }
  TempDir dir;
};

TEST_F(PdfCommand, PageOperationsTakePageListsFromOne) {
  struct Case {
    std::string arguments;
    std::vector<std::string> pages;
  };
  // Page lists count from 1 and may mix single pages and ranges; a descending range such as 5-3
  // yields E, D, C. Compression with or without --images must keep every page.
  for (const Case& c : {Case{"merge letters.pdf xy.pdf -o out.pdf", {"A", "B", "C", "D", "E", "X", "Y"}},
                        Case{"extract letters.pdf 4,1-2 -o out.pdf", {"D", "A", "B"}},
                        Case{"extract letters.pdf 5-3 -o out.pdf", {"E", "D", "C"}},
                        Case{"reorder letters.pdf 5,1-4 -o out.pdf", {"E", "A", "B", "C", "D"}},
                        Case{"compress letters.pdf -o out.pdf", {"A", "B", "C", "D", "E"}},
                        Case{"compress letters.pdf --images -o out.pdf", {"A", "B", "C", "D", "E"}}}) {
    CommandResult result = pryn(c.arguments);
    // ASSERT stops the loop at the first failing command, so later cases do not read a stale or
    // missing out.pdf.
    ASSERT_EQ(result.status, 0) << c.arguments << ": " << result.output;
    EXPECT_EQ(pageLabels(output()), c.pages) << c.arguments;
    EXPECT_TRUE(qpdfAccepts(output())) << c.arguments;
  }
  // After the loop out.pdf holds the last case, compress --images, so this checks that the title
  // survives picture compression.
  EXPECT_EQ(pdfTitle(output()), "Letters");
}

TEST_F(PdfCommand, FieldsFillAndAnnotate) {
  std::filesystem::copy_file(std::string(PRYN_FIXTURES) + "/pdf/libreoffice-form.pdf", dir / "form.pdf");
  CommandResult fields = pryn("fields form.pdf");
  ASSERT_EQ(fields.status, 0) << fields.output;
  // The fields subcommand prints a JSON array with one entry per field; the third entry is the
  // dropdown with its option list.
  nlohmann::json list = nlohmann::json::parse(fields.output);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]["options"], nlohmann::json({"Red", "Green", "Blue"}));

  // Values are given as JSON; the check box is set with a JSON true and reads back as the string
  // "true".
  writeFileAtomically(dir / "values.json", std::string(R"({"Name": "Grace", "Agree": true})"));
  ASSERT_EQ(pryn("fill form.pdf --values values.json -o filled.pdf").status, 0);
  nlohmann::json filled = nlohmann::json::parse(pryn("fields filled.pdf").output);
  EXPECT_EQ(filled[0]["value"], "Grace");
  EXPECT_EQ(filled[1]["value"], "true");

  // Marks use a zero-based "page", so 0 is the first page of letters.pdf.
  writeFileAtomically(dir / "marks.json", std::string(R"([
    {"id": "ann-1", "page": 0, "type": "text", "x": 40, "y": 40, "size": 12, "color": "#000", "text": "Reviewed"},
    {"id": "ann-2", "page": 0, "type": "note", "x": 40, "y": 200, "color": "#f6d32d", "text": "Check the figures"}
  ])"));
  CommandResult annotated = pryn("annotate letters.pdf --marks marks.json -o out.pdf");
  ASSERT_EQ(annotated.status, 0) << annotated.output;
  // Both the free text and the note text must be extractable as words from the annotated output.
  std::string text = pdftotext(output());
  EXPECT_NE(text.find("Reviewed"), std::string::npos) << text;
  EXPECT_NE(text.find("Check the figures"), std::string::npos) << text;
}

TEST_F(PdfCommand, FailuresNameTheFileAndLeaveNoOutput) {
  // letters.pdf is read and cut to half its bytes, which usually removes the cross-reference table
  // at its end.
  Bytes truncated = output("letters.pdf");
  truncated.resize(truncated.size() / 2);
  writeFileAtomically(dir / "truncated.pdf", truncated);
  writeFileAtomically(dir / "broken.pdf", std::string("%PDF-1.7 nothing more"));
  std::filesystem::copy_file(std::string(PRYN_FIXTURES) + "/pdf/password.pdf", dir / "locked.pdf");
  writeFileAtomically(dir / "marks.json", std::string("[{"));
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  // Exit status 1 is expected for inputs that cannot be used, and 2 for bad usage: an unparsable
  // page list, too few merge inputs or an unknown operation. Each case is checked only for a
  // substring of its message.
  for (const Case& c : {Case{"merge letters.pdf broken.pdf -o out.pdf", 1, "broken.pdf: This PDF is damaged"},
                        Case{"compress locked.pdf -o out.pdf", 1, "locked.pdf: This PDF is protected with a password."},
                        Case{"extract missing.pdf 1 -o out.pdf", 1, "missing.pdf: No such file"},
                        Case{"extract letters.pdf 9 -o out.pdf", 1, "letters.pdf: Page 9 is not in this PDF."},
                        Case{"annotate letters.pdf --marks marks.json -o out.pdf", 1, "marks.json: not valid JSON"},
                        Case{"extract letters.pdf 1,x -o out.pdf", 2, "page lists"},
                        Case{"reorder letters.pdf 1,2 -o out.pdf", 1, "must name every page"},
                        Case{"merge letters.pdf -o out.pdf", 2, "at least two"},
                        Case{"rotate letters.pdf", 2, "unknown operation"}}) {
    CommandResult result = pryn(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << ": " << result.output;
    // The folder is fresh for each test and no case succeeds, so any out.pdf would come from a
    // failing command.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf")) << c.arguments;
  }
  // A truncated file either fails with the damage message or, recovered, still passes qpdf's check.
  CommandResult recovered = pryn("compress truncated.pdf -o out.pdf");
  if (recovered.status == 0) {
    // A recovered file must still pass qpdf's check.
    EXPECT_TRUE(qpdfAccepts(output()));
  } else {
    EXPECT_NE(recovered.output.find("truncated.pdf: This PDF is damaged"), std::string::npos) << recovered.output;
  }
}

}  // namespace
}  // namespace pryn::pdf
