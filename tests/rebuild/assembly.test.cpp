// Lines, columns, blocks and HTML from runs given directly, as the OCR pass
// also gives them.
#include "convert/rebuild/assembly.h"

#include <gtest/gtest.h>

#include <array>

#include "convert/rebuild/layout.h"
#include "make_run.h"

namespace pryn::rebuild {
namespace {

// A negative width lets makeRun take half the font size per character, so only tests that pass a
// width fix the run's extent.
TextRun run(std::string text, double x, double y, double size = 12, int page = 1, double width = -1) {
  return makeRun(std::move(text), x, y, size, page, width);
}

// A 12 pt body of long lines so that the body size is 12.
std::vector<TextRun> body(double top, int lines = 3, double x = 72, int page = 1) {
  // Lines step down 14 points and are 460 points wide, wide enough to count as long body lines
  // rather than short or heading lines.
  std::vector<TextRun> runs;
  for (int i = 0; i < lines; ++i) {
    runs.push_back(run("This is an ordinary line of body text that runs wide.", x, top - 14 * i, 12, page, 460));
  }
  return runs;
}

TEST(Joining, GapsBetweenRunsBecomeSpacesFromTheWordGap) {
  struct Case {
    double gap;
    const char* expected;
  } cases[] = {{3, "Hello world"}, {2, "Helloworld"}, {2.6, "Helloworld"}, {2.7, "Hello world"}};
  for (const Case& c : cases) {
    EXPECT_EQ(joinRunText({run("Hello", 72, 700, 12, 1, 30), run("world", 102 + c.gap, 700, 12, 1, 30)}), c.expected)
        << c.gap;
  }
  // A run that already brings its space gets no second one.
  EXPECT_EQ(joinRunText({run("Hello", 72, 700, 12, 1, 30), run(" world", 110, 700, 12, 1, 30)}), "Hello world");
}

TEST(Joining, LetterSpacedSingleLettersJoinAndAWideJumpMakesASpace) {
  std::vector<TextRun> runs;
  double x = 72;
  // x runs 72, 81, 90, 99 for N, E, W, S; only that first S passes x < 110, so D starts at 114,
  // while the second S at 132 gets the 2 point gap.
  for (char c : std::string("NEWSDESK")) {
    runs.push_back(run(std::string(1, c), x, 700, 12, 1, 7));
    x += 7 + (c == 'S' && x < 110 ? 8 : 2);  // letter gap 2 pt, 8 pt after "NEWS"
  }
  EXPECT_EQ(joinRunText(runs), "NEWS DESK");
}

TEST(Lines, RunsOnOneBaselineFormOneLineAndWideMiddleGapsCutIt) {
  // "Left side" ends at 122 and "tail" starts 4 points later, 1 point higher, yet joins it; "Right
  // side" at 340 leaves a 194 point gap, which cuts a second line.
  const std::vector<Line> lines = buildLines({run("Left side", 72, 700, 12, 1, 50), run("tail", 126, 701, 12, 1, 20),
                                              run("Right side", 340, 700, 12, 1, 50)});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Left side tail");
  EXPECT_EQ(lines[1].text, "Right side");
  // The width runs from the first run's left edge at 72 to the end of "tail" at 126 + 20 = 146,
  // giving 74.
  EXPECT_DOUBLE_EQ(lines[0].width, 74);
}

TEST(Blocks, HeadingThresholdsAgainstABodyOf12) {
  const std::string shortText = "A short heading line";
  const std::string longText(81, 'x');
  struct Case {
    double size;
    std::string text;
    double width;
    BlockKind expected;
  } cases[] = {
      {15, shortText, 200, BlockKind::Heading2},
      {15, longText, 300, BlockKind::Paragraph},     // more than 80 characters
      {15, shortText, 530, BlockKind::Paragraph},    // 85 % of the page or wider
      {16.5, longText, 530, BlockKind::Heading2},
      {18, shortText, 200, BlockKind::Heading1},
      {14.3, shortText, 200, BlockKind::Paragraph},  // under 1.2 × 12
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs = body(600, 5);
    runs.push_back(run(c.text, 72, 700, c.size, 1, c.width));
    const RebuiltDocument document = assemble(runs, {});
    ASSERT_FALSE(document.pages.at(0).blocks.empty());
    EXPECT_EQ(document.pages[0].blocks[0].kind, c.expected) << c.size << " / " << c.text.size();
  }
}

TEST(Blocks, ShortAddressLinesStaySeparateAndBodyLinesJoin) {
  // The address lines are 90 and 60 points wide, far short of the 460 point body lines, and the
  // expected result keeps each as its own block while the three body lines make the third.
  std::vector<TextRun> runs = {run("12 Harbour Road", 72, 720, 12, 1, 90), run("Portsmouth", 72, 706, 12, 1, 60)};
  const std::vector<TextRun> paragraph = body(660, 3);
  runs.insert(runs.end(), paragraph.begin(), paragraph.end());
  const RebuiltDocument document = assemble(runs, {});
  ASSERT_EQ(document.pages[0].blocks.size(), 3u);
  EXPECT_EQ(document.pages[0].blocks[0].text, "12 Harbour Road");
  EXPECT_EQ(document.pages[0].blocks[1].text, "Portsmouth");
  EXPECT_TRUE(document.warnings.empty());
}

TEST(Blocks, WordsBrokenAtLineEndsAreJoinedAndRealHyphensStay) {
  const std::vector<TextRun> runs = {run("The readers compared neigh-", 72, 700, 12, 1, 460),
                                     run("bouring lines of the chart with the well-", 72, 686, 12, 1, 460),
                                     run("Known values in the table below the text.", 72, 672, 12, 1, 460)};
  // Only "neigh-" loses its hyphen, joined to the lowercase "bouring"; "well-" before the
  // capitalised "Known" keeps its hyphen and gets a space.
  const RebuiltDocument document = assemble(runs, {});
  ASSERT_EQ(document.pages[0].blocks.size(), 1u);
  EXPECT_EQ(document.pages[0].blocks[0].text,
            "The readers compared neighbouring lines of the chart with the well- Known values in the table below the text.");
}

TEST(DocumentHtml, SizesAndMarksAreWrittenOnSpans) {
  TextRun plain = run("Plain and ", 72, 700, 11, 1, 50);
  TextRun marked = run("struck", 122, 700, 11, 1, 30);
  // The plain run's span carries only its size; the marked run's colour 0xC00000 and background
  // 0xFFFF00 come out as lowercase hex, and its four set flags as nested strong, em, u and s tags.
  marked.style = TextStyle{11, true, true, true, true, 0xC00000, 0xFFFF00};
  const std::string html = documentHtml(assemble({plain, marked}, {}));
  EXPECT_EQ(html,
            "<p><span style=\"font-size: 11pt\">Plain and </span><span style=\"font-size: 11pt; color: #c00000; "
            "background-color: #ffff00\"><strong><em><u><s>struck</s></u></em></strong></span></p>");
}

TEST(Blocks, AFullWidthTitleAboveTwoColumnsComesFirst) {
  // The title is 480 points wide across the page, above two 200 point wide columns at x 48 and 330
  // set in 11 point text.
  std::vector<TextRun> runs = {run("A title that spans the whole width of the page", 60, 740, 12, 1, 480)};
  for (int i = 0; i < 3; ++i) {
    runs.push_back(run("left column text here", 48, 700 - 14 * i, 11, 1, 200));
    runs.push_back(run("right column text here", 330, 700 - 14 * i, 11, 1, 200));
  }
  const RebuiltDocument document = assemble(runs, {});
  const std::vector<Block>& blocks = document.pages[0].blocks;
  // Each column's three lines join into one block, so there are three blocks: the title in column
  // 0, then columns 1 and 2, with the columns warning and an hr between their paragraphs in the
  // HTML.
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].column, 0);
  EXPECT_EQ(blocks[0].text, "A title that spans the whole width of the page");
  EXPECT_EQ(blocks[1].column, 1);
  EXPECT_EQ(blocks[2].column, 2);
  EXPECT_EQ(document.warnings, std::vector<std::string>{kColumnsWarning});
  EXPECT_NE(documentHtml(document).find("</p>\n<hr />\n<p"), std::string::npos);
}

TEST(Blocks, TurnedTextBesideTheBodyIsReadFirstAndLeavesParagraphsWhole) {
  std::vector<TextRun> runs = body(700, 6);
  TextRun label = run("Preprint 2612.01234 submitted 13 December 2026", 20, 560, 12, 1, 12);
  // Rotation 3 with a 300 point height makes a tall turned run at x 20, left of the body at 72; it
  // must become its own first paragraph and stay out of the body's text.
  label.rotation = 3;
  label.height = 300;
  runs.push_back(label);
  const RebuiltDocument document = assemble(runs, {});
  const std::vector<Block>& blocks = document.pages[0].blocks;
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].text, "Preprint 2612.01234 submitted 13 December 2026");
  EXPECT_EQ(blocks[0].kind, BlockKind::Paragraph);
  EXPECT_EQ(blocks[1].text.rfind("This is an ordinary line", 0), 0u);
  EXPECT_EQ(blocks[1].text.find("Preprint"), std::string::npos);
}

TEST(DocumentHtml, PageMarkersOnlyBetweenPagesWithContent) {
  const auto markers = [](const std::vector<TextRun>& runs) {
    const std::string html = documentHtml(assemble(runs, {}));
    std::vector<int> pages;
    // Collects the number after each data-page attribute; 11 is the length of data-page=" so stoi
    // starts at the digits.
    for (std::size_t at = html.find("data-page=\""); at != std::string::npos; at = html.find("data-page=\"", at + 1)) {
      pages.push_back(std::stoi(html.substr(at + 11)));
    }
    return pages;
  };
  EXPECT_EQ(markers({run("Only page", 72, 700)}), std::vector<int>{});
  // Markers stand before each page with content after the first such page: pages 1 and 3 mark only
  // 3, and pages 2 and 3 mark only 3, so a leading page without runs adds no marker.
  EXPECT_EQ(markers({run("One", 72, 700, 12, 1), run("Two", 72, 700, 12, 2)}), std::vector<int>{2});
  EXPECT_EQ(markers({run("One", 72, 700, 12, 1), run("Three", 72, 700, 12, 3)}), std::vector<int>{3});
  EXPECT_EQ(markers({run("Two", 72, 700, 12, 2), run("Three", 72, 700, 12, 3)}), std::vector<int>{3});
  const std::string html = documentHtml(assemble({run("One", 72, 700, 12, 1), run("Two", 72, 700, 12, 2)}, {}));
  // With two pages the output still begins with the first paragraph, not with a marker.
  EXPECT_EQ(html.rfind("<p><span", 0), 0u) << html;
}

TEST(DocumentHtml, EscapesTextAndPictureSources) {
  PagePicture picture{1, 4, 4, "data:x&y\"z"};
  // Pictures are sized at 4/3 pixels per point: 4 points becomes 5.33, written as 5.3; the
  // source's ampersand and quote are escaped like the text.
  const RebuiltDocument document = assemble({run("Fish & <chips> \"now\"", 72, 700)}, {picture});
  EXPECT_EQ(documentHtml(document),
            "<img src=\"data:x&amp;y&quot;z\" alt=\"Extracted image\" width=\"5.3\" height=\"5.3\" />\n"
            "<p><span style=\"font-size: 12pt\">Fish &amp; &lt;chips&gt; &quot;now&quot;</span></p>");
  // No runs and no pictures still give one empty paragraph.
  EXPECT_EQ(documentHtml(assemble({}, {})), "<p></p>");
}

// A picture with text beside it floats where the page shows it; the others
// stand between the paragraphs at their height: centred when the page centres
// them (kept at their place for Word), else as they are.
TEST(DocumentHtml, PicturesFloatBesideTextAndStandBetweenParagraphsOtherwise) {
  // The trailing two fields place the picture; its data-float-x and data-float-y are those numbers
  // divided by 72, so 144 and 72 give 2.00 and 1.00, and 206 and 300 give 2.86 and 4.17.
  const PagePicture icon{1, 36, 36, "data:", 144, 72};
  const PagePicture figure{1, 200, 100, "data:", 206, 300};
  // The scan has no place given and fills a 612 by 792 page, giving 816 by 1056 pixels and no wrap
  // attributes.
  const PagePicture scan{1, 612, 792, "data:"};
  const std::string above = "<p><span style=\"font-size: 12pt\">Above</span></p>";
  const std::string below = "<p><span style=\"font-size: 12pt\">Below</span></p>";
  const struct {
    const char* name;
    std::vector<TextRun> runs;
    PagePicture picture;
    std::string html;
  } cases[] = {
      {"an icon with text beside it", {run("Beside", 200, 700)}, icon,
       "<img src=\"data:\" alt=\"Extracted image\" width=\"48\" height=\"48\" data-wrap=\"square\" "
       "data-pos-from=\"page\" data-float-x=\"2.00\" data-float-y=\"1.00\" />\n"
       "<p><span style=\"font-size: 12pt\">Beside</span></p>"},
      {"an icon alone", {}, icon, "<img src=\"data:\" alt=\"Extracted image\" width=\"48\" height=\"48\" />"},
      {"a centred figure between paragraphs", {run("Above", 72, 600), run("Below", 72, 300)}, figure,
       above + "\n<img src=\"data:\" alt=\"Extracted image\" width=\"266.7\" height=\"133.3\" data-wrap=\"top-bottom\" "
               "data-pos-from=\"page\" data-float-x=\"2.86\" data-float-y=\"4.17\" />\n" + below},
      {"a scanned page", {}, scan, "<img src=\"data:\" alt=\"Extracted image\" width=\"816\" height=\"1056\" />"},
  };
  for (const auto& c : cases) EXPECT_EQ(documentHtml(assemble(c.runs, {c.picture})), c.html) << c.name;
}

// An icon set in a sentence stays between its words, also where the text on
// its two sides was read as two lines; a figure, a picture behind the text and
// one away from the line float at their place.
TEST(DocumentHtml, APictureInALineStaysBetweenItsWords) {
  // "Press the" ends at 132 and "button now." starts at 150; the separate line numbers test that
  // the icon at 135, 12 wide, is still found in that 18 point gap.
  std::vector<TextRun> runs = {run("Press the", 72, 700, 12, 1, 60), run("button now.", 150, 700, 12, 1, 66)};
  runs[0].line = 0;
  runs[1].line = 1;
  const PagePicture icon{1, 12, 12, "data:icon", 135, 82};  // its middle 4 points above the baseline
  // From the top of the 792 point page the baseline is at 92 and the icon's middle at 82 + 6 = 88;
  // it is 12 × 4/3 = 16 pixels wide and sits inline between the two spans.
  EXPECT_EQ(documentHtml(assemble(runs, {icon})),
            "<p><span style=\"font-size: 12pt\">Press the </span><img data-inline=\"1\" src=\"data:icon\" "
            "alt=\"Extracted image\" width=\"16\" height=\"16\" /> <span style=\"font-size: 12pt\">button now.</span></p>");

  // Each case changes one thing from the inline icon: a larger size, x inside "Press the" (72 to
  // 132), x past the line's end, y well above the baseline, or another page; each must float as an
  // ordinary img.
  const struct {
    const char* name;
    PagePicture picture;
  } apart[] = {
      {"a figure beside the line", {1, 80, 60, "data:x", 135, 40}},
      {"behind the words", {1, 12, 12, "data:x", 80, 82}},
      {"far along the line", {1, 12, 12, "data:x", 400, 82}},
      {"above the line", {1, 12, 12, "data:x", 135, 50}},
      {"on another page", {2, 12, 12, "data:x", 135, 82}},
  };
  for (const auto& c : apart) {
    const std::string html = documentHtml(assemble(runs, {c.picture}));
    EXPECT_EQ(html.find("data-inline"), std::string::npos) << c.name;
    EXPECT_NE(html.find("<img src=\"data:x\""), std::string::npos) << c.name;
  }
}

// Cells hold text only: a picture in a table row goes back to its page.
TEST(DocumentHtml, APictureInATableRowFloatsAndLeavesNoMarkInTheCell) {
  std::vector<TextRun> runs;
  const char* rows[][4] = {{"Name", "Kind", "Size", "Owner"},
                           {"alpha", "file", "12", "Ann"},
                           {"beta", "folder", "30", "Bo"},
                           {"gamma", "file", "7", "Cy"},
                           {"delta", "link", "1", "Di"}};
  for (int r = 0; r < 5; ++r) {
    // Four columns at x 56, 170, 310 and 450, five rows 28 points apart in 10 point text, enough
    // for the assembly to write a table.
    for (int c = 0; c < 4; ++c) runs.push_back(run(rows[r][c], std::array{56, 170, 310, 450}[c], 680 - 28 * r, 10));
  }
  // "alpha" sits at 56 and is 25 points wide by makeRun's default, ending at 81, so the icon at 84
  // follows it in the same row.
  const PagePicture icon{1, 8, 8, "data:icon", 84, 132};  // just after "alpha"
  const std::string html = documentHtml(assemble(runs, {icon}));
  EXPECT_NE(html.find("<td>alpha</td>"), std::string::npos) << html;
  EXPECT_EQ(html.find("data-inline"), std::string::npos);
  EXPECT_NE(html.find("<img src=\"data:icon\""), std::string::npos);
}

TEST(DocumentHtml, FontSizesHaveOneDecimalWithoutTrailingZeros) {
  // The size is rounded to one decimal and a trailing ".0" dropped: 10.96 gives 11.0 and so "11",
  // 9.04 gives "9", 13.333 gives "13.3".
  EXPECT_EQ(formatFontSize(12), "12");
  EXPECT_EQ(formatFontSize(10.5), "10.5");
  EXPECT_EQ(formatFontSize(10.96), "11");
  EXPECT_EQ(formatFontSize(9.04), "9");
  EXPECT_EQ(formatFontSize(13.333), "13.3");
}

TEST(Assembly, PagesWithoutRunsTakeTheDefaultSizeAndNoTextIsWarned) {
  // A picture on page 2 alone makes the document two pages long; with no runs each page takes the
  // 612 by 792 default, and the no-text warning is given.
  const RebuiltDocument empty = assemble({}, {PagePicture{2, 10, 10, "data:"}});
  EXPECT_EQ(empty.pageCount, 2);
  EXPECT_DOUBLE_EQ(empty.pages[0].width, 612);
  EXPECT_DOUBLE_EQ(empty.pages[0].height, 792);
  EXPECT_EQ(empty.warnings, std::vector<std::string>{kNoTextWarning});

  TextRun a4 = run("Text", 72, 700);
  // A run's own page size overrides the default for its page.
  a4.pageWidth = 595;
  a4.pageHeight = 842;
  const RebuiltDocument sized = assemble({a4}, {});
  EXPECT_DOUBLE_EQ(sized.pages[0].width, 595);
  EXPECT_DOUBLE_EQ(sized.pages[0].height, 842);
}

TEST(Layout, SortingToleratesInconsistentLevels) {
  // Three runs whose "level" relation is not transitive must still sort safely.
  std::vector<TextRun> runs;
  // The x values scatter over 0 to 99 and the y values differ by at most 1.8 points, close enough
  // that pairwise "same level" tests can disagree; the check is only that sorting completes and
  // keeps all 200 runs.
  for (int i = 0; i < 200; ++i) runs.push_back(run("x", (i * 37) % 100, 700 + (i % 7) * 0.3));
  sortRunsForReading(runs);
  EXPECT_EQ(runs.size(), 200u);
}

}  // namespace
}  // namespace pryn::rebuild
