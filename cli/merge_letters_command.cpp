// pryn merge-letters LETTER DATA.csv (-o OUT | --each DIR): a letter with
// merge fields filled from each row of a CSV file, as the app's mail merge
// does: one document with the letters separated by page breaks, or one file
// per row.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "base/errors.h"
#include "base/files.h"
#include "base/unicode_text.h"
#include "cli_command.h"
#include "convert_command.h"
#include "helpers/csv_table.h"
#include "helpers/mail_merge.h"

namespace pryn::cli {
namespace {

namespace fs = std::filesystem;
using helpers::MergeMapping;

// Longest file name made from a cell, in bytes (the file systems' limit is 255).
constexpr std::size_t kLongestNameStem = 120;

// Holds the parsed command line. After parseArguments, exactly one of output and eachFolder is
// set. format is used only with --each, where it becomes each file's extension.
struct MergeArguments {
  fs::path letter;
  fs::path data;
  std::optional<fs::path> output;
  std::optional<fs::path> eachFolder;
  std::optional<std::string> nameColumn;
  std::string format = "docx";
  // An empty COLUMN in an entry means the field is skipped on purpose (see chosenMapping).
  std::vector<std::pair<std::string, std::string>> mapped;  // --map FIELD=COLUMN, in order
};

// Options that take a value consume the following argument, whatever it looks like. Single-value
// options keep their last occurrence, while --map entries accumulate in order. Anything else that
// starts with '-' and is longer than one character is rejected.
MergeArguments parseArguments(const std::vector<std::string>& args) {
  MergeArguments parsed;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "-o" || arg == "--each" || arg == "--name-column" || arg == "--format" || arg == "--map";
    if (!takesValue) {
      // A lone "-" fails this test and is kept as a positional argument.
      if (arg.size() > 1 && arg[0] == '-') throw UsageError{"unknown option '" + arg + "'"};
      positional.push_back(arg);
      continue;
    }
    // A value is taken even if it begins with '-', so "--name-column -x" is accepted.
    if (i + 1 == args.size()) throw UsageError{arg + " needs a value"};
    const std::string& value = args[++i];
    if (arg == "-o") parsed.output = value;
    else if (arg == "--each") parsed.eachFolder = value;
    else if (arg == "--name-column") parsed.nameColumn = value;
    else if (arg == "--format") parsed.format = value;
    else {
      // Splits at the first '=', so FIELD cannot contain '=' but COLUMN can. For example,
      // "Name=Full Name" gives ("Name", "Full Name"), and "Phone=" gives ("Phone", "").
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos) throw UsageError{"--map takes FIELD=COLUMN (an empty COLUMN skips the field)"};
      parsed.mapped.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    }
  }
  if (positional.size() != 2) throw UsageError{"expected a letter and a CSV file"};
  // Both given or neither given are rejected alike, since the two has_value() results would be
  // equal.
  if (parsed.output.has_value() == parsed.eachFolder.has_value()) throw UsageError{"give either -o OUT or --each DIR"};
  parsed.letter = positional[0];
  parsed.data = positional[1];
  return parsed;
}

// The whole file is read and its bytes are viewed as characters for the CSV reader. Any UserError
// from reading or parsing is rethrown with the data file's path in front.
helpers::CsvTable readTable(const fs::path& data) {
  try {
    const Bytes bytes = readWholeFile(data);
    return helpers::readCsv(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const UserError& error) {
    throw UserError("Cannot read " + data.string() + ": " + error.what());
  }
}

// The column whose header has the same key as `name` (case, spaces and underscores aside).
std::optional<std::size_t> columnFor(const helpers::CsvTable& table, const std::string& name) {
  const std::string key = helpers::mergeFieldKey(name);
  for (std::size_t column = 0; column < table.headers.size(); ++column) {
    // A name whose key is empty never matches, even a header whose key is also empty.
    if (!key.empty() && helpers::mergeFieldKey(table.headers[column]) == key) return column;
  }
  return std::nullopt;
}

// The option argument only names the flag in the error message, such as "--map" or
// "--name-column".
std::size_t requireColumn(const helpers::CsvTable& table, const std::string& name, const MergeArguments& args,
                          const char* option) {
  const std::optional<std::size_t> column = columnFor(table, name);
  if (!column) throw UsageError{std::string(option) + " names the column '" + name + "', which " + args.data.string() + " does not have"};
  return *column;
}

// The proposed mapping with the --map choices applied; fields left without a column (and not skipped on
// purpose) are reported.
MergeMapping chosenMapping(const std::vector<std::string>& fields, const helpers::CsvTable& table,
                           const MergeArguments& args) {
  // The automatic proposal comes first; each --map entry then overrides one field of it, and later
  // entries for the same field win.
  MergeMapping mapping = helpers::proposeMapping(fields, table.headers);
  std::set<std::string> chosen;  // keys of the fields --map names
  for (const auto& [field, column] : args.mapped) {
    const std::string key = helpers::mergeFieldKey(field);
    // Fields are matched by mergeFieldKey, the same comparison columnFor uses for headers, so
    // FIELD need not be spelled exactly as in the letter.
    const auto entry = std::find_if(mapping.begin(), mapping.end(),
                                    [&](const auto& e) { return helpers::mergeFieldKey(e.first) == key; });
    if (entry == mapping.end()) throw UsageError{"--map names '" + field + "', which is not a field of the letter"};
    // The mapping stores the header exactly as the CSV writes it, not the spelling given to --map.
    // An empty COLUMN clears the field's column.
    entry->second = column.empty() ? std::nullopt : std::optional(table.headers[requireColumn(table, column, args, "--map")]);
    // The key is recorded so that a deliberately skipped field is not reported by the loop below.
    chosen.insert(key);
  }
  for (const auto& [field, column] : mapping) {
    // Unmapped fields only produce a message on standard error; the merge still runs and leaves
    // them as written.
    if (!column && !chosen.contains(helpers::mergeFieldKey(field))) {
      std::cerr << "pryn merge-letters: {{" << field << "}} has no column and stays as written\n";
    }
  }
  return mapping;
}

// A file name from a cell: no folder separators or control characters, not
// hidden, not too long; "letter {n}" when nothing is left.
std::string nameFromCell(const std::string& cell, std::size_t row) {
  // White space is trimmed first, so a cell of only spaces ends up as the "letter {n}" name.
  std::string name = trimWhiteSpace(cell);
  for (char& c : name) {
    // Only '/', bytes below 0x20 and DEL are replaced. Bytes from 0x80 upward are left alone, so
    // UTF-8 names survive.
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  }
  // Only the first character is replaced: ".env" becomes "_env".
  if (!name.empty() && name.front() == '.') name.front() = '_';
  if (name.size() > kLongestNameStem) {
    std::size_t cut = kLongestNameStem;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    name.resize(cut);
  }
  // row counts from 0, so the first data row gets "letter 1".
  return name.empty() ? "letter " + std::to_string(row + 1) : name;
}

// Checks the extension, picks the name column, makes the folder, then fills and writes one file
// per row in table order. A failure on a later row leaves the earlier files in place.
int writeEachLetter(const ReadDocument& letter, const helpers::CsvTable& table, const MergeMapping& mapping,
                    const MergeArguments& args) {
  const fs::path& folder = *args.eachFolder;
  const std::string extension = "." + args.format;
  // This check runs before the folder or any letter is made.
  checkWritable(fs::path("letter") += extension);
  // Without --name-column, files are named from the first column.
  const std::size_t nameColumn = args.nameColumn ? requireColumn(table, *args.nameColumn, args, "--name-column") : 0;
  std::error_code error;
  // The error_code form does not throw, and an existing folder is not an error; a real failure
  // becomes a UserError.
  fs::create_directories(folder, error);
  if (error) throw UserError("Cannot make the folder " + folder.string() + ": " + error.message());
  std::set<std::string> used;
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    const std::string stem = nameFromCell(table.cell(row, nameColumn), row);
    std::string name = stem;
    // Suffixed names are recorded too. Rows named "Smith", "Smith" and "Smith (2)" give "Smith",
    // "Smith (2)" and "Smith (2) (2)".
    for (int copy = 2; !used.insert(name).second; ++copy) name = stem + " (" + std::to_string(copy) + ")";
    // Each row is filled from the original letter on its own. The letter's page settings are used
    // when present, otherwise the defaults.
    writeDocumentFile(helpers::fillLetter(letter.document, table, mapping, row), folder / (name + extension),
                      letter.page.value_or(doc::PageSettings{}), name);
  }
  return 0;
}

// The order is: parse, check the -o target, read the letter and warn about it, require merge
// fields, read the CSV, settle the mapping, then write.
int runMergeLetters(const std::vector<std::string>& allArgs) {
  const MergeArguments args = parseArguments(allArgs);
  // Only the -o target is checked here, before any reading; --each is checked inside
  // writeEachLetter.
  if (args.output) checkWritable(*args.output);
  const ReadDocument letter = readDocumentFile(args.letter, {});
  for (const std::string& warning : letter.warnings) std::cerr << "pryn merge-letters: warning: " << warning << "\n";
  const std::vector<std::string> fields = helpers::mergeFields(letter.document);
  // A letter without fields fails before the CSV is even opened.
  if (fields.empty()) {
    throw UserError(args.letter.string() + " has no merge fields. Add fields like {{Candidate Name}} first.");
  }
  const helpers::CsvTable table = readTable(args.data);
  // A CSV with only a header row is refused.
  if (table.rows.empty()) throw UserError(args.data.string() + " has no data rows below its header row.");
  const MergeMapping mapping = chosenMapping(fields, table, args);
  if (args.eachFolder) return writeEachLetter(letter, table, mapping, args);
  // All rows go into one document. The letter's file stem is passed as the last argument, where
  // writeEachLetter passes the per-row name.
  writeDocumentFile(helpers::mergeLetters(letter.document, table, mapping), *args.output,
                    letter.page.value_or(doc::PageSettings{}), args.letter.stem().string());
  return 0;
}

const Registration registration{{
    "merge-letters",
    "fill a letter's merge fields from each row of a CSV file (mail merge)",
    "Usage: pryn merge-letters LETTER DATA.csv -o OUT [--map FIELD=COLUMN]...\n"
    "       pryn merge-letters LETTER DATA.csv --each DIR [--name-column COLUMN] [--format docx] [--map ...]\n"
    "  LETTER is any document pryn convert reads; its merge fields are {{Name}} or \xC2\xABName\xC2\xBB. Each field\n"
    "  takes the CSV column whose name matches it (case, spaces and underscores aside, else the first\n"
    "  column containing it or contained in it); --map FIELD=COLUMN chooses another, FIELD= skips one.\n"
    "  A field without a column stays as written (named on standard error). Values are inserted as text.\n"
    "  The CSV may be UTF-8 or UTF-16 (with its byte-order mark), its delimiter a comma, tab, semicolon or\n"
    "  vertical bar (guessed from the first lines); the first row names the columns.\n"
    "  -o OUT      one document (any format pryn convert writes), the letters separated by page breaks\n"
    "  --each DIR  one file per row in DIR, named from the first column or --name-column COLUMN (a name\n"
    "              used twice gets \" (2)\", an empty one \"letter {row}\"), as --format (default docx)",
    runMergeLetters,
}};

}  // namespace
}  // namespace pryn::cli
