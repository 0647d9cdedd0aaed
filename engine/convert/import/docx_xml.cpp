#include "convert/import/docx_xml.h"

#include <charconv>
#include <string>

namespace pryn::convert::docx {

std::optional<double> number(pugi::xml_node node, std::string_view name) {
  pugi::xml_attribute a = attribute(node, name);
  if (!a) return std::nullopt;
  std::string_view v = a.as_string();
  double value = 0;
  auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (error != std::errc() || end == v.data()) return std::nullopt;
  // Some writers add a unit ("12pt"); only bare numbers in the file's own unit count.
  if (end != v.data() + v.size()) return std::nullopt;
  return value;
}

std::vector<pugi::xml_node> outermostDescendants(pugi::xml_node node, std::string_view name) {
  std::vector<pugi::xml_node> found;
  pugi::xml_node at = node.first_child();
  while (at) {
    if (is(at, name)) {
      found.push_back(at);
    } else if (at.type() == pugi::node_element && at.first_child()) {
      at = at.first_child();
      continue;
    }
    while (at != node && !at.next_sibling()) at = at.parent();
    if (at == node) break;
    at = at.next_sibling();
  }
  return found;
}

}  // namespace pryn::convert::docx
