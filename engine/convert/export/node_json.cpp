/*
 * Reads editor nodes defensively: the private member lookup answers a shared static null for a
 * non-object or a missing key, so chained lookups such as attrs then a name never throw, and
 * nodeChildren falls back to a static empty array that callers can always loop over. Returned
 * references and string views point either into the document or into these function-local statics,
 * so they stay valid while the document lives. The parsing helpers turn loose text into a number,
 * tab stops or colour digits, or into nothing. DepthGuard counts nesting through an int owned by
 * the caller.
 */
#include "convert/export/node_json.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/ascii.h"
#include "base/errors.h"

namespace pryn::convert {

namespace {

// Function-local statics let accessors hand out a const reference to a default without returning a
// dangling temporary.
const Json& nullJson() {
  static const Json value;
  return value;
}

const Json& emptyArray() {
  static const Json value = Json::array();
  return value;
}

// Answering null for a non-object as well as for a missing key is what lets nodeAttr chain two
// lookups without checks.
const Json& member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullJson();
  auto found = object.find(name);
  return found == object.end() ? nullJson() : *found;
}

}  // namespace

// The cast to unsigned char keeps std::isspace defined for bytes above 127.
std::string_view trimmedText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Leaf types return without visiting children, and any other node contributes only its children's
// text, so a node with neither gives "". For example, [text "a", hardBreak, text "b"] gives
// "a\nb". Each level of nesting holds one DepthGuard step.
std::string inlineText(const Json& node, int& depth) {
  DepthGuard guard(depth);
  std::string_view type = nodeType(node);
  if (type == "text") return std::string(nodeText(node));
  if (type == "hardBreak") return "\n";
  if (type == "tab") return "\t";
  std::string text;
  for (const Json& child : nodeChildren(node)) text += inlineText(child, depth);
  return text;
}

std::string_view nodeType(const Json& node) {
  const Json& type = member(node, "type");
  return type.is_string() ? std::string_view(type.get_ref<const std::string&>()) : std::string_view();
}

const Json& nodeChildren(const Json& node) {
  const Json& content = member(node, "content");
  return content.is_array() ? content : emptyArray();
}

bool hasChildren(const Json& node) { return !nodeChildren(node).empty(); }

std::string_view nodeText(const Json& node) {
  const Json& text = member(node, "text");
  return text.is_string() ? std::string_view(text.get_ref<const std::string&>()) : std::string_view();
}

const Json& nodeAttr(const Json& node, std::string_view name) { return member(member(node, "attrs"), name); }

std::optional<double> finiteNumber(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<double> numberAttr(const Json& node, std::string_view name) {
  return finiteNumber(nodeAttr(node, name));
}

std::string textAttr(const Json& node, std::string_view name) {
  const Json& value = nodeAttr(node, name);
  return value.is_string() ? value.get<std::string>() : std::string();
}

const Json* findMark(const Json& node, std::string_view type) {
  const Json& marks = member(node, "marks");
  if (!marks.is_array()) return nullptr;
  for (const Json& mark : marks) {
    if (nodeType(mark) == type) return &mark;
  }
  return nullptr;
}

const Json& markAttr(const Json& mark, std::string_view name) { return nodeAttr(mark, name); }

// A single '+' is stripped by hand because std::from_chars rejects it, while '-' passes through.
// The fixed format stops before an exponent, so "1e3" gives 1 and "10.5 px" gives 10.5. An empty
// text, a text with no digits, or an out-of-range value gives nothing.
std::optional<double> leadingNumber(std::string_view text) {
  text = trimmedText(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
  if (error != std::errc() || end == text.data() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// For the text form, "0.5, 1in,abc,-2" splits into pieces giving 0.5, 1, nothing and -2, so [0.5,
// 1] is kept. An empty piece or a trailing comma adds nothing. Strings inside an array are
// skipped, because finiteNumber accepts only numbers.
std::vector<double> tabStopsInches(const Json& value) {
  std::vector<double> stops;
  auto keep = [&stops](std::optional<double> position) {
    if (position && *position > 0) stops.push_back(*position);
  };
  if (value.is_array()) {
    for (const Json& entry : value) {
      keep(entry.is_object() ? finiteNumber(member(entry, "position")) : finiteNumber(entry));
    }
  } else if (value.is_string()) {
    std::string_view text = value.get_ref<const std::string&>();
    while (!text.empty()) {
      size_t comma = text.find(',');
      keep(leadingNumber(text.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      text.remove_prefix(comma + 1);
    }
  }
  return stops;
}

// For example, "#FFAA00" gives "ffaa00", while "fa0" and a digit count of 8 without allowAlpha
// give nothing.
std::optional<std::string> hexColourDigits(std::string_view text, bool allowAlpha) {
  text = trimmedText(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && !(allowAlpha && text.size() == 8)) return std::nullopt;
  std::string digits;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += asciiLower(c);
  }
  return digits;
}

// The constructor undoes its own increment before throwing, because a destructor never runs for an
// object whose constructor threw. Depth 1000 is allowed and depth 1001 throws.
DepthGuard::DepthGuard(int& depth) : depth_(depth) {
  if (++depth_ > kMaxDepth) {
    --depth_;
    throw UserError("This document is nested too deeply to export.");
  }
}

// Decrementing on scope exit means sibling nodes are walked at the same depth as each other.
DepthGuard::~DepthGuard() { --depth_; }

}  // namespace pryn::convert
