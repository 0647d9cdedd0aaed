/*
 * Exports document HTML or JSON through exportTypesetPdf and checks the PDF it gives back, mostly
 * through command-line tools: pdffonts for embedding, pdftotext for text and layout, pdftoppm for
 * pixels, pdfinfo for page size and count, and qpdf for syntax and the outline. Every fixture test
 * writes its PDFs into the fixture's temporary directory under numbered names, reads them back
 * with tool, and checks text positions or rendered pixels. Page 1 is rendered at 72 dpi, so pixel
 * coordinates equal points and the 1-inch margins start at pixel 72. The last two tests run
 * without the tools: one feeds malformed JSON to the exporter and the other calls
 * typeset::paginate directly on items of known heights.
 */
#include "convert/export/pdf/typeset_pdf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "../support/temp_dir.h"
#include "base/errors.h"
#include "base/files.h"
#include "convert/export/pdf/page_flow.h"
#include "doc/html.h"
#include "doc/node.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// Exports document HTML and reads the PDF back with the poppler and qpdf tools.
class TypesetPdf : public ::testing::Test {
 protected:
  // GTEST_SKIP inside SetUp skips the test body, so a test that needs any one of these tools is
  // skipped rather than failed when that tool is missing.
  void SetUp() override {
    for (const char* tool : {"pdffonts", "pdftotext", "pdftoppm", "pdfinfo", "qpdf"}) {
      if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }

  // Parses the HTML into a document tree, turns the tree into JSON and exports it, so each test
  // covers the same path a document file takes.
  std::string exported(const std::string& html, const doc::PageSettings& settings = {},
                       const std::string& title = "") {
    // The counter is shared with rendered, so no two outputs in one test overwrite each other
    // (out1.pdf, then page2, then out3.pdf).
    std::string file = (dir / ("out" + std::to_string(++count) + ".pdf")).string();
    writeFileAtomically(file, exportTypesetPdf(doc::nodeToJson(doc::parseDocumentHtml(html)), settings, title));
    return file;
  }

  // A failing command is recorded as a non-fatal failure and its output is still returned, so the
  // rest of the test keeps running and shows the tool's message.
  static std::string tool(const std::string& command) {
    CommandResult result = runCommand(command);
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    return result.output;
  }

  // The "-" sends the text to standard output, and -layout keeps horizontal positions as spaces so
  // tests can compare columns.
  static std::string layoutText(const std::string& pdf) { return tool("pdftotext -layout '" + pdf + "' -"); }

  // Pixels are stored row by row as RGB triples; at(2, 1) on a picture 10 wide points to byte (1 ×
  // 10 + 2) × 3 = 36, the red channel of that pixel.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  };

  // Page 1 rendered by pdftoppm at 72 dpi (one pixel per point).
  Picture rendered(const std::string& pdf) {
    std::string stem = (dir / ("page" + std::to_string(++count))).string();
    // -singlefile writes stem.ppm with no page-number suffix, which is the name read back below.
    tool("pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "'");
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maxValue;
    // Skips the single whitespace byte after the maximum value; without it every pixel would be
    // read shifted by one byte.
    in.get();
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    EXPECT_EQ(magic, "P6");
    return picture;
  }

  // How much ink the page carries: the sum of 255 − grey over every pixel.
  static long darkness(const Picture& picture) {
    long total = 0;
    // Each pixel adds 255 minus the mean of its channels, so white adds 0, black 255, and pure
    // yellow (255, 255, 0) adds 255 − 170 = 85.
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
      total += 255 - (picture.rgb[i] + picture.rgb[i + 1] + picture.rgb[i + 2]) / 3;
    }
    return total;
  }

  // Removed with the fixture, along with every PDF and PPM the test wrote.
  TempDir dir;
  int count = 0;
};

TEST_F(TypesetPdf, FontsAreEmbeddedAsSubsetsAndUnicodeTextIsWritten) {
  std::string pdf = exported(
      "<p>Plain, <strong>bold</strong>, <em>italic</em> and "
      "<span style=\"font-family: Arial, sans-serif\">Arial</span>: \xCE\xA9 \xE2\x89\xA0 \xE2\x88\x91 "
      "\xE2\x86\x92 \xC3\xA9t\xC3\xA9</p>");
  std::istringstream fonts(tool("pdffonts '" + pdf + "'"));
  std::string line;
  int listed = 0;
  while (std::getline(fonts, line)) {
    // Skips pdffonts' heading and separator lines so that only font rows are counted.
    if (line.starts_with("name") || line.starts_with("---")) continue;
    ++listed;
    // Padded with spaces so it matches the "emb" and "sub" columns and not a font name.
    EXPECT_NE(line.find(" yes yes "), std::string::npos) << "embedded and subset: " << line;
    // A subset font's name starts with a six-letter tag and a plus sign, so the seventh character
    // must be '+'.
    EXPECT_EQ(line[6], '+') << "a subset's name has a six-letter tag: " << line;
  }
  // At least the regular, bold and italic faces must appear as separate fonts.
  EXPECT_GE(listed, 3);
  EXPECT_NE(tool("pdffonts '" + pdf + "'").find("LiberationSans"), std::string::npos)
      << "Arial is set in its metric-compatible stand-in";
  EXPECT_NE(layoutText(pdf).find("\xCE\xA9 \xE2\x89\xA0 \xE2\x88\x91 \xE2\x86\x92 \xC3\xA9t\xC3\xA9"),
            std::string::npos);
  // qpdf's check confirms the file's syntax and streams, not only that the viewers could read it.
  EXPECT_NE(tool("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors"), std::string::npos);
}

TEST_F(TypesetPdf, ListsKeepTheirNestingAndMarkersInOrder) {
  std::string text = layoutText(exported(
      "<ul><li><p>First bullet</p></li><li><p>Second bullet</p><ul><li><p>Nested bullet</p></li></ul></li>"
      "<li><p>Third bullet</p></li></ul>"
      "<ol start=\"3\"><li><p>Three</p><ol type=\"a\"><li><p>Three a</p></li><li><p>Three b</p></li></ol></li>"
      "<li><p>Four</p></li></ol>"));
  // Each search starts where the previous marker was found, so the markers must appear in the
  // listed order and not just somewhere in the text.
  size_t at = 0;
  for (const char* expected : {"\xE2\x80\xA2 First bullet", "\xE2\x80\xA2 Second bullet", "\xE2\x97\xA6 Nested bullet",
                               "\xE2\x80\xA2 Third bullet", "3. Three", "a. Three a", "b. Three b", "4. Four"}) {
    size_t found = text.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << " after offset " << at << " in\n" << text;
    at = found;
  }
  // The nested item must begin on its own line instead of running on from its parent's text.
  EXPECT_EQ(text.find("Second bulletNested"), std::string::npos);
  // The nested item starts further right than its parent.
  size_t nestedLine = text.rfind('\n', text.find("\xE2\x97\xA6 Nested")) + 1;
  size_t parentLine = text.rfind('\n', text.find("\xE2\x80\xA2 Second")) + 1;
  // Column offsets within each line: the nested marker's distance from its line start must exceed
  // the parent marker's.
  EXPECT_GT(text.find("\xE2\x97\xA6 Nested") - nestedLine, text.find("\xE2\x80\xA2 Second") - parentLine);
}

TEST_F(TypesetPdf, RunsAndTablesAreDrawnAsThePageShowsThem) {
  std::string word = "MMMMMMMMMMMMMMMMMMMMMMMM";
  long regular = darkness(rendered(exported("<p>" + word + "</p>")));
  long bold = darkness(rendered(exported("<p><strong>" + word + "</strong></p>")));
  // Integer arithmetic: bold must carry more than 110% of the regular ink, e.g. 10000 regular
  // needs more than 11000 bold.
  EXPECT_GT(bold, regular * 11 / 10) << "a bold run is darker than a regular one";

  Picture highlighted = rendered(exported("<p><span style=\"background-color: #ffff00\">" + word + "</span></p>"));
  int yellow = 0;
  for (size_t i = 0; i < highlighted.rgb.size(); i += 3) {
    // A pixel counts as yellow when red and green are near full and blue near zero.
    if (highlighted.rgb[i] > 240 && highlighted.rgb[i + 1] > 240 && highlighted.rgb[i + 2] < 30) ++yellow;
  }
  EXPECT_GT(yellow, 500) << "the highlight colour is painted behind the run";

  // A table's top border is a line across the text width (72 to 540 pt on a letter page).
  Picture table = rendered(exported("<table><tr><td><p>a</p></td><td><p>b</p></td></tr></table>"));
  int ruledRows = 0;
  for (int y = 0; y < table.height; ++y) {
    int drawn = 0;
    // Scans 450 columns well inside the 72–540 pt text width; a row counts as ruled when more than
    // 440 of them are darker than 235 in red.
    for (int x = 80; x < 530; ++x) drawn += table.at(x, y)[0] < 235 ? 1 : 0;
    if (drawn > 440) ++ruledRows;
  }
  EXPECT_GE(ruledRows, 2) << "the table's top and bottom borders";
}

TEST_F(TypesetPdf, ATablesOwnLinesAndCellShadingAreDrawnInTheirColours) {
  // Counts every pixel for which the predicate holds.
  auto count = [](const Picture& picture, auto matches) {
    int found = 0;
    for (size_t i = 0; i < picture.rgb.size(); i += 3) found += matches(&picture.rgb[i]) ? 1 : 0;
    return found;
  };
  auto red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
  auto green = [](const unsigned char* p) { return p[0] < 60 && p[1] > 200 && p[2] < 60; };
  Picture own = rendered(exported(
      "<table data-border-width=\"2\" data-border-color=\"#ff0000\"><tr>"
      "<td data-background=\"#00ff00\"><p>a</p></td><td><p>b</p></td></tr></table>"));
  // The thresholds rely on the 2 pt line width and the cell's area at one pixel per point.
  EXPECT_GT(count(own, red), 900) << "the table's own red lines, 2 pt wide";
  EXPECT_GT(count(own, green), 500) << "the cell's own shading";

  Picture none = rendered(
      exported("<table data-border-width=\"0\"><tr><td><p>a</p></td><td><p>b</p></td></tr></table>"));
  int ruledRows = 0;
  for (int y = 0; y < none.height; ++y) {
    int drawn = 0;
    for (int x = 80; x < 530; ++x) drawn += none.at(x, y)[0] < 235 ? 1 : 0;
    if (drawn > 440) ++ruledRows;
  }
  // With zero-width lines no row across the table reaches the ruled threshold used above.
  EXPECT_EQ(ruledRows, 0) << "a table whose lines are 0 wide draws none";
}

TEST_F(TypesetPdf, PageSettingsBreaksLinksOutlineAndTitleAreWritten) {
  doc::PageSettings landscape;
  landscape.size = doc::PageSize::A4;
  landscape.orientation = doc::Orientation::Landscape;
  std::string pdf = exported(
      "<h1>Report</h1><p>See <a href=\"https://example.com/a\">the site</a> and "
      "<a href=\"javascript:alert(1)\">nothing</a>.</p><h2>Part two</h2><div data-break=\"page\"></div><p>Next</p>",
      landscape, "Annual report");
  std::string info = tool("pdfinfo '" + pdf + "'");
  // The explicit page break gives a second page.
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The page size as pdfinfo prints it for A4 turned to landscape.
  EXPECT_NE(info.find("841.68 x 595.44 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Annual report"), std::string::npos) << info;
  Bytes bytes = readWholeFile(pdf);
  std::string raw(bytes.begin(), bytes.end());
  EXPECT_NE(raw.find("/URI (https://example.com/a)"), std::string::npos);
  // The javascript: link must leave no trace in the file's bytes, not merely lack a link
  // annotation.
  EXPECT_EQ(raw.find("javascript"), std::string::npos);
  std::string outline = tool("qpdf --json=2 --json-key=outlines '" + pdf + "'");
  size_t report = outline.find("\"title\": \"Report\"");
  size_t part = outline.find("\"title\": \"Part two\"");
  EXPECT_NE(report, std::string::npos) << outline;
  EXPECT_NE(part, std::string::npos) << outline;
  // In qpdf's JSON a bookmark's kids are written before its title, so the nested heading appears
  // first.
  EXPECT_LT(part, report) << "level 2 is nested in the level 1 bookmark (kids come before the title)";
}

TEST_F(TypesetPdf, LongTablesRepeatTheirHeaderAndTallRowsAreCutBetweenLines) {
  std::string rows;
  // Sixty rows are more than one page holds, so the table has to continue on page 2.
  for (int i = 1; i <= 60; ++i) rows += "<tr><td><p>row " + std::to_string(i) + "</p></td><td><p>x</p></td></tr>";
  std::string pdf = exported("<table><tr><th><p>Region</p></th><th><p>Units</p></th></tr>" + rows + "</table>");
  std::string second = tool("pdftotext -f 2 -l 2 -layout '" + pdf + "' -");
  EXPECT_LT(second.find("Region"), second.find("row ")) << "page 2 starts with the header row:\n" << second;

  std::string tall;
  for (int i = 1; i <= 80; ++i) tall += "<p>line " + std::to_string(i) + "</p>";
  std::string cut = exported("<table><tr><td>" + tall + "</td><td><p>beside</p></td></tr></table>");
  // More than one page is expected, so the 80 lines in one cell force the row to be split across
  // pages.
  EXPECT_EQ(tool("pdfinfo '" + cut + "'").find("Pages:           1\n"), std::string::npos) << "the row is cut";
  std::string text = layoutText(cut);
  for (int i = 1; i <= 80; ++i) {
    std::string line = "line " + std::to_string(i);
    size_t at = text.find(line + " ") != std::string::npos ? text.find(line + " ") : text.find(line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    // A second match after the first would mean a line was drawn both before and after the cut.
    EXPECT_EQ(text.find(line + "\n", at + line.size()), std::string::npos) << "drawn once: " << line;
  }
}

// "red", "blue", "white", or "pale red"/"pale blue" for a colour seen through half opacity.
std::string colourName(const unsigned char* rgb) {
  int r = rgb[0], g = rgb[1], b = rgb[2];
  // Each channel above 230 counts as white.
  if (r > 230 && g > 230 && b > 230) return "white";
  // Red or blue needs that channel to exceed the other by more than 60; anything else is grey,
  // which includes black text.
  std::string hue = r > b + 60 ? "red" : b > r + 60 ? "blue" : "grey";
  // Half opacity over white raises green, e.g. (255, 128, 128) reads as pale red while (255, 0, 0)
  // reads as red.
  return (g > 70 ? "pale " : "") + hue;
}

TEST_F(TypesetPdf, PicturesKeepTheirCropRotationAndOpacity) {
  // The 2 × 1 picture (red, blue) stretched to 150 × 75 pt at the top-left of the text, looked at near its ends.
  struct Case {
    const char* attributes;
    const char* left;
    const char* right;
  } cases[] = {
      {"", "red", "blue"},
      {"data-crop-r=\"50\"", "red", "white"},
      {"data-rotate=\"180\"", "blue", "red"},
      {"data-opacity=\"0.5\"", "pale red", "pale blue"},
  };
  // Samples sit at mid-height, 10 pt and 140 pt from the picture's left edge at the top-left
  // margin; with the right half cropped away the right-hand sample lands on white paper.
  for (const Case& c : cases) {
    Picture page = rendered(exported("<img src=\"" + tinyPngDataUrl() + "\" width=\"200\" height=\"100\" " +
                                     c.attributes + ">"));
    EXPECT_EQ(colourName(page.at(72 + 10, 72 + 37)), c.left) << c.attributes;
    EXPECT_EQ(colourName(page.at(72 + 140, 72 + 37)), c.right) << c.attributes;
  }
}

TEST_F(TypesetPdf, LineNumbersCountParagraphsAndHeadingsInTheMargin) {
  doc::PageSettings numbered;
  numbered.lineNumbers = doc::LineNumbers::Continuous;
  std::string text = layoutText(exported("<h1>Title</h1><p>First</p><ul><li><p>Item</p></li></ul>", numbered));
  EXPECT_NE(text.find("1   Title"), std::string::npos) << text;
  EXPECT_NE(text.find("2   First"), std::string::npos) << text;
  // Only checks that the list item's number appears, not where it stands.
  EXPECT_NE(text.find("3"), std::string::npos) << text;
  // Without the setting the margin holds no numbers, so no "1" appears anywhere in the text.
  EXPECT_EQ(layoutText(exported("<p>First</p>")).find("1"), std::string::npos);
}

TEST_F(TypesetPdf, TextWrapsRoundASquarePictureAndTakesTheFullWidthBelowIt) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  std::string text = layoutText(exported("<img data-wrap=\"square\" data-float-x=\"0.01\" data-float-y=\"0.01\" src=\"" +
                                         tinyPngDataUrl() + "\" width=\"160\" height=\"60\"><p>" + words + "</p>"));
  // Leading spaces on the first line show the text starts to the right of the picture.
  EXPECT_TRUE(text.starts_with("        ")) << "the first line starts right of the picture:\n" << text;
  // Finds the start of the line holding word59, the paragraph's last line.
  size_t lastLine = text.rfind("word", text.find("word59"));
  lastLine = text.rfind('\n', lastLine) + 1;
  EXPECT_EQ(text.substr(lastLine, 4), "word") << "below the picture the line starts at the margin:\n" << text;
}

// A picture inside a sentence is drawn in its line, between its words, its
// foot on the baseline; a tall one makes its line taller instead of covering
// the next paragraph.
TEST_F(TypesetPdf, APictureInALineStandsBetweenItsWords) {
  // The tag is left open at its height attribute so each case adds its own height.
  const std::string icon = "<img data-inline=\"1\" src=\"" + tinyPngDataUrl() + "\" width=\"40\" height=\"";
  // The spaces between the words show the picture takes room within the line.
  EXPECT_TRUE(std::regex_search(layoutText(exported("<p>Press " + icon + "20\"> now</p>")), std::regex("Press +now")));

  const Picture page = rendered(exported("<p>Press " + icon + "80\"> now</p><p>Below</p>"));
  int pictureTop = -1, pictureFoot = -1, pictureLeft = page.width, belowTop = -1;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const std::string colour = colourName(page.at(x, y));
      // Red pixels belong to the picture (the test PNG's red half); the first grey pixel more than
      // one row below its foot is the next paragraph's text.
      if (colour == "red") {
        if (pictureTop < 0) pictureTop = y;
        pictureFoot = y;
        pictureLeft = std::min(pictureLeft, x);
      } else if (pictureFoot >= 0 && belowTop < 0 && y > pictureFoot + 1 && colour == "grey") {
        belowTop = y;
      }
    }
  }
  ASSERT_GE(pictureFoot, 0) << "the picture is drawn";
  // The picture's left edge must lie more than 20 pt past the margin, after the word before it.
  EXPECT_GT(pictureLeft, 72 + 20) << "after \"Press \"";
  // Pixel row 71 is the top margin at 72 dpi, less one for anti-aliasing.
  EXPECT_GE(pictureTop, 71) << "the line is as tall as the picture, which stays below the top margin";
  EXPECT_GT(belowTop, pictureFoot) << "the next paragraph starts below the picture";
}

// A plain test without the fixture, so it runs without the command-line tools.
TEST(TypesetPdfInput, OddAttributesGiveAPdfAndDeepNestingAClearMessage) {
  Json odd = documentOf(Json::array({
      node("table", Json::array({node("tableRow", Json::array({node("tableCell", Json::array({paragraph("a")}),
                                                                    {{"colspan", 1e9}, {"rowspan", -5},
                                                                     {"colwidth", Json::array({"wide", -3})}})})),
                                 node("tableRow")})),
      node("paragraph", Json::array({text("x", Json::array({{{"type", "textStyle"},
                                                             {"attrs", {{"fontSize", "1e308pt"}, {"color", "rgb(1,2)"},
                                                                        {"fontFamily", ",,\"\""}}}}}))}),
           {{"lineHeight", -2}, {"indentLeft", 1e12}, {"tabStops", "a,-1,3"}, {"textAlign", 7}}),
      node("image", Json::array(), {{"src", "data:image/png;base64,AAAA"}, {"width", -1}}),
      node("image", Json::array(), {{"src", tinyPngDataUrl()}, {"wrap", "front"}, {"floatX", 1e300}, {"cropL", 400}}),
      node("zorelShape", Json::array(), {{"kind", "arrow"}, {"width", 0}, {"strokeWidth", "thick"}}),
      node("orderedList", Json::array({node("listItem", Json::array({paragraph("i")}))}), {{"start", -1e300}, {"type", "I"}}),
  }));
  Bytes bytes = exportTypesetPdf(odd);
  // Any output must still begin with the PDF header.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

  Json deep = paragraph("bottom");
  // Two thousand nested blockquotes must end in a UserError rather than a crash.
  for (int i = 0; i < 2000; ++i) deep = node("blockquote", Json::array({deep}));
  EXPECT_THROW(exportTypesetPdf(documentOf(Json::array({deep}))), UserError);
}

// Pagination on its own: items of known heights on a letter page with 1-inch margins (648 pt of room).
typeset::GalleyItem item(double height, bool keepWithPrevious = false) {
  typeset::GalleyItem result;
  result.height = height;
  result.keepWithPrevious = keepWithPrevious;
  return result;
}

TEST(TypesetPagination, KeptItemsMoveTogetherAndHeaderRowsRepeat) {
  PageGeometry page = pageGeometry({});
  struct Case {
    const char* name;
    std::vector<typeset::GalleyItem> items;
    std::vector<size_t> perPage;
  };
  // Shared by every row, so each row gives paginate the same header to repeat.
  auto header = std::make_shared<std::vector<typeset::GalleyItem>>(std::vector{item(20)});
  auto row = [&header](double height) {
    typeset::GalleyItem result = item(height);
    result.repeatedHeader = header;
    return result;
  };
  // Room is 648 pt. In "fits", 300 + 300 = 600 fits. In the widow case 580 + 20 + 20 = 620, and
  // the last kept pair moves together. In the three-line case 600 + 60 = 660 > 648, so the chain
  // moves whole. 400 + 400 = 800 is more than a page, so that chain is cut. In the header case 20
  // + 600 = 620, so the 100 pt row starts page 2 after a repeated header.
  Case cases[] = {
      {"fits", {item(300), item(300)}, {2}},
      {"a last line alone would be a widow: two lines move",
       {item(580), item(20), item(20, true), item(20), item(20, true)},
       {3, 2}},
      {"a three-line paragraph that does not fit moves whole", {item(600), item(20), item(20, true), item(20, true)}, {1, 3}},
      {"a chain longer than a page is cut", {item(400, false), item(400, true)}, {1, 1}},
      {"a row starting a page gets the header again", {item(20), row(600), row(100)}, {2, 2}},
  };
  for (Case& c : cases) {
    // Each page lists the items placed on it, a repeated header included, so item counts per page
    // describe the breaks.
    auto pages = typeset::paginate(c.items, page);
    std::vector<size_t> counts;
    for (const auto& flowPage : pages) counts.push_back(flowPage.size());
    EXPECT_EQ(counts, c.perPage) << c.name;
  }
}

}  // namespace
}  // namespace pryn::convert
