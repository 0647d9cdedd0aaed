#include "helpers/compare_html.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "base/markup.h"
#include "helpers/compare_diff.h"

namespace pryn::helpers {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// What a tag becomes in the compared text. A block's end is a blank line, so
// paragraphs come back as paragraphs (a single line feed would join a whole
// document into one paragraph of line breaks); formatting tags vanish, so a
// word half in bold stays one word; any other tag separates words.
std::string_view tagReplacement(std::string_view tag) {
  const bool closing = tag.size() > 1 && tag[1] == '/';
  std::string name;
  for (std::size_t i = closing ? 2 : 1; i < tag.size() && isNameChar(tag[i]); ++i) {
    name += static_cast<char>(tag[i] >= 'A' && tag[i] <= 'Z' ? tag[i] - 'A' + 'a' : tag[i]);
  }
  static constexpr std::array<std::string_view, 10> kBlockEnds = {"p", "div", "h1", "h2", "h3",
                                                                  "h4", "h5", "h6", "li", "tr"};
  // Not ins and del: a tracked deletion next to an insertion would join two words.
  static constexpr std::array<std::string_view, 16> kFormatting = {
      "a", "b", "strong", "i", "em", "u", "s", "strike", "sub", "sup", "span", "code", "mark", "font", "small", "big"};
  if (name == "br") return closing ? " " : "\n";
  if (closing && std::find(kBlockEnds.begin(), kBlockEnds.end(), name) != kBlockEnds.end()) return "\n\n";
  if (std::find(kFormatting.begin(), kFormatting.end(), name) != kFormatting.end()) return "";
  return " ";
}

std::string tagsAndEntitiesReplaced(std::string_view html) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
      {{"&nbsp;", ' '}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};
  std::string text;
  text.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const std::size_t close = html.find('>', i);
      if (close != std::string_view::npos) {
        text += tagReplacement(html.substr(i, close - i));
        i = close + 1;
        continue;
      }
    }
    if (html[i] == '&') {
      bool replaced = false;
      for (const auto& [entity, character] : kEntities) {
        if (html.substr(i, entity.size()) == entity) {
          text += character;
          i += entity.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    text += html[i++];
  }
  return text;
}

// White space next to a line feed goes, runs of three or more line feeds
// become two, the ends are trimmed.
std::string linesTidied(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t lineFeeds = 0;
  for (char c : text) {
    if (c == '\n') {
      while (!out.empty() && isSpace(out.back()) && out.back() != '\n') out.pop_back();
      if (++lineFeeds > 2) continue;
    } else if (isSpace(c)) {
      if (lineFeeds > 0) continue;
    } else {
      lineFeeds = 0;
    }
    out += c;
  }
  std::size_t start = 0, end = out.size();
  while (start < end && isSpace(out[start])) ++start;
  while (end > start && isSpace(out[end - 1])) --end;
  return out.substr(start, end - start);
}

TokenIds interned(const std::vector<std::string_view>& tokens, std::unordered_map<std::string_view, std::uint32_t>& ids) {
  TokenIds numbers;
  numbers.reserve(tokens.size());
  for (std::string_view token : tokens) {
    numbers.push_back(ids.try_emplace(token, static_cast<std::uint32_t>(ids.size())).first->second);
  }
  return numbers;
}

// Writes runs of text into paragraphs: a blank line starts the next paragraph,
// a single line feed is a `br`, and a changed run is marked in every paragraph it reaches.
class ParagraphWriter {
 public:
  void write(EditKind kind, std::string_view text) {
    while (!text.empty()) {
      const std::size_t split = text.find("\n\n");
      writeLine(kind, text.substr(0, split));
      if (split == std::string_view::npos) return;
      std::size_t next = split;
      while (next < text.size() && text[next] == '\n') ++next;
      html_ += "</p><p>";
      text.remove_prefix(next);
    }
  }

  std::string finish() { return "<p>" + std::move(html_) + "</p>"; }

 private:
  void writeLine(EditKind kind, std::string_view text) {
    if (text.empty()) return;
    if (kind == EditKind::Inserted) html_ += "<ins class=\"track-ins\">";
    if (kind == EditKind::Deleted) html_ += "<del class=\"track-del\">";
    for (std::size_t lineFeed; (lineFeed = text.find('\n')) != std::string_view::npos; text.remove_prefix(lineFeed + 1)) {
      appendMarkupEscaped(html_, text.substr(0, lineFeed), Quotes::Kept);
      html_ += "<br>";
    }
    appendMarkupEscaped(html_, text, Quotes::Kept);
    if (kind == EditKind::Inserted) html_ += "</ins>";
    if (kind == EditKind::Deleted) html_ += "</del>";
  }

  std::string html_;
};

}  // namespace

std::string comparedText(std::string_view html) { return linesTidied(tagsAndEntitiesReplaced(html)); }

std::vector<std::string_view> comparedTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  for (std::size_t start = 0; start < text.size();) {
    const bool space = isSpace(text[start]);
    std::size_t end = start + 1;
    while (end < text.size() && isSpace(text[end]) == space) ++end;
    tokens.push_back(text.substr(start, end - start));
    start = end;
  }
  return tokens;
}

std::string comparisonHtml(std::string_view oldHtml, std::string_view newHtml, std::size_t maxEdits) {
  const std::string oldText = comparedText(oldHtml), newText = comparedText(newHtml);
  const std::vector<std::string_view> oldTokens = comparedTokens(oldText), newTokens = comparedTokens(newText);
  std::unordered_map<std::string_view, std::uint32_t> ids;
  const TokenIds oldIds = interned(oldTokens, ids), newIds = interned(newTokens, ids);

  ParagraphWriter writer;
  std::size_t i = 0, j = 0;
  for (const EditRun& run : shortestEdits(oldIds, newIds, maxEdits)) {
    const bool fromOld = run.kind != EditKind::Inserted;
    const std::vector<std::string_view>& tokens = fromOld ? oldTokens : newTokens;
    std::size_t& at = fromOld ? i : j;
    // Tokens of one list lie side by side in its text, so a run is one slice of it.
    const char* begin = tokens[at].data();
    const std::string_view last = tokens[at + run.length - 1];
    writer.write(run.kind, std::string_view(begin, static_cast<std::size_t>(last.data() + last.size() - begin)));
    at += run.length;
    if (run.kind == EditKind::Kept) j += run.length;
  }
  return writer.finish();
}

}  // namespace pryn::helpers
