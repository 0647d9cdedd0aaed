// pryn ocr <image> | pryn ocr <scan.pdf> <output>: reads text from pictures.
// An image (PNG, JPEG) gives its lines as JSON; a PDF has its scanned pages
// read and is written like `pryn convert --ocr`.
#include <algorithm>
#include <iostream>

#include "base/errors.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert_command.h"
#include "ocr/ocr_engine.h"

namespace pryn::cli {
namespace {

// Reads the whole image, recognises it and prints the lines as JSON indented by two spaces.
// Invalid UTF-8 in the recognised text is replaced rather than thrown, and a UserError gets the
// path in front.
int printImageLines(const std::string& path) {
  try {
    const auto lines = ocr::recogniseImage(readWholeFile(path));
    std::cout << ocr::toJson(lines).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
  } catch (const UserError& error) {
    throw UserError("Cannot read " + path + ": " + error.what());
  }
  return 0;
}

// Without --workers the default is 2. Only the literal texts "1" to "4" pass, so std::stoi cannot
// throw here. The flag and its value are erased so that only positional arguments remain.
int takeWorkers(std::vector<std::string>& args) {
  const auto flag = std::find(args.begin(), args.end(), "--workers");
  if (flag == args.end()) return 2;
  if (flag + 1 == args.end() || (flag[1] != "1" && flag[1] != "2" && flag[1] != "3" && flag[1] != "4")) {
    throw UsageError{"--workers takes 1 to 4"};
  }
  const int workers = std::stoi(flag[1]);
  args.erase(flag, flag + 2);
  return workers;
}

int runOcr(const std::vector<std::string>& allArgs) {
  std::vector<std::string> args = allArgs;
  ConvertOptions options;
  options.workers = takeWorkers(args);
  // A single remaining argument is treated as an image; no options beyond workers apply to it.
  if (args.size() == 1) return printImageLines(args[0]);
  if (args.size() != 2) throw UsageError{"expected an image, or a PDF and an output file"};
  options.command = "ocr";
  options.ocr = true;
  // Progress reporting is set up only for the PDF path.
  options.progress = terminalProgress(options.command);
  return convertFile(args[0], args[1], options);
}

const Registration registration{{
    "ocr",
    "read the text of scanned pages or pictures",
    "Usage: pryn ocr <image>\n"
    "       pryn ocr [--workers 1-4] <scan.pdf> <output>\n"
    "  An image (.png, .jpg) gives its recognised lines as JSON: text, x, y, width, height (fractions of the\n"
    "  image, y from the bottom) and confidence (0 to 1).\n"
    "  A PDF has its scanned pages read and is written as .html, .json, .docx, .pdf or .txt (like\n"
    "  pryn convert --ocr), two pages at a time unless --workers says otherwise; progress goes to\n"
    "  standard error when it is a terminal.\n"
    "  Languages follow LANGUAGE or LANG where their data is installed, else English.",
    runOcr,
}};

}  // namespace
}  // namespace pryn::cli
