#include "doc/html_dom.h"

#include <gumbo.h>

#include "base/ascii.h"
#include "base/text.h"
#include "doc/dialect_values.h"

#include <algorithm>
#include <cstddef>
#include <memory_resource>

namespace pryn::doc {

namespace {

std::string elementName(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  return asciiLowered(std::string_view(piece.data ? piece.data : "", piece.length));
}

// Elements without content, and elements whose end tag may be left out (the
// next sibling closes them); neither deepens the tree.
bool neverNests(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
      "wbr", "keygen", "p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "tbody", "thead",
      "tfoot", "colgroup", "rb", "rt", "rp", "html", "head", "body"};
  for (std::string_view known : kNames) {
    if (known == name) return true;
  }
  return false;
}

bool isRawText(std::string_view name) {
  return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp" ||
         name == "iframe" || name == "noembed" || name == "noframes";
}

bool isTagNameChar(char c) { return isAsciiAlphanumeric(c) || c == '-' || c == ':' || c == '_'; }

// One tag found by the scanner: [begin, end) in the text.
struct ScannedTag {
  std::size_t begin;
  std::size_t end;
  std::string name;
  bool closing;
  bool selfClosing;
};

// The tag starting at `at` (a '<'), or nullopt when it is text or a comment
// (then `skipTo` says where scanning resumes).
std::optional<ScannedTag> scanTag(std::string_view html, std::size_t at, std::size_t& skipTo) {
  skipTo = at + 1;
  if (html.substr(at, 4) == "<!--") {
    std::size_t close = html.find("-->", at + 4);
    skipTo = close == std::string_view::npos ? html.size() : close + 3;
    return std::nullopt;
  }
  bool closing = at + 1 < html.size() && html[at + 1] == '/';
  std::size_t nameAt = at + (closing ? 2 : 1);
  if (nameAt >= html.size() || !isAsciiLetter(html[nameAt])) return std::nullopt;
  std::size_t nameEnd = nameAt;
  while (nameEnd < html.size() && isTagNameChar(html[nameEnd])) ++nameEnd;
  char quote = 0;
  std::size_t end = nameEnd;
  for (; end < html.size(); ++end) {
    char c = html[end];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  if (end >= html.size()) {
    skipTo = html.size();
    return std::nullopt;
  }
  std::string name = asciiLowered(html.substr(nameAt, nameEnd - nameAt));
  skipTo = end + 1;
  return ScannedTag{at, end + 1, std::move(name), closing, html[end - 1] == '/'};
}

// Browsers stop nesting elements at a fixed depth; this does the same before
// the tree is built (whose cost grows with depth × elements): start tags
// beyond kMaxNesting are left out with their end tags, their content stays.
// Input that never nests that deep comes back unchanged.
std::string limitNesting(std::string_view html) {
  constexpr std::size_t kMaxNesting = 512;
  std::vector<std::string> open;
  std::vector<std::pair<std::string, int>> dropped;  // name → start tags left out
  std::string out;
  std::size_t copiedTo = 0;
  bool changed = false;
  auto drop = [&](const ScannedTag& tag) {
    out.append(html.substr(copiedTo, tag.begin - copiedTo));
    copiedTo = tag.end;
    changed = true;
  };
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at)) {
    std::size_t skipTo;
    std::optional<ScannedTag> tag = scanTag(html, at, skipTo);
    at = skipTo;
    if (!tag || neverNests(tag->name)) continue;
    if (!tag->closing && isRawText(tag->name)) {
      std::size_t close = html.find("</", tag->end);
      while (close != std::string_view::npos &&
             asciiLowered(html.substr(close + 2, tag->name.size())) != tag->name) {
        close = html.find("</", close + 2);
      }
      at = close == std::string_view::npos ? html.size() : close;
      continue;
    }
    if (tag->selfClosing && !tag->closing) continue;
    auto droppedEntry = std::find_if(dropped.begin(), dropped.end(), [&](const auto& e) { return e.first == tag->name; });
    if (tag->closing) {
      if (droppedEntry != dropped.end() && droppedEntry->second > 0) {
        --droppedEntry->second;
        drop(*tag);
      } else if (auto last = std::find(open.rbegin(), open.rend(), tag->name); last != open.rend()) {
        open.erase(std::next(last).base(), open.end());
      }
    } else if (open.size() >= kMaxNesting) {
      if (droppedEntry == dropped.end()) dropped.emplace_back(tag->name, 1);
      else ++droppedEntry->second;
      drop(*tag);
    } else {
      open.push_back(tag->name);
    }
  }
  if (!changed) return std::string(html);
  out.append(html.substr(copiedTo));
  return out;
}

// gumbo turns control characters into U+FFFD where browsers keep them. They
// travel through gumbo as private-use characters U+10FF00 + c and are put
// back afterwards.
constexpr char32_t kControlShelf = 0x10FF00;

bool isKeptControl(char32_t c) {
  return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F);
}

std::string shelveControls(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(html[i]);
    if (isKeptControl(byte) && byte < 0x80) {
      appendUtf8(out, kControlShelf + byte);
    } else if (byte == 0xC2 && i + 1 < html.size() && isKeptControl(static_cast<unsigned char>(html[i + 1])) &&
               static_cast<unsigned char>(html[i + 1]) >= 0x80) {
      appendUtf8(out, kControlShelf + static_cast<unsigned char>(html[++i]));
    } else {
      out += html[i];
    }
  }
  return out;
}

// Puts shelved control characters back (U+10FF00–U+10FF9F is F4 8F BC 80 to F4 8F BE 9F).
void unshelveControls(std::string& text) {
  if (text.find("\xF4\x8F") == std::string::npos) return;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 3 < text.size() && text[i] == '\xF4' && text[i + 1] == '\x8F') {
      char32_t c = ((static_cast<unsigned char>(text[i + 2]) & 0x3F) << 6) | (static_cast<unsigned char>(text[i + 3]) & 0x3F);
      c |= 0x10F000;
      if (c >= kControlShelf && isKeptControl(c - kControlShelf)) {
        appendUtf8(out, c - kControlShelf);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  text = std::move(out);
}

// Gumbo makes and frees thousands of small blocks for one page, and its whole
// tree is thrown away once read. They come from a pool released in one go:
// no walk freeing the tree block by block, and a few large allocations instead
// of thousands (which also keeps the sanitized fuzzing build fast).
class GumboMemory {
 public:
  GumboOptions options() {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &allocate;
    options.deallocator = &deallocate;
    options.userdata = this;
    return options;
  }

 private:
  // Gumbo frees without a size, which the pool needs: each block starts with
  // its size, in a header that keeps the block aligned as malloc's are. Sizes
  // are whole headers, as the pool aligns a block only as far as its size does.
  static constexpr std::size_t kHeader = alignof(std::max_align_t);

  static void* allocate(void* self, std::size_t size) {
    std::size_t blockSize = kHeader + (size + kHeader - 1) / kHeader * kHeader;
    auto* block = static_cast<std::byte*>(static_cast<GumboMemory*>(self)->pool_.allocate(blockSize, kHeader));
    *reinterpret_cast<std::size_t*>(block) = blockSize;
    return block + kHeader;
  }

  static void deallocate(void* self, void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<std::byte*>(pointer) - kHeader;
    std::size_t blockSize = *reinterpret_cast<std::size_t*>(block);
    static_cast<GumboMemory*>(self)->pool_.deallocate(block, blockSize, kHeader);
  }

  std::pmr::unsynchronized_pool_resource pool_;
};

const GumboVector* childrenOf(const GumboNode* node) {
  if (node->type == GUMBO_NODE_ELEMENT) return &node->v.element.children;
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  return nullptr;  // templates keep their content apart, as browsers do
}

}  // namespace

std::optional<std::string> DomNode::attribute(std::string_view attributeName) const {
  for (const auto& [name, value] : attributes) {
    if (name == attributeName) return value;
  }
  return std::nullopt;
}

bool DomNode::hasClass(std::string_view className) const {
  std::optional<std::string> classes = attribute("class");
  if (!classes) return false;
  std::string_view rest = *classes;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  std::size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && isSpace(rest[at])) ++at;
    std::size_t end = at;
    while (end < rest.size() && !isSpace(rest[end])) ++end;
    if (end > at && rest.substr(at, end - at) == className) return true;
    at = end;
  }
  return false;
}

Dom Dom::parse(std::string_view input) {
  if (std::optional<Dom> plain = parsePlain(input)) return std::move(*plain);
  return parseAsBrowser(input);
}

Dom Dom::parseAsBrowser(std::string_view input) {
  Dom dom;
  std::string html = shelveControls(limitNesting(input));
  // Parse errors are not recorded: each copies the stack of open elements,
  // which makes deeply nested input cost quadratic memory.
  GumboMemory memory;
  GumboOptions options = memory.options();
  options.max_errors = 0;
  const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
  // Explicit stack of (gumbo node, our parent): no recursion on deep input.
  std::vector<std::pair<const GumboNode*, DomId>> pending{{output->root, kNoDom}};
  while (!pending.empty()) {
    auto [node, parent] = pending.back();
    pending.pop_back();
    DomNode converted;
    switch (node->type) {
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        converted.name = elementName(node->v.element);
        const GumboVector& attributes = node->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
          const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
          converted.attributes.emplace_back(attribute->name, attribute->value);
        }
        break;
      }
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        converted.isText = true;
        converted.name = "#text";
        converted.text = node->v.text.text;
        break;
      case GUMBO_NODE_DOCUMENT:
        converted.name = "#document";
        break;
      case GUMBO_NODE_COMMENT:
        continue;
    }
    // A browser's parser never leaves two text nodes side by side (text moved
    // out of a table joins the text before it); neither do we.
    if (converted.isText && parent != kNoDom && dom.nodes_[parent].lastChild != kNoDom &&
        dom.nodes_[dom.nodes_[parent].lastChild].isText) {
      dom.nodes_[dom.nodes_[parent].lastChild].text += converted.text;
      continue;
    }
    DomId id = dom.add(std::move(converted), parent);
    if (dom.nodes_[id].name == "body" && dom.body_ == kNoDom) dom.body_ = id;
    if (const GumboVector* children = node->type == GUMBO_NODE_TEMPLATE ? nullptr : childrenOf(node)) {
      for (unsigned i = children->length; i-- > 0;) {
        pending.emplace_back(static_cast<const GumboNode*>(children->data[i]), id);
      }
    }
  }
  for (DomNode& node : dom.nodes_) {
    unshelveControls(node.text);
    for (auto& attribute : node.attributes) unshelveControls(attribute.second);
  }
  if (dom.body_ == kNoDom) {
    DomNode body;
    body.name = "body";
    dom.body_ = dom.add(std::move(body), kNoDom);
  }
  return dom;
}

DomId Dom::add(DomNode node, DomId parent) {
  DomId id = static_cast<DomId>(nodes_.size());
  nodes_.push_back(std::move(node));
  if (parent != kNoDom) appendChild(parent, id);
  return id;
}

DomId Dom::closest(DomId id, std::string_view name) const {
  for (; id != kNoDom; id = nodes_[id].parent) {
    if (!nodes_[id].isText && nodes_[id].name == name) return id;
  }
  return kNoDom;
}

void Dom::detach(DomId id) {
  DomNode& node = nodes_[id];
  if (node.parent == kNoDom) return;
  DomNode& parent = nodes_[node.parent];
  if (node.previous != kNoDom) nodes_[node.previous].next = node.next;
  else parent.firstChild = node.next;
  if (node.next != kNoDom) nodes_[node.next].previous = node.previous;
  else parent.lastChild = node.previous;
  node.parent = node.previous = node.next = kNoDom;
}

void Dom::replaceWithText(DomId id) {
  std::string text;
  std::vector<DomId> pending{id};
  while (!pending.empty()) {
    DomId at = pending.back();
    pending.pop_back();
    if (nodes_[at].isText) text += nodes_[at].text;
    for (DomId child = nodes_[at].lastChild; child != kNoDom; child = nodes_[child].previous) pending.push_back(child);
  }
  DomNode& node = nodes_[id];
  node.isText = true;
  node.name = "#text";
  node.attributes.clear();
  node.text = std::move(text);
  node.firstChild = node.lastChild = kNoDom;
}

void Dom::appendChild(DomId parent, DomId child) {
  detach(child);
  DomNode& parentNode = nodes_[parent];
  nodes_[child].parent = parent;
  nodes_[child].previous = parentNode.lastChild;
  if (parentNode.lastChild != kNoDom) nodes_[parentNode.lastChild].next = child;
  else parentNode.firstChild = child;
  parentNode.lastChild = child;
}

}  // namespace pryn::doc
