// pryn compare OLD NEW -o OUT: the text of NEW compared with OLD, as a
// document whose deletions and insertions are tracked changes.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert_command.h"
#include "doc/html.h"
#include "helpers/compare_html.h"

namespace pryn::cli {
namespace {

namespace fs = std::filesystem;

std::string documentHtml(const fs::path& path) {
  ReadDocument read = readDocumentFile(path, {});
  for (const std::string& warning : read.warnings) std::cerr << "pryn compare: warning: " << warning << "\n";
  return doc::renderDocumentHtml(read.document);
}

int run(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) throw UsageError{"-o needs an output file"};
      output = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2 || output.empty()) throw UsageError{"expected the old and the new file, and -o OUT"};
  const fs::path newer = files[1];
  const fs::path target = output;
  std::string comparison = helpers::comparisonHtml(documentHtml(files[0]), documentHtml(newer));
  // The comparison is document HTML already: written as it is, no document tree is built for it.
  if (asciiLowered(target.extension().string()) == ".html") {
    writeFileAtomically(target, comparison);
  } else {
    writeDocumentFile(doc::parseDocumentHtml(comparison), target, {}, newer.stem().string());
  }
  return 0;
}

const Registration kCompare{{"compare", "compare two versions of a document, changes tracked",
                             "Usage: pryn compare <old> <new> -o <output>\n"
                             "  Reads both files as pryn convert does (a PDF is rebuilt) and writes the text of\n"
                             "  <new> with what it took out of <old> marked deleted and what it brought in marked\n"
                             "  inserted: .docx (Word revisions), .html (del/ins) or .json. Only text is compared:\n"
                             "  formatting, pictures and tables are not carried over.",
                             run}};

}  // namespace
}  // namespace pryn::cli
