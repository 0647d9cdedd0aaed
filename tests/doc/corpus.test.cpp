// Runs the shared golden corpus (tests/fixtures/doc-corpus) through the
// engine: the editor and the engine must give the same bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "doc/html.h"
#include "doc/node.h"

namespace pryn::doc {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(PRYN_FIXTURES) / "doc-corpus";

std::string readText(const fs::path& path) {
  // Reads in binary mode so that line endings and every byte reach the comparison unchanged.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Takes files whose names end with `suffix` and are longer than it. It skips ".out.html" expected
// outputs so they are never read as inputs, and sorts the result because directory iteration has
// no fixed order.
std::vector<fs::path> casesEndingWith(std::string_view suffix) {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    std::string name = entry.path().filename().string();
    if (name.size() > suffix.size() && name.ends_with(suffix) && !name.ends_with(".out.html")) cases.push_back(entry.path());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// The first line where the two texts differ, with its neighbours, or "".
std::string firstDifference(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::vector<std::string> context;
  std::string lineA, lineE;
  // Reads both texts line by line in step. The first line that differs, or where only one text has
  // ended, is reported with its number, and "<end>" stands in for the missing side.
  for (int number = 1;; ++number) {
    bool moreA = static_cast<bool>(std::getline(a, lineA));
    bool moreE = static_cast<bool>(std::getline(e, lineE));
    if (!moreA && !moreE) return "";
    if (!moreA || !moreE || lineA != lineE) {
      std::string report = "line " + std::to_string(number) + "\n";
      for (const std::string& before : context) report += "    " + before + "\n";
      return report + "  - expected: " + (moreE ? lineE : "<end>") + "\n  + actual:   " + (moreA ? lineA : "<end>");
    }
    // Keeps the last four matching lines as context for the report.
    context.push_back(lineA);
    if (context.size() > 4) context.erase(context.begin());
  }
}

// Replaces the last from.size() characters with `to`, so "a.in.json" with ".in.json" and
// ".out.html" gives "a.out.html". The path must end with `from`.
std::string withSuffix(const fs::path& input, std::string_view from, std::string_view to) {
  std::string path = input.string();
  return path.substr(0, path.size() - from.size()) + std::string(to);
}

TEST(DocCorpus, HtmlParsesToTheEditorsJson) {
  std::vector<fs::path> cases = casesEndingWith(".html");
  ASSERT_FALSE(cases.empty()) << "no corpus at " << kCorpus;
  for (const fs::path& input : cases) {
    std::string expected = readText(withSuffix(input, ".html", ".json"));
    std::string actual = documentJsonText(parseDocumentHtml(readText(input))) + "\n";
    EXPECT_EQ(firstDifference(actual, expected), "") << input.filename();
  }
}

TEST(DocCorpus, JsonRendersToTheEditorsHtml) {
  std::vector<fs::path> cases = casesEndingWith(".in.json");
  ASSERT_FALSE(cases.empty()) << "no corpus at " << kCorpus;
  for (const fs::path& input : cases) {
    std::string expected = readText(withSuffix(input, ".in.json", ".out.html"));
    std::string actual = renderDocumentHtml(parseDocumentJson(readText(input))) + "\n";
    EXPECT_EQ(firstDifference(actual, expected), "") << input.filename();
  }
}

TEST(DocCorpus, ExpectedJsonRoundTripsByteForByte) {
  // Each HTML case's expected JSON must survive parsing and rewriting byte for byte, showing that
  // documentJsonText reproduces the editor's layout exactly.
  for (const fs::path& input : casesEndingWith(".html")) {
    std::string json = readText(withSuffix(input, ".html", ".json"));
    EXPECT_EQ(firstDifference(documentJsonText(parseDocumentJson(json)) + "\n", json), "") << input.filename();
  }
}

}  // namespace
}  // namespace pryn::doc
