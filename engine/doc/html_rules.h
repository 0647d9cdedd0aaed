#pragma once
// The dialect's parse rules as data: which element or style gives which node
// or mark, with which attributes. The order is the editor's (marks before
// nodes, higher priority first), which decides the rule an element meets
// first. Internal to the HTML parser.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "doc/html_dom.h"
#include "doc/node.h"

namespace pryn::doc {

// Attributes a rule reads from an element: nullopt when the rule does not
// apply after all, else an object (or null for none).
using AttrReader = std::function<std::optional<Json>(const Dom&, DomId)>;

struct TagRule {
  std::string_view tag;             // element name
  std::string_view attribute = {};  // required attribute, when not empty
  std::optional<std::string_view> attributeValue = std::nullopt;  // ... with this value
  std::string_view className = {};  // required class, when not empty
  std::string_view node = {};       // the node it makes, or
  std::string_view mark = {};       // the mark it adds
  int priority = 50;
  bool consuming = true;  // false: later rules may match the same element too
  bool preserveWhitespace = false;  // white space kept exactly (code blocks)
  AttrReader getAttrs = nullptr;

  bool matches(const DomNode& element) const;
};

struct StyleRule {
  std::string_view property;
  std::optional<std::string_view> value = std::nullopt;  // matches only this value
  std::string_view mark = {};       // the mark it adds, or
  std::string_view clearMark = {};  // the mark it removes
  bool consuming = true;
  std::function<bool(std::string_view value)> accepts = nullptr;
};

// The declarations of an element's style attribute, read on first use.
const StyleDeclarations& styleDeclarationsOf(const DomNode& element);
// One declaration of an element's style attribute, or nullopt.
std::optional<std::string> styleOf(const DomNode& element, std::string_view property);

// In matching order.
const std::vector<TagRule>& tagRules();
const std::vector<StyleRule>& styleRules();
// The properties the style rules look at, in the order they are first named.
const std::vector<std::string_view>& matchedStyleProperties();

}  // namespace pryn::doc
