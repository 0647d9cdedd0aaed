// pryn untable and pryn resume: the app's "Untable" and "Avrel Resume" on a
// file, reading and writing every format pryn convert does.
#include <filesystem>
#include <functional>
#include <iostream>

#include "cli_command.h"
#include "convert_command.h"
#include "helpers/resume_format.h"
#include "helpers/untable.h"

namespace pryn::cli {
namespace {

using Transform = std::function<doc::Node(const doc::Node&, double contentWidth)>;

// <input> -o <output> with page options; the page (the options', else the one
// a Word input sets) places the tab stops and is the output's.
std::function<int(const std::vector<std::string>&)> transformCommand(const std::string& command, Transform transform) {
  return [command, transform](const std::vector<std::string>& allArgs) {
    std::vector<std::string> args = allArgs;
    ConvertOptions options;
    options.page = takePageOptions(args);
    if (args.size() != 3 || args[1] != "-o") throw UsageError{"expected <input> -o <output>"};
    const std::filesystem::path input = args[0];
    const std::filesystem::path output = args[2];
    ReadDocument read = readDocumentFile(input, options);
    for (const std::string& warning : read.warnings) std::cerr << "pryn " << command << ": warning: " << warning << "\n";
    const doc::PageSettings page = options.page.value_or(read.page.value_or(doc::PageSettings{}));
    writeDocumentFile(transform(read.document, helpers::contentWidthInches(page)), output, page, input.stem().string());
    return 0;
  };
}

std::string usage(const std::string& command, const std::string& what) {
  return "Usage: pryn " + command + " [page options] <input> -o <output>\n" + what +
         "\n  Reads and writes the formats of pryn convert (by extension). Page options (they also set the\n"
         "  content width that places the tab stops):\n" +
         kPageOptionsUsage;
}

const Registration kUntable{{"untable", "turn every table into paragraphs with tab-stop alignment",
                             usage("untable",
                                   "  Every table becomes one paragraph per row, the cells separated by tabs to evenly\n"
                                   "  spaced stops; merged cells and nested tables and lists keep their reading order."),
                             transformCommand("untable", helpers::untableDocument)}};

const Registration kResume{{"resume", "format a resume in the Avrel Recruiting house style",
                            usage("resume",
                                  "  Tables become tab-aligned paragraphs, the firm's name goes on top (once), and every\n"
                                  "  run gets the house font, size and colour; headings and section labels bold navy."),
                            transformCommand("resume", helpers::formatResume)}};

}  // namespace
}  // namespace pryn::cli
