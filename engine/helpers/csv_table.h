#pragma once
// CSV files as mail merge reads them: the bytes decoded to text, the
// delimiter guessed from the first lines, quoted cells kept whole.
//
// - Text: UTF-8 (a byte-order mark is dropped, ill-formed bytes become
//   U+FFFD) or UTF-16 with its byte-order mark (what spreadsheets write as
//   "Unicode text"). Bytes holding NUL without a UTF-16 mark are refused as
//   binary: "This file holds binary data, not CSV text.". CR LF and lone CR
//   count as line feeds.
// - Delimiter: comma, tab, semicolon or vertical bar, whichever gives the
//   first 8 lines the most consistent field counts (sniffCsvDelimiter).
// - Cells: a double quote starts a quoted stretch anywhere in a cell; inside
//   one, "" is a quote and delimiters and line feeds are kept. An unbalanced
//   quote runs to the end of the text: parsing itself never fails. Cells are
//   not trimmed. Blank lines are skipped; a line of delimiters is a row of
//   empty cells.
// - Limits: at most kMaxCsvCells cells, else "This CSV has more than
//   5,000,000 cells; mail merge reads smaller files.".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pryn::helpers {

constexpr std::size_t kMaxCsvCells = 5'000'000;

struct CsvTable {
  // The first row, padded with empty cells to the longest row's length.
  std::vector<std::string> headers;
  // The data rows as written; a row shorter than `headers` reads as padded (cell()).
  std::vector<std::vector<std::string>> rows;
  char delimiter = ',';

  // The cell, or "" past the end of a short row.
  const std::string& cell(std::size_t row, std::size_t column) const;
};

// The text of a CSV file's bytes (rules above); throws UserError for binary data.
std::string csvText(std::string_view bytes);

// Comma, tab, semicolon or '|': for each candidate in that order, the fields of
// each of the first 8 lines are counted (an empty line has one); a candidate
// giving the first line fewer than 2 is out, else it scores 10 × the lines
// with the first line's count, plus that count. The highest score wins, the
// earlier candidate on a tie; comma when every candidate is out. `text` has LF
// line ends.
char sniffCsvDelimiter(std::string_view text);

// Reads rows from `text` (LF line ends) with `delimiter`, or the sniffed one.
// With `maxDataRows`, parsing stops after that many data rows (a preview
// reads the header and the first row without the rest of a large file).
CsvTable parseCsv(std::string_view text, std::optional<char> delimiter = std::nullopt,
                  std::optional<std::size_t> maxDataRows = std::nullopt);

// csvText, line ends made LF, then parseCsv.
CsvTable readCsv(std::string_view bytes, std::optional<std::size_t> maxDataRows = std::nullopt);

}  // namespace pryn::helpers
