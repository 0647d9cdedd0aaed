// pryn convert <input> <output>: converts a document between formats chosen
// by the files' extensions. Reading gives a document (and warnings to show);
// writing takes the document JSON. A format is one entry in a table below.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert/rebuild/pdf_rebuild.h"
#include "convert/rebuild/rebuild_json.h"
#include "doc/html.h"
#include "doc/node.h"

namespace pryn::cli {
namespace {

namespace fs = std::filesystem;

struct ReadDocument {
  doc::Node document;
  std::vector<std::string> warnings;
};

struct InputFormat {
  std::string extension;  // lower case, with the dot
  std::function<ReadDocument(const fs::path&)> read;
};

struct OutputFormat {
  std::string extension;
  std::function<std::string(const doc::Json& document)> write;
};

std::string readText(const fs::path& path) {
  Bytes bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Document HTML (from a file or an importer) becomes the editor's document.
ReadDocument fromHtml(std::string_view html, std::vector<std::string> warnings = {}) {
  return {doc::parseDocumentHtml(html), std::move(warnings)};
}

const std::vector<InputFormat>& inputFormats() {
  static const std::vector<InputFormat> formats = {
      {".html", [](const fs::path& path) { return fromHtml(readText(path)); }},
      {".htm", [](const fs::path& path) { return fromHtml(readText(path)); }},
      {".json", [](const fs::path& path) { return ReadDocument{doc::parseDocumentJson(readText(path)), {}}; }},
      {".pdf",
       [](const fs::path& path) {
         const rebuild::RebuildResult result = rebuild::openPdfBytes(readWholeFile(path));
         return fromHtml(result.html, result.document.warnings);
       }},
  };
  return formats;
}

const std::vector<OutputFormat>& outputFormats() {
  static const std::vector<OutputFormat> formats = {
      {".json", [](const doc::Json& document) { return document.dump(2, ' ', false, doc::Json::error_handler_t::replace) + "\n"; }},
      {".html", [](const doc::Json& document) { return doc::renderDocumentHtml(doc::nodeFromJson(document)); }},
  };
  return formats;
}

std::string extensionOf(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

template <typename Format>
const Format& formatFor(const std::vector<Format>& formats, const fs::path& path, const char* role) {
  std::string extension = extensionOf(path);
  for (const Format& format : formats) {
    if (format.extension == extension) return format;
  }
  std::string known;
  for (const Format& format : formats) known += (known.empty() ? "" : ", ") + format.extension;
  throw UsageError{"cannot " + std::string(role) + " '" + path.string() + "' (known: " + known + ")"};
}

// --json with a PDF: the rebuild's own record (blocks, runs, pictures), for
// looking into how a PDF was read.
int writeRebuildJson(const fs::path& input, const fs::path& output) {
  if (extensionOf(input) != ".pdf") throw UsageError{"--json needs a PDF input"};
  rebuild::RebuildResult result;
  try {
    result = rebuild::openPdfBytes(readWholeFile(input));
  } catch (const UserError& error) {
    throw UserError("Cannot read " + input.string() + ": " + error.what());
  }
  writeFileAtomically(output, rebuild::toJson(result).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  return 0;
}

int runConvert(const std::vector<std::string>& allArgs) {
  std::vector<std::string> args = allArgs;
  const auto json = std::find(args.begin(), args.end(), "--json");
  const bool rebuildJson = json != args.end();
  if (rebuildJson) args.erase(json);
  if (args.size() != 2) throw UsageError{"expected an input and an output file"};
  if (rebuildJson) return writeRebuildJson(args[0], args[1]);
  const fs::path input = args[0];
  const fs::path output = args[1];
  const InputFormat& reader = formatFor(inputFormats(), input, "read");
  const OutputFormat& writer = formatFor(outputFormats(), output, "write");
  ReadDocument read;
  try {
    read = reader.read(input);
  } catch (const UserError& error) {
    throw UserError("Cannot read " + input.string() + ": " + error.what());
  }
  for (const std::string& warning : read.warnings) std::cerr << "pryn convert: warning: " << warning << "\n";
  writeFileAtomically(output, writer.write(doc::nodeToJson(read.document)));
  return 0;
}

const Registration registration{{
    "convert",
    "convert a document between formats (by file extension)",
    "Usage: pryn convert [--json] <input> <output>\n"
    "  Reads document HTML (.html), document JSON (.json) or a PDF (.pdf, rebuilt as a document)\n"
    "  and writes document JSON or HTML.\n"
    "  --json  with a PDF input: write the rebuild's record (pages, blocks, runs, pictures) as JSON",
    runConvert,
}};

}  // namespace
}  // namespace pryn::cli
