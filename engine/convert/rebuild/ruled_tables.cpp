/*
 * Finds tables drawn with lines on PDF pages. rulesOf keeps thin, long shapes as rules.
 * findRuledTables splits each page's rules into groups of touching rules with union–find, keeps
 * groups with at least two horizontal and two vertical rules, and hands each to tableOf. tableOf
 * builds a grid from the rules' centre lines, drops each upright run into a cell by its middle
 * point, merges cells across missing vertical lines, and joins each cell's text with buildLines.
 * insideTable applies the same middle-point test, so a caller can tell which runs a region took.
 */
#include "convert/rebuild/ruled_tables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

#include "convert/rebuild/layout.h"

namespace pryn::rebuild {
namespace {

constexpr double kThickest = 2.5;
constexpr double kShortest = 4;
constexpr double kTouch = 2;  // rules this close count as joined
// A "cell" holding more lines than this is a framed part of the page, not a table cell.
constexpr std::size_t kMostCellLines = 12;
// Drawings (charts, maps) of more segments than this are not searched for tables.
constexpr std::size_t kMostRules = 3000;

// The boxes are compared after growing each by kTouch, so a rule ending at x = 100 and one
// starting at x = 101.5 are joined.
bool touches(const Rule& a, const Rule& b) {
  return a.left <= b.right + kTouch && b.left <= a.right + kTouch && a.bottom <= b.top + kTouch &&
         b.bottom <= a.top + kTouch;
}

// Connected groups of rules (union–find over touching pairs).
std::vector<std::vector<Rule>> connectedGroups(const std::vector<Rule>& rules) {
  std::vector<std::size_t> parent(rules.size());
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t i = 0; i < rules.size(); ++i) {
    for (std::size_t j = i + 1; j < rules.size(); ++j) {
      // Every pair is compared, which is quadratic in the rule count; findRuledTables skips pages
      // with more than kMostRules rules before this runs.
      if (touches(rules[i], rules[j])) parent[root(i)] = root(j);
    }
  }
  // Keying the map by root gives the groups in a fixed order, by root index.
  std::map<std::size_t, std::vector<Rule>> groups;
  for (std::size_t i = 0; i < rules.size(); ++i) groups[root(i)].push_back(rules[i]);
  std::vector<std::vector<Rule>> out;
  for (auto& [key, group] : groups) out.push_back(std::move(group));
  return out;
}

// Sorted positions, neighbours closer than kTouch merged.
std::vector<double> positions(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::vector<double> out;
  for (double v : values) {
    // Each value is compared with the last value kept, not the last value seen: 10, 11.5 and 13
    // give 10 and 13, because 11.5 is within 2 of 10 and 13 is 3 past it.
    if (out.empty() || v - out.back() > kTouch) out.push_back(v);
  }
  return out;
}

// Whether rules cover the segment from (x, y0) to (x, y1) — or, horizontally, (x0, y) to (x1, y) — for most of it.
double coveredShare(const std::vector<Rule>& rules, bool vertical, double at, double from, double to) {
  // Sums the overlap with the segment of each rule running in the asked direction whose centre
  // line lies within kTouch of `at`, then divides by the segment length: a vertical rule covering
  // 6 pt of a 10 pt cell edge gives 0.6.
  double covered = 0;
  for (const Rule& rule : rules) {
    if (vertical == rule.horizontal()) continue;
    const double middle = vertical ? (rule.left + rule.right) / 2 : (rule.bottom + rule.top) / 2;
    if (std::abs(middle - at) > kTouch) continue;
    const double start = vertical ? rule.bottom : rule.left;
    const double end = vertical ? rule.top : rule.right;
    covered += std::max(0.0, std::min(end, to) - std::max(start, from));
  }
  // A segment of zero or negative length counts as uncovered.
  return to > from ? covered / (to - from) : 0;
}

struct Grid {
  std::vector<double> xs;  // left to right
  std::vector<double> ys;  // top to bottom
};

std::optional<TableRegion> tableOf(const std::vector<Rule>& rules, const std::vector<TextRun>& pageRuns) {
  std::vector<double> xs, ys;
  for (const Rule& rule : rules) {
    if (rule.horizontal()) ys.push_back((rule.bottom + rule.top) / 2);
    else xs.push_back((rule.left + rule.right) / 2);
  }
  Grid grid{positions(xs), positions(ys)};
  // Page y grows upward, so reversing puts the top line first, to match the row order.
  std::reverse(grid.ys.begin(), grid.ys.end());
  // Three lines in each direction are needed to bound two rows and two columns.
  if (grid.xs.size() < 3 || grid.ys.size() < 3) return std::nullopt;
  const std::size_t columns = grid.xs.size() - 1, rows = grid.ys.size() - 1;

  std::vector<std::vector<std::vector<TextRun>>> cellRuns(rows, std::vector<std::vector<TextRun>>(columns));
  for (const TextRun& run : pageRuns) {
    // A run is placed by the middle of its advance and a point 0.3 font sizes above its baseline.
    const double x = run.x + run.width / 2, y = run.y + 0.3 * run.fontSize;
    // Runs on or beyond the outer border lines are left out of the table.
    if (x <= grid.xs.front() || x >= grid.xs.back() || y >= grid.ys.front() || y <= grid.ys.back()) continue;
    // upper_bound finds the first line right of x, so the cell is the one before it: with xs 100,
    // 200, 300, x = 250 gives column 1.
    const std::size_t c = static_cast<std::size_t>(std::upper_bound(grid.xs.begin(), grid.xs.end(), x) - grid.xs.begin()) - 1;
    std::size_t r = 0;
    while (r + 1 < rows && y < grid.ys[r + 1]) ++r;
    cellRuns[r][c].push_back(run);
  }

  TableRegion region;
  int filled = 0;
  bool firstRowBold = true;
  for (std::size_t r = 0; r < rows; ++r) {
    TableRow row;
    for (std::size_t c = 0; c < columns;) {
      std::size_t span = 1;
      // The cell grows rightward while the line at its right edge is drawn along less than half of
      // this row: a 5 pt piece of a 20 pt row edge (0.25) merges the two cells.
      while (c + span < columns &&
             coveredShare(rules, true, grid.xs[c + span], grid.ys[r + 1], grid.ys[r]) < 0.5) {
        ++span;
      }
      std::vector<TextRun> runs;
      for (std::size_t k = c; k < c + span; ++k) runs.insert(runs.end(), cellRuns[r][k].begin(), cellRuns[r][k].end());
      std::vector<Line> lines = buildLines(std::move(runs));
      // One over-full cell rejects the whole group, not just that cell.
      if (lines.size() > kMostCellLines) return std::nullopt;
      std::string text;
      for (const Line& line : lines) text += (text.empty() ? "" : " ") + line.text;
      for (const Line& line : lines) {
        // r > 0 short-circuits, so only first-row runs can clear the flag; a first row with no
        // text leaves it true.
        for (const TextRun& run : line.runs) firstRowBold = firstRowBold && (r > 0 || run.style.bold);
      }
      if (!text.empty()) ++filled;
      row.push_back(TableCell{text, false, static_cast<int>(span)});
      c += span;
    }
    region.block.rows.push_back(std::move(row));
  }
  // filled counts non-empty cells over the whole grid, not per row.
  if (filled < 2 || columns < 2) return std::nullopt;
  // The first row has fewer cells than the grid has columns when at least one of its own cells
  // spans several columns.
  const bool headerAboveMerges = region.block.rows.front().size() < columns;
  if (firstRowBold || headerAboveMerges) {
    for (TableCell& cell : region.block.rows.front()) cell.header = true;
  }
  // pageRuns is never empty here, because findRuledTables skips pages without runs; the font size
  // is that of the page's first run, not of a run inside the table.
  region.page = pageRuns.front().page;
  region.yTop = grid.ys.front();
  region.yBottom = grid.ys.back();
  region.xLeft = grid.xs.front();
  region.xRight = grid.xs.back();
  region.block.kind = BlockKind::Table;
  region.block.page = region.page;
  region.block.y = region.yTop;
  region.block.fontSize = pageRuns.front().fontSize;
  return region;
}

}  // namespace

std::vector<Rule> rulesOf(const std::vector<pdf::DrawnShape>& shapes, int page) {
  std::vector<Rule> rules;
  for (const pdf::DrawnShape& shape : shapes) {
    const double width = shape.xMax - shape.xMin, height = shape.yMax - shape.yMin;
    // A 1 × 1 pt dot is too short and a 10 × 10 pt box too thick, so neither is kept as a rule.
    const bool thin = std::min(width, height) <= kThickest && std::max(width, height) >= kShortest;
    if (thin) rules.push_back(Rule{page, shape.xMin, shape.yMin, shape.xMax, shape.yMax});
  }
  return rules;
}

bool insideTable(const TextRun& run, const TableRegion& region) {
  // Turned runs never count as inside, matching findRuledTables, which leaves them out of cells.
  if (run.rotation != 0) return false;
  const double x = run.x + run.width / 2, y = run.y + 0.3 * run.fontSize;
  return run.page == region.page && x > region.xLeft && x < region.xRight && y < region.yTop && y > region.yBottom;
}

std::vector<TableRegion> findRuledTables(const std::vector<TextRun>& runs, const std::vector<Rule>& rules) {
  std::map<int, std::vector<Rule>> rulesByPage;
  for (const Rule& rule : rules) rulesByPage[rule.page].push_back(rule);
  // Turned text stays out of tables.
  std::map<int, std::vector<TextRun>> runsByPage;
  for (const TextRun& run : runs) {
    // Runs are kept only for pages that have rules, since no other page can hold a ruled table.
    if (run.rotation == 0 && rulesByPage.count(run.page) > 0) runsByPage[run.page].push_back(run);
  }
  std::vector<TableRegion> regions;
  for (const auto& [page, pageRules] : rulesByPage) {
    if (runsByPage[page].empty() || pageRules.size() > kMostRules) continue;
    for (const std::vector<Rule>& group : connectedGroups(pageRules)) {
      const auto horizontal = std::count_if(group.begin(), group.end(), [](const Rule& r) { return r.horizontal(); });
      // Needs at least two horizontal rules and at least two that are not horizontal.
      if (horizontal < 2 || static_cast<std::size_t>(horizontal) + 2 > group.size()) continue;
      if (std::optional<TableRegion> region = tableOf(group, runsByPage[page])) regions.push_back(std::move(*region));
    }
  }
  return regions;
}

}  // namespace pryn::rebuild
