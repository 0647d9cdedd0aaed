/*
 * Turns the bytes of a CSV file into a table of strings for mail merge. csvText decodes the bytes
 * and readCsv makes line ends LF. parseCsv then picks a delimiter with sniffCsvDelimiter, which
 * runs readRows on each of the first lines with every candidate, before readRows reads the whole
 * text. readRows is one pass over quoted and unquoted stretches that never fails on bad quoting;
 * only too many cells or binary input throw.
 */
#include "helpers/csv_table.h"

#include <algorithm>
#include <array>

#include <unicode/unistr.h>

#include "base/errors.h"
#include "base/text.h"

namespace pryn::helpers {
namespace {

constexpr std::array<char, 4> kDelimiterCandidates = {',', '\t', ';', '|'};
constexpr std::size_t kSniffedLines = 8;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string utf16ToUtf8(std::string_view bytes, const char* encoding) {
  std::string text;
  icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), encoding).toUTF8String(text);
  return text;
}

// Rows of `text` by the quoting rules, until `rowLimit` rows are read.
std::vector<std::vector<std::string>> readRows(std::string_view text, char delimiter, std::size_t rowLimit) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t cells = 0;
  // Every ended field counts toward kMaxCsvCells, even the lone empty field of a blank line that
  // endRow then drops.
  const auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
    if (++cells > kMaxCsvCells) throw UserError("This CSV has more than 5,000,000 cells; mail merge reads smaller files.");
  };
  // Blank lines make no row; a line of delimiters makes a row of empty cells.
  const auto endRow = [&] {
    // The row is never empty here because endField runs just before it. A row of one empty cell is
    // a blank line, so "\n\n" adds no row while ",\n" adds ["", ""].
    if (row.size() > 1 || !row.front().empty()) rows.push_back(std::move(row));
    row.clear();
  };
  // The trailing NUL ends the array as a C string for find_first_of, so only the quote, the
  // delimiter and the line feed stop an unquoted stretch.
  const char outsideStops[] = {'"', delimiter, '\n', '\0'};
  bool inQuotes = false;
  for (std::size_t i = 0; i < text.size() && rows.size() < rowLimit; ++i) {
    // Ordinary characters are taken in one piece, up to the next one that matters.
    const std::size_t stop = inQuotes ? text.find('"', i) : text.find_first_of(outsideStops, i);
    // When no stop remains, the rest of the text joins the field and the loop ends; with an open
    // quote, this is how an unbalanced quote takes the rest of the text.
    if (stop != i) {
      field.append(text.substr(i, stop - i));
      if (stop == std::string_view::npos) break;
      i = stop;
    }
    const char c = text[i];
    if (inQuotes) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        inQuotes = false;
      }
    } else if (c == '"') {
      inQuotes = true;
    } else if (c == delimiter) {
      endField();
    } else if (c == '\n') {
      endField();
      endRow();
    } else {
      field += c;
    }
  }
  // Ends the last record when the text has no final line feed; after a final line feed, this adds
  // one empty field that endRow drops. Once rowLimit rows are read, the unfinished record is left
  // out.
  if (rows.size() < rowLimit) {
    endField();
    endRow();
  }
  return rows;
}

// Fields of the first record of one line (no line feed in it); an empty line has one.
std::size_t fieldsOfLine(std::string_view line, char delimiter) {
  const auto rows = readRows(line, delimiter, 1);
  return rows.empty() ? 1 : rows.front().size();
}

std::vector<std::string_view> firstLines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> lines;
  while (lines.size() < count) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

const std::string& CsvTable::cell(std::size_t row, std::size_t column) const {
  static const std::string empty;
  // rows.at throws std::out_of_range for a row past the end; the static empty string keeps the
  // returned reference valid.
  const std::vector<std::string>& cells = rows.at(row);
  return column < cells.size() ? cells[column] : empty;
}

std::string csvText(std::string_view bytes) {
  // The UTF-16 marks are checked before the NUL test because UTF-16 text holds NUL bytes.
  if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), "UTF-16LE");
  if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), "UTF-16BE");
  if (bytes.find('\0') != std::string_view::npos) throw UserError("This file holds binary data, not CSV text.");
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  return decodeUtf8Lossy(bytes);
}

char sniffCsvDelimiter(std::string_view text) {
  const std::vector<std::string_view> lines = firstLines(text, kSniffedLines);
  char best = ',';
  std::size_t bestScore = 0;
  for (char candidate : kDelimiterCandidates) {
    std::vector<std::size_t> counts;
    for (std::string_view line : lines) counts.push_back(fieldsOfLine(line, candidate));
    const std::size_t first = counts.front();
    // Example: for the lines "a,b,c" and "d,e,f", comma scores 10 × 2 + 3 = 23, while tab gives
    // each line one field and is out.
    if (first < 2) continue;
    const auto consistent = static_cast<std::size_t>(std::count(counts.begin(), counts.end(), first));
    const std::size_t score = 10 * consistent + first;
    if (score > bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  return best;
}

CsvTable parseCsv(std::string_view text, std::optional<char> delimiter, std::optional<std::size_t> maxDataRows) {
  CsvTable table;
  table.delimiter = delimiter.value_or(sniffCsvDelimiter(text));
  // One more than maxDataRows because the header row counts too; npos leaves the reading
  // unbounded.
  const std::size_t rowLimit = maxDataRows ? *maxDataRows + 1 : std::string_view::npos;
  std::vector<std::vector<std::string>> rows = readRows(text, table.delimiter, rowLimit);
  if (rows.empty()) return table;
  std::size_t width = 0;
  // Only the headers are padded to the widest row; data rows keep their lengths and cell() pads
  // them on reading.
  for (const auto& row : rows) width = std::max(width, row.size());
  table.headers = std::move(rows.front());
  table.headers.resize(width);
  table.rows.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
  return table;
}

CsvTable readCsv(std::string_view bytes, std::optional<std::size_t> maxDataRows) {
  return parseCsv(normalizeLineEnds(csvText(bytes)), std::nullopt, maxDataRows);
}

}  // namespace pryn::helpers
