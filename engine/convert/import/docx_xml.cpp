/*
 * Reads numeric attributes and collects nested elements for the WordprocessingML helpers declared
 * in docx_xml.h. integer() builds on number(), so both accept exactly the same spellings.
 */
#include "convert/import/docx_xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace pryn::convert::docx {

std::optional<double> number(pugi::xml_node node, std::string_view name) {
  pugi::xml_attribute a = attribute(node, name);
  if (!a) return std::nullopt;
  std::string_view v = a.as_string();
  double value = 0;
  // from_chars reads in the C locale and takes no leading '+' or spaces, so "+12" and " 12" are
  // refused.
  auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (error != std::errc() || end == v.data()) return std::nullopt;
  // Some writers add a unit ("12pt"); only bare numbers in the file's own unit count.
  if (end != v.data() + v.size()) return std::nullopt;
  // from_chars reads "inf" and "nan" too; no measurement is either.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> integer(pugi::xml_node node, std::string_view name) {
  constexpr double kLimit = 1e9;
  std::optional<double> value = number(node, name);
  if (!value) return std::nullopt;
  // Clamping before the cast keeps it defined; the cast then cuts toward zero, so "3.7" gives 3
  // and "-2e12" gives -1000000000.
  return static_cast<int>(std::clamp(*value, -kLimit, kLimit));
}

std::vector<pugi::xml_node> outermostDescendants(pugi::xml_node node, std::string_view name) {
  std::vector<pugi::xml_node> found;
  pugi::xml_node at = node.first_child();
  while (at) {
    if (is(at, name)) {
      found.push_back(at);
    } else if (at.type() == pugi::node_element && at.first_child()) {
      // Only a non-matching element with children is entered; text nodes and empty elements are
      // treated as leaves.
      at = at.first_child();
      continue;
    }
    while (at != node && !at.next_sibling()) at = at.parent();
    // The climb above, after a match or a leaf, stops at the first ancestor with a next sibling;
    // arriving back at `node` means every subtree has been walked.
    if (at == node) break;
    at = at.next_sibling();
  }
  return found;
}

}  // namespace pryn::convert::docx
