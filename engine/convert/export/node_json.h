#pragma once
// Reading the editor's document JSON ({type, attrs, content, marks, text})
// without trusting it: every accessor answers a default for a missing or
// mistyped field, so exporters never throw on odd content.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pryn::convert {

using Json = nlohmann::ordered_json;

// The node's `type`, or "" when it has none.
std::string_view nodeType(const Json& node);
// The node's `content` array, or an empty array.
const Json& nodeChildren(const Json& node);
bool hasChildren(const Json& node);
// The node's `text` for a text node, or "".
std::string_view nodeText(const Json& node);

// The attribute value, or null when missing.
const Json& nodeAttr(const Json& node, std::string_view name);
// A finite JSON number; NaN, infinities, text and everything else give nothing.
std::optional<double> finiteNumber(const Json& value);
std::optional<double> numberAttr(const Json& node, std::string_view name);
// A string attribute, or "" for anything else.
std::string textAttr(const Json& node, std::string_view name);

// The first mark of that type on a text node, or null.
const Json* findMark(const Json& node, std::string_view type);
// An attribute of a mark (null when missing).
const Json& markAttr(const Json& mark, std::string_view name);

// `text` without leading and trailing ASCII white space.
std::string_view trimmedText(std::string_view text);

// All text of a node: text nodes' text, a hard break as a line feed and a tab
// node as a tab, joined with nothing between. `depth` feeds a DepthGuard.
std::string inlineText(const Json& node, int& depth);

// The leading decimal number of a text such as "12pt" or "10.5 px".
std::optional<double> leadingNumber(std::string_view text);

// Tab stops in inches from a `tabStops` value: a list of numbers or of records
// with a `position`, or a text of comma-separated numbers. Only finite
// positive values are kept, in the order given.
std::vector<double> tabStopsInches(const Json& value);

// The hexadecimal digits of a colour text "#rrggbb" or "rrggbb" (also
// "#rrggbbaa" when `allowAlpha`), lower-cased and without "#"; nothing for
// any other colour text.
std::optional<std::string> hexColourDigits(std::string_view text, bool allowAlpha = false);

// Guards the recursive walks of the exporters against absurdly deep trees:
// past the limit the export fails with a message instead of exhausting the
// stack.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth);
  ~DepthGuard();
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  static constexpr int kMaxDepth = 1000;

 private:
  int& depth_;
};

}  // namespace pryn::convert
