/*
 * Finds at most one table among a page's text runs and rebuilds its rows. Runs are grouped into
 * bands by y, each band is cut into cells at wide gaps, and the cells' left edges are clustered
 * into column centres. Bands reaching three or more columns are candidate rows, and the longest
 * near-unbroken stretch of them is the table. RowBuilder merges wrapped bands into rows, and the
 * region's bounds come from the chosen bands' runs.
 */
#include "convert/rebuild/table_detection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/markup.h"
#include "convert/rebuild/layout.h"
#include "convert/rebuild/text_repair.h"

namespace pryn::rebuild {
namespace {

// Thresholds: 5 bands on the page, 4 cell starts per column, 3 columns, 4 aligned bands in one
// stretch and 3 rows after merging.
constexpr int kLeastBands = 5;
constexpr int kLeastStartsInColumn = 4;
constexpr int kLeastColumns = 3;
constexpr int kLeastHitBands = 4;
constexpr std::size_t kLeastCellsInRow = 3;  // a band filling fewer columns is no table row
constexpr int kLeastRows = 3;
// × font size: a gap this wide between runs parts cells (runs already end at
// gaps this wide, see word_runs.h, so a cell keeps its words).
constexpr double kCellGap = 0.8;
// A cell past the first column that begins with one of these always opens a new row.
constexpr std::string_view kMarks[] = {"\u2713", "\u25D0", "\u2715", "\u2717", "\u2718", "\u2714", "\u2610", "\u2611"};

// y is its first run's y in reading order and never moves as runs join; fontSize is the largest
// size among its runs.
struct Band {
  double y = 0;
  double fontSize = 0;
  double pageWidth = 612;
  std::vector<TextRun> runs;
};

struct Cell {
  std::vector<TextRun> runs;
  int column = 0;
};

struct BandCells {
  std::vector<Cell> cells;
  int hits = 0;
};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

bool isBlank(const std::string& text) { return trimmed(text).empty(); }

// A run whose y is more than max(2, 0.35 × its font size) from the current band's y opens the next
// band. At size 10 the limit is 3.5, so runs at y 700 and 702 share a band and one at 704 starts
// another.
std::vector<Band> bandsOf(std::vector<TextRun> runs) {
  sortRunsForReading(runs);
  std::vector<Band> bands;
  for (TextRun& run : runs) {
    if (bands.empty() || std::abs(run.y - bands.back().y) > std::max(2.0, 0.35 * run.fontSize)) {
      bands.push_back(Band{run.y, 0, run.pageWidth, {}});
    }
    bands.back().fontSize = std::max(bands.back().fontSize, run.fontSize);
    bands.back().runs.push_back(std::move(run));
  }
  return bands;
}

// Wide blank runs are dropped. A run starting more than kCellGap × the smaller of the two font
// sizes past the previous run's end opens a new cell, which is 8 pt at size 10. Every cell has at
// least one run, and runs.front() relies on that later.
std::vector<Cell> cellsOf(const Band& band) {
  std::vector<TextRun> kept;
  for (const TextRun& run : band.runs) {
    if (!isBlank(run.text) || run.width <= std::max(10.0, 0.8 * run.fontSize)) kept.push_back(run);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
  std::vector<Cell> cells;
  for (TextRun& run : kept) {
    const TextRun* previous = cells.empty() ? nullptr : &cells.back().runs.back();
    const bool cut = !previous || run.x - (previous->x + previous->width) >
                                      kCellGap * std::min(run.fontSize, previous->fontSize);
    if (cut) cells.emplace_back();
    cells.back().runs.push_back(std::move(run));
  }
  return cells;
}

// Column centres from the cells' start positions; empty when there are fewer
// than three well-populated columns.
std::vector<double> columnCentres(const std::vector<std::vector<Cell>>& cellsByBand, double pageWidth) {
  // Clusters the sorted starts greedily against each cluster's running mean, within max(28, 3.5 %
  // of the page width), which is 28 pt on a 612-pt page. Clusters with 4 or more starts become
  // columns at their mean.
  std::vector<double> starts;
  for (const auto& cells : cellsByBand) {
    for (const Cell& cell : cells) starts.push_back(cell.runs.front().x);
  }
  std::sort(starts.begin(), starts.end());
  const double tolerance = std::max(28.0, 0.035 * pageWidth);
  struct Cluster {
    double sum = 0;
    int count = 0;
    double mean() const { return sum / count; }
  };
  std::vector<Cluster> clusters;
  for (double start : starts) {
    if (clusters.empty() || std::abs(start - clusters.back().mean()) > tolerance) clusters.emplace_back();
    clusters.back().sum += start;
    ++clusters.back().count;
  }
  std::vector<double> centres;
  for (const Cluster& cluster : clusters) {
    if (cluster.count >= kLeastStartsInColumn) centres.push_back(cluster.mean());
  }
  if (centres.size() < static_cast<std::size_t>(kLeastColumns)) centres.clear();
  return centres;
}

// On a tie the lower index wins; it needs at least one centre.
int nearestColumn(double x, const std::vector<double>& centres) {
  int best = 0;
  for (std::size_t i = 1; i < centres.size(); ++i) {
    if (std::abs(x - centres[i]) < std::abs(x - centres[best])) best = static_cast<int>(i);
  }
  return best;
}

bool startsWithMark(const std::string& text) {
  for (std::string_view mark : kMarks) {
    if (text.rfind(mark, 0) == 0) return true;
  }
  return false;
}

// Builds the rows from the table's bands: puts wrapped cells back together and
// opens new rows for headers, mark rows and full rows.
class RowBuilder {
 public:
  RowBuilder(std::size_t columns, double referenceSize) : columns_(columns), reference_(referenceSize) {}

  // texts has one entry per column. Only columns after the first are inspected, and shortCells
  // holds when all of them are non-empty and at most 48 characters. The first band sets previousY_
  // to its own y, so its gap is 0.
  void addBand(const std::vector<std::string>& texts, double fontSize, double y, bool first) {
    if (first) previousY_ = y;
    int filled = 0;
    bool mark = false, lower = false, shortCells = true;
    for (std::size_t c = 1; c < columns_; ++c) {
      const std::string cell = trimmed(texts[c]);
      if (!cell.empty()) ++filled;
      mark = mark || startsWithMark(cell);
      lower = lower || (!cell.empty() && cell[0] >= 'a' && cell[0] <= 'z');
      shortCells = shortCells && !cell.empty() && characterCount(cell) <= 48;
    }
    const double gap = previousY_ - y;
    const bool big = fontSize >= 1.25 * reference_;
    // A row with every cell filled (all but the first, in a narrow table) stands on its own.
    const int enough = std::min(3, static_cast<int>(columns_) - 1);
    const bool full = filled >= enough && shortCells;
    const double previousSize = previousSize_ > 0 ? previousSize_ : fontSize;
    const bool sameSize = fontSize >= 0.88 * previousSize && fontSize <= 1.12 * previousSize;
    // The gap limit is max(20, 1.7 × reference), which is 20 pt at reference 10 and 23.8 at 14. A
    // band with enough cells continues the row only when one of its cells starts in lower case, as
    // wrapped text does.
    const bool continuation = open_ && !mark && !openHeader_ && !big && !full && sameSize &&
                              gap <= std::max(20.0, 1.7 * reference_) && (filled < enough || lower);
    // A band that is neither a continuation nor a clear new row still joins the open row. Since an
    // open header is never a continuation, this keeps a header wrapped over two bands as one row.
    if (!continuation && (!open_ || mark || filled >= enough || big || full || gap > std::max(24.0, 2.2 * reference_))) {
      close();
      open_ = true;
      openTexts_ = texts;
      openHeader_ = big || (rows_.empty() && filled >= enough);
    } else {
      for (std::size_t c = 0; c < columns_; ++c) {
        if (texts[c].empty()) continue;
        if (!openTexts_[c].empty()) openTexts_[c] += ' ';
        openTexts_[c] += texts[c];
      }
    }
    previousSize_ = fontSize;
    previousY_ = y;
  }

  // rows_ is moved out, so call this once, after the last band.
  std::vector<TableRow> finish() {
    close();
    return std::move(rows_);
  }

 private:
  // A row whose texts are all blank is dropped, and each kept cell carries the header flag set
  // when the row opened.
  void close() {
    if (!open_) return;
    open_ = false;
    previousSize_ = 0;
    if (std::all_of(openTexts_.begin(), openTexts_.end(), isBlank)) return;
    TableRow row;
    for (const std::string& text : openTexts_) row.push_back(TableCell{trimmed(text), openHeader_});
    rows_.push_back(std::move(row));
  }

  std::size_t columns_;
  double reference_;
  bool open_ = false;
  bool openHeader_ = false;
  std::vector<std::string> openTexts_;
  double previousSize_ = 0;
  double previousY_ = 0;
  std::vector<TableRow> rows_;
};

// Only runs over 8 characters count, so short labels and numbers do not sway the size; the result
// is 12 when there are none.
double referenceSize(const std::vector<TextRun>& runs) {
  std::vector<double> sizes;
  for (const TextRun& run : runs) {
    if (characterCount(run.text) > 8) sizes.push_back(run.fontSize);
  }
  return sizes.empty() ? 12 : median(std::move(sizes));
}

// Applies only to tables with 4 or more columns, so a table never falls below 3 columns here. For
// example, 4 columns with text in the first column of at most one row leave 3.
void dropFirstColumnWhenEmpty(std::vector<TableRow>& rows, std::size_t columns) {
  const auto filledFirst = std::count_if(rows.begin(), rows.end(), [](const TableRow& row) { return !row[0].text.empty(); });
  if (filledFirst > 1 || columns < 4) return;
  for (TableRow& row : rows) row.erase(row.begin());
}

}  // namespace

std::optional<TableRegion> findPageTable(std::vector<TextRun> pageRuns) {
  if (pageRuns.empty()) return std::nullopt;
  const double reference = referenceSize(pageRuns);
  const std::vector<Band> bands = bandsOf(std::move(pageRuns));
  if (bands.size() < static_cast<std::size_t>(kLeastBands)) return std::nullopt;
  // A row needs a run for each of its cells: without enough such bands there is no table.
  const auto rowLike = std::count_if(bands.begin(), bands.end(),
                                     [](const Band& band) { return band.runs.size() >= kLeastCellsInRow; });
  if (rowLike < kLeastHitBands) return std::nullopt;

  std::vector<std::vector<Cell>> cellsByBand;
  // Every band gets cells, so the column centres come from the whole page, not just from the
  // table.
  for (const Band& band : bands) cellsByBand.push_back(cellsOf(band));
  const std::vector<double> centres = columnCentres(cellsByBand, bands.front().pageWidth);
  if (centres.empty()) return std::nullopt;

  std::vector<int> hits(bands.size(), 0);
  for (std::size_t b = 0; b < bands.size(); ++b) {
    std::set<int> columns;
    // A band with one cell per column fills them in order, whatever its
    // alignment (a header over right-aligned numbers starts far left of them).
    const bool oneCellEach = cellsByBand[b].size() == centres.size();
    for (std::size_t i = 0; i < cellsByBand[b].size(); ++i) {
      Cell& cell = cellsByBand[b][i];
      cell.column = oneCellEach ? static_cast<int>(i) : nearestColumn(cell.runs.front().x, centres);
      columns.insert(cell.column);
    }
    hits[b] = static_cast<int>(columns.size());
  }
  std::vector<std::size_t> hitBands;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    if (hits[b] >= static_cast<int>(kLeastCellsInRow)) hitBands.push_back(b);
  }
  // The table is the longest stretch of aligned bands (a wrapped cell may
  // leave one band between); a stray aligned line of body text is not.
  std::size_t first = 0, last = 0, bestCount = 0;
  // Example: candidate bands 3, 4, 6, 7 and 10 give the stretch 3–7, where band 5 may be a wrapped
  // line, and 10 alone, so bestCount is 4, first is 3 and last is 7. Only a strictly longer
  // stretch replaces the best, so the earliest one wins a tie.
  for (std::size_t i = 0, start = 0; i < hitBands.size(); ++i) {
    if (i > 0 && hitBands[i] - hitBands[i - 1] > 2) start = i;
    if (i - start + 1 > bestCount) {
      bestCount = i - start + 1;
      first = hitBands[start];
      last = hitBands[i];
    }
  }
  if (bestCount < static_cast<std::size_t>(kLeastHitBands)) return std::nullopt;
  // Ends the table before a vertical gap over 5 × reference (50 pt at reference 10) when the band
  // after the gap reaches fewer than 3 columns.
  for (std::size_t b = first; b < last; ++b) {
    if (bands[b].y - bands[b + 1].y > 5 * reference && hits[b + 1] < 3) {
      last = b;
      break;
    }
  }

  RowBuilder rowBuilder(centres.size(), reference);
  // Each column's text joins its cells in x order with spaces, and a column without a cell stays
  // empty.
  for (std::size_t b = first; b <= last; ++b) {
    std::vector<std::string> texts(centres.size());
    for (std::size_t c = 0; c < centres.size(); ++c) {
      for (const Cell& cell : cellsByBand[b]) {
        if (cell.column != static_cast<int>(c)) continue;
        if (!texts[c].empty()) texts[c] += ' ';
        texts[c] += joinRunText(cell.runs);
      }
    }
    rowBuilder.addBand(texts, bands[b].fontSize, bands[b].y, b == first);
  }
  std::vector<TableRow> rows = rowBuilder.finish();
  if (rows.size() < static_cast<std::size_t>(kLeastRows)) return std::nullopt;
  dropFirstColumnWhenEmpty(rows, centres.size());

  TableRegion region;
  region.page = bands[first].runs.front().page;
  // The top adds the first band's font size above its y, and the bottom is the last band's y. The
  // x extent spans all runs of those bands, including blank runs that cellsOf dropped.
  region.yTop = bands[first].y + bands[first].fontSize;
  region.yBottom = bands[last].y;
  region.xLeft = bands[first].runs.front().x;
  region.xRight = region.xLeft;
  for (std::size_t b = first; b <= last; ++b) {
    for (const TextRun& run : bands[b].runs) {
      region.xLeft = std::min(region.xLeft, run.x);
      region.xRight = std::max(region.xRight, run.x + run.width);
    }
  }
  region.block.kind = BlockKind::Table;
  region.block.page = region.page;
  region.block.rows = std::move(rows);
  region.block.fontSize = bands[first].fontSize;
  region.block.column = 0;
  region.block.y = region.yTop;
  return region;
}

// pageOrder keeps the order in which pages first occur, since the map is sorted by page number;
// each page's runs are moved out of the map when that page is searched.
std::vector<TableRegion> findTableRegions(const std::vector<TextRun>& runs) {
  std::vector<int> pageOrder;
  std::map<int, std::vector<TextRun>> byPage;
  for (const TextRun& run : runs) {
    auto [entry, added] = byPage.try_emplace(run.page);
    if (added) pageOrder.push_back(run.page);
    entry->second.push_back(run);
  }
  std::vector<TableRegion> regions;
  for (int page : pageOrder) {
    if (std::optional<TableRegion> region = findPageTable(std::move(byPage[page]))) regions.push_back(std::move(*region));
  }
  return regions;
}

// When the first row has a header cell, that whole row goes in thead as th cells, and a later cell
// flagged as a header is still a th inside tbody. Text passes through markupEscaped.
std::string tableHtml(const std::vector<TableRow>& rows) {
  if (rows.empty()) return {};
  const bool header = std::any_of(rows.front().begin(), rows.front().end(), [](const TableCell& c) { return c.header; });
  const auto rowHtml = [](const TableRow& row, bool headerRow) {
    std::string html = "<tr>";
    for (const TableCell& cell : row) {
      const char* tag = headerRow || cell.header ? "th" : "td";
      const std::string span = cell.columnSpan > 1 ? " colspan=\"" + std::to_string(cell.columnSpan) + "\"" : "";
      html += std::string("<") + tag + span + ">" + markupEscaped(cell.text, Quotes::Escaped) + "</" + tag + ">";
    }
    return html + "</tr>";
  };
  std::string html = "<table>";
  if (header) html += "<thead>" + rowHtml(rows.front(), true) + "</thead>";
  html += "<tbody>";
  for (std::size_t i = header ? 1 : 0; i < rows.size(); ++i) html += rowHtml(rows[i], false);
  return html + "</tbody></table>";
}

}  // namespace pryn::rebuild
