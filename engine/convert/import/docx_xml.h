#pragma once
// Small helpers over pugixml for WordprocessingML. Elements and attributes are
// matched by local name, so packages that bind the usual namespaces to other
// prefixes read the same.
#include <pugixml.hpp>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace pryn::convert::docx {

inline std::string_view localName(const char* qualified) {
  const char* colon = std::strchr(qualified, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(qualified);
}

inline bool is(pugi::xml_node node, std::string_view name) {
  return node.type() == pugi::node_element && localName(node.name()) == name;
}

// The first child element with that local name (an empty node when none).
inline pugi::xml_node child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (is(c, name)) return c;
  }
  return {};
}

inline pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    if (localName(a.name()) == name) return a;
  }
  return {};
}

inline std::string_view text(pugi::xml_node node, std::string_view name) {
  return attribute(node, name).as_string();
}

// w:val of a child, or nullopt when the child is absent.
inline std::optional<std::string_view> childValue(pugi::xml_node node, std::string_view name) {
  pugi::xml_node c = child(node, name);
  if (!c) return std::nullopt;
  return std::string_view(attribute(c, "val").as_string());
}

// A toggle property (w:b, w:i ...): present without w:val, or with a true value.
inline std::optional<bool> toggle(pugi::xml_node properties, std::string_view name) {
  pugi::xml_node c = child(properties, name);
  if (!c) return std::nullopt;
  pugi::xml_attribute val = attribute(c, "val");
  if (!val) return true;
  std::string_view v = val.as_string();
  return !(v == "0" || v == "false" || v == "off" || v == "none");
}

// The descendant elements with that local name in document order, without
// looking inside a match. Walks without recursion or a stack, so elements
// nested tens of thousands deep cost no more than wide ones.
std::vector<pugi::xml_node> outermostDescendants(pugi::xml_node node, std::string_view name);

// A measurement attribute; nullopt when absent or not a finite number.
std::optional<double> number(pugi::xml_node node, std::string_view name);

// A count or identifier attribute (list level, start, numbering id): the
// number cut toward zero and kept within ±1,000,000,000, so that converting it
// is defined and counting on from it cannot overflow an int.
std::optional<int> integer(pugi::xml_node node, std::string_view name);

}  // namespace pryn::convert::docx
