// pryn convert <input> <output>: converts a document between formats chosen
// by the files' extensions. Reading gives a document (and warnings to show);
// writing takes the document JSON. A format is one entry in a table below.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert_command.h"
#include "convert/export/document_export.h"
#include "convert/import/doc_conversion.h"
#include "convert/import/import_dispatcher.h"
#include "convert/pdf_side/pdf_side.h"
#include "convert/rebuild/rebuild_json.h"
#include "doc/html.h"
#include "doc/node.h"

namespace pryn::cli {

namespace fs = std::filesystem;

// Kept outside the anonymous namespace because the header declares it extern; other commands
// append these lines to their own usage text.
const char* const kPageOptionsUsage =
    "    --page-size letter|legal|a4      (default letter)\n"
    "    --orientation portrait|landscape (default portrait)\n"
    "    --margins INCHES | TOP,BOTTOM,LEFT,RIGHT | normal|narrow|wide (default 1 inch)\n"
    "    --columns 1|2|3                  (default 1)\n"
    "    --line-numbers continuous|off    (default off; numbers every paragraph in the PDF's margin)\n"
    "    --hyphenation auto|off           (default off; a word broken at a line's end gets a hyphen in the PDF)\n";

namespace {

// One row of the reading table. formatFor compares the extension with the lowered extension of the
// path, so an entry with upper-case letters would never match.
struct InputFormat {
  std::string extension;  // lower case, with the dot
  std::function<ReadDocument(const fs::path&, const ConvertOptions&)> read;
};

// Page settings and title for the exporters.
struct OutputOptions {
  doc::PageSettings page;
  std::string title;
};

// Writers take the document to keep: no copy of a large tree is made on the way out.
struct OutputFormat {
  std::string extension;
  // Takes the document by value; the callers move it in.
  std::function<std::string(doc::Node document, const OutputOptions& options)> write;
};

// Reads the whole file and copies its bytes into a string, with no check of the encoding.
std::string readText(const fs::path& path) {
  Bytes bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Document HTML (from a file or an importer) becomes the editor's document.
ReadDocument fromHtml(std::string_view html, std::vector<std::string> warnings = {}) {
  // The page is left empty here; only imported sets it.
  return {doc::parseDocumentHtml(html), std::move(warnings), std::nullopt};
}

// Word, legacy Word (through LibreOffice, where it is installed), Pages and
// text files go through the import dispatcher, as when the app opens them.
ReadDocument imported(const fs::path& path, const ConvertOptions&) {
  // The .doc converter is set only when LibreOffice is found. The file's name travels with its
  // bytes so the dispatcher can tell the format.
  convert::ImportOptions options;
  if (convert::libreOfficeAvailable()) {
    options.convertDocToDocx = [](const Bytes& doc) { return convert::convertDocToDocxWithLibreOffice(doc); };
  }
  convert::ImportResult result = convert::importFile(path.filename().string(), readWholeFile(path), options);
  ReadDocument read = fromHtml(result.html, std::move(result.warnings));
  // Keeping the page the import found lets convertFile use it when no page options are given.
  read.page = result.pageSettings;
  return read;
}

// With OCR on, scanned pages are read and the PDF assembled again.
ReadDocument rebuiltPdf(const fs::path& path, const ConvertOptions& options) {
  // Kept in a local because the OCR pass needs the same bytes again, along with the first pass's
  // scanned pages, runs and images.
  const Bytes bytes = readWholeFile(path);
  rebuild::RebuildResult result = convert::pdfSide().rebuild(
      bytes, options.ocr ? rebuild::ScannedPages::ToBeRead : rebuild::ScannedPages::ShownAsPictures);
  // The second pass runs only with --ocr and at least one scanned page; otherwise the first pass's
  // result stands.
  if (options.ocr && !result.scannedPages.empty()) {
    rebuild::ScannedReadingOptions reading;
    reading.progress = options.progress;
    reading.workers = options.workers;
    result = *convert::pdfSide().readScannedPages(bytes, result.scannedPages, result.runs, result.images, reading);
  }
  // A PDF sets no page of its own, so its output falls back to the page options or the defaults.
  return fromHtml(result.html, result.document.warnings);
}

const std::vector<InputFormat>& inputFormats() {
  // Built once, on the first call. The first entry whose extension matches wins, and this order is
  // the order of the "known" list in formatFor's error.
  static const std::vector<InputFormat> formats = {
      {".html", [](const fs::path& path, const ConvertOptions&) { return fromHtml(readText(path)); }},
      {".htm", [](const fs::path& path, const ConvertOptions&) { return fromHtml(readText(path)); }},
      {".json",
       [](const fs::path& path, const ConvertOptions&) {
         return ReadDocument{doc::parseDocumentJson(readText(path)), {}, std::nullopt};
       }},
      {".pdf", rebuiltPdf},
      {".docx", imported},
      {".doc", imported},
      {".txt", imported},
      {".text", imported},
      {".pages", imported},
  };
  return formats;
}

// Wraps one export format as a writer: the document goes over as JSON, with the page and title,
// and the bytes come back as a string.
std::function<std::string(doc::Node, const OutputOptions&)> exporter(convert::ExportFormat format) {
  return [format](doc::Node document, const OutputOptions& options) {
    Bytes bytes = convert::exportDocument(doc::nodeToJson(std::move(document)), format, {options.page, options.title});
    return std::string(bytes.begin(), bytes.end());
  };
}

const std::vector<OutputFormat>& outputFormats() {
  static const std::vector<OutputFormat> formats = {
      {".json",
       [](doc::Node document, const OutputOptions&) {
         // Indent of 2 and no ASCII escaping; text that is not valid UTF-8 is replaced instead of
         // making dump throw. The trailing newline ends the file.
         return doc::nodeToJson(std::move(document)).dump(2, ' ', false, doc::Json::error_handler_t::replace) + "\n";
       }},
      {".html", [](doc::Node document, const OutputOptions&) { return doc::renderDocumentHtml(document); }},
      {".docx", exporter(convert::ExportFormat::Docx)},
      {".pdf", exporter(convert::ExportFormat::Pdf)},
      {".txt", exporter(convert::ExportFormat::Text)},
      {".prynshow", exporter(convert::ExportFormat::PrynShow)},
  };
  return formats;
}

std::string extensionOf(const fs::path& path) {
  return asciiLowered(path.extension().string());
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
  // Only scanned pages as pictures, with no OCR, and no page options; a read failure is rethrown
  // with the input's name in front.
  if (extensionOf(input) != ".pdf") throw UsageError{"--json needs a PDF input"};
  rebuild::RebuildResult result;
  try {
    result = convert::pdfSide().rebuild(readWholeFile(input), rebuild::ScannedPages::ShownAsPictures);
  } catch (const UserError& error) {
    throw UserError("Cannot read " + input.string() + ": " + error.what());
  }
  writeFileAtomically(output, rebuild::toJson(result).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  return 0;
}

double marginInches(const std::string& text) {
  // The whole text must be a number from 0 up to but not including 100. "1in" stops after one
  // character and is rejected, as are "-1" and "100". stod throws on "" or "abc", and that is
  // turned into the same UsageError.
  try {
    size_t used = 0;
    double inches = std::stod(text, &used);
    if (used == text.size() && inches >= 0 && inches < 100) return inches;
  } catch (const std::exception&) {
  }
  throw UsageError{"--margins takes inches, such as 1 or 0.75,0.75,1,1"};
}

// Removes `flag` from `args`; answers whether it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& flag) {
  // Only the first copy is removed, so "--ocr --ocr a b" leaves three arguments and fails the
  // count check in runConvert.
  const auto found = std::find(args.begin(), args.end(), flag);
  if (found == args.end()) return false;
  args.erase(found);
  return true;
}

int runConvert(const std::vector<std::string>& allArgs) {
  // A copy, because takePageOptions and takeFlag erase what they take.
  std::vector<std::string> args = allArgs;
  ConvertOptions options;
  // Page options come out first, each with its value; after the flags, exactly the input and the
  // output must be left.
  options.page = takePageOptions(args);
  const bool rebuildJson = takeFlag(args, "--json");
  options.standardFonts = takeFlag(args, "--pdf-standard-fonts");
  options.ocr = takeFlag(args, "--ocr");
  if (args.size() != 2) throw UsageError{"expected an input and an output file"};
  // --json returns before a progress reporter is made and ignores the other options.
  if (rebuildJson) return writeRebuildJson(args[0], args[1]);
  options.progress = terminalProgress("convert");
  return convertFile(args[0], args[1], options);
}

}  // namespace

std::optional<doc::PageSettings> takePageOptions(std::vector<std::string>& args) {
  doc::PageSettings page;
  bool given = false;
  // i only moves on past arguments that are not page options. After a name and its value are
  // erased, the next argument has slid into place i.
  for (size_t i = 0; i < args.size();) {
    const std::string& name = args[i];
    if (name != "--page-size" && name != "--orientation" && name != "--margins" && name != "--columns" &&
        name != "--line-numbers" && name != "--hyphenation") {
      ++i;
      continue;
    }
    // A value is whatever follows, even another flag: "--page-size --ocr" fails as a wrong page
    // size.
    if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
    given = true;
    const std::string value = args[i + 1];
    if (name == "--page-size") {
      auto size = doc::pageSizeFromName(value);
      if (!size) throw UsageError{"--page-size takes letter, legal or a4"};
      page.size = *size;
    } else if (name == "--orientation") {
      auto orientation = doc::orientationFromName(value);
      if (!orientation) throw UsageError{"--orientation takes portrait or landscape"};
      page.orientation = *orientation;
    } else if (name == "--line-numbers") {
      if (value != "continuous" && value != "off") throw UsageError{"--line-numbers takes continuous or off"};
      page.lineNumbers = value == "continuous" ? doc::LineNumbers::Continuous : doc::LineNumbers::Off;
    } else if (name == "--hyphenation") {
      if (value != "auto" && value != "off") throw UsageError{"--hyphenation takes auto or off"};
      page.hyphenation = value == "auto" ? doc::Hyphenation::Auto : doc::Hyphenation::Off;
    } else if (name == "--columns") {
      if (value != "1" && value != "2" && value != "3") throw UsageError{"--columns takes 1, 2 or 3"};
      // stoi cannot fail here, since the value was checked to be "1", "2" or "3".
      page.columns = std::stoi(value);
    } else if (auto preset = doc::marginPresetFromName(value); preset && *preset != doc::MarginPreset::Custom) {
      doc::applyMarginPreset(page, *preset);
    } else {
      std::vector<double> sides;
      std::string rest = value;
      // Splits on commas: "0.75,0.75,1,1" gives four sides. "1" gives one, which is copied to all
      // four. "1,2" gives two and is rejected, and "1,,1,1" fails on the empty piece.
      for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1)) {
        sides.push_back(marginInches(rest.substr(0, comma)));
      }
      sides.push_back(marginInches(rest));
      if (sides.size() == 1) sides.assign(4, sides[0]);
      if (sides.size() != 4) throw UsageError{"--margins takes one value or four (top,bottom,left,right)"};
      page.marginPreset = doc::MarginPreset::Custom;
      page.margins = {sides[0], sides[1], sides[2], sides[3]};
    }
    // Removes the name and its value together.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  // Nothing when no page option appeared, so the caller can fall back to the input's own page. A
  // repeated option keeps its last value.
  if (!given) return std::nullopt;
  return page;
}

ReadDocument readDocumentFile(const fs::path& input, const ConvertOptions& options) {
  // Outside the try, so an unknown extension stays a UsageError and main prints the usage with it.
  const InputFormat& reader = formatFor(inputFormats(), input, "read");
  try {
    return reader.read(input, options);
  } catch (const UserError& error) {
    // Only UserError gets the input's name in front; other exceptions pass through unchanged.
    throw UserError("Cannot read " + input.string() + ": " + error.what());
  }
}

// Called only for its throw; the matched format is discarded.
void checkWritable(const fs::path& output) { formatFor(outputFormats(), output, "write"); }

void writeDocumentFile(doc::Node document, const fs::path& output, const doc::PageSettings& page,
                       const std::string& title) {
  const OutputFormat& writer = formatFor(outputFormats(), output, "write");
  writeFileAtomically(output, writer.write(std::move(document), {page, title}));
}

int convertFile(const fs::path& input, const fs::path& output, const ConvertOptions& options) {
  // Both extensions are checked before reading, so a wrong output name fails before a slow read
  // such as OCR of a large PDF.
  formatFor(inputFormats(), input, "read");
  const OutputFormat& writer = formatFor(outputFormats(), output, "write");
  // Also checked before reading, for the same reason.
  if (options.standardFonts && writer.extension != ".pdf") throw UsageError{"--pdf-standard-fonts needs a .pdf output"};
  ReadDocument read = readDocumentFile(input, options);
  for (const std::string& warning : read.warnings) std::cerr << "pryn " << options.command << ": warning: " << warning << "\n";
  // Page options win; else the page the input sets, else the defaults.
  const doc::PageSettings page = options.page.value_or(read.page.value_or(doc::PageSettings{}));
  if (options.standardFonts) {
    // Goes around the table's .pdf writer to use the standard-fonts export. The title is the
    // input's stem, "report" for "report.docx".
    writeFileAtomically(output, exporter(convert::ExportFormat::PdfStandardFonts)(std::move(read.document),
                                                                                 {page, input.stem().string()}));
    return 0;
  }
  writeDocumentFile(std::move(read.document), output, page, input.stem().string());
  return 0;
}

std::function<bool(int, int)> terminalProgress(const std::string& command) {
  // Empty when standard error is not a terminal, so redirected output gets no carriage-return
  // lines.
  if (isatty(STDERR_FILENO) == 0) return {};
  return [command](int done, int total) {
    // "\r" rewrites the same line on each page; the newline comes only when done reaches total.
    // The reporter always answers true.
    std::cerr << "\rpryn " << command << ": read scanned page " << done << " of " << total << (done == total ? "\n" : "")
              << std::flush;
    return true;
  };
}

namespace {

// A static object whose constructor adds the command to the registry before main runs.
const Registration registration{{
    "convert",
    "convert a document between formats (by file extension)",
    "Usage: pryn convert [--json] [--pdf-standard-fonts] [--ocr] [page options] <input> <output>\n"
    "  Reads document HTML (.html), document JSON (.json), a PDF (.pdf, rebuilt as a document), Word (.docx;\n"
    "  .doc through LibreOffice where it is installed), Pages (.pages, its preview PDF) or text (.txt, .text);\n"
    "  the import's warnings go to standard error,\n"
    "  and writes document JSON or HTML, Word (.docx), PDF (.pdf), plain text (.txt) or Pryn Show (.prynshow).\n"
    "  Page options for .docx, .pdf and .prynshow (without them, a Word input's own page is kept):\n" +
        std::string(kPageOptionsUsage) +
    "  --json  with a PDF input: write the rebuild's record (pages, blocks, runs, pictures) as JSON\n"
    "  --pdf-standard-fonts  with a .pdf output: the small layout in the standard Times fonts (not embedded,\n"
    "          Windows-1252 text only) instead of the page view's look with embedded fonts\n"
    "  --ocr   with a PDF input: read the text of scanned pages (progress on standard error at a terminal)",
    runConvert,
}};

}  // namespace
}  // namespace pryn::cli
