/*
 * Checks exportPrynShow, which turns a document into a zip. Its first entry, manifest.json, lists
 * fonts, images and pages of positioned items (text boxes, shapes and pictures), and the picture
 * and font files it names follow it. Show unzips the result and reads the manifest as ordered
 * JSON, so key order and whole-item dump() strings can be compared exactly. The numbers follow the
 * Letter page: 72-point margins, a 468-point text width, 12-point Helvetica on 14.4-point lines
 * and 8 points after a block.
 */
#include "convert/export/prynshow_export.h"

#include <gtest/gtest.h>

#include <limits>

#include "convert/export/prynshow_layout.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;
using Ordered = nlohmann::ordered_json;

// Takes the first zip entry as the manifest, so every test here relies on manifest.json being
// written first.
struct Show {
  std::vector<ZipEntry> entries;
  Ordered manifest;

  explicit Show(const Json& document, PrynShowOptions options = {})
      : entries(readZip(exportPrynShow(document, options))) {
    EXPECT_FALSE(entries.empty());
    if (!entries.empty()) manifest = Ordered::parse(entries.front().contents);
  }

  const Ordered& items(size_t page = 0) const { return manifest["pages"][page]["items"]; }
  // Keeps the manifest order, so indices into the result follow the order items were written.
  std::vector<Ordered> itemsOfType(const std::string& type, size_t page = 0) const {
    std::vector<Ordered> found;
    for (const Ordered& item : items(page)) {
      if (item["type"] == type) found.push_back(item);
    }
    return found;
  }
};

// Because ordered_json keeps insertion order, the keys come out in the order the exporter wrote
// them.
std::vector<std::string> keysOf(const Ordered& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

Json styled(const std::string& value, Json marks) { return text(value, std::move(marks)); }
Json bold() { return {{"type", "bold"}}; }
Json textStyle(Json attrs) { return {{"type", "textStyle"}, {"attrs", std::move(attrs)}}; }
Json image(Json attrs) { return node("image", Json::array(), std::move(attrs)); }

TEST(PrynShowExport, EmptyDocumentGivesOnePageWithoutItems) {
  Show show(documentOf(Json::array()));
  EXPECT_EQ(show.entries.front().name, "manifest.json");
  EXPECT_EQ(keysOf(show.manifest), (std::vector<std::string>{"format", "version", "title", "pageSize", "fonts",
                                                             "images", "media", "pages"}));
  EXPECT_EQ(show.manifest["format"], "dpdoc");
  EXPECT_EQ(show.manifest["version"], 1);
  EXPECT_EQ(show.manifest["title"], "Pryn Write document");
  EXPECT_EQ(show.manifest["pageSize"].dump(), R"({"width":612,"height":792})");
  EXPECT_TRUE(show.manifest["fonts"].empty());
  EXPECT_TRUE(show.manifest["images"].empty());
  EXPECT_TRUE(show.manifest["media"].empty());
  ASSERT_EQ(show.manifest["pages"].size(), 1u);
  EXPECT_TRUE(show.items().empty());
  EXPECT_EQ(show.entries.front().contents.substr(0, 13), "{\n \"format\": ") << "indented one space";
}

TEST(PrynShowExport, OneWordParagraphIsOneTextBox) {
  Show show(documentOf({paragraph("Hello"), paragraph("next")}));
  ASSERT_EQ(show.items().size(), 2u);
  // x and y are the margin, 468 is 612 less both margins, and the height 14.4 is one 12-point line
  // at 1.2 × size.
  EXPECT_EQ(show.items()[0].dump(),
            R"({"type":"text","x":72,"y":72,"width":468,"height":14.4,"text":"Hello","font":"Helvetica","size":12,)"
            R"("color":"#1c1713","align":"left"})");
  // The next paragraph starts at 72 + 14.4 + 8 = 94.4.
  EXPECT_EQ(show.items()[1]["y"], 94.4);
}

TEST(PrynShowExport, MixedStylesGiveOneBoxPerWord) {
  Json content = Json::array({text("plain "), styled("bold", {bold()}), text(" tail")});
  Show show(documentOf({node("paragraph", content, {{"textAlign", "center"}})}));
  auto boxes = show.itemsOfType("text");
  ASSERT_EQ(boxes.size(), 3u);
  // Estimated widths: characters × size × 0.5; the line is centred in 468.
  double lineWidth = (6 + 4 + 5) * 6;
  double start = 72 + (468 - lineWidth) / 2;
  EXPECT_EQ(boxes[0]["text"], "plain");
  EXPECT_DOUBLE_EQ(boxes[0]["x"].get<double>(), start);
  EXPECT_DOUBLE_EQ(boxes[0]["width"].get<double>(), 30);
  EXPECT_EQ(boxes[1]["text"], "bold");
  EXPECT_EQ(boxes[1]["font"], "Helvetica-Bold");
  // "plain " is 6 characters, 36 points, and "plain bold " is 11, 66 points, which places the
  // later words.
  EXPECT_DOUBLE_EQ(boxes[1]["x"].get<double>(), start + 36);
  EXPECT_EQ(boxes[2]["text"], "tail");
  EXPECT_DOUBLE_EQ(boxes[2]["x"].get<double>(), start + 66);
  // Each word is its own box at its own x, so the centring lives in x and every box keeps left
  // alignment.
  for (const Ordered& box : boxes) EXPECT_EQ(box["align"], "left");
}

TEST(PrynShowExport, HardBreakStaysInOneBoxOfTwoLines) {
  Show show(documentOf({node("paragraph", {text("one"), node("hardBreak"), text("two")})}));
  ASSERT_EQ(show.items().size(), 1u);
  EXPECT_EQ(show.items()[0]["text"], "one\ntwo");
  EXPECT_EQ(show.items()[0]["height"], 28.8);
}

TEST(PrynShowExport, LongTextWrapsByTheEstimateAndUnderlines) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "abcdefghi ";  // 300 characters, 6 points each at 12
  Json marks = {{{"type", "underline"}}, textStyle({{"color", "8A1F11"}})};
  Show show(documentOf({node("paragraph", {styled(words, marks)})}));
  auto boxes = show.itemsOfType("text");
  auto lines = show.itemsOfType("shape");
  ASSERT_EQ(boxes.size(), 1u);
  // 78 characters fit in 468; each line holds 7 words ("abcdefghi " × 7 = 70, the 8th would reach 80).
  EXPECT_EQ(boxes[0]["height"], roundedNumber(5 * 14.4));
  EXPECT_EQ(boxes[0]["color"], "#8a1f11");
  ASSERT_EQ(lines.size(), 1u);
  // One underline shape spans the whole 468-point width in the text's lower-cased colour, not one
  // per wrapped line.
  EXPECT_EQ(lines[0].dump(), R"({"type":"shape","shape":"line","x":72,"y":84.6,"width":468,"height":0,)"
                             R"("stroke":"#8a1f11","lineWidth":0.75})");
}

TEST(PrynShowExport, HeadingsListsAndRules) {
  auto item = [](const std::string& value) { return node("listItem", {paragraph(value)}); };
  Show show(documentOf({node("heading", {text("Title")}, {{"level", 1}}), node("heading", {text("Sub")}, {{"level", 3}}),
                        node("orderedList", {item("a"), item("b")}), node("horizontalRule"),
                        node("bulletList", {item("c")})}));
  const Ordered& items = show.items();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0]["font"], "Helvetica-Bold");
  EXPECT_EQ(items[0]["size"], 20);
  EXPECT_EQ(items[1]["size"], 16);
  // The level-1 heading takes 20 × 1.2 = 24 points and 8 after it.
  EXPECT_EQ(items[1]["y"], 72 + 24 + 8);
  EXPECT_EQ(items[2]["text"], "1. a");
  // List items are indented 18 points: x 90 and width 468 − 18 = 450.
  EXPECT_EQ(items[2]["x"], 90);
  EXPECT_EQ(items[2]["width"], 450);
  EXPECT_EQ(items[3]["text"], "2. b");
  // Top of the rule: the sub-heading at 104, its 16 × 1.2 = 19.2 line and 8 after, then two list
  // items of 14.4 + 8 each.
  double ruleTop = 104 + 19.2 + 8 + 2 * (14.4 + 8);
  EXPECT_EQ(items[4]["shape"], "line");
  // The rule line is drawn 4 points below its top, and the bullet item after it starts 12 below
  // that top.
  EXPECT_EQ(items[4]["y"], roundedNumber(ruleTop + 4));
  EXPECT_EQ(items[4]["stroke"], "#999999");
  EXPECT_EQ(items[5]["text"], "\xE2\x80\xA2 c");
  EXPECT_EQ(items[5]["y"], roundedNumber(ruleTop + 12));
}

TEST(PrynShowExport, ColumnsFillBeforeANewPage) {
  doc::PageSettings settings;
  settings.columns = 2;
  Json content = Json::array();
  // A column holds 29 paragraphs: the 29th starts at 699.2 and ends at 713.6, within 720.
  for (int i = 0; i < 60; ++i) content.push_back(paragraph("p" + std::to_string(i)));
  // The options are title, page settings and font files, in the order the other tests here fill
  // them.
  Show show(documentOf(content), {"", settings, {}});
  ASSERT_EQ(show.manifest["pages"].size(), 2u);
  const Ordered& first = show.items(0);
  // Two columns of 29 paragraphs fill page one, so p58 opens the second page.
  ASSERT_EQ(first.size(), 58u);
  // Two columns share 468 points: 2 × 219.6 = 439.2 leaves a 28.8-point gap, so the second column
  // starts at 72 + 219.6 + 28.8 = 320.4.
  EXPECT_EQ(first[0]["width"], 219.6);
  EXPECT_EQ(first[28]["x"], 72);
  EXPECT_EQ(first[29]["x"], 320.4);
  EXPECT_EQ(first[29]["y"], 72);
  EXPECT_EQ(show.items(1)[0]["x"], 72);
  EXPECT_EQ(show.items(1)[0]["text"], "p58");
  // An indented paragraph keeps its indent in the next column.
  content = Json::array();
  for (int i = 0; i < 30; ++i) content.push_back(paragraph("q", {{"indentLeft", 0.5}}));
  Show indented(documentOf(content), {"", settings, {}});
  // 0.5 inch of indent is 36 points, added to each column's left edge: 72 + 36 and 320.4 + 36.
  EXPECT_EQ(indented.items()[28]["x"], 108);
  EXPECT_EQ(indented.items()[29]["x"], 356.4);
}

TEST(PrynShowExport, BreaksMoveToTheNextColumnOrPage) {
  doc::PageSettings settings;
  settings.columns = 2;
  Show show(documentOf({paragraph("a"), node("columnBreak"), paragraph("b"), node("columnBreak"), paragraph("c"),
                        node("pageBreak"), paragraph("d")}),
            {"", settings, {}});
  // a sits in column one, and the first break moves b to column two. The second break finds no
  // column left and starts page two with c, and the page break puts d on page three.
  ASSERT_EQ(show.manifest["pages"].size(), 3u);
  EXPECT_EQ(show.items(0)[1]["x"], 320.4);
  EXPECT_EQ(show.items(1)[0]["text"], "c");
  EXPECT_EQ(show.items(2)[0]["text"], "d");
}

TEST(PrynShowExport, PicturesFollowTheLengthRuleAndFrames) {
  Json inlinePicture = image({{"src", tinyPngDataUrl()}, {"width", 300}, {"height", 200}, {"borderWidth", 2},
                              {"borderColor", "#1A4A7A"}});
  Json inches = image({{"src", tinyPngDataUrl()}, {"width", 20}});
  Json floating = image({{"src", "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ=="}, {"wrap", "front"}, {"floatX", 2},
                         {"posFrom", "margin"}});
  Json unusable = image({{"src", "data:image/svg+xml;base64,PHN2Zy8+"}});
  Json mislabelled = image({{"src", "data:image/png;base64,aGVsbG8="}});
  Show show(documentOf({inlinePicture, inches, floating, unusable, mislabelled, paragraph("after")}));
  auto pictures = show.itemsOfType("image");
  ASSERT_EQ(pictures.size(), 3u);
  // Pixel sizes become points at 0.75 each: 300 × 200 gives 225 × 150.
  EXPECT_EQ(pictures[0].dump(), R"({"type":"image","image":"img1","x":72,"y":72,"width":225,"height":150})");
  auto frames = show.itemsOfType("shape");
  ASSERT_EQ(frames.size(), 1u);
  // The frame matches the picture's box; border width 2 becomes a 1.5 line width by the same
  // factor, and the colour is lower-cased.
  EXPECT_EQ(frames[0].dump(), R"({"type":"shape","shape":"rect","x":72,"y":72,"width":225,"height":150,)"
                              R"("stroke":"#1a4a7a","lineWidth":1.5})");
  // A width of 20 does not stay 20 points: the picture fills the 468-point text width, and its
  // height comes out as 0.6 of that width here.
  EXPECT_EQ(pictures[1]["width"], 468);
  EXPECT_EQ(pictures[1]["height"], roundedNumber(0.6 * 468));
  EXPECT_EQ(pictures[1]["y"], 72 + 150 + 8);
  // floatX is 2 inches, 144 points, measured from the margin, which adds 72.
  EXPECT_EQ(pictures[2]["x"], 144 + 72);
  EXPECT_EQ(pictures[2]["y"], 72 + 72);
  auto text = show.itemsOfType("text");
  // The second picture's top is 230 (72 + 150 + 8); add its 280.8 height and 8 after it.
  EXPECT_EQ(text[0]["y"], roundedNumber(230 + 280.8 + 8)) << "the floating picture takes no room";

  // Neither the SVG nor the mislabelled PNG gives an item or an images entry. Ids follow the order
  // pictures are kept, and each path's extension follows the kept type.
  EXPECT_EQ(show.manifest["images"].dump(),
            R"([{"id":"img1","path":"images/img1.png"},{"id":"img2","path":"images/img2.png"},)"
            R"({"id":"img3","path":"images/img3.jpg"}])");
  std::vector<std::string> names;
  for (const ZipEntry& entry : show.entries) {
    names.push_back(entry.name);
    // Picture files are stored uncompressed in the zip, while the manifest is not.
    EXPECT_EQ(entry.stored, entry.name.starts_with("images/")) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "images/img1.png", "images/img2.png",
                                             "images/img3.jpg"}));
}

// The format places boxes, so a picture set in a line comes after its paragraph's text, at the column's edge.
TEST(PrynShowExport, APictureInALineFollowsItsParagraphsText) {
  Json icon = node("inlineImage", Json::array(), {{"src", tinyPngDataUrl()}, {"width", 16}, {"height", 16}});
  Show show(documentOf({node("paragraph", {text("Press "), icon, text(" now")})}));
  auto pictures = show.itemsOfType("image");
  ASSERT_EQ(pictures.size(), 1u);
  auto text = show.itemsOfType("text");
  ASSERT_EQ(text.size(), 1u);
  // The picture is left out of the text, so the spaces on both sides of it stay as two.
  EXPECT_EQ(text[0]["text"], "Press  now");
  // 16 pixels become 12 points, and the picture goes below the paragraph at 72 + 14.4 + 8, at the
  // column's left edge.
  EXPECT_EQ(pictures[0].dump(), R"({"type":"image","image":"img1","x":72,"y":94.4,"width":12,"height":12})");
}

TEST(PrynShowExport, ShapesAndTheirText) {
  Json defaults = node("zorelShape", {paragraph("  Note ")}, {{"kind", "rect"}, {"width", 200}, {"height", 80},
                                                            {"x", 96}, {"y", 96}, {"strokeWidth", 1.5}});
  Json arrow = node("zorelShape", Json::array(), {{"kind", "arrow"}, {"fill", "#ff0000"}});
  Json round = node("zorelShape", Json::array(), {{"kind", "round"}, {"width", 10}, {"strokeWidth", 0}});
  Show show(documentOf({defaults, arrow, round, paragraph("flow")}));
  const Ordered& items = show.items();
  ASSERT_EQ(items.size(), 5u);
  // 200 × 80 at 0.75 gives 150 × 60, and x and y of 96 become 72. Fill and stroke take default
  // colours, while strokeWidth 1.5 is written as it stands.
  EXPECT_EQ(items[0].dump(), R"({"type":"shape","shape":"rect","x":72,"y":72,"width":150,"height":60,)"
                             R"("fill":"#ffffff","stroke":"#1c1713","lineWidth":1.5})");
  // Shape text is trimmed and inset 6 points on each side: x 72 + 6, width 150 − 12, height 60 −
  // 12.
  EXPECT_EQ(items[1]["text"], "Note");
  EXPECT_EQ(items[1]["x"], 78);
  EXPECT_EQ(items[1]["width"], 138);
  EXPECT_EQ(items[1]["height"], 48);
  EXPECT_EQ(items[2]["shape"], "line");
  // An arrow is drawn as a line, which carries no fill even when one is given.
  EXPECT_FALSE(items[2].contains("fill"));
  EXPECT_EQ(items[3]["shape"], "ellipse");
  // A width of 10 comes out as 720, ten times 72, and a stroke width of 0 becomes a line width of
  // 1.
  EXPECT_EQ(items[3]["width"], 720);
  EXPECT_EQ(items[3]["lineWidth"], 1);
  EXPECT_EQ(items[4]["y"], 72) << "shapes take no room in the flow";
}

TEST(PrynShowExport, TablesAreCellGrids) {
  auto row = [](std::vector<std::string> cells) {
    Json content = Json::array();
    for (const std::string& cell : cells) content.push_back(node("tableCell", {paragraph(cell)}));
    return node("tableRow", content);
  };
  Show show(documentOf({node("table", {row({"a", "b", "c"}), row({"d", "", " f "})}), paragraph("after")}));
  auto rects = show.itemsOfType("shape");
  auto texts = show.itemsOfType("text");
  ASSERT_EQ(rects.size(), 6u);
  for (const Ordered& rect : rects) {
    // Three columns share 468 points, 156 each; a row of 11-point text is 11 × 1.2 + 8 = 21.2
    // high.
    EXPECT_EQ(rect["width"], 156);
    EXPECT_EQ(rect["height"], 21.2);
    EXPECT_EQ(rect["stroke"], "#c9bba6");
    EXPECT_EQ(rect["lineWidth"], 0.5);
    EXPECT_FALSE(rect.contains("fill"));
  }
  ASSERT_EQ(texts.size(), 6u) << "five cells with text and the paragraph after";
  EXPECT_EQ(texts[0]["width"], 148);
  EXPECT_EQ(texts[0]["size"], 11);
  EXPECT_EQ(texts[0]["font"], "Helvetica");
  // The empty cell gives no text box, so index 4 is row two's third cell, trimmed, at that
  // column's left edge plus 4.
  EXPECT_EQ(texts[4]["text"], "f");
  EXPECT_EQ(texts[4]["x"], 72 + 312 + 4);
  EXPECT_EQ(texts[5]["y"], roundedNumber(72 + 42.4 + 8));
}

TEST(PrynShowExport, TitleFromTheOptionsOrTheFirstHeading) {
  Json content = {paragraph("intro"), node("heading", {text("  ")}, {{"level", 1}}),
                  node("heading", {text(" Quarterly report ")}, {{"level", 2}})};
  // With no title in the options, the first heading whose text is not blank is used, trimmed; the
  // paragraph and the blank level-1 heading are passed over.
  EXPECT_EQ(Show(documentOf(content)).manifest["title"], "Quarterly report");
  // A given title is trimmed and takes precedence over the headings.
  EXPECT_EQ(Show(documentOf(content), {"  Given  ", {}, {}}).manifest["title"], "Given");
}

TEST(PrynShowExport, FontIdsUsedWalkTheDocument) {
  Json georgia = textStyle({{"fontFamily", "Georgia, serif"}});
  Json content = {node("heading", {text("H")}, {{"level", 1}}),
                  node("paragraph", {styled("g", {georgia}), styled("gb", {georgia, bold()})}),
                  node("paragraph", {styled("c", {textStyle({{"fontFamily", "\"Courier New\", Courier, monospace"}}),
                                                  {{"type", "italic"}}})})};
  // Ids come in order of first use, and the level-1 heading brings Helvetica-Bold. A family list
  // gives its first name with quotes stripped, and bold or italic adds a suffix.
  EXPECT_EQ(fontIdsUsed(documentOf(content)),
            (std::vector<std::string>{"Helvetica-Bold", "Helvetica", "Georgia", "Georgia-Bold", "Courier New-Italic"}));
  EXPECT_EQ(fontIdsUsed(documentOf(Json::array())), (std::vector<std::string>{"Helvetica"}));
}

TEST(PrynShowExport, CollectFontsTriesCandidatesInOrder) {
  std::vector<std::string> asked;
  FileReader reader = [&asked](const std::string& path) -> std::optional<Bytes> {
    asked.push_back(path);
    if (path.find("LiberationSerif-Regular") != std::string::npos) return Bytes{'t', 't', 'f'};
    if (path.find("LiberationSans-Bold") != std::string::npos) return Bytes{};
    return std::nullopt;
  };
  FontFiles fonts = collectFonts({"Times", "Palatino", "Avenir", "Helvetica-Bold", "Georgia-Bold", "Times"}, reader);
  // Only Times and Palatino end up with files. Avenir and Georgia-Bold find nothing the reader
  // returns, and Helvetica-Bold's file is empty.
  EXPECT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts.at("Times"), (Bytes{'t', 't', 'f'}));
  EXPECT_EQ(fonts.count("Palatino"), 1u) << "the Liberation serif stands in";
  EXPECT_EQ(fonts.count("Helvetica-Bold"), 0u) << "an empty file is left out";
  for (const std::string& path : asked) EXPECT_FALSE(path.ends_with(".ttc")) << path;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"), 1)
      << "the first readable file ends the search";
}

TEST(PrynShowExport, EmbeddedFontsAndTheRegularFaceStandingIn) {
  Json georgia = textStyle({{"fontFamily", "Georgia"}});
  Json both = documentOf({node("paragraph", {styled("bold ", {georgia, bold()}), styled("plain", {georgia})})});
  Json boldOnly = documentOf({node("paragraph", {styled("bold", {georgia, bold()})})});
  FileReader reader = [](const std::string& path) -> std::optional<Bytes> {
    if (path.ends_with("LiberationSerif-Regular.ttf")) return Bytes{'g', 'e', 'o'};
    return std::nullopt;
  };

  Show withRegular(both, {"", {}, collectFonts(fontIdsUsed(both), reader)});
  auto boxes = withRegular.itemsOfType("text");
  ASSERT_EQ(boxes.size(), 2u);
  // The bold run is drawn with the embedded regular Georgia face, since no bold file was found.
  EXPECT_EQ(boxes[0]["font"], "Georgia");
  // One fonts entry per embedded file, named by id under fonts/ and compressed in the zip, unlike
  // pictures.
  EXPECT_EQ(withRegular.manifest["fonts"].dump(), R"([{"id":"Georgia","path":"fonts/Georgia.ttf"}])");
  ASSERT_EQ(withRegular.entries.size(), 2u);
  EXPECT_EQ(withRegular.entries[1].name, "fonts/Georgia.ttf");
  EXPECT_EQ(withRegular.entries[1].contents, "geo");
  EXPECT_FALSE(withRegular.entries[1].stored);

  Show withoutRegular(boldOnly, {"", {}, collectFonts(fontIdsUsed(boldOnly), reader)});
  // With only the bold face used, no regular file is collected, so the id stays Georgia-Bold and
  // nothing is embedded.
  EXPECT_EQ(withoutRegular.itemsOfType("text")[0]["font"], "Georgia-Bold");
  EXPECT_TRUE(withoutRegular.manifest["fonts"].empty());

  Json odd = documentOf({node("paragraph", {styled("x", {textStyle({{"fontFamily", "My Font/2"}})})})});
  Show sanitised(odd, {"", {}, {{"My Font/2", Bytes{'x'}}}});
  // The space and the slash become hyphens in the file path.
  EXPECT_EQ(sanitised.manifest["fonts"][0]["path"], "fonts/My-Font-2.ttf");
}

TEST(PrynShowExport, LiberationFontsAreFoundOnThisSystem) {
  // Reads the real font directory, so the test is skipped where those files are absent.
  if (!readLocalFontFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")) {
    GTEST_SKIP() << "fonts-liberation is not installed";
  }
  FontFiles fonts = collectFonts({"Helvetica", "Arial-Bold", "Times New Roman"}, readLocalFontFile);
  EXPECT_EQ(fonts.size(), 3u);
  // A missing file gives an empty optional rather than an error.
  EXPECT_FALSE(readLocalFontFile("/no/such/font.ttf"));
}

TEST(PrynShowExport, AbsurdValuesStillGiveAValidManifest) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  Json content = {image({{"src", tinyPngDataUrl()}, {"width", nan}, {"height", -4}, {"wrap", "square"},
                         {"floatX", 1e300}, {"borderWidth", 1e300}}),
                  node("zorelShape", {paragraph("x")}, {{"width", 1e308}, {"x", -5}, {"strokeWidth", nan}}),
                  node("paragraph", {styled("big", {textStyle({{"fontSize", 1e300}}), bold()}), text(" small")},
                       {{"indentLeft", -1e300}}),
                  node("table", Json::array()), {{"type", 3}}, node("heading", {text("h")}, {{"level", "two"}})};
  Show show(documentOf(content));
  std::string dumped = show.manifest.dump();
  // nlohmann's dump writes NaN and infinite numbers as null. No null means every number came out
  // finite despite the NaN, negative, huge, mistyped and unknown inputs.
  EXPECT_EQ(dumped.find("null"), std::string::npos) << dumped;
}

}  // namespace
}  // namespace pryn::convert
