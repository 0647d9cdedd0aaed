#pragma once
// From text runs to lines, columns and blocks of a rebuilt page.
#include <vector>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

// Runs by page, then top to bottom; runs whose y differ by 0.5 pt or less are
// level and go left to right. Stable, and safe for any input.
void sortRunsForReading(std::vector<TextRun>& runs);

// The text of runs on one line: sorted by x, each repaired, with a space where
// the gap between two runs is wider than a word gap, and letter-spaced single
// characters joined back (a wide jump between them still makes a space).
std::string joinRunText(std::vector<TextRun> runs);

// The same text as styled spans (each run's style, its font size included).
std::vector<Span> joinRunSpans(std::vector<TextRun> runs);

// Runs of spaces and tabs across the spans become one space, the ends are
// trimmed, empty spans dropped and neighbours of one style merged.
std::vector<Span> collapseSpans(std::vector<Span> spans);

std::string spansText(const std::vector<Span>& spans);

// Groups runs into lines: runs with a line number by it, others by their
// baseline (tolerance 0.35 × font size, at least 2 pt); cuts lines at in-line gutters, and drops lines whose text is empty. Columns
// are not yet assigned.
std::vector<Line> buildLines(std::vector<TextRun> runs);

// Median font size of the lines longer than 20 characters (12 without any).
double bodyFontSize(const std::vector<Line>& lines);

// Paragraph and heading blocks by page and reading zone, top to bottom within each.
std::vector<Block> buildBlocks(const std::vector<Line>& lines);

// Median of values: the mean of the two middle ones for an even count.
double median(std::vector<double> values);

// A stable merge sort that stays in bounds even when `less` is not a strict
// weak order (the level rule above is not transitive).
template <typename T, typename Less>
void stableSortTolerant(std::vector<T>& items, Less less) {
  std::vector<T> buffer(items.size());
  for (std::size_t width = 1; width < items.size(); width *= 2) {
    for (std::size_t left = 0; left < items.size(); left += 2 * width) {
      const std::size_t middle = std::min(left + width, items.size());
      const std::size_t right = std::min(left + 2 * width, items.size());
      std::size_t i = left, j = middle, out = left;
      while (i < middle && j < right) buffer[out++] = less(items[j], items[i]) ? std::move(items[j++]) : std::move(items[i++]);
      while (i < middle) buffer[out++] = std::move(items[i++]);
      while (j < right) buffer[out++] = std::move(items[j++]);
    }
    items.swap(buffer);
  }
}

}  // namespace pryn::rebuild
