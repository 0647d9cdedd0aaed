/*
 * Turns text runs into lines and lines into paragraph and heading blocks. buildLines sorts runs
 * into reading order, groups them by their line number or by a shared baseline, cuts each group at
 * a wide mid-page gap and makes one Line per part, its text built by spansOfSortedRuns and
 * normalised by collapseSpans. buildBlocks reads the zone and column that placeForReading assigns
 * to lines, takes the lines of each page and zone top to bottom, and closes a block wherever
 * breaksBefore sees a change of kind, a first-line indent, a wide gap or a short line. The body
 * font size measured over all lines decides which lines count as headings.
 */
#include "convert/rebuild/layout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "convert/rebuild/text_repair.h"

namespace pryn::rebuild {
namespace {

double runEnd(const TextRun& run) { return run.x + run.width; }

// The baseline distance within which an unnumbered run still joins a line: 0.35 × 10 pt = 3.5 pt,
// while any font of about 5.7 pt or less gets the 2 pt floor.
double lineTolerance(double fontSize) { return std::max(2.0, 0.35 * fontSize); }

bool endsWithSpace(const std::string& text) { return !text.empty() && (text.back() == ' ' || text.back() == '\t'); }
bool startsWithSpace(const std::string& text) { return !text.empty() && (text.front() == ' ' || text.front() == '\t'); }

void sortByX(std::vector<TextRun>& runs) {
  // Stable, so runs at the same x keep the order they came in.
  std::stable_sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
}

std::vector<Span> spansOfSortedRuns(const std::vector<TextRun>& runs) {
  if (runs.empty()) return {};
  std::vector<Span> spans;
  const auto append = [&](const std::string& piece, const TextRun& run) {
    TextStyle style = run.style;
    style.fontSize = run.fontSize;
    if (spans.empty() || !(spans.back().style == style)) spans.push_back(Span{{}, style});
    spans.back().text += piece;
  };
  const auto endsInSpace = [&] { return !spans.empty() && endsWithSpace(spans.back().text); };
  std::string repaired;
  // Returns either the text itself or the shared buffer `repaired`, so the reference is only good
  // until the next call; each piece is appended before the next run is repaired.
  const auto repairedText = [&](const std::string& text) -> const std::string& {
    if (!needsRepair(text)) return text;
    repaired = repairText(text);
    return repaired;
  };
  append(repairedText(runs.front().text), runs.front());
  double letterGapSum = 0;
  int letterGapCount = 0;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const TextRun& previous = runs[i - 1];
    const TextRun& run = runs[i];
    const std::string& piece = repairedText(run.text);
    const double gap = run.x - runEnd(previous);
    double size = std::max(previous.fontSize, run.fontSize);
    // Runs with no font size are measured as 12 pt.
    if (size == 0) size = 12;
    // Two single letters or digits closer than 0.9 × size are taken as letter-spaced text and
    // joined without the usual word-gap rule.
    if (isSingleLetterOrDigit(previous.text) && isSingleLetterOrDigit(run.text) && gap < 0.9 * size) {
      // A space is set only against the running mean of the earlier letter gaps on this line, so
      // the first pair never gets one: with gaps of 2 pt so far at 10 pt, a gap of 6 pt beats both
      // 3.7 pt and 5.5 pt and becomes a space.
      const bool wideJump = letterGapCount > 0 && gap > 1.85 * (letterGapSum / letterGapCount) && gap > 0.55 * size;
      if (wideJump && !endsInSpace() && !startsWithSpace(piece)) append(" ", previous);
      append(piece, run);
      letterGapSum += gap;
      ++letterGapCount;
      continue;
    }
    if (gap > std::max(1.2, 0.22 * size) && !endsInSpace() && !startsWithSpace(piece)) append(" ", previous);
    append(piece, run);
  }
  return collapseSpans(std::move(spans));
}

// `runs` are sorted by x.
Line makeLine(std::vector<TextRun> runs) {
  // runs must not be empty. The line's x, y and page come from the leftmost run; its width reaches
  // the furthest right end of any run, its height is the tallest run (font size where a run has no
  // height), and its font size the largest.
  Line line;
  line.page = runs.front().page;
  line.x = runs.front().x;
  line.y = runs.front().y;
  line.pageWidth = runs.front().pageWidth;
  line.pageHeight = runs.front().pageHeight;
  double right = runEnd(runs.front());
  for (const TextRun& run : runs) {
    right = std::max(right, runEnd(run));
    line.height = std::max(line.height, run.height > 0 ? run.height : run.fontSize);
    line.fontSize = std::max(line.fontSize, run.fontSize);
  }
  line.width = right - line.x;
  line.spans = spansOfSortedRuns(runs);
  line.text = spansText(line.spans);
  line.runs = std::move(runs);
  return line;
}

// Cuts a line's runs where a wide gap sits in the middle band of the page.
std::vector<std::vector<TextRun>> splitAtGutters(std::vector<TextRun> runs) {
  // Example on a 612 pt page with 10 pt text: the gap must exceed max(36, 30) = 36 pt and its
  // middle lie between 183.6 and 428.4 pt, so wide gaps near the margins never cut.
  sortByX(runs);
  std::vector<std::vector<TextRun>> parts(1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) {
      // previous is read from the current part, since runs[i - 1] has already been moved there.
      const TextRun& previous = parts.back().back();
      const double gap = runs[i].x - runEnd(previous);
      const double middle = runEnd(previous) + gap / 2;
      const double pageWidth = runs[i].pageWidth;
      if (gap > std::max(36.0, 3 * std::max(previous.fontSize, runs[i].fontSize)) && middle > 0.3 * pageWidth &&
          middle < 0.7 * pageWidth) {
        parts.emplace_back();
      }
    }
    parts.back().push_back(std::move(runs[i]));
  }
  return parts;
}

enum class LineKind { Paragraph, Heading1, Heading2 };

// With 10 pt body text: 15 pt or more is Heading1, 13.5 pt or more Heading2, and 12 pt or more
// Heading2 only when the line has at most 80 characters and spans less than 85 % of the page
// width.
LineKind kindOf(const Line& line, double body) {
  if (line.fontSize >= 1.5 * body) return LineKind::Heading1;
  if (line.fontSize >= 1.35 * body) return LineKind::Heading2;
  if (line.fontSize >= 1.2 * body && characterCount(line.text) <= 80 && line.width < 0.85 * line.pageWidth) {
    return LineKind::Heading2;
  }
  return LineKind::Paragraph;
}

BlockKind blockKind(LineKind kind) {
  switch (kind) {
    case LineKind::Heading1: return BlockKind::Heading1;
    case LineKind::Heading2: return BlockKind::Heading2;
    case LineKind::Paragraph: break;
  }
  return BlockKind::Paragraph;
}

// Only headings can be centred: narrower than 55 % of the page, more than 40 pt clear on each
// side, and side margins that differ by less than max(36, a quarter of the width). A 200 pt
// heading at x 200 on a 612 pt page has margins 200 and 212 and is centred.
bool isCentred(const Line& line, LineKind kind) {
  if (kind == LineKind::Paragraph) return false;
  const double left = line.x;
  const double right = line.pageWidth - line.x - line.width;
  return line.width < 0.55 * line.pageWidth && left > 40 && right > 40 &&
         std::abs(left - right) < std::max(36.0, 0.25 * line.width);
}

// The left and right edges of a region's text.
struct TextEdges {
  double left = 0;
  double right = 0;
};

// A paragraph that ends short of the right edge, followed by a line indented
// from the left edge by a usual first-line indent: a new paragraph, as
// typeset books and papers mark them without space between.
bool startsIndentedParagraph(const Line& previous, const Line& line, const TextEdges& edges) {
  // In units of the larger font size: at 10 pt the previous line must start within 5 pt of the
  // left edge and end more than 20 pt short of the right edge, and this line be indented by more
  // than 8 and less than 40 pt.
  constexpr double kNearEdge = 0.5, kLeastIndent = 0.8, kMostIndent = 4, kShortOfEdge = 2;
  const double size = std::max(previous.fontSize, line.fontSize);
  const double indent = line.x - edges.left;
  return previous.x - edges.left < kNearEdge * size && indent > kLeastIndent * size && indent < kMostIndent * size &&
         previous.x + previous.width < edges.right - kShortOfEdge * size;
}

bool breaksBefore(const Line& previous, LineKind previousKind, const Line& line, LineKind kind, bool columnLike,
                  const TextEdges& edges) {
  if (previousKind != kind) return true;
  if (startsIndentedParagraph(previous, line, edges)) return true;
  const double gap = previous.y - line.y;
  const double lead = 1.15 * std::max(previous.fontSize, line.fontSize);
  if (gap > 1.55 * lead) return true;
  const double shortLine = (columnLike ? 0.42 : 0.72) * line.pageWidth;
  if (previous.width < shortLine && gap > 1.25 * lead) return true;
  return !columnLike && previous.width < 0.45 * line.pageWidth && line.width < 0.45 * line.pageWidth;
}

// A non-negative highlight value counts as highlighted.
bool isDecorated(const TextStyle& style) { return style.strike || style.underline || style.highlight >= 0; }

bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// A word broken at the end of a line ("neigh-" + "bouring") is joined again:
// the hyphen goes when a lower-case letter comes before it and after the break.
bool joinHyphenated(std::string& text, const std::string& next) {
  const std::size_t size = text.size();
  // Needs at least three characters, a hyphen after a lower-case letter and a next text that
  // starts with one; true tells the caller to add no space between the lines.
  if (size < 3 || text[size - 1] != '-' || !isLower(text[size - 2]) || next.empty() || !isLower(next[0])) return false;
  text.pop_back();
  return true;
}

}  // namespace

// Larger y sorts first, so the top of the page comes first. The 0.5 pt level rule is not
// transitive, hence stableSortTolerant instead of std::stable_sort.
void sortRunsForReading(std::vector<TextRun>& runs) {
  stableSortTolerant(runs, [](const TextRun& a, const TextRun& b) {
    if (a.page != b.page) return a.page < b.page;
    if (std::abs(a.y - b.y) <= 0.5) return a.x < b.x;
    return a.y > b.y;
  });
}

std::vector<Span> joinRunSpans(std::vector<TextRun> runs) {
  sortByX(runs);
  return spansOfSortedRuns(runs);
}

std::string spansText(const std::vector<Span>& spans) {
  std::string text;
  for (const Span& span : spans) text += span.text;
  return text;
}

// A space or tab is only noted while scanning and written when the next visible character comes,
// so leading and trailing whitespace across all spans disappears and any run of it becomes one
// space. A span of the same style is merged only into the span just output.
std::vector<Span> collapseSpans(std::vector<Span> spans) {
  std::vector<Span> out;
  bool pendingSpace = false;
  bool any = false;
  for (Span& span : spans) {
    std::string text;
    text.reserve(span.text.size() + 1);
    for (char c : span.text) {
      if (c == ' ' || c == '\t') {
        pendingSpace = true;
        continue;
      }
      // A space between two spans stays with the first (a mark ends at its word).
      if (pendingSpace && any) (text.empty() && !out.empty() ? out.back().text : text).push_back(' ');
      pendingSpace = false;
      any = true;
      text.push_back(c);
    }
    if (text.empty()) continue;
    if (!out.empty() && out.back().style == span.style) out.back().text += text;
    else out.push_back(Span{std::move(text), span.style});
  }
  // A space after a struck, underlined or highlighted word is not part of the mark.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (isDecorated(out[i].style) && !isDecorated(out[i + 1].style) && endsWithSpace(out[i].text)) {
      out[i].text.pop_back();
      out[i + 1].text.insert(out[i + 1].text.begin(), ' ');
    }
  }
  // A decorated span that held nothing but a space is now empty and is removed here.
  std::erase_if(out, [](const Span& span) { return span.text.empty(); });
  return out;
}

std::string joinRunText(std::vector<TextRun> runs) { return spansText(joinRunSpans(std::move(runs))); }

// Numbered runs are grouped by (page, line) wherever they sit, groups ordered by their first run.
// An unnumbered run joins only the latest group, and only when that group is unnumbered, on the
// same page and its first run's y is within the tolerance of this run's font size; otherwise it
// starts a new group, so a numbered run in between ends an unnumbered line.
std::vector<Line> buildLines(std::vector<TextRun> runs) {
  sortRunsForReading(runs);
  std::vector<std::vector<TextRun>> grouped;
  std::map<std::pair<int, int>, std::size_t> knownLines;  // (page, line) → group
  for (TextRun& run : runs) {
    if (run.line >= 0) {
      const auto [entry, added] = knownLines.try_emplace({run.page, run.line}, grouped.size());
      if (added) grouped.emplace_back();
      grouped[entry->second].push_back(std::move(run));
      continue;
    }
    const bool joins = !grouped.empty() && grouped.back().front().line < 0 && grouped.back().front().page == run.page &&
                       std::abs(run.y - grouped.back().front().y) <= lineTolerance(run.fontSize);
    if (!joins) grouped.emplace_back();
    grouped.back().push_back(std::move(run));
  }
  std::vector<Line> lines;
  lines.reserve(grouped.size());
  for (std::vector<TextRun>& group : grouped) {
    for (std::vector<TextRun>& part : splitAtGutters(std::move(group))) {
      Line line = makeLine(std::move(part));
      // A part whose runs repaired to nothing leaves no line.
      if (!line.text.empty()) lines.push_back(std::move(line));
    }
  }
  return lines;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // Four values 1, 2, 3, 9 give (2 + 3) / 2 = 2.5.
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double bodyFontSize(const std::vector<Line>& lines) {
  std::vector<double> sizes;
  for (const Line& line : lines) {
    // Lines of 20 characters or fewer (headings, numbers, captions) do not count toward the body
    // size.
    if (characterCount(line.text) > 20) sizes.push_back(line.fontSize);
  }
  return sizes.empty() ? 12 : median(std::move(sizes));
}

// The map orders groups by page, then zone, so blocks come out in that order. A block takes its
// kind and centring from its first line; all its lines share one kind, since a change of kind
// always breaks. Lines are joined with a space unless a hyphenated word is rejoined, and the
// joined spans are collapsed once more.
std::vector<Block> buildBlocks(const std::vector<Line>& lines) {
  const double body = bodyFontSize(lines);
  std::map<std::pair<int, int>, std::vector<const Line*>> groups;
  for (const Line& line : lines) groups[{line.page, line.zone}].push_back(&line);
  std::vector<Block> blocks;
  for (auto& entry : groups) {
    const int page = entry.first.first;
    const int zone = entry.first.second;
    std::vector<const Line*>& group = entry.second;
    // The column is read from the group's first line before sorting; lines placed by
    // placeForReading share one column within a zone, as each zone comes from one leaf.
    const int column = group.front()->column;
    std::stable_sort(group.begin(), group.end(), [](const Line* a, const Line* b) { return a->y > b->y; });
    std::vector<const Line*> current;
    const auto close = [&] {
      if (current.empty()) return;
      Block block;
      const LineKind kind = kindOf(*current.front(), body);
      block.kind = blockKind(kind);
      block.fontSize = 0;
      for (const Line* line : current) {
        if (!block.spans.empty() && !joinHyphenated(block.spans.back().text, line->text)) {
          // The joining space stays on the previous line's last span, as collapseSpans keeps a
          // space with the span before it.
          block.spans.back().text.push_back(' ');
        }
        block.spans.insert(block.spans.end(), line->spans.begin(), line->spans.end());
        block.fontSize = std::max(block.fontSize, line->fontSize);
      }
      block.spans = collapseSpans(std::move(block.spans));
      block.text = spansText(block.spans);
      block.centred = isCentred(*current.front(), kind);
      block.page = page;
      block.column = column;
      block.zone = zone;
      block.y = current.front()->y;
      if (!block.text.empty()) blocks.push_back(std::move(block));
      current.clear();
    };
    // A narrow region on its own (one column left on a page) wraps like a column.
    double widest = 0;
    TextEdges edges{group.front()->x, group.front()->x + group.front()->width};
    for (const Line* line : group) {
      widest = std::max(widest, line->width);
      edges.left = std::min(edges.left, line->x);
      edges.right = std::max(edges.right, line->x + line->width);
    }
    // A non-zero column, or no line reaching half the page width, makes the region wrap like a
    // column, which lowers the short-line threshold and turns off the two-short-lines rule in
    // breaksBefore.
    const bool columnLike = column != 0 || widest < 0.5 * group.front()->pageWidth;
    for (const Line* line : group) {
      if (!current.empty() && breaksBefore(*current.back(), kindOf(*current.back(), body), *line,
                                           kindOf(*line, body), columnLike, edges)) {
        close();
      }
      current.push_back(line);
    }
    close();
  }
  return blocks;
}

}  // namespace pryn::rebuild
