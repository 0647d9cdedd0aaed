/*
 * Opens a Word package over a ZipReader: the main part comes from the root relationships, else
 * word/document.xml, and XML parts are parsed with fixed options. relationships() reads a part's
 * .rels file into a map from relationship id to type and target, with internal targets resolved to
 * package part names, and targetOfType picks a target by type. Optional parts fail through
 * loadXml, which answers false and logs to a MessageLog that keeps each (kind, text) once, in
 * first-seen order; the main part and the archive itself fail with UserError.
 */
#include "convert/import/docx_package.h"

#include <algorithm>

#include "convert/import/docx_xml.h"

namespace pryn::convert::docx {

namespace {

// Word files are plain XML: no DTD processing, so no entity is ever expanded.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Thrown when the ZIP reader raises ZipError while the package is opened.
const char* const kNotWord =
    "This file could not be opened as a Word document: it is not a ZIP archive, or it is damaged.";

// Keeps the trailing slash: "word/document.xml" gives "word/"; a name with no slash gives "".
std::string folderOf(std::string_view part) {
  auto slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// Joins a relative target to the folder of its source part and folds "." and "..".
std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  // A leading slash is the package root. From "word/document.xml", "../media/a.png" joins to
  // "word/../media/a.png" and folds to "media/a.png"; ".." above the root is dropped, so no result
  // leaves the package.
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                 : folderOf(sourcePart) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  // `<=` lets the segment after the last slash, or a string with no slash, be taken too; the empty
  // segments this yields are skipped.
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  }
  return resolved;
}

// "word/document.xml" gives "word/_rels/document.xml.rels".
std::string relationshipsPart(std::string_view part) {
  auto slash = part.rfind('/');
  std::string folder = slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
  std::string name(slash == std::string_view::npos ? part : part.substr(slash + 1));
  return folder + "_rels/" + name + ".rels";
}

std::string lastSegment(std::string_view uri) {
  auto slash = uri.rfind('/');
  return std::string(slash == std::string_view::npos ? uri : uri.substr(slash + 1));
}

bool parse(const Bytes& bytes, pugi::xml_document& document) {
  return document.load_buffer(bytes.data(), bytes.size(), kParseOptions);
}

}  // namespace

// A linear scan over all earlier messages keeps each (kind, text) pair once.
void MessageLog::add(const char* kind, std::string text) {
  bool seen = std::any_of(messages_.begin(), messages_.end(), [&](const ConverterMessage& message) {
    return message.kind == kind && message.text == text;
  });
  if (!seen) messages_.push_back({kind, std::move(text)});
}

// The function-try-block turns a ZipError thrown while the ZIP reader is built into UserError. The
// root relationships are read with a discarded log, so a missing or damaged root .rels reports
// nothing and the fixed path is tried.
Package::Package(const Bytes& bytes) try : zip_(bytes) {
  MessageLog ignored;
  std::string main = targetOfType(relationships("", ignored), "officeDocument");
  if (main.empty() || !zip_.find(main)) main = "word/document.xml";
  const ZipEntry* entry = zip_.find(main);
  if (!entry || entry->isDirectory) {
    throw UserError("This file is not a Word document: it has no main text part (word/document.xml).");
  }
  mainPart_ = main;
} catch (const ZipError&) {
  throw UserError(kNotWord);
}

bool Package::loadXml(std::string_view part, pugi::xml_document& document, std::string_view failureMessage,
                      MessageLog& log) {
  const ZipEntry* entry = zip_.find(part);
  // A missing part or a directory entry answers false without a message.
  if (!entry || entry->isDirectory) return false;
  try {
    if (parse(zip_.read(part), document)) return true;
  } catch (const ZipError&) {
  }
  // The document is reset so callers see an empty tree rather than a partial parse.
  document.reset();
  log.error(std::string(failureMessage));
  return false;
}

void Package::loadRequiredXml(std::string_view part, pugi::xml_document& document) {
  Bytes bytes;
  try {
    // No entry check is made: a missing part, like a damaged one, surfaces as a ZipError and
    // becomes UserError with the reader's text.
    bytes = zip_.read(part);
  } catch (const ZipError& error) {
    throw UserError(std::string("This Word document could not be opened. ") + error.what());
  }
  if (!parse(bytes, document)) {
    throw UserError("This Word document could not be opened: its main text (" + std::string(part) +
                    ") is damaged.");
  }
}

Relationships Package::relationships(std::string_view part, MessageLog& log) {
  Relationships found;
  // An empty part name means the package root, whose relationships sit in "_rels/.rels".
  std::string relsPart = part.empty() ? "_rels/.rels" : relationshipsPart(part);
  pugi::xml_document document;
  if (!loadXml(relsPart, document, "The links between the parts of this document (" + relsPart +
                                       ") could not be read; pictures and links that depend on them are missing.",
               log)) {
    return found;
  }
  for (pugi::xml_node node = document.document_element().first_child(); node; node = node.next_sibling()) {
    if (!is(node, "Relationship")) continue;
    Relationship relationship;
    relationship.type = lastSegment(text(node, "Type"));
    relationship.external = text(node, "TargetMode") == "External";
    std::string_view target = text(node, "Target");
    // External targets are kept as written; internal ones resolve against the folder of the part
    // that owns the relationships.
    relationship.target = relationship.external ? std::string(target) : resolveTarget(part, target);
    // emplace keeps the first relationship of a duplicated Id.
    found.emplace(std::string(text(node, "Id")), std::move(relationship));
  }
  return found;
}

std::string targetOfType(const Relationships& relationships, std::string_view type) {
  // The map iterates in string order of id, so "first" means the smallest id: "rId10" comes before
  // "rId2". External targets are never returned.
  for (const auto& [id, relationship] : relationships) {
    if (relationship.type == type && !relationship.external) return relationship.target;
  }
  return {};
}

}  // namespace pryn::convert::docx
