/*
 * Flattens a document tree into plain text. A recursive walk appends text, tabs and line feeds,
 * then runs of line feeds are capped at two, trailing white space is cut, and one line feed is
 * added.
 */
#include "convert/export/plain_text.h"

namespace pryn::convert {

namespace {

// One depth counter is shared by the whole walk so the guard sees the full nesting. Only a "doc"
// node's children are joined by a line feed, so a doc of paragraphs "a" and "b" gives "a\n\nb\n"
// before collapsing.
void appendText(const Json& node, std::string& out, int& depth) {
  DepthGuard guard(depth);
  std::string_view type = nodeType(node);
  if (type == "text") {
    out += nodeText(node);
    return;
  }
  if (type == "tab") {
    out += '\t';
    return;
  }
  if (type == "hardBreak" || type == "horizontalRule" || type == "pageBreak") {
    out += '\n';
    return;
  }
  bool first = true;
  for (const Json& child : nodeChildren(node)) {
    if (type == "doc" && !first) out += '\n';
    appendText(child, out, depth);
    first = false;
  }
  if (type == "paragraph" || type == "heading" || type == "listItem") out += '\n';
}

// The run counter resets on any other character, so "a\n\n\n\nb" keeps only its first two line
// feeds and becomes "a\n\nb".
std::string collapseLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t run = 0;
  for (char c : text) {
    run = c == '\n' ? run + 1 : 0;
    if (run <= 2) out += c;
  }
  return out;
}

// Removes trailing white space, the no-break space (U+00A0) included.
void trimEnd(std::string& text) {
  while (!text.empty()) {
    unsigned char last = static_cast<unsigned char>(text.back());
    if (last == ' ' || (last >= '\t' && last <= '\r')) {
      text.pop_back();
    } else if (last == 0xA0 && text.size() >= 2 && static_cast<unsigned char>(text[text.size() - 2]) == 0xC2) {
      text.resize(text.size() - 2);
    } else {
      return;
    }
  }
}

}  // namespace

std::string documentPlainText(const Json& document) {
  std::string text;
  int depth = 0;
  appendText(document, text, depth);
  text = collapseLineFeeds(text);
  trimEnd(text);
  text += '\n';
  return text;
}

}  // namespace pryn::convert
