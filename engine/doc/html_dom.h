#pragma once
// A small read-mostly DOM built from gumbo's tree: elements (lower-case
// names, attributes in source order) and text. Built and walked without
// recursion, so documents nested tens of thousands deep are safe. Internal
// to the HTML parser.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/dialect_values.h"

namespace pryn::doc {

using DomId = int;
constexpr DomId kNoDom = -1;

struct DomNode {
  bool isText = false;
  std::string name;  // element name, lower case; "#text" for text
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // text nodes only
  DomId parent = kNoDom;
  DomId firstChild = kNoDom;
  DomId lastChild = kNoDom;
  DomId previous = kNoDom;
  DomId next = kNoDom;

  // The `style` attribute's declarations, read once: the parse rules ask for
  // one property at a time.
  mutable std::optional<StyleDeclarations> styleDeclarations;

  std::optional<std::string> attribute(std::string_view attributeName) const;
  bool hasClass(std::string_view className) const;
};

class Dom {
 public:
  // Parses an HTML document or fragment as a browser does and keeps its body.
  static Dom parse(std::string_view html);
  // The same through the full browser rules (gumbo), whatever the input.
  static Dom parseAsBrowser(std::string_view html);

  DomId body() const { return body_; }
  const DomNode& operator[](DomId id) const { return nodes_[id]; }
  // The nearest ancestor (or the node itself) with this element name.
  DomId closest(DomId id, std::string_view name) const;
  // Moves `child` (with its subtree) to the end of `parent`'s children.
  void appendChild(DomId parent, DomId child);
  // Turns an element into a text node holding all the text inside it.
  void replaceWithText(DomId id);

 private:
  std::vector<DomNode> nodes_;
  DomId body_ = kNoDom;

  DomId add(DomNode node, DomId parent);
  void detach(DomId id);
  // The tree of plain, well-formed HTML (as the importers write it) built
  // without gumbo, or nullopt wherever a browser's parser would do more than
  // nest the tags as written (html_dom_plain.cpp).
  static std::optional<Dom> parsePlain(std::string_view html);
};

}  // namespace pryn::doc
