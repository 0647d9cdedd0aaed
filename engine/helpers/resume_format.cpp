/*
 * Turns a document into a resume in the house style. formatResume first flattens every table with
 * untableDocument. A ResumeStyler then walks the blocks and restyles each text run: headings get a
 * title or other-heading style, and paragraphs and list items get a section-label or body style
 * chosen from their whole trimmed text. Finally any leading block whose text is the firm's name is
 * dropped and a freshly styled firm line is inserted on top, so a second run still leaves one firm
 * line.
 */
#include "helpers/resume_format.h"

#include <algorithm>

#include "base/ascii.h"
#include "doc/schema.h"
#include "helpers/avrel_brand.h"
#include "helpers/untable.h"

namespace pryn::helpers {
namespace {

using doc::Json;
using doc::Mark;
using doc::Node;

// Length is counted in code points by characterCount, not bytes; a label longer than this stays
// body text.
constexpr size_t kLongestLabel = 48;
// An all-capitals text needs this many ASCII letters to count as a label: "SKILLS" (6) is one,
// "CV" (2) is not unless it ends with ':'.
constexpr size_t kFewestLabelLetters = 4;
constexpr const char* kBodyColor = "#222222";

// Size, colour and the house font go into one textStyle mark. bold adds a bold mark, but false
// never removes a bold mark the run already had.
struct RunStyle {
  const char* fontSize;
  const char* color;
  bool bold;
};

constexpr RunStyle kFirmLine{"16px", kAvrelNavy, true};
constexpr RunStyle kTitleHeading{"20px", kAvrelNavy, true};
constexpr RunStyle kOtherHeading{"12px", kAvrelNavy, true};
constexpr RunStyle kSectionLabel{"12px", kAvrelNavy, true};
constexpr RunStyle kBody{"11px", kBodyColor, false};

const doc::Schema& schema() { return doc::Schema::document(); }

// The run's own text style is replaced whole (colour, highlight, font, size);
// its other marks stay.
void restyle(Node& run, const RunStyle& style) {
  // Dropping the old textStyle marks first means the new mark replaces them rather than combining
  // with their attributes.
  std::vector<Mark> marks;
  std::copy_if(run.marks.begin(), run.marks.end(), std::back_inserter(marks),
               [](const Mark& mark) { return mark.type != "textStyle"; });
  const Json attrs{{"fontFamily", kAvrelFontStack}, {"fontSize", style.fontSize}, {"color", style.color}};
  // computeAttrs completes the given attributes with the schema's others, so a highlight the run
  // had does not carry over.
  marks = doc::addMarkToSet({"textStyle", schema().mark("textStyle")->computeAttrs(attrs)}, marks, schema());
  if (style.bold) marks = doc::addMarkToSet({"bold", Json::object()}, marks, schema());
  run.marks = std::move(marks);
}

// Used for headings: every text run at any depth in the block takes the style.
void restyleTextRuns(Node& node, const RunStyle& style) {
  for (Node& child : node.content) {
    if (child.isText()) restyle(child, style);
    else restyleTextRuns(child, style);
  }
}

// Concatenates the text of all descendants with no separator; nodes without text, such as breaks,
// add nothing.
void appendText(const Node& node, std::string& out) {
  if (node.isText()) out += node.text;
  for (const Node& child : node.content) appendText(child, out);
}

// Only ASCII white space (space and \t through \r) is trimmed; a non-breaking space stays.
std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::string trimmedText(const Node& node) {
  std::string text;
  appendText(node, text);
  return std::string(trimmed(text));
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), i.e. code points: "Éducation" is
// 10 bytes and 9 characters.
size_t characterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Make one instance per document: headingsSeen_ grows across every block it styles, nested ones
// included.
class ResumeStyler {
 public:
  void styleBlocks(std::vector<Node>& blocks) {
    for (Node& block : blocks) styleBlock(block);
  }

 private:
  int headingsSeen_ = 0;

  void styleBlock(Node& block) {
    if (block.type == "heading") {
      ++headingsSeen_;
      // A missing or null alignment becomes left; an alignment already set is kept.
      if (block.attrs.value("textAlign", Json()).is_null()) block.attrs["textAlign"] = "left";
      const Json level = block.attrs.value("level", Json(1));
      // The first heading met is the title whatever its level; after it, only level 1 (or a
      // heading with no level attribute) is. A level-2 first heading therefore still gets 20px.
      const bool title = headingsSeen_ == 1 || (level.is_number() && level.get<double>() == 1);
      restyleTextRuns(block, title ? kTitleHeading : kOtherHeading);
    } else if (block.type == "paragraph" || block.type == "listItem") {
      // The label test reads the block's whole text, children included. Direct text runs take that
      // style; child blocks, such as a list item's paragraphs, are decided again from their own
      // text.
      const RunStyle& style = isSectionLabel(trimmedText(block)) ? kSectionLabel : kBody;
      for (Node& child : block.content) {
        if (child.isText()) restyle(child, style);
        else styleBlock(child);
      }
    } else {
      // Lists, quotes and other containers are walked, so headings inside them still count toward
      // headingsSeen_.
      styleBlocks(block.content);
    }
  }
};

Node firmLine() {
  Node run{"text", Json::object(), {}, {}, kAvrelFirmName};
  restyle(run, kFirmLine);
  Node line{"paragraph", schema().node("paragraph")->computeAttrs(Json{{"textAlign", "left"}}), {}, {}, {}};
  line.content.push_back(std::move(run));
  return line;
}

}  // namespace

// ':' is tested on the last byte, and only ASCII letters are checked, so accented letters neither
// count nor disqualify. "Experience:" and "WORK HISTORY" are labels; "Work" and "2023 - 2024" are
// not.
bool isSectionLabel(std::string_view text) {
  if (text.empty() || characterCount(text) > kLongestLabel) return false;
  if (text.back() == ':') return true;
  size_t letters = 0;
  for (char c : text) {
    if (!isAsciiLetter(c)) continue;
    if (!isAsciiUpper(c)) return false;
    ++letters;
  }
  return letters >= kFewestLabelLetters;
}

Node formatResume(const Node& document, double contentWidth) {
  Node result = untableDocument(document, contentWidth);
  ResumeStyler().styleBlocks(result.content);
  // untableDocument always returns at least one block. Removing an existing firm line here is what
  // keeps the firm name from stacking up when the formatter runs again.
  if (!result.content.empty() && equalsIgnoringAsciiCase(trimmedText(result.content.front()), kAvrelFirmName)) {
    result.content.erase(result.content.begin());
  }
  result.content.insert(result.content.begin(), firmLine());
  return result;
}

}  // namespace pryn::helpers
