#pragma once
// The conversion behind `pryn convert`, shared with `pryn ocr` and `pryn merge-letters`.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doc/node.h"
#include "doc/page_settings.h"

namespace pryn::cli {

struct ConvertOptions {
  std::string command = "convert";        // the sub-command, for its messages
  std::optional<doc::PageSettings> page;  // for .docx, .pdf and .prynshow; else the input's own
  bool standardFonts = false;              // .pdf output in the standard Times fonts
  bool ocr = false;        // read the text of a PDF's scanned pages
  int workers = 2;         // pages read side by side
  std::function<bool(int done, int total)> progress;  // per scanned page read
};

// A document as read from a file, with what the reading noticed.
struct ReadDocument {
  doc::Node document;
  std::vector<std::string> warnings;
  std::optional<doc::PageSettings> page;  // the page a Word file sets
};

// Reads `input` by its extension, as `pryn convert` does. Throws UsageError
// for an unknown format and UserError naming the input when it cannot be read.
ReadDocument readDocumentFile(const std::filesystem::path& input, const ConvertOptions& options);

// Throws UsageError unless `output`'s extension names a format `pryn convert` writes.
void checkWritable(const std::filesystem::path& output);

// Writes `document` to `output` atomically, in the format its extension names.
// Throws UsageError for an unknown format.
void writeDocumentFile(doc::Node document, const std::filesystem::path& output, const doc::PageSettings& page,
                       const std::string& title);

// Takes the page options out of `args`: --page-size letter|legal|a4,
// --orientation portrait|landscape, --margins ALL or TOP,BOTTOM,LEFT,RIGHT
// (inches) or normal|narrow|wide, --columns 1|2|3, --line-numbers
// continuous|off, --hyphenation auto|off. Nothing when none is given; throws
// UsageError for a wrong value.
std::optional<doc::PageSettings> takePageOptions(std::vector<std::string>& args);

// The page options' lines of a command's usage.
extern const char* const kPageOptionsUsage;

// Reads `input` and writes `output`, formats by extension; the reading's
// warnings go to standard error. Throws UsageError for an unknown format and
// UserError naming the input when it cannot be read.
int convertFile(const std::filesystem::path& input, const std::filesystem::path& output, const ConvertOptions& options);

// "pryn <command>: read scanned page 3 of 12" on standard error when it is a
// terminal; nothing otherwise.
std::function<bool(int, int)> terminalProgress(const std::string& command);

}  // namespace pryn::cli
