/*
 * Helpers that read an exporter's ZIP output back from memory with libzip, either as ordered
 * entries or indexed by name. They also build small editor-JSON documents from a type, content,
 * attributes and marks. The builders nest, as in documentOf({node("bulletList", {...}),
 * paragraph("x")}), and leave out empty keys so documents stay minimal.
 */
#pragma once
// Reading back what the exporters write: ZIP entries, XML and outside tools.
#include <zip.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "../support/command.h"

namespace pryn::testing {

// stored is true when the entry is kept uncompressed in the archive.
struct ZipEntry {
  std::string name;
  std::string contents;
  bool stored = false;
};

// Every entry in archive order; an empty list when the bytes are no ZIP.
inline std::vector<ZipEntry> readZip(const Bytes& bytes) {
  std::vector<ZipEntry> entries;
  zip_error_t error;
  zip_error_init(&error);
  // The buffer is not handed over to libzip (freep 0), so bytes must outlive the archive, as it
  // does within this function.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  zip_error_fini(&error);
  if (archive == nullptr) {
    // A source that failed to open is still the caller's to free. After a successful open,
    // zip_close frees it.
    if (source) zip_source_free(source);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, i, 0, &stat);
    // Contents start as stat.size zero bytes and stay zeros if the entry cannot be opened.
    ZipEntry entry{stat.name, std::string(stat.size, '\0'), stat.comp_method == ZIP_CM_STORE};
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    if (file) {
      zip_fread(file, entry.contents.data(), stat.size);
      zip_fclose(file);
    }
    entries.push_back(std::move(entry));
  }
  zip_close(archive);
  return entries;
}

inline std::map<std::string, std::string> zipContents(const Bytes& bytes) {
  std::map<std::string, std::string> contents;
  // A later entry with the same name replaces an earlier one.
  for (ZipEntry& entry : readZip(bytes)) contents[entry.name] = std::move(entry.contents);
  return contents;
}


// Document JSON builders for compact test documents.
using Json = nlohmann::ordered_json;
inline Json text(const std::string& value, Json marks = Json::array()) {
  Json node = {{"type", "text"}, {"text", value}};
  // An empty marks array leaves the key out, so plain runs have no marks field.
  if (!marks.empty()) node["marks"] = std::move(marks);
  return node;
}
inline Json node(const std::string& type, Json content = Json::array(), Json attrs = Json::object()) {
  Json result = {{"type", type}};
  if (!attrs.empty()) result["attrs"] = std::move(attrs);
  if (!content.empty()) result["content"] = std::move(content);
  return result;
}
inline Json paragraph(const std::string& value, Json attrs = Json::object()) {
  // An empty string gives a paragraph with no content key at all.
  return node("paragraph", value.empty() ? Json::array() : Json::array({text(value)}), std::move(attrs));
}
inline Json documentOf(Json content) { return node("doc", std::move(content)); }

// A 2 × 1 PNG (red, blue) as a data URL, and the same bytes.
inline const char* kTinyPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
inline std::string tinyPngDataUrl() { return std::string("data:image/png;base64,") + kTinyPngBase64; }

}  // namespace pryn::testing
