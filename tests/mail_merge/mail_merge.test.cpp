/*
 * Checks the mail-merge helpers on parsed documents. mergeFields finds {{name}} and «name» fields,
 * and mergeFieldKey turns a name into the key used for matching. proposeMapping pairs fields with
 * CSV headers, and fillLetter and mergeLetters put row values into the letter. Letters are parsed
 * from HTML by letter(), and results are compared after rendering. The expected HTML goes through
 * written(), so both sides pass through the same renderer. A mapping is keyed by field name with
 * an optional column, and nullopt leaves that field as written.
 */
#include "helpers/mail_merge.h"

#include <gtest/gtest.h>

#include "doc/html.h"

namespace pryn::helpers {
namespace {

using Fields = std::vector<std::string>;

// Every input goes through the document parser, so the helpers see the same node tree an opened
// letter would have.
doc::Node letter(std::string_view html) { return doc::parseDocumentHtml(html); }

// Expected HTML as the dialect writes it (paragraph attributes, the page break's label).
std::string written(std::string_view html) { return doc::renderDocumentHtml(letter(html)); }

// One discovery case: name labels the test instance, and fields is the expected list in first-seen
// order.
struct FieldsCase {
  const char* name;
  std::string html;
  Fields fields;
};

class FieldsTest : public testing::TestWithParam<FieldsCase> {};

// The check is vector equality, so both the order and the absence of repeats matter.
TEST_P(FieldsTest, ListsEachNameOnceInOrder) { EXPECT_EQ(mergeFields(letter(GetParam().html)), GetParam().fields); }

// The lambda names each instance after its case, so case names must be valid gtest identifiers
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Discovery, FieldsTest,
    testing::Values(
        FieldsCase{"bothForms", "<p>Dear {{ Candidate Name }}, your «role» starts {{Date}}.</p>",
                   {"Candidate Name", "role", "Date"}},
        FieldsCase{"sameNameInLowerCaseCountsOnceFirstSpellingWins",
                   "<p>{{Candidate Name}}</p><p>«candidate name» {{CANDIDATE NAME}}</p>", {"Candidate Name"}},
        // Equal keys but different lower-case names are two entries (both fill from the same key).
        FieldsCase{"underscoresAreADifferentName", "<p>{{Candidate Name}} {{candidate_name}}</p>",
                   {"Candidate Name", "candidate_name"}},
        FieldsCase{"emptyNamesAndBrokenBracketsAreNoFields", "<p>{{ }} «» {{a}b}} {{open</p>", {}},
        FieldsCase{"fieldAcrossMarks", "<p>{{Can<strong>didate</strong> Name}}</p>", {"Candidate Name"}},
        FieldsCase{"insideTablesAndLists",
                   "<table><tr><td><p>{{Cell}}</p></td></tr></table><ul><li><p>{{Item}}</p></li></ul>",
                   {"Cell", "Item"}},
        FieldsCase{"escapedTextIsReadAsText", "<p>{{A &amp; B}}</p>", {"A & B"}},
        FieldsCase{"lineBreakEndsARun", "<p>{{Na<br>me}}</p>", {}}),
    [](const auto& info) { return info.param.name; });

// A run of spaces and underscores in any mix collapses to one space and the ends are trimmed, so
// "__ _" and "   " both become a single space.
TEST(MergeFieldKey, TrimsLowersAndJoinsSpaceAndUnderscores) {
  EXPECT_EQ(mergeFieldKey("  Candidate   Name "), "candidate name");
  EXPECT_EQ(mergeFieldKey("CANDIDATE__ _NAME"), "candidate name");
  EXPECT_EQ(mergeFieldKey("\xC3\x89TAT"), "\xC3\xA9tat");  // not only ASCII letters
}

// Holds fields, headers and the expected mapping; an entry of nullopt means the field gets no
// column.
struct MappingCase {
  const char* name;
  Fields fields;
  std::vector<std::string> headers;
  MergeMapping mapping;
};

class MappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(MappingTest, ProposesAColumnPerField) {
  EXPECT_EQ(proposeMapping(GetParam().fields, GetParam().headers), GetParam().mapping);
}

// In the first case " name " trims and lowers to the field's key "name", so it wins even though
// "Full Name" comes first and contains it; the chosen column keeps its original spaces.
INSTANTIATE_TEST_SUITE_P(
    Proposal, MappingTest,
    testing::Values(
        MappingCase{"equalKeyBeatsAnEarlierPartialMatch",
                    {"Name"},
                    {"Full Name", " name "},
                    {{"Name", " name "}}},
        MappingCase{"containsEitherWay",
                    {"Candidate Name", "Role"},
                    {"Name", "Role Title"},
                    {{"Candidate Name", "Name"}, {"Role", "Role Title"}}},
        MappingCase{"noMatchSkips", {"Salary"}, {"Name", "Role"}, {{"Salary", std::nullopt}}},
        // An empty header is contained in every key: when it comes first the field is skipped.
        MappingCase{"emptyHeaderFoundFirstSkips", {"Role"}, {"", "Job Role"}, {{"Role", std::nullopt}}},
        MappingCase{"emptyHeaderAfterAPartialMatch", {"Role"}, {"Job Role", ""}, {{"Role", "Job Role"}}}),
    [](const auto& info) { return info.param.name; });

// Parses with a comma delimiter, and the first line is the header row.
CsvTable table(std::string_view csv) { return parseCsv(csv, ','); }

// Fills one data row, where row 0 is the first line after the header, and renders the result for
// comparison with written().
std::string filled(std::string_view html, std::string_view csv, const MergeMapping& mapping, std::size_t row = 0) {
  return doc::renderDocumentHtml(fillLetter(letter(html), table(csv), mapping, row));
}

// candidate_name shares the key of Candidate Name, so both fill from column Name. Role is mapped
// to nullopt and Start is absent from the mapping, and both stay literal.
TEST(FillLetter, ReplacesBothFormsAndLeavesUnmappedFieldsAsWritten) {
  EXPECT_EQ(filled("<p>Dear {{Candidate Name}} («candidate_name»), {{Role}} {{Start}}</p>", "Name,Role\nAda,Chemist",
                   {{"Candidate Name", "Name"}, {"Role", std::nullopt}}),
            written("<p>Dear Ada (Ada), {{Role}} {{Start}}</p>"));
}

// Values go in as text, so on render their angle brackets come out escaped and never become
// elements.
TEST(FillLetter, ValuesAreTextNeverMarkup) {
  EXPECT_EQ(filled("<p>{{Name}}</p>", "Name\n<script>alert(1)</script><b>x</b>", {{"Name", "Name"}}),
            written("<p>&lt;script&gt;alert(1)&lt;/script&gt;&lt;b&gt;x&lt;/b&gt;</p>"));
}

// The field opens inside strong and closes outside it. The whole value takes the bold of the
// field's first character, and the field text is replaced as one piece.
TEST(FillLetter, ValueTakesTheMarksOfTheFieldsFirstCharacter) {
  EXPECT_EQ(filled("<p>Hi <strong>{{Na</strong>me}}!</p>", "Name\nAda", {{"Name", "Name"}}),
            written("<p>Hi <strong>Ada</strong>!</p>"));
}

// A quoted CSV cell spans two lines, and the line feed inside it becomes a br element in the
// paragraph.
TEST(FillLetter, LineFeedsInAValueBecomeLineBreaks) {
  EXPECT_EQ(filled("<p>{{Address}}</p>", "Address\n\"1 Main St\nSpringfield\"", {{"Address", "Address"}}),
            written("<p>1 Main St<br>Springfield</p>"));
}

// Headers " Name " and "Name" both trim to Name, and the mapping's "Name " matches them. The
// second column overwrites the first, giving "second".
TEST(FillLetter, HeadersAreMatchedTrimmedAndTheLaterEqualColumnWins) {
  EXPECT_EQ(filled("<p>{{Name}}</p>", " Name ,Name\nfirst,second", {{"Name", "Name "}}), written("<p>second</p>"));
}

// Column Name does not exist, so the field is replaced by nothing and the brackets end up
// adjacent.
TEST(FillLetter, AMappedColumnTheCsvLacksGivesAnEmptyValue) {
  EXPECT_EQ(filled("<p>[{{Name}}]</p>", "Other\nx", {{"Name", "Name"}}), written("<p>[]</p>"));
}

// Both fields have the key "candidate name", so the later mapping entry, column B, fills both and
// gives "2 2".
TEST(FillLetter, EqualKeysTakeTheLaterMappingsValue) {
  EXPECT_EQ(filled("<p>{{Candidate Name}} {{candidate_name}}</p>", "A,B\n1,2",
                   {{"Candidate Name", "A"}, {"candidate_name", "B"}}),
            written("<p>2 2</p>"));
}

// Blank lines between and after rows are not data rows. Three letters result, with page-break divs
// only between them and none after the last.
TEST(MergeLetters, OneLetterPerRowWithPageBreaksBetween) {
  const doc::Node merged =
      mergeLetters(letter("<p>Dear {{Name}},</p>"), table("Name\nAda\n\nBo\n\nCy\n\n"), {{"Name", "Name"}});
  EXPECT_EQ(doc::renderDocumentHtml(merged),
            written("<p>Dear Ada,</p><div data-break=\"page\" class=\"page-break\"></div><p>Dear Bo,</p>"
                    "<div data-break=\"page\" class=\"page-break\"></div><p>Dear Cy,</p>"));
}

// With a header and no rows, the result equals the input letter, and its fields are still written
// as they were.
TEST(MergeLetters, NoDataRowsLeaveTheLetterUnchanged) {
  const doc::Node original = letter("<p>Dear {{Name}},</p>");
  EXPECT_EQ(mergeLetters(original, table("Name\n"), {{"Name", "Name"}}), original);
}

}  // namespace
}  // namespace pryn::helpers
