/*
 * Removes running heads, running feet and page numbers from a document's lines. For every page,
 * marginLines picks at most two of the highest lines in the top margin and at most two of the
 * lowest in the bottom margin; keyOf reduces their text to a key so that changing numbers compare
 * equal, and a key seen on enough pages marks its lines as repeated. Candidates that PartReader
 * reads as page numbers are dropped too, but only when nothing else shares their baseline. Kept
 * lines stay in their input order.
 */
#include "convert/rebuild/page_furniture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <initializer_list>
#include <set>
#include <string_view>

#include "base/ascii.h"

namespace pryn::rebuild {
namespace {

// The share of page height that counts as the top or the bottom margin.
constexpr double kMarginShare = 0.12;
constexpr std::size_t kOutermostLines = 2;
// In points.
constexpr double kSameBaseline = 2;
constexpr std::size_t kFewestLines = 2;

// Lower-case letters, every digit run as "#", without spaces or punctuation.
std::string keyOf(const std::string& text) {
  // "Chapter 3, page 12" gives "chapter#page#". Every byte of 0x80 or above is kept as part of the
  // key.
  std::string key;
  for (char c : text) {
    if (isAsciiDigit(c)) {
      if (key.empty() || key.back() != '#') key.push_back('#');
    } else if (isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80) {
      key.push_back(asciiLower(c));
    }
  }
  return key;
}

// Reads a text from its front, one expected part after another.
class PartReader {
 public:
  explicit PartReader(std::string_view text) : rest_(text) {}

  bool atEnd() const { return rest_.empty(); }

  // Counts and skips spaces and the control characters tab through carriage return.
  std::size_t spaces() { return takeWhile([](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }); }

  // A case-insensitive prefix match with no check for a word boundary; nothing is consumed on a
  // mismatch.
  bool word(std::string_view expected) {
    if (rest_.size() < expected.size() || !equalsIgnoringAsciiCase(rest_.substr(0, expected.size()), expected)) {
      return false;
    }
    rest_.remove_prefix(expected.size());
    return true;
  }

  bool oneOf(std::initializer_list<std::string_view> marks) {
    // any_of stops at the first mark that matches, so at most one is consumed.
    return std::any_of(marks.begin(), marks.end(), [&](std::string_view mark) { return word(mark); });
  }

  template <typename Accepts>
  std::size_t takeWhile(Accepts accepts) {
    std::size_t count = 0;
    while (count < rest_.size() && accepts(rest_[count])) ++count;
    rest_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view rest_;
};

bool isRomanDigit(char c) { return std::string_view("ivxlc").find(asciiLower(c)) != std::string_view::npos; }

// "7", "- 7 -", "– 7 –", "(vii)", "Page 7", "Page 7 of 12", "7/12".
bool isPageNumber(std::string_view text) {
  // "Page 7 of 12": "Page" and its space, 7, then "of" and 12 are consumed and the text is at its
  // end. A "page" not followed by a space is put back. More than four digits, or more than six
  // roman letters, reject the text.
  PartReader reader(text);
  reader.spaces();
  PartReader withoutPage = reader;
  if (!reader.word("page") || reader.spaces() == 0) reader = withoutPage;
  reader.oneOf({"-", "\u2013", "\u2014", "(", "["});
  reader.spaces();
  const std::size_t digits = reader.takeWhile(isAsciiDigit);
  if (digits > 4) return false;
  if (digits == 0) {
    const std::size_t romanDigits = reader.takeWhile(isRomanDigit);
    if (romanDigits == 0 || romanDigits > 6) return false;
  }
  reader.spaces();
  reader.oneOf({"-", "\u2013", "\u2014", ")", "]"});
  reader.spaces();
  if (reader.oneOf({"of", "/"})) {
    reader.spaces();
    const std::size_t total = reader.takeWhile(isAsciiDigit);
    if (total == 0 || total > 4) return false;
    reader.spaces();
  }
  return reader.atEnd();
}

// The page's lines in its top or bottom margin that are among the outermost ones there.
std::vector<std::size_t> marginLines(const std::vector<Line>& lines, const std::vector<std::size_t>& onPage) {
  // A page of a few lines has no body to set heads apart from.
  if (onPage.size() <= kFewestLines) return {};
  // y grows upward, so byHeight runs from the top line down; on a 792 pt page the top margin
  // starts at 696.96 pt and the bottom margin ends at 95.04 pt. The set keeps a line picked as
  // both a top and a bottom one only once and returns indexes in ascending order.
  std::vector<std::size_t> byHeight = onPage;
  std::sort(byHeight.begin(), byHeight.end(), [&](std::size_t a, std::size_t b) { return lines[a].y > lines[b].y; });
  std::set<std::size_t> picked;
  for (std::size_t i = 0; i < byHeight.size() && i < kOutermostLines; ++i) {
    const Line& line = lines[byHeight[i]];
    if (line.y >= (1 - kMarginShare) * line.pageHeight) picked.insert(byHeight[i]);
  }
  for (std::size_t i = 0; i < byHeight.size() && i < kOutermostLines; ++i) {
    const std::size_t index = byHeight[byHeight.size() - 1 - i];
    if (lines[index].y <= kMarginShare * lines[index].pageHeight) picked.insert(index);
  }
  return {picked.begin(), picked.end()};
}

}  // namespace

std::vector<Line> withoutRunningHeads(std::vector<Line> lines) {
  std::map<int, std::vector<std::size_t>> byPage;
  for (std::size_t i = 0; i < lines.size(); ++i) byPage[lines[i].page].push_back(i);
  if (byPage.size() < 2) return lines;
  std::map<int, std::vector<std::size_t>> candidates;
  std::map<std::string, std::set<int>> pagesOfKey;
  for (const auto& [page, onPage] : byPage) {
    candidates[page] = marginLines(lines, onPage);
    for (std::size_t index : candidates[page]) pagesOfKey[keyOf(lines[index].text)].insert(page);
  }
  // At least half the pages, rounded up, and never fewer than two: 5 pages need 3, 2 or 3 pages
  // need 2.
  const std::size_t enough = std::max<std::size_t>(2, (byPage.size() + 1) / 2);
  std::vector<bool> repeated(lines.size(), false), numbers(lines.size(), false);
  for (const auto& [page, indexes] : candidates) {
    for (std::size_t index : indexes) {
      // Bare numbers are left to the page-number rule.
      const std::string key = keyOf(lines[index].text);
      // find_first_not_of also fails on an empty key, so a line without letters or digits is never
      // repeated.
      repeated[index] = key.find_first_not_of('#') != std::string::npos && pagesOfKey[key].size() >= enough;
      numbers[index] = isPageNumber(lines[index].text);
    }
  }
  // A number is a page number only when nothing but furniture shares its
  // baseline (not the last cell of a table row in the margin).
  const auto alone = [&](std::size_t index) {
    return std::all_of(byPage[lines[index].page].begin(), byPage[lines[index].page].end(), [&](std::size_t other) {
      return other == index || std::abs(lines[other].y - lines[index].y) > kSameBaseline || repeated[other] ||
             numbers[other];
    });
  };
  std::vector<bool> dropped(lines.size(), false);
  // alone is only reached for candidates, since numbers is set for no other line.
  for (std::size_t i = 0; i < lines.size(); ++i) dropped[i] = repeated[i] || (numbers[i] && alone(i));
  std::vector<Line> kept;
  kept.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!dropped[i]) kept.push_back(std::move(lines[i]));
  }
  return kept;
}

}  // namespace pryn::rebuild
