/*
 * Implements the mail-merge host commands by reading the page's JSON arguments and handing the
 * work to the helpers' field, CSV, mapping and letter routines. mail_merge_read_csv reads the file
 * once and puts its bytes in the blob store; preview and letters later fetch those bytes by the
 * returned id and parse them again, so the blob must still be there when they run. Mappings travel
 * as JSON lists and are converted each way by mappingFrom and mappingJson.
 */
#include "core/mail_merge_commands.h"

#include <filesystem>

#include "base/errors.h"
#include "doc/html.h"
#include "helpers/mail_merge.h"
#include "services/file_commands.h"

namespace pryn::host {
namespace {

// at() throws on a missing key and get_ref throws when the value is not a string; the returned
// reference points into args.
const std::string& text(const json& args, const char* key) { return args.at(key).get_ref<const std::string&>(); }

// Views the bytes as text without copying, so the view is valid only while bytes lives unchanged.
std::string_view bytesText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

helpers::MergeMapping mappingFrom(const json& entries) {
  static const char* kMessage = "The mail merge mapping must list {field, header} entries.";
  if (!entries.is_array()) throw UserError(kMessage);
  helpers::MergeMapping mapping;
  for (const json& entry : entries) {
    if (!entry.is_object() || !entry.contains("field") || !entry["field"].is_string()) throw UserError(kMessage);
    // A missing header counts as null, meaning the field is skipped; a header that is neither null
    // nor a string is rejected.
    const json header = entry.value("header", json(nullptr));
    if (!header.is_null() && !header.is_string()) throw UserError(kMessage);
    mapping.emplace_back(entry["field"].get<std::string>(),
                         header.is_null() ? std::nullopt : std::optional(header.get<std::string>()));
  }
  return mapping;
}

json mappingJson(const helpers::MergeMapping& mapping) {
  json entries = json::array();
  for (const auto& [field, header] : mapping) {
    entries.push_back({{"field", field}, {"header", header ? json(*header) : json(nullptr)}});
  }
  return entries;
}

// Non-string entries in fields are dropped silently rather than rejected.
std::vector<std::string> fieldNames(const json& fields) {
  std::vector<std::string> names;
  for (const json& field : fields) {
    if (field.is_string()) names.push_back(field.get<std::string>());
  }
  return names;
}

}  // namespace

json mailMergeFields(const json& args) {
  return helpers::mergeFields(doc::parseDocumentHtml(text(args, "html")));
}

json mailMergeReadCsv(const json& args, BlobStore& blobs) {
  const std::string& path = text(args, "path");
  Bytes bytes = services::readFileBytes(path);
  helpers::CsvTable table;
  try {
    table = helpers::readCsv(bytesText(bytes));
  } catch (const UserError& error) {
    // Only the file name goes into the message, e.g. "Could not read people.csv: " followed by the
    // parser's reason; errors from reading the file escape unchanged.
    throw UserError("Could not read " + std::filesystem::path(path).filename().string() + ": " + error.what());
  }
  // The size is taken before bytes is moved into the blob store, after which bytes must not be
  // read.
  const std::size_t size = bytes.size();
  return {{"csv", blobs.put(std::move(bytes), "text/csv")},
          {"size", size},
          {"headers", table.headers},
          {"rowCount", table.rows.size()},
          {"delimiter", std::string(1, table.delimiter)},
          {"mapping", mappingJson(helpers::proposeMapping(fieldNames(args.at("fields")), table.headers))}};
}

json mailMergePreview(const json& args, const BlobStore& blobs) {
  const helpers::CsvTable table = helpers::readCsv(bytesText(*blobs.require(text(args, "csv"))), 1);
  // With no data row the letter HTML is not parsed at all.
  if (table.rows.empty()) return {{"html", ""}};
  const doc::Node letter = doc::parseDocumentHtml(text(args, "html"));
  // Row index 0 is the first data row; the header row is not counted.
  return {{"html", doc::renderDocumentHtml(helpers::fillLetter(letter, table, mappingFrom(args.at("mapping")), 0))}};
}

json mailMergeLetters(const json& args, BlobStore& blobs) {
  const helpers::CsvTable table = helpers::readCsv(bytesText(*blobs.require(text(args, "csv"))));
  const doc::Node letter = doc::parseDocumentHtml(text(args, "html"));
  // All letters are rendered into one string and then copied into the blob, so both exist in
  // memory at once.
  const std::string html = doc::renderDocumentHtml(helpers::mergeLetters(letter, table, mappingFrom(args.at("mapping"))));
  // letters counts the data rows of the full table, one letter per row.
  return {{"blob", blobs.put(Bytes(html.begin(), html.end()), "text/html; charset=utf-8")},
          {"size", html.size()},
          {"letters", table.rows.size()}};
}

}  // namespace pryn::host
