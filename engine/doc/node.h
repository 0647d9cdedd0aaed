#pragma once
// The document tree the editor holds and every exporter walks, and its JSON
// form. The JSON is byte-for-byte what the editor's doc.toJSON() gives:
// {"type", "attrs", "content", "marks", "text"} in that key order, attributes
// in the order the schema declares them, "attrs" left out when a type has
// none, "content" and "marks" left out when empty.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pryn::doc {

using Json = nlohmann::ordered_json;

struct Mark {
  std::string type;
  Json attrs = Json::object();  // in schema order; empty for marks without attributes

  bool operator==(const Mark&) const = default;
};

struct Node {
  std::string type;
  Json attrs = Json::object();  // in schema order; empty for types without attributes
  std::vector<Node> content;
  std::vector<Mark> marks;
  std::string text;  // text nodes only

  bool isText() const { return type == "text"; }
  bool operator==(const Node&) const = default;
};

// Deepest nesting a document may have: the HTML parser never builds deeper
// trees (elements nested over 200 deep become text) and nodeFromJson refuses
// them, so recursive walks of a tree stay within the stack.
constexpr int kMaxDocumentDepth = 1024;

// The editor's JSON form of a node.
Json nodeToJson(Node&& node);
// The same for a node that stays as it is (it is copied first).
Json nodeToJson(const Node& node);

// Reads a node from its JSON form, keeping what it holds as it stands (no
// schema check: exporters skip what they do not know). Throws UserError
// "The document is not valid document JSON: {reason}" for a wrong shape and
// "The document is nested too deeply." beyond kMaxDocumentDepth.
Node nodeFromJson(const Json& json);

// Parses document JSON text, with the same messages as nodeFromJson and
// "The document is not valid document JSON: {parser message}" for bad text.
Node parseDocumentJson(std::string_view text);

// The JSON text as the editor writes it with JSON.stringify(json, null, 2)
// (numbers in JavaScript's form, invalid UTF-8 replaced).
std::string documentJsonText(const Node& node);
std::string jsonText(const Json& json);

}  // namespace pryn::doc
