// What the editor really holds: the DOCX import's HTML parsed by the document
// dialect's rules, compared as document JSON.
#include <gtest/gtest.h>

#include "convert/import/import_dispatcher.h"
#include "doc/html.h"
#include "docx_builder.h"

namespace pryn::convert {
namespace {

using doc::Json;

// Passes the fixture's name and bytes to the general import entry point. It then parses the
// returned HTML with the document dialect and converts the tree to JSON, so checks read node types
// and attrs instead of markup.
Json importedJson(const std::string& fixtureName) {
  ImportResult result = importFile(fixtureName, pryn::testing::fixture(fixtureName));
  return doc::nodeToJson(doc::parseDocumentHtml(result.html));
}

// Every node of a type, depth first.
void collect(const Json& node, const std::string& type, std::vector<Json>& found) {
  // Parents are pushed before their children, so results come in document order. A node without a
  // type reads as an empty string and never matches.
  if (node.value("type", "") == type) found.push_back(node);
  if (node.contains("content")) {
    for (const Json& child : node["content"]) collect(child, type, found);
  }
}

std::vector<Json> nodes(const Json& document, const std::string& type) {
  std::vector<Json> found;
  collect(document, type, found);
  return found;
}

// The first text node holding `text`, with its marks.
Json textNode(const Json& document, const std::string& text) {
  // Matches by substring, so a search word also finds a longer run containing it, and the first
  // match in document order wins.
  for (const Json& node : nodes(document, "text")) {
    if (node["text"].get<std::string>().find(text) != std::string::npos) return node;
  }
  return Json();
}

Json markOf(const Json& text, const std::string& type) {
  // A text node without marks reads as an empty array, which gives the null result that the tests
  // check with is_null.
  for (const Json& mark : text.value("marks", Json::array())) {
    if (mark["type"] == type) return mark;
  }
  return Json();
}

TEST(DocxDocument, WriterFixtureAsTheEditorHoldsIt) {
  Json document = importedJson("writer.docx");
  std::vector<Json> headings = nodes(document, "heading");
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0]["attrs"]["level"], 1);

  Json mono = textNode(document, "Centred mono red");
  Json style = markOf(mono, "textStyle");
  EXPECT_EQ(style["attrs"]["fontFamily"], "Liberation Mono");
  EXPECT_EQ(style["attrs"]["fontSize"], "14pt");
  EXPECT_EQ(style["attrs"]["color"], "#c00000");
  EXPECT_EQ(markOf(textNode(document, "Highlighted"), "textStyle")["attrs"]["backgroundColor"], "#ffff00");
  EXPECT_FALSE(markOf(textNode(document, "underlined"), "underline").is_null());

  // Flags are gathered over all paragraphs so the test does not depend on paragraph order, and
  // indented needs the left indent and right alignment on the same paragraph.
  bool centred = false, indented = false;
  for (const Json& paragraph : nodes(document, "paragraph")) {
    centred |= paragraph["attrs"]["textAlign"] == "center";
    indented |= paragraph["attrs"]["indentLeft"] == 1 && paragraph["attrs"]["textAlign"] == "right";
  }
  EXPECT_TRUE(centred);
  EXPECT_TRUE(indented);

  std::vector<Json> cells = nodes(document, "tableCell");
  bool spansColumns = false, spansRows = false;
  for (const Json& cell : cells) {
    spansColumns |= cell["attrs"]["colspan"] == 2;
    spansRows |= cell["attrs"]["rowspan"] == 2;
  }
  EXPECT_TRUE(spansColumns);
  EXPECT_TRUE(spansRows);

  std::vector<Json> images = nodes(document, "image");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]["attrs"]["wrap"], "square");
  // The displayed width of 80 differs from the natural width of 40, so both attrs are checked
  // separately.
  EXPECT_EQ(images[0]["attrs"]["width"], 80);
  EXPECT_EQ(images[0]["attrs"]["naturalWidth"], 40);
  // rfind from position 0 can only match at the start, so this checks that src begins with a PNG
  // base64 data URL.
  EXPECT_EQ(images[0]["attrs"]["src"].get<std::string>().rfind("data:image/png;base64,", 0), 0u);
  EXPECT_EQ(nodes(document, "pageBreak").size(), 1u);
}

TEST(DocxDocument, LayoutTabsAndNotesAsTheEditorHoldsThem) {
  Json document = importedJson("writer-notes.docx");
  // Indexing paragraphs 0 and 1 assumes the fixture yields at least two paragraphs: the first
  // carries layout and tab stops, the second the box border and shading.
  Json first = nodes(document, "paragraph")[0]["attrs"];
  EXPECT_EQ(first["indentFirst"], 0.5);
  EXPECT_EQ(first["spaceBefore"], 12);
  EXPECT_EQ(first["lineHeight"], 1.5);
  ASSERT_EQ(first["tabStops"].size(), 2u);
  EXPECT_EQ(first["tabStops"][1]["position"], 3);

  std::vector<Json> tabs = nodes(document, "tab");
  ASSERT_GE(tabs.size(), 2u);
  // The to values equal the tab-stop positions 1 and 3 listed on the paragraph.
  EXPECT_EQ(tabs[0]["attrs"]["to"], 1);
  EXPECT_EQ(tabs[1]["attrs"]["to"], 3);

  Json boxed = nodes(document, "paragraph")[1]["attrs"];
  EXPECT_EQ(boxed["border"], "box");
  EXPECT_EQ(boxed["shade"], "#dde8f0");

  EXPECT_EQ(nodes(document, "hardBreak").size(), 1u);
  EXPECT_FALSE(markOf(textNode(document, "[1]"), "superscript").is_null());
  EXPECT_EQ(nodes(document, "orderedList").size(), 2u);
  EXPECT_EQ(nodes(document, "horizontalRule").size(), 1u);
}

TEST(DocxDocument, PandocListsAndHeadingsAsTheEditorHoldsThem) {
  Json document = importedJson("pandoc.docx");
  std::vector<int> levels;
  for (const Json& heading : nodes(document, "heading")) levels.push_back(heading["attrs"]["level"]);
  // Compared as a whole vector, so an extra heading at any level also fails.
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
  ASSERT_FALSE(nodes(document, "orderedList").empty());
  EXPECT_EQ(nodes(document, "bulletList").size(), 1u);
  EXPECT_EQ(nodes(document, "tableHeader").size(), 2u);
  EXPECT_EQ(markOf(textNode(document, "link"), "link")["attrs"]["href"], "https://example.com/report");
  EXPECT_FALSE(markOf(textNode(document, "struck"), "strike").is_null());
}

}  // namespace
}  // namespace pryn::convert
