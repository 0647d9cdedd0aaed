/*
 * Fills merge fields, written {{name}} or between guillemets, in a copy of a document tree with
 * one CSV row's values. mergeFields lists the field names a letter uses, and proposeMapping
 * suggests a header for each. ValueColumns turns the chosen mapping into column indices keyed by
 * mergeFieldKey, so names match regardless of case and of runs of spaces or underscores. fillNode
 * then rebuilds each run of neighbouring text nodes, so a field split across nodes with different
 * marks is still found; its value takes the marks of the node where the field starts.
 */
#include "helpers/mail_merge.h"

#include <map>
#include <set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/unicode_text.h"

namespace pryn::helpers {
namespace {

using doc::Node;

constexpr std::string_view kOpenGuillemet = "\xC2\xAB";
constexpr std::string_view kCloseGuillemet = "\xC2\xBB";

// One merge field in a run of text: the bytes it covers and its trimmed name.
struct FieldMatch {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string name;
  std::string key;  // filled in only where needed
};

// The field opening at `at` with brackets `open` … `close`, if there is one.
std::optional<FieldMatch> fieldAt(std::string_view text, std::size_t at, std::string_view open,
                                  std::string_view close) {
  if (text.substr(at, open.size()) != open) return std::nullopt;
  const std::size_t nameStart = at + open.size();
  // The name runs to the first closing character; the whole closing bracket must follow there.
  const std::size_t closing = text.find(close.front(), nameStart);
  if (closing == std::string_view::npos || closing == nameStart || text.substr(closing, close.size()) != close) {
    return std::nullopt;
  }
  std::string name = trimWhiteSpace(text.substr(nameStart, closing - nameStart));
  if (name.empty()) return std::nullopt;
  return FieldMatch{at, closing + close.size(), std::move(name), {}};
}

std::vector<FieldMatch> fieldsIn(std::string_view text) {
  std::vector<FieldMatch> fields;
  for (std::size_t at = 0; at < text.size();) {
    // Double braces are tried first. After a match the scan goes on from its end, so fields never
    // overlap.
    std::optional<FieldMatch> field = fieldAt(text, at, "{{", "}}");
    if (!field) field = fieldAt(text, at, kOpenGuillemet, kCloseGuillemet);
    if (!field) {
      ++at;
      continue;
    }
    at = field->end;
    fields.push_back(std::move(*field));
  }
  return fields;
}

// Runs of neighbouring text nodes in a node's content, as [first, last) indices.
std::vector<std::pair<std::size_t, std::size_t>> textRuns(const std::vector<Node>& content) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < content.size();) {
    if (!content[i].isText()) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < content.size() && content[end].isText()) ++end;
    runs.emplace_back(i, end);
    i = end;
  }
  return runs;
}

std::string runText(const std::vector<Node>& content, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t i = first; i < last; ++i) text += content[i].text;
  return text;
}

// Calls `visit(content, first, last)` for every run of text in the tree, in document order.
template <typename Visit>
void forEachTextRun(const Node& node, Visit& visit) {
  // A node's own text runs are visited before any of its non-text children are entered.
  for (const auto& [first, last] : textRuns(node.content)) visit(node, first, last);
  for (const Node& child : node.content) {
    if (!child.isText()) forEachTextRun(child, visit);
  }
}

// Field key → value of one letter.
using LetterValues = std::map<std::string, std::string_view>;

Node nodeOfType(std::string type) {
  Node node;
  node.type = std::move(type);
  return node;
}

Node textNode(std::string text, const std::vector<doc::Mark>& marks) {
  Node node = nodeOfType("text");
  node.text = std::move(text);
  node.marks = marks;
  return node;
}

// Appends text, joining it to the last node when that is text with the same marks.
void appendText(std::vector<Node>& out, std::string_view text, const std::vector<doc::Mark>& marks) {
  if (text.empty()) return;
  // Joining keeps same-marked text in one node, so a value and the text around it merge back into
  // one node when their marks agree.
  if (!out.empty() && out.back().isText() && out.back().marks == marks) {
    out.back().text += text;
    return;
  }
  out.push_back(textNode(std::string(text), marks));
}

// A value as text nodes; line feeds become line breaks where the node allows them.
void appendValue(std::vector<Node>& out, std::string_view value, const std::vector<doc::Mark>& marks, bool breaks) {
  // In a code block (breaks false) a line feed stays in the text; elsewhere "a\nb" becomes the
  // text a, a hardBreak, then the text b.
  if (!breaks) return appendText(out, value, marks);
  for (std::size_t lineFeed; (lineFeed = value.find('\n')) != std::string_view::npos;) {
    appendText(out, value.substr(0, lineFeed), marks);
    out.push_back(nodeOfType("hardBreak"));
    value.remove_prefix(lineFeed + 1);
  }
  appendText(out, value, marks);
}

// The run [first, last) of `content` with its valued fields replaced, appended to `out`.
void fillRun(const std::vector<Node>& content, std::size_t first, std::size_t last, const LetterValues& values,
             bool breaks, std::vector<Node>& out) {
  const std::string text = runText(content, first, last);
  std::vector<FieldMatch> filled;
  // A field whose key has no entry stays as written. Every mapped field with a header has an
  // entry, even when no column carries that header, and then its value is empty.
  for (FieldMatch& field : fieldsIn(text)) {
    field.key = mergeFieldKey(field.name);
    if (values.contains(field.key)) filled.push_back(std::move(field));
  }
  if (filled.empty()) {
    // With nothing to replace, the nodes are still copied through appendText, which may join
    // neighbours with equal marks.
    for (std::size_t i = first; i < last; ++i) appendText(out, content[i].text, content[i].marks);
    return;
  }
  auto field = filled.begin();
  std::size_t offset = 0;  // of the current node's text in `text`
  for (std::size_t i = first; i < last; ++i) {
    const Node& node = content[i];
    const std::size_t nodeEnd = offset + node.text.size();
    for (std::size_t at = offset; at < nodeEnd;) {
      while (field != filled.end() && field->end <= at) ++field;
      if (field == filled.end() || field->start >= nodeEnd) {
        appendText(out, std::string_view(text).substr(at, nodeEnd - at), node.marks);
        break;
      }
      if (field->start > at) {
        appendText(out, std::string_view(text).substr(at, field->start - at), node.marks);
        at = field->start;
      }
      if (field->start == at) appendValue(out, values.at(field->key), node.marks, breaks);
      // Drops the part of the field inside this node. A field that runs on into the next node is
      // met there with start < at, so its value is not written twice.
      at = std::min(field->end, nodeEnd);
    }
    offset = nodeEnd;
  }
}

void fillNode(Node& node, const LetterValues& values) {
  const auto runs = textRuns(node.content);
  if (!runs.empty()) {
    // The parent's type decides this: text directly inside a codeBlock keeps its line feeds.
    const bool breaks = node.type != "codeBlock";
    std::vector<Node> content;
    std::size_t next = 0;
    for (const auto& [first, last] : runs) {
      // Nodes before first are moved out, but fillRun reads only [first, last), which is still
      // intact.
      for (; next < first; ++next) content.push_back(std::move(node.content[next]));
      fillRun(node.content, first, last, values, breaks, content);
      next = last;
    }
    for (; next < node.content.size(); ++next) content.push_back(std::move(node.content[next]));
    node.content = std::move(content);
  }
  for (Node& child : node.content) {
    if (!child.isText()) fillNode(child, values);
  }
}

// Which column fills each mapped field key (later mapping entries win), or none for a header no column has.
class ValueColumns {
 public:
  ValueColumns(const CsvTable& table, const MergeMapping& mapping) {
    for (const auto& [field, header] : mapping) {
      // A later entry for the same key overwrites an earlier one. An entry without a header adds
      // no key, so its field stays unfilled.
      if (header) columns_[mergeFieldKey(field)] = columnNamed(table.headers, trimWhiteSpace(*header));
    }
  }

  LetterValues valuesOf(const CsvTable& table, std::size_t row) const {
    LetterValues values;
    for (const auto& [key, column] : columns_) {
      // The views point into the table's cells, so the table must outlive the returned values.
      values[key] = column ? std::string_view(table.cell(row, *column)) : std::string_view();
    }
    return values;
  }

 private:
  // The last column whose trimmed header is `name`: of equal names, the later column wins.
  static std::optional<std::size_t> columnNamed(const std::vector<std::string>& headers, const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::optional<std::size_t> found;
    for (std::size_t column = 0; column < headers.size(); ++column) {
      if (trimWhiteSpace(headers[column]) == name) found = column;
    }
    return found;
  }

  std::map<std::string, std::optional<std::size_t>> columns_;
};

bool isKeySpace(UChar32 c) { return c == '_' || u_isUWhiteSpace(c); }

}  // namespace

std::string mergeFieldKey(std::string_view name) {
  const std::string lowered = lowerCased(trimWhiteSpace(name));
  std::string key;
  const auto length = static_cast<int32_t>(lowered.size());
  bool inSpace = false;
  for (int32_t offset = 0; offset < length;) {
    const int32_t start = offset;
    UChar32 c;
    U8_NEXT(lowered.data(), offset, length, c);
    // c is negative for an ill-formed byte sequence, whose bytes are copied unchanged. Example: "
    // First__Name " becomes "first name".
    if (c >= 0 && isKeySpace(c)) {
      if (!inSpace) key += ' ';
      inSpace = true;
      continue;
    }
    inSpace = false;
    key.append(lowered, static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
  }
  return key;
}

std::vector<std::string> mergeFields(const Node& document) {
  std::vector<std::string> fields;
  std::set<std::string> seen;  // lower-cased names
  auto collect = [&](const Node& node, std::size_t first, std::size_t last) {
    for (FieldMatch& field : fieldsIn(runText(node.content, first, last))) {
      // Duplicates are dropped by lower-cased name, not by key, and the first spelling met is
      // kept. So {{Name}} and {{NAME}} give one entry, but {{first name}} and {{first_name}} give
      // two.
      if (seen.insert(lowerCased(field.name)).second) fields.push_back(std::move(field.name));
    }
  };
  forEachTextRun(document, collect);
  return fields;
}

MergeMapping proposeMapping(const std::vector<std::string>& fields, const std::vector<std::string>& headers) {
  std::vector<std::string> headerKeys;
  for (const std::string& header : headers) headerKeys.push_back(mergeFieldKey(header));
  MergeMapping mapping;
  for (const std::string& field : fields) {
    const std::string key = mergeFieldKey(field);
    std::optional<std::size_t> chosen;
    // An exact key match wins over containment. For the field "Name" with the headers "Full Name"
    // and "name", the second is chosen; without it, the first would match by containment.
    for (std::size_t i = 0; i < headers.size() && !chosen; ++i) {
      if (headerKeys[i] == key) chosen = i;
    }
    for (std::size_t i = 0; i < headers.size() && !chosen; ++i) {
      if (headerKeys[i].find(key) != std::string::npos || key.find(headerKeys[i]) != std::string::npos) chosen = i;
    }
    // An empty header key is contained in every key, so it is never proposed.
    if (chosen && headerKeys[*chosen].empty()) chosen.reset();
    mapping.emplace_back(field, chosen ? std::optional(headers[*chosen]) : std::nullopt);
  }
  return mapping;
}

Node fillLetter(const Node& letter, const CsvTable& table, const MergeMapping& mapping, std::size_t row) {
  Node filled = letter;
  fillNode(filled, ValueColumns(table, mapping).valuesOf(table, row));
  return filled;
}

Node mergeLetters(const Node& letter, const CsvTable& table, const MergeMapping& mapping) {
  // With no data rows, the letter comes back unchanged and its fields unfilled.
  if (table.rows.empty()) return letter;
  // The columns are resolved once and reused for every row.
  const ValueColumns columns(table, mapping);
  Node merged = nodeOfType("doc");
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    // A pageBreak goes between letters, so each row's letter starts a new page; the top-level
    // blocks of every copy are spliced into one doc node.
    if (row > 0) merged.content.push_back(nodeOfType("pageBreak"));
    Node filled = letter;
    fillNode(filled, columns.valuesOf(table, row));
    for (Node& block : filled.content) merged.content.push_back(std::move(block));
  }
  return merged;
}

}  // namespace pryn::helpers
