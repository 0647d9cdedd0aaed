// The importers write plain, well-formed HTML: lower-case tags closed in
// order, quoted attributes, a handful of character references. For such text
// a browser's tree is the tags as written, so it is built here in one pass;
// gumbo (several times slower) takes everything else. Whatever could make a
// browser's parser move, drop or add a node gives up on the fast path.
#include <algorithm>
#include <initializer_list>

#include "base/text.h"
#include "doc/html_dom.h"

namespace pryn::doc {

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name) { return isOneOf(name, {"br", "hr", "img", "col", "wbr"}); }

bool isHeading(std::string_view name) { return isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"}); }

// Start tags that close an open paragraph.
bool closesParagraph(std::string_view name) {
  return isHeading(name) || isOneOf(name, {"p", "div", "blockquote", "ul", "ol", "li", "dl", "dd", "dt", "hr",
                                           "pre", "table", "figure", "figcaption", "section"});
}

bool isTablePart(std::string_view name) {
  return isOneOf(name, {"table", "colgroup", "col", "thead", "tbody", "tfoot", "tr", "td", "th"});
}

bool isInline(std::string_view name) {
  return isOneOf(name, {"a", "b", "i", "em", "strong", "u", "s", "span", "sub", "sup", "code", "mark", "small",
                        "br", "img", "wbr"});
}

// Elements that end the search for an open list item (the parser's "special" ones).
bool endsItemSearch(std::string_view name) {
  return !isInline(name) || name == "br" || name == "img" || name == "wbr";
}

// Table elements whose content is rows and cells, never text.
bool holdsRows(std::string_view name) { return isOneOf(name, {"table", "colgroup", "thead", "tbody", "tfoot", "tr"}); }

// Table parts only where the parser keeps them as written (it adds missing
// row groups, moves other content out of tables and drops stray cells).
bool fitsTable(std::string_view parent, std::string_view name) {
  if (parent == "table") return isOneOf(name, {"colgroup", "thead", "tbody", "tfoot"});
  if (parent == "colgroup") return name == "col";
  if (isOneOf(parent, {"thead", "tbody", "tfoot"})) return name == "tr";
  if (parent == "tr") return name == "td" || name == "th";
  return name == "table" || !isTablePart(name);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A character the parser passes through unchanged.
bool isPlainCharacter(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n';
  if (c >= 0x7F && c <= 0x9F) return false;
  if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
  return c <= 0x10FFFF;
}

// Printable ASCII other than a reference's start, tab and line feed: copied as they are.
bool isPlainAscii(char c) { return (c >= 0x20 && c < 0x7F && c != '&') || c == '\t' || c == '\n'; }

// Reads text or an attribute value up to one of `stops`, decoding character
// references; false for anything the parser would change.
class TextReader {
 public:
  explicit TextReader(std::string_view html) : html_(html) {}

  bool read(std::size_t& at, std::string_view stops, std::string& out) const {
    while (at < html_.size() && stops.find(html_[at]) == std::string_view::npos) {
      // Plain ASCII text is copied a stretch at a time.
      std::size_t end = at;
      while (end < html_.size() && isPlainAscii(html_[end]) && stops.find(html_[end]) == std::string_view::npos) ++end;
      if (end > at) {
        out.append(html_, at, end - at);
        at = end;
        continue;
      }
      unsigned char byte = static_cast<unsigned char>(html_[at]);
      if (byte == '&') {
        if (!reference(at, out)) return false;
      } else if (byte < 0x80) {
        if (!isPlainCharacter(byte)) return false;
        out += html_[at++];
      } else if (!multiByte(at, out)) {
        return false;
      }
    }
    return true;
  }

 private:
  std::string_view html_;

  bool reference(std::size_t& at, std::string& out) const {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}};
    std::string_view rest = html_.substr(at);
    for (const auto& [name, text] : kNamed) {
      if (rest.substr(0, name.size()) == name) {
        out += text;
        at += name.size();
        return true;
      }
    }
    bool hex = rest.substr(0, 3) == "&#x";
    if (!hex && rest.substr(0, 2) != "&#") return false;
    std::size_t i = hex ? 3 : 2;
    char32_t value = 0;
    std::size_t digits = 0;
    for (; i < rest.size() && digits < 7; ++i, ++digits) {
      char c = rest[i];
      int digit = isDigit(c) ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + digit;
    }
    if (digits == 0 || i >= rest.size() || rest[i] != ';' || !isPlainCharacter(value)) return false;
    appendUtf8(out, value);
    at += i + 1;
    return true;
  }

  bool multiByte(std::size_t& at, std::string& out) const {
    unsigned char lead = static_cast<unsigned char>(html_[at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > html_.size()) return false;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(html_[at + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || !isPlainCharacter(c)) return false;
    out.append(html_.substr(at, length));
    at += length;
    return true;
  }
};

}  // namespace

std::optional<Dom> Dom::parsePlain(std::string_view html) {
  constexpr std::size_t kMaxDepth = 256;
  Dom dom;
  // Each tag makes at most one element and one text node after it; growing
  // the node list as it fills would move every node several times.
  dom.nodes_.reserve(2 * static_cast<std::size_t>(std::count(html.begin(), html.end(), '<')) + 8);
  auto element = [&](std::string name, DomId parent) {
    DomNode node;
    node.name = std::move(name);
    return dom.add(std::move(node), parent);
  };
  DomId document = element("#document", kNoDom);
  DomId root = element("html", document);
  element("head", root);
  dom.body_ = element("body", root);
  std::vector<DomId> open{dom.body_};
  auto isOpen = [&](auto test) {
    return std::any_of(open.begin() + 1, open.end(), [&](DomId id) { return test(dom.nodes_[id].name); });
  };
  // Where a browser would close an open list item (or term) before this one.
  auto closesItem = [&](std::string_view name) {
    bool isTerm = name == "dd" || name == "dt";
    for (auto it = open.rbegin(); it + 1 != open.rend(); ++it) {
      const std::string& openName = dom.nodes_[*it].name;
      if (isTerm ? openName == "dd" || openName == "dt" : openName == "li") return true;
      if (endsItemSearch(openName) && openName != "div" && openName != "p") return false;
    }
    return false;
  };
  auto fits = [&](std::string_view name) {
    const std::string& parent = dom.nodes_[open.back()].name;
    if (!isTablePart(name) && !closesParagraph(name) && !isInline(name)) return false;
    if (!fitsTable(parent, name)) return false;
    if (closesParagraph(name) && isOpen([](std::string_view n) { return n == "p"; })) return false;
    if (isHeading(name) && isOpen(isHeading)) return false;
    if (name == "a" && isOpen([](std::string_view n) { return n == "a"; })) return false;
    if (isOneOf(name, {"li", "dd", "dt"}) && closesItem(name)) return false;
    return open.size() < kMaxDepth;
  };

  TextReader reader(html);
  std::size_t at = 0;
  while (at < html.size() && isSpace(html[at])) ++at;  // a document's leading white space is dropped
  while (at < html.size()) {
    if (html[at] != '<') {
      std::string text;
      if (!reader.read(at, "<", text)) return std::nullopt;
      if (holdsRows(dom.nodes_[open.back()].name)) return std::nullopt;
      DomNode node;
      node.isText = true;
      node.name = "#text";
      node.text = std::move(text);
      dom.add(std::move(node), open.back());
      continue;
    }
    bool closing = at + 1 < html.size() && html[at + 1] == '/';
    std::size_t nameAt = at + (closing ? 2 : 1);
    std::size_t nameEnd = nameAt;
    while (nameEnd < html.size() && (isLower(html[nameEnd]) || (nameEnd > nameAt && isDigit(html[nameEnd])))) ++nameEnd;
    std::string name(html.substr(nameAt, nameEnd - nameAt));
    if (name.empty()) return std::nullopt;
    at = nameEnd;
    if (closing) {
      if (at >= html.size() || html[at] != '>' || open.size() == 1 || dom.nodes_[open.back()].name != name) {
        return std::nullopt;
      }
      open.pop_back();
      ++at;
      continue;
    }
    if (!fits(name)) return std::nullopt;
    DomNode node;
    node.name = std::move(name);
    bool selfClosing = false;
    while (true) {
      std::size_t spaceAt = at;
      while (at < html.size() && isSpace(html[at])) ++at;
      if (at >= html.size()) return std::nullopt;
      if (html[at] == '>') break;
      if (html.substr(at, 2) == "/>") {
        selfClosing = true;
        ++at;
        break;
      }
      if (at == spaceAt || !isLower(html[at])) return std::nullopt;
      std::size_t attributeEnd = at;
      while (attributeEnd < html.size() && (isLower(html[attributeEnd]) || isDigit(html[attributeEnd]) || html[attributeEnd] == '-')) {
        ++attributeEnd;
      }
      std::string attributeName(html.substr(at, attributeEnd - at));
      if (html.substr(attributeEnd, 2) != "=\"" || node.attribute(attributeName).has_value()) return std::nullopt;
      at = attributeEnd + 2;
      std::string value;
      if (!reader.read(at, "\"", value) || at >= html.size()) return std::nullopt;
      ++at;
      node.attributes.emplace_back(std::move(attributeName), std::move(value));
    }
    ++at;
    bool isEmpty = isVoid(node.name);
    if (selfClosing && !isEmpty) return std::nullopt;
    // A browser drops the line break right after <pre>.
    if (node.name == "pre" && at < html.size() && html[at] == '\n') return std::nullopt;
    DomId id = dom.add(std::move(node), open.back());
    if (!isEmpty) open.push_back(id);
  }
  if (open.size() != 1) return std::nullopt;
  return dom;
}

}  // namespace pryn::doc
