/*
 * Converts between the document tree and the editor's JSON, and writes that JSON as text. Reading
 * goes through parseDocumentJson, which refuses over-deep text before parsing, then nodeFromJson:
 * readNodeShallow takes a node's own fields and hands back its child list, which readChildren
 * walks with a depth count. Every shape error goes through invalid as a UserError. Writing moves
 * fields into an ordered object in the editor's key order, and writeJson prints it with two-space
 * indents.
 */
#include "doc/node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/errors.h"
#include "doc/dialect_values.h"
#include "doc/json_input.h"

namespace pryn::doc {

namespace {

[[noreturn]] void invalid(const std::string& reason) {
  throw UserError("The document is not valid document JSON: " + reason);
}

Json markToJson(const Mark& mark) {
  Json json = Json::object();
  json["type"] = mark.type;
  if (!mark.attrs.empty()) json["attrs"] = mark.attrs;
  return json;
}

// Absent or null attrs give an empty object; any other non-object, such as "attrs": 3, throws.
Json objectOrEmpty(const Json& json, const char* key, const char* what) {
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return Json::object();
  if (!found->is_object()) invalid(std::string(what) + " attrs must be an object");
  return *found;
}

std::string typeOf(const Json& json, const char* what) {
  if (!json.is_object()) invalid(std::string(what) + " must be an object");
  auto type = json.find("type");
  if (type == json.end() || !type->is_string()) invalid(std::string(what) + " has no type");
  return type->get<std::string>();
}

Mark markFromJson(const Json& json) {
  Mark mark;
  mark.type = typeOf(json, "a mark");
  mark.attrs = objectOrEmpty(json, "attrs", "a mark's");
  return mark;
}

// Reads everything but the children; answers the JSON list of children.
const Json* readNodeShallow(const Json& json, Node& node) {
  node.type = typeOf(json, "a node");
  node.attrs = objectOrEmpty(json, "attrs", "a node's");
  if (auto marks = json.find("marks"); marks != json.end() && !marks->is_null()) {
    if (!marks->is_array()) invalid("marks must be a list");
    for (const Json& mark : *marks) node.marks.push_back(markFromJson(mark));
  }
  if (auto text = json.find("text"); text != json.end() && !text->is_null()) {
    if (!text->is_string()) invalid("text must be a string");
    node.text = text->get<std::string>();
  }
  auto content = json.find("content");
  // Null counts as no children, so a missing content and a null content both leave the node a
  // leaf.
  if (content == json.end() || content->is_null()) return nullptr;
  if (!content->is_array()) invalid("content must be a list");
  return &*content;
}

void readChildren(const Json& children, Node& parent, int depth) {
  // The root's children are read at depth 1, so the root with 1024 levels below it passes and a
  // 1025th level throws.
  if (depth > kMaxDocumentDepth) throw UserError("The document is nested too deeply.");
  // Reserving the exact count keeps the vector from reallocating while children are added, so the
  // child reference stays valid through its recursive read.
  parent.content.reserve(children.size());
  for (const Json& childJson : children) {
    Node& child = parent.content.emplace_back();
    if (const Json* grandChildren = readNodeShallow(childJson, child)) readChildren(*grandChildren, child, depth + 1);
  }
}

}  // namespace

// Copies, then moves the copy through the overload below.
Json nodeToJson(const Node& node) { return nodeToJson(Node(node)); }

Json nodeToJson(Node&& node) {
  Json json = Json::object();
  // type, attrs, content, marks, text at most: no growing on the way.
  json.get_ref<Json::object_t&>().reserve(5);
  json["type"] = std::move(node.type);
  if (!node.attrs.empty()) json["attrs"] = std::move(node.attrs);
  if (!node.content.empty()) {
    Json content = Json::array();
    content.get_ref<Json::array_t&>().reserve(node.content.size());
    // Each child is moved in, so a subtree's strings are moved rather than copied on the way up.
    for (Node& child : node.content) content.push_back(nodeToJson(std::move(child)));
    json["content"] = std::move(content);
  }
  if (!node.marks.empty()) {
    Json marks = Json::array();
    for (const Mark& mark : node.marks) marks.push_back(markToJson(mark));
    json["marks"] = std::move(marks);
  }
  // node.type has already been moved out, so the check reads the JSON; text goes in last, after
  // marks, keeping the key order, and only for text nodes.
  if (json["type"] == "text") json["text"] = std::move(node.text);
  return json;
}

Node nodeFromJson(const Json& json) {
  Node node;
  if (const Json* children = readNodeShallow(json, node)) readChildren(*children, node, 1);
  return node;
}

Node parseDocumentJson(std::string_view text) {
  // The limit is 2 × 1024 + 8 = 2056 levels of brackets, checked on the raw text before any
  // recursion can start.
  if (jsonNestingDepth(text) > kMaxDocumentJsonDepth) throw UserError("The document is nested too deeply.");
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::exception& error) {
    invalid(jsonErrorMessage(error));
  }
  return nodeFromJson(json);
}

namespace {

void appendIndent(int indent, std::string& out) { out.append(static_cast<std::size_t>(indent) * 2, ' '); }

// Printable ASCII other than " and \ is written as it is between quotes.
bool isPlainJsonText(std::string_view text) {
  // Bytes of 0x80 and above fail this test whether char is signed or not, so any non-ASCII text
  // goes through nlohmann.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

// Plain text (nearly every key and most values) is copied straight, without
// nlohmann's serializer and the allocations it makes for each string.
void appendJsonString(const std::string& text, std::string& out) {
  if (!isPlainJsonText(text)) {
    // The replace handler substitutes invalid UTF-8 instead of throwing, and ensure_ascii false
    // leaves other non-ASCII characters unescaped.
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// JSON.stringify(value, null, 2): nlohmann's own dump differs only in
// numbers ("1e-07" where JavaScript writes "1e-7"), so numbers go through
// formatNumber and strings through nlohmann's escaping.
void writeJson(const Json& value, int indent, std::string& out) {
  // Empty objects and lists fall through to dump, which writes {} and [] on one line as
  // JSON.stringify does.
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ",\n";
      first = false;
      appendIndent(indent + 1, out);
      appendJsonString(key, out);
      out += ": ";
      writeJson(member, indent + 1, out);
    }
    out += '\n';
    appendIndent(indent, out);
    out += '}';
  } else if (value.is_array() && !value.empty()) {
    out += "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out += ",\n";
      appendIndent(indent + 1, out);
      writeJson(value[i], indent + 1, out);
    }
    out += '\n';
    appendIndent(indent, out);
    out += ']';
  } else if (value.is_string()) {
    appendJsonString(value.get_ref<const std::string&>(), out);
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    // Infinity and NaN become null, as in JavaScript.
    out += std::isfinite(number) ? formatNumber(number) : "null";
  } else if (value.is_number_unsigned()) {
    out += std::to_string(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    out += std::to_string(value.get<std::int64_t>());
  } else {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::string documentJsonText(const Node& node) { return jsonText(nodeToJson(node)); }

std::string jsonText(const Json& json) {
  std::string out;
  writeJson(json, 0, out);
  return out;
}

}  // namespace pryn::doc
