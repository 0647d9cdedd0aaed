/*
 * Tests the mail-merge CSV reader. sniffCsvDelimiter picks a delimiter from the first lines,
 * parseCsv splits text into headers and rows with quoting, and readCsv sniffs and parses in one
 * call with an optional row limit. csvText decodes file bytes into text or refuses binary data.
 */
#include "helpers/csv_table.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace pryn::helpers {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Concatenates text times times; zero or fewer gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct SniffCase {
  const char* name;
  std::string text;
  char delimiter;
};

class SniffTest : public testing::TestWithParam<SniffCase> {};

// Each case's name becomes the test's name through the name generator at the end of its
// instantiation.
TEST_P(SniffTest, ChoosesTheMostConsistentDelimiter) {
  EXPECT_EQ(sniffCsvDelimiter(GetParam().text), GetParam().delimiter);
}

INSTANTIATE_TEST_SUITE_P(
    Delimiters, SniffTest,
    testing::Values(
        SniffCase{"comma", "a,b,c\n1,2,3\n", ','},
        SniffCase{"semicolonsWithCommasInCells", "Name;City;Note\nAda;London;a, b, c\nBo;Oslo;x, y\n", ';'},
        SniffCase{"tab", "a\tb\n1\t2\n", '\t'},
        SniffCase{"verticalBar", "a|b|c\n1|2|3", '|'},
        // One column everywhere: every candidate is out.
        SniffCase{"singleColumnFallsBackToComma", "name\nAda\nBo", ','},
        // Comma gives 2 consistent fields on both lines (score 22), semicolon 3 on the first only (13).
        SniffCase{"consistencyBeatsWidth", "a,b;c;d\n1,2\n", ','},
        // Equal scores: the earlier candidate wins.
        SniffCase{"tieGoesToTheEarlierCandidate", "a,b;c\n", ','},
        // A delimiter inside quotes does not count.
        SniffCase{"quotedDelimitersIgnored", "\"a;b\",c\n\"d;e\",f", ','},
        // Within the first 8 lines comma and semicolon tie (comma wins); the semicolon rows after them do not count.
        SniffCase{"firstEightLinesOnly", "a;b,c\n" + repeated("1;2,3\n", 7) + repeated("1;2\n", 5), ','}),
    [](const auto& info) { return info.param.name; });

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> headers;
  Rows rows;
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

// Every case parses with ','. The first non-blank line gives the headers, and each row keeps its
// written width.
TEST_P(ParseTest, ReadsHeadersAndRows) {
  const CsvTable table = parseCsv(GetParam().text, ',');
  EXPECT_EQ(table.headers, GetParam().headers);
  EXPECT_EQ(table.rows, GetParam().rows);
}

// A quote opens quoting anywhere in a field and is itself dropped, so x"y,z"w reads as xy,zw. A
// doubled quote inside quotes is one quote, and a quote never closed takes the rest of the text
// into one cell.
INSTANTIATE_TEST_SUITE_P(
    Cells, ParseTest,
    testing::Values(
        ParseCase{"plain", "a,b\n1,2\n3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        ParseCase{"quotedLineBreakAndDoubledQuotes",
                  "name,note\nAda,\"line one\nsaid \"\"hi\"\", twice\"\n",
                  {"name", "note"},
                  {{"Ada", "line one\nsaid \"hi\", twice"}}},
        ParseCase{"blankLinesMakeNoRows", "a,b\n\n1,2\n\n\n3,4\n\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        ParseCase{"lineOfDelimitersIsARowOfEmptyCells", "a,b\n,\n", {"a", "b"}, {{"", ""}}},
        ParseCase{"cellsAreNotTrimmed", " a , b \n 1 ,2", {" a ", " b "}, {{" 1 ", "2"}}},
        // Headers take the longest row's width; short rows stay as written and read as padded.
        ParseCase{"headersPaddedToTheLongestRow", "a\n1,2,3\n4", {"a", "", ""}, {{"1", "2", "3"}, {"4"}}},
        ParseCase{"quoteInsideAField", "a,b\nx\"y,z\"w,2", {"a", "b"}, {{"xy,zw", "2"}}},
        ParseCase{"unbalancedQuoteRunsToTheEnd", "a,b\n\"open,1\n2,3\n", {"a", "b"}, {{"open,1\n2,3\n"}}},
        ParseCase{"headerOnly", "a,b\n", {"a", "b"}, {}},
        ParseCase{"empty", "\n\n", {}, {}}),
    [](const auto& info) { return info.param.name; });

// cell(row, column) gives "" past the end of a short row, here columns 1 and 2 of the row holding
// "1".
TEST(CsvTable, ShortRowsReadAsPadded) {
  const CsvTable table = parseCsv("a,b,c\n1\n", ',');
  EXPECT_EQ(table.cell(0, 0), "1");
  EXPECT_EQ(table.cell(0, 2), "");
}

// The second argument caps the data rows read to one, while the delimiter is still sniffed from
// the text, here ';'.
TEST(CsvTable, APreviewStopsAfterItsRows) {
  const CsvTable table = readCsv("a;b\n1;2\n3;4\n5;6\n", 1);
  EXPECT_EQ(table.delimiter, ';');
  EXPECT_EQ(table.rows, (Rows{{"1", "2"}}));
}

struct TextCase {
  const char* name;
  std::string bytes;
  std::string text;
};

class CsvTextTest : public testing::TestWithParam<TextCase> {};

// A byte order mark chooses UTF-16 in either order and is dropped, as is the UTF-8 mark, and the
// result is UTF-8.
TEST_P(CsvTextTest, DecodesTheFile) { EXPECT_EQ(csvText(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Encodings, CsvTextTest,
    testing::Values(TextCase{"utf8", "Zo\xC3\xAB,1", "Zo\xC3\xAB,1"},
                    TextCase{"utf8ByteOrderMarkDropped", "\xEF\xBB\xBFname", "name"},
                    TextCase{"utf16LittleEndian", std::string("\xFF\xFEn\0,\0\xEB\0", 8), "n,\xC3\xAB"},
                    TextCase{"utf16BigEndian", std::string("\xFE\xFF\0n\0,\0\xEB", 8), "n,\xC3\xAB"},
                    // Latin-1 bytes are not UTF-8: replaced, not refused.
                    TextCase{"illFormedUtf8Replaced", "Zo\xEB", "Zo\xEF\xBF\xBD"}),
    [](const auto& info) { return info.param.name; });

// The inner try checks the message and rethrows, so EXPECT_THROW still sees the UserError.
TEST(CsvText, RefusesBinaryData) {
  // A PNG signature and header, as a picture renamed to .csv starts.
  const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  EXPECT_THROW(
      {
        try {
          csvText(png);
        } catch (const UserError& error) {
          EXPECT_STREQ(error.what(), "This file holds binary data, not CSV text.");
          throw;
        }
      },
      UserError);
}

// CR LF, a lone CR and LF each end a row, and the last row needs no line end.
TEST(CsvText, LineEndsOfEveryKindSplitRows) {
  const CsvTable table = readCsv("a,b\r\n1,2\r3,4\n5,6");
  EXPECT_EQ(table.rows, (Rows{{"1", "2"}, {"3", "4"}, {"5", "6"}}));
}

TEST(CsvTable, RefusesMoreCellsThanTheLimit) {
  // kMaxCsvCells commas on one line make kMaxCsvCells + 1 empty cells, one over the limit.
  const std::string commas(kMaxCsvCells, ',');
  EXPECT_THROW(parseCsv(commas, ','), UserError);
}

}  // namespace
}  // namespace pryn::helpers
