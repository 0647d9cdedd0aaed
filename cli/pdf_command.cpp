// pryn pdf: the PDF workspace's operations from the command line — form
// fields, marks, merge, extract, reorder and compress. Outputs are written
// atomically; a failure names the file it concerns and exits 1.
#include <charconv>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert/pdf_side/pdf_side.h"

namespace pryn::cli {
namespace {

using nlohmann::json;

// Help text shown with the pdf command's usage; operations and their arguments are listed as run
// dispatches them.
constexpr const char* kUsage =
    "Usage: pryn pdf <operation> ...\n"
    "  fields IN                          print the form fields as JSON\n"
    "  fill IN --values v.json -o OUT     fill fields ({\"name\": \"text\", ...}; check boxes: true/false)\n"
    "  annotate IN --marks m.json [--values v.json] -o OUT\n"
    "                                     draw the workspace's marks into the pages\n"
    "  merge A B ... -o OUT               all pages of all inputs, in order\n"
    "  extract IN PAGES -o OUT            the listed pages, e.g. 1,3-5\n"
    "  reorder IN ORDER -o OUT            every page once in the new order, e.g. 3,1-2\n"
    "  compress IN [--images] -o OUT      lossless; --images downsamples pictures to 150 dpi and\n"
    "                                     stores photos as JPEG\n"
    "Page numbers count from 1.";

// The command line after the operation: positional arguments and options.
struct Arguments {
  // Input paths, plus the page list for extract and reorder.
  std::vector<std::string> positional;
  // "--output" is stored under "-o", so lookups use only "-o". A repeated option keeps its last
  // value.
  std::map<std::string, std::string> options;  // "-o", "--values", "--marks"
  bool images = false;
};

// Starts at 1 because args[0] is the operation name. An argument of '-' followed by a digit is
// kept as positional rather than treated as an option.
Arguments parseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--images") {
      parsed.images = true;
    } else if (arg == "-o" || arg == "--output" || arg == "--values" || arg == "--marks") {
      if (i + 1 == args.size()) throw UsageError{arg + " needs a value"};
      parsed.options[arg == "--output" ? "-o" : arg] = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]))) {
      throw UsageError{"unknown option '" + arg + "'"};
    } else {
      parsed.positional.push_back(arg);
    }
  }
  return parsed;
}

// A missing option is a usage error naming it, such as "missing -o".
const std::string& option(const Arguments& args, const std::string& name) {
  auto found = args.options.find(name);
  if (found == args.options.end()) throw UsageError{"missing " + name};
  return found->second;
}

void expectInputs(const Arguments& args, std::size_t count, const char* what) {
  if (args.positional.size() != count) throw UsageError{std::string("expected ") + what};
}

// The whole item must be a number of at least 1. from_chars takes no sign or spaces, so "", "+2"
// and "2a" are all refused.
int pageNumber(const std::string& list, std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw UsageError{"page lists are numbers from 1 and ranges like 1,3-5, not '" + list + "'"};
  }
  return value;
}

// "1,3-5" → {1, 3, 4, 5}; a falling range ("5-3") counts down.
std::vector<int> parsePageList(const std::string& list) {
  std::vector<int> pages;
  std::size_t start = 0;
  // "<=" lets an empty final item through to pageNumber, so "1," and "1,,2" fail instead of being
  // ignored. For example, "1,3-5" is split into the items "1" and "3-5".
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    std::string_view item(list.data() + start, (comma == std::string::npos ? list.size() : comma) - start);
    std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      pages.push_back(pageNumber(list, item));
    } else {
      int from = pageNumber(list, item.substr(0, dash)), to = pageNumber(list, item.substr(dash + 1));
      // The cap keeps one range from filling memory: at most about a million pages per range.
      if (std::abs(to - from) > 1'000'000) throw UsageError{"the page range '" + std::string(item) + "' is too long"};
      // The step follows the direction of the range: "5-3" gives 5, 4, 3, and "4-4" gives just 4.
      for (int page = from;; page += to >= from ? 1 : -1) {
        pages.push_back(page);
        if (page == to) break;
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pages;
}

// Runs `step` and puts the file's name before a failure's message.
template <typename Step>
auto about(const std::string& path, Step step) -> decltype(step()) {
  try {
    // The return type follows step, so void steps such as writeOutput's work too.
    return step();
  } catch (const UserError& error) {
    throw UserError(path + ": " + error.what());
  }
}

Bytes readInput(const std::string& path) {
  return about(path, [&] { return readWholeFile(path); });
}

// Read failures carry the path from readInput; parse failures get it from about, with the JSON
// library's message in brackets.
json readJson(const std::string& path) {
  Bytes bytes = readInput(path);
  return about(path, [&] {
    try {
      return json::parse(bytes.begin(), bytes.end());
    } catch (const json::exception& error) {
      throw UserError(std::string("not valid JSON (") + error.what() + ")");
    }
  });
}

std::map<std::string, std::string> readValues(const std::string& path) {
  json values = readJson(path);
  return about(path, [&] {
    if (!values.is_object()) throw UserError("the field values must be an object of names and texts");
    std::map<std::string, std::string> result;
    // Non-string values become their JSON text: true becomes "true" and 12 becomes "12". This is
    // how check boxes receive true or false.
    for (const auto& [name, value] : values.items()) result[name] = value.is_string() ? value.get<std::string>() : value.dump();
    return result;
  });
}

void writeOutput(const Arguments& args, const Bytes& bytes) {
  const std::string& path = option(args, "-o");
  about(path, [&] { writeFileAtomically(path, bytes); });
}

int fields(const Arguments& args) {
  expectInputs(args, 1, "one input PDF");
  const std::string& in = args.positional[0];
  json list = json::array();
  // The file is read while the lambda is built, outside about's try, so a read error carries the
  // path once, from readInput.
  for (const pdf::FormField& field : about(in, [bytes = readInput(in)] { return convert::pdfSide().readFormFields(bytes); })) {
    json record = {{"name", field.name}, {"type", field.type}, {"value", field.value}};
    // Only dropdown fields get an "options" list.
    if (field.type == "dropdown") record["options"] = field.options;
    list.push_back(std::move(record));
  }
  std::cout << list.dump(2) << std::endl;
  return 0;
}

int fill(const Arguments& args) {
  expectInputs(args, 1, "one input PDF");
  const std::string& in = args.positional[0];
  auto values = readValues(option(args, "--values"));
  writeOutput(args, about(in, [&, bytes = readInput(in)] { return convert::pdfSide().fillFormFields(bytes, values); }));
  return 0;
}

int annotate(const Arguments& args) {
  expectInputs(args, 1, "one input PDF");
  const std::string& in = args.positional[0];
  const std::string& marksPath = option(args, "--marks");
  json marksJson = readJson(marksPath);
  std::vector<pdf::Mark> marks = about(marksPath, [&] { return pdf::marksFromJson(marksJson); });
  std::map<std::string, std::string> values;
  // --values is optional here; without it the map stays empty.
  if (args.options.count("--values")) values = readValues(args.options.at("--values"));
  writeOutput(args, about(in, [&, bytes = readInput(in)] { return convert::pdfSide().applyEdits(bytes, marks, values); }));
  return 0;
}

int merge(const Arguments& args) {
  // Merging needs at least two inputs; a single file is refused.
  if (args.positional.size() < 2) throw UsageError{"expected at least two input PDFs"};
  std::vector<Bytes> inputs;
  // Every input is read before any merging, so an unreadable file fails first.
  for (const std::string& path : args.positional) inputs.push_back(readInput(path));
  try {
    writeOutput(args, convert::pdfSide().mergePdfs(inputs));
  } catch (const pdf::PdfInputError& error) {
    // error.index() tells which input failed, and that input's path heads the message.
    throw UserError(args.positional[error.index()] + ": " + error.what());
  }
  return 0;
}

// IN and a page list: extract and reorder.
int writePages(const Arguments& args, Bytes (convert::PdfSide::*operation)(const Bytes&, const std::vector<int>&) const) {
  expectInputs(args, 2, "an input PDF and a page list");
  const std::string& in = args.positional[0];
  std::vector<int> pages = parsePageList(args.positional[1]);
  writeOutput(args, about(in, [&, bytes = readInput(in)] { return (convert::pdfSide().*operation)(bytes, pages); }));
  return 0;
}

int extract(const Arguments& args) { return writePages(args, &convert::PdfSide::extractPages); }
int reorder(const Arguments& args) { return writePages(args, &convert::PdfSide::reorderPages); }

int compress(const Arguments& args) {
  expectInputs(args, 1, "one input PDF");
  const std::string& in = args.positional[0];
  pdf::CompressOptions options;
  options.smallerPictures = args.images;
  const std::string& out = option(args, "-o");
  // Streamed from file to file: a PDF with pictures runs to tens of megabytes.
  pdf::CompressedSizes result = about(in, [&] { return convert::pdfSide().compressPdfFile(in, out, options); });
  std::cout << result.before << " -> " << result.after << " bytes" << std::endl;
  return 0;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{"expected an operation"};
  static const std::map<std::string, int (*)(const Arguments&)> kOperations = {
      {"fields", fields}, {"fill", fill},       {"annotate", annotate}, {"merge", merge},
      {"extract", extract}, {"reorder", reorder}, {"compress", compress}};
  auto operation = kOperations.find(args[0]);
  if (operation == kOperations.end()) throw UsageError{"unknown operation '" + args[0] + "'"};
  // args[0] picks the operation, and the full list goes to parseArguments, which skips that name.
  return operation->second(parseArguments(args));
}

const Registration kPdf{{"pdf", "PDF tools: form fields, marks, merge, extract, reorder, compress", kUsage, run}};

}  // namespace
}  // namespace pryn::cli
