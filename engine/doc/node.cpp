#include "doc/node.h"

#include "base/errors.h"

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
  if (content == json.end() || content->is_null()) return nullptr;
  if (!content->is_array()) invalid("content must be a list");
  return &*content;
}

void readChildren(const Json& children, Node& parent, int depth) {
  if (depth > kMaxDocumentDepth) throw UserError("The document is nested too deeply.");
  parent.content.reserve(children.size());
  for (const Json& childJson : children) {
    Node& child = parent.content.emplace_back();
    if (const Json* grandChildren = readNodeShallow(childJson, child)) readChildren(*grandChildren, child, depth + 1);
  }
}

}  // namespace

Json nodeToJson(const Node& node) {
  Json json = Json::object();
  json["type"] = node.type;
  if (!node.attrs.empty()) json["attrs"] = node.attrs;
  if (!node.content.empty()) {
    Json content = Json::array();
    for (const Node& child : node.content) content.push_back(nodeToJson(child));
    json["content"] = std::move(content);
  }
  if (!node.marks.empty()) {
    Json marks = Json::array();
    for (const Mark& mark : node.marks) marks.push_back(markToJson(mark));
    json["marks"] = std::move(marks);
  }
  if (node.isText()) json["text"] = node.text;
  return json;
}

Node nodeFromJson(const Json& json) {
  Node node;
  if (const Json* children = readNodeShallow(json, node)) readChildren(*children, node, 1);
  return node;
}

Node parseDocumentJson(std::string_view text) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::exception& error) {
    invalid(error.what());
  }
  return nodeFromJson(json);
}

std::string documentJsonText(const Node& node) {
  return nodeToJson(node).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pryn::doc
