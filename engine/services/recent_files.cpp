/*
 * Keeps the recent-files list as a JSON array on disk. Parsing goes through nlohmann, and any
 * parse or record error becomes a UserError whose position positionOf() derives from a byte
 * offset. The offsets of records come from a small scanner that runs only after a record fails.
 * addRecentFile() loads the list, moves a damaged file aside, moves the path to the front without
 * duplicates, trims to kMaxRecentFiles and rewrites the whole file atomically.
 */
#include "services/recent_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/files.h"
#include "doc/json_input.h"
#include "services/app_paths.h"
#include "services/file_commands.h"

namespace pryn::services {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TextPosition {
  size_t line = 1;
  size_t column = 1;
};

TextPosition positionOf(const std::string& text, size_t offset) {
  TextPosition position;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++position.line;
      position.column = 1;
    } else {
      ++position.column;
    }
  }
  return position;
}

[[noreturn]] void throwAt(const std::string& text, size_t offset, const std::string& reason) {
  TextPosition position = positionOf(text, offset);
  throw UserError(reason + " at line " + std::to_string(position.line) + " column " + std::to_string(position.column));
}

// Offsets where each element of the top-level array starts, to point at a bad record.
std::vector<size_t> topLevelElementOffsets(const std::string& text) {
  std::vector<size_t> offsets;
  int depth = 0;
  bool inString = false;
  bool expectElement = false;
  // Tracks depth and string state, so brackets and commas inside strings are skipped. The first
  // non-blank character after a depth-one '[' or ',' starts a record, so [ {"a":1}, ["x","y"] ]
  // gives offsets 2 and 11, and [] gives none.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (depth == 1 && expectElement && c != ']') {
      offsets.push_back(i);
      expectElement = false;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      ++depth;
      if (depth == 1) expectElement = true;
    } else if (c == ']' || c == '}') --depth;
    else if (c == ',' && depth == 1) expectElement = true;
  }
  return offsets;
}

// nlohmann's message reads "[json.exception...] parse error at line 1, column 2: <reason>".
std::string parseErrorReason(const json::parse_error& error) {
  std::string message = doc::jsonErrorMessage(error);
  // Takes the text after the first ": " following "parse error"; without one, the whole message is
  // kept.
  size_t colon = message.find(": ", message.find("parse error"));
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// Throws invalid_argument, which parseRecentFiles turns into a positioned UserError.
RecentFile recordFrom(const json& value) {
  if (value.is_object()) {
    auto path = value.find("path");
    auto name = value.find("name");
    if (path == value.end() || name == value.end()) throw std::invalid_argument("missing field `path` or `name`");
    if (!path->is_string() || !name->is_string()) throw std::invalid_argument("invalid type: expected a string");
    return {path->get<std::string>(), name->get<std::string>()};
  }
  if (value.is_array()) {
    if (value.size() != 2) throw std::invalid_argument("invalid length " + std::to_string(value.size()) + ", expected a [path, name] pair");
    if (!value[0].is_string() || !value[1].is_string()) throw std::invalid_argument("invalid type: expected a string");
    return {value[0].get<std::string>(), value[1].get<std::string>()};
  }
  throw std::invalid_argument("invalid type: expected a recent-file record");
}

}  // namespace

RecentFile recentFileFor(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (name.empty() || !isValidUtf8(name)) name = path;
  return {path, name};
}

std::vector<RecentFile> parseRecentFiles(const std::string& text) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& error) {
    // nlohmann counts bytes from 1, so one is taken off to get the offset; 0 stays 0.
    throwAt(text, error.byte == 0 ? 0 : error.byte - 1, parseErrorReason(error));
  }
  // Points at the first non-blank character. For blank text, find gives npos and positionOf stops
  // at the end.
  if (!document.is_array()) throwAt(text, text.find_first_not_of(" \t\r\n"), "invalid type: expected an array of recent-file records");
  std::vector<RecentFile> files;
  std::vector<size_t> offsets;
  for (size_t i = 0; i < document.size(); ++i) {
    try {
      files.push_back(recordFrom(document[i]));
    } catch (const std::invalid_argument& error) {
      // The scan runs only once a record fails; offset 0 is the fallback when it found fewer
      // records than the parsed array.
      if (offsets.empty()) offsets = topLevelElementOffsets(text);
      throwAt(text, i < offsets.size() ? offsets[i] : 0, error.what());
    }
  }
  return files;
}

std::string formatRecentFiles(const std::vector<RecentFile>& files) {
  // ordered_json keeps insertion order, which puts path before name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const RecentFile& file : files) list.push_back({{"path", file.path}, {"name", file.name}});
  return list.dump(2);
}

std::vector<RecentFile> loadRecentFiles(const fs::path& listFile) {
  struct stat info {};
  // Any stat failure, not only a missing file, yields an empty list.
  if (::stat(listFile.c_str(), &info) != 0) return {};
  Bytes bytes = readWholeFile(listFile);
  std::string text(bytes.begin(), bytes.end());
  if (!isValidUtf8(text)) throw UserError("stream did not contain valid UTF-8");
  return parseRecentFiles(text);
}

fs::path setAsidePath(const fs::path& listFile) {
  fs::path aside = listFile;
  aside += ".corrupt";
  return aside;
}

std::vector<RecentFile> addRecentFile(const fs::path& listFile, const std::string& path) {
  RecentFile record = recentFileFor(path);
  std::vector<RecentFile> files;
  try {
    files = loadRecentFiles(listFile);
  } catch (const UserError&) {
    // An unreadable list would refuse every later add: keep it for a look and start afresh.
    std::error_code ignored;
    // Rename errors are ignored, and the fresh list below is written over listFile either way.
    fs::rename(listFile, setAsidePath(listFile), ignored);
  }
  // Paths match by exact string, so an earlier entry for the same path is removed before the new
  // record goes first. With 12 others already listed, the oldest is dropped.
  std::erase_if(files, [&](const RecentFile& file) { return file.path == path; });
  files.insert(files.begin(), record);
  if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
  writeFileAtomically(listFile, formatRecentFiles(files));
  return files;
}

fs::path recentFilesPath() { return ensureRoamingDataDir() / "recent-files.json"; }

}  // namespace pryn::services
