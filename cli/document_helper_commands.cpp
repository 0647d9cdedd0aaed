// pryn untable and pryn resume: the app's "Untable" and "Avrel Resume" on a
// file, reading and writing every format pryn convert does.
#include <functional>

#include "cli_command.h"
#include "convert_command.h"
#include "helpers/resume_format.h"
#include "helpers/untable.h"

namespace pryn::cli {
namespace {

using Transform = std::function<doc::Node(const doc::Node&, double contentWidth)>;

// <input> -o <output> with page options; the page's content width places the tab stops.
std::function<int(const std::vector<std::string>&)> transformCommand(Transform transform) {
  // The returned command copies its arguments, because takePageOptions erases the page options
  // from them.
  return [transform](const std::vector<std::string>& allArgs) {
    std::vector<std::string> args = allArgs;
    ConvertOptions options;
    options.page = takePageOptions(args);
    // After the page options, exactly three arguments must remain, with "-o" in the middle:
    // "a.docx -o b.pdf".
    if (args.size() != 3 || args[1] != "-o") throw UsageError{"expected <input> -o <output>"};
    // The transform is given the content width worked out from the page settings it receives,
    // which sets where the tab stops go.
    options.transform = [transform](doc::Node document, const doc::PageSettings& page) {
      return transform(document, helpers::contentWidthInches(page));
    };
    return convertFile(args[0], args[2], options);
  };
}

// Both commands share this usage shape; only the description differs, and the common page-option
// lines are appended after it.
std::string usage(const std::string& command, const std::string& what) {
  return "Usage: pryn " + command + " [page options] <input> -o <output>\n" + what +
         "\n  Reads and writes the formats of pryn convert (by extension). Page options (they also set the\n"
         "  content width that places the tab stops):\n" +
         kPageOptionsUsage;
}

// Registered before main runs, as with every other command; the help listing sorts commands by
// name.
const Registration kUntable{{"untable", "turn every table into paragraphs with tab-stop alignment",
                             usage("untable",
                                   "  Every table becomes one paragraph per row, the cells separated by tabs to evenly\n"
                                   "  spaced stops; merged cells and nested tables and lists keep their reading order."),
                             transformCommand(helpers::untableDocument)}};

// Same shape as untable, with the resume formatter as the transform.
const Registration kResume{{"resume", "format a resume in the Avrel Recruiting house style",
                            usage("resume",
                                  "  Tables become tab-aligned paragraphs, the firm's name goes on top (once), and every\n"
                                  "  run gets the house font, size and colour; headings and section labels bold navy."),
                            transformCommand(helpers::formatResume)}};

}  // namespace
}  // namespace pryn::cli
