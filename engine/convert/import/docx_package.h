#pragma once
// The parts of a Word package: the ZIP, relationships, XML parts and the log
// of conversion messages.
#include <pugixml.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/import/docx_import.h"
#include "convert/import/zip_reader.h"

namespace pryn::convert::docx {

// Messages in the order first reported, each (kind, text) once.
class MessageLog {
 public:
  void warning(std::string text) { add("warning", std::move(text)); }
  void error(std::string text) { add("error", std::move(text)); }
  std::vector<ConverterMessage> take() { return std::move(messages_); }

 private:
  void add(const char* kind, std::string text);
  std::vector<ConverterMessage> messages_;
};

struct Relationship {
  std::string type;    // the last segment of the type URI ("image", "hyperlink" ...)
  std::string target;  // a part name inside the package, or the URI when external
  bool external = false;
};

using Relationships = std::map<std::string, Relationship, std::less<>>;

class Package {
 public:
  // Throws UserError when the bytes are not a ZIP archive or hold no main document part.
  explicit Package(const Bytes& bytes);

  const std::string& mainPart() const { return mainPart_; }
  ZipReader& zip() { return zip_; }

  // Parses a part into `document`. A missing part answers false quietly; a
  // damaged or oversized one answers false and logs `failureMessage` as an error.
  bool loadXml(std::string_view part, pugi::xml_document& document, std::string_view failureMessage,
               MessageLog& log);
  // Parses a part that the document cannot do without; throws UserError.
  void loadRequiredXml(std::string_view part, pugi::xml_document& document);

  // The relationships of a part, targets resolved to part names.
  Relationships relationships(std::string_view part, MessageLog& log);

 private:
  ZipReader zip_;
  std::string mainPart_;
};

// The first target of that relationship type, or an empty string.
std::string targetOfType(const Relationships& relationships, std::string_view type);

}  // namespace pryn::convert::docx
