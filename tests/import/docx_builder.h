/*
 * Builds small DOCX packages in memory from XML fragments. buildDocx wraps the caller's body,
 * styles and numbering fragments in their root elements. It writes the content-types part and the
 * package relationship to word/document.xml, and it links styles and numbering from the document
 * relationships only when their fragments are non-empty. Extra parts are then appended unchanged,
 * and every entry goes to zipOf. relationship builds the Relationship elements used both inside
 * buildDocx and by callers filling DocxParts::relationships, while fixture reads prepared files
 * instead.
 */
#pragma once
// Small Word packages written from XML snippets, for cases that real writers
// do not produce on demand.
#include <map>
#include <string>

#include "base/files.h"
#include "test_zip.h"

namespace pryn::testing {

// Declared on every root element the builder writes, so fragments may use the w, r, wp, a, pic,
// mc, v and m prefixes without declaring them.
inline constexpr const char* kWordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"";

// An empty styles or numbering fragment leaves out both that part and its relationship, while body
// is wrapped in w:body even when empty.
struct DocxParts {
  std::string body;                        // the children of w:body
  std::string styles;                      // the children of w:styles
  std::string numbering;                   // the children of w:numbering
  // Placed ahead of the styles and numbering relationships that buildDocx adds, which use the ids
  // rStyles and rNumbering.
  std::string relationships;               // extra Relationship elements of document.xml
  std::map<std::string, Bytes> extraParts;  // name → bytes
  bool stored = false;                      // entries stored, not deflated
};

// The type is appended to the fixed relationship-type prefix, so "hyperlink" names the hyperlink
// type. No argument is escaped, so a target holding & must already read &amp;.
inline std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                                bool external = false) {
  return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         type + "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes buildDocx(const DocxParts& parts) {
  std::vector<std::pair<std::string, std::string>> entries;
  auto add = [&](const std::string& name, const std::string& contents) { entries.emplace_back(name, contents); };
  add("[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
  add("_rels/.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              relationship("rId1", "officeDocument", "word/document.xml") + "</Relationships>");
  // Targets here are relative to word/, hence styles.xml rather than word/styles.xml.
  std::string relationships = parts.relationships;
  if (!parts.styles.empty()) relationships += relationship("rStyles", "styles", "styles.xml");
  if (!parts.numbering.empty()) relationships += relationship("rNumbering", "numbering", "numbering.xml");
  add("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              relationships + "</Relationships>");
  add("word/document.xml",
          std::string("<?xml version=\"1.0\"?><w:document ") + kWordNamespaces + "><w:body>" + parts.body +
              "</w:body></w:document>");
  if (!parts.styles.empty()) {
    add("word/styles.xml", std::string("<w:styles ") + kWordNamespaces + ">" + parts.styles + "</w:styles>");
  }
  if (!parts.numbering.empty()) {
    add("word/numbering.xml",
            std::string("<w:numbering ") + kWordNamespaces + ">" + parts.numbering + "</w:numbering>");
  }
  // Extra parts follow the standard ones in the map's key order, with their bytes copied into the
  // entry text unchanged.
  for (const auto& [name, bytes] : parts.extraParts) add(name, std::string(bytes.begin(), bytes.end()));
  return zipOf(entries, parts.stored);
}

inline Bytes docxWithBody(const std::string& body) { return buildDocx({.body = body}); }

inline Bytes fixture(const std::string& name) {
  return readWholeFile(std::string(PRYN_FIXTURES) + "/import/" + name);
}

}  // namespace pryn::testing
