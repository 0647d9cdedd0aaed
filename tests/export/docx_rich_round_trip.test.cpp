// A Word file made by LibreOffice (tests/fixtures/import/rich-source.fodt)
// goes through our import, our export and our import again, and keeps every
// property checked below on both readings: marks, fonts and sizes, alignment
// and line height, nested lists, the table's lines, shading, merged cell and
// vertical alignment, the centred floating picture, the A4 landscape page.
#include <gtest/gtest.h>

#include "convert/export/docx_export.h"
#include "convert/import/import_dispatcher.h"
#include "doc/html.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// One import result: the document as editor JSON and the page settings the import reported, or
// default settings when it reported none.
struct Reading {
  Json document;
  doc::PageSettings page;
};

// Imports DOCX bytes through the dispatcher and records a failure, without stopping the test, on
// any warning or on missing page settings. The streamed message is only built when the check
// fails, so front() is only reached when a warning exists.
Reading read(const Bytes& docx) {
  ImportResult result = importFile("rich.docx", docx);
  EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
  EXPECT_TRUE(result.pageSettings) << "the page comes along";
  return {doc::nodeToJson(doc::parseDocumentHtml(result.html)), result.pageSettings.value_or(doc::PageSettings{})};
}

// Depth-first, with the parent pushed before its children, so found lists nodes in document order
// and an outer list comes before the lists nested in it.
void collect(const Json& node, std::string_view type, std::vector<const Json*>& found) {
  if (nodeType(node) == type) found.push_back(&node);
  for (const Json& child : nodeChildren(node)) collect(child, type, found);
}

std::vector<const Json*> all(const Json& document, std::string_view type) {
  std::vector<const Json*> found;
  collect(document, type, found);
  return found;
}

// Joins the node's own text and all descendants' text with no separator, so two list items read as
// "Sub-step aSub-step b".
std::string textOf(const Json& node) {
  std::string text(nodeText(node));
  for (const Json& child : nodeChildren(node)) text += textOf(child);
  return text;
}

// The first node of a type whose text holds `part`.
const Json& withText(const Json& document, std::string_view type, const std::string& part) {
  // Returned after a recorded failure so the caller keeps running; lookups on it find no marks or
  // attributes.
  static const Json kNone;
  for (const Json* node : all(document, type)) {
    if (textOf(*node).find(part) != std::string::npos) return *node;
  }
  ADD_FAILURE() << "no " << type << " holding " << part;
  return kNone;
}

// Returned when the word's text node has no such mark, so markAttr finds no attribute instead of
// dereferencing null.
const Json kNoMark = Json::object();
const Json& markOn(const Json& document, const std::string& word, std::string_view mark) {
  const Json* found = findMark(withText(document, "text", word), mark);
  return found ? *found : kNoMark;
}

// Reads one textStyle attribute of the first text node containing word, or an empty string when
// the mark or attribute is absent or is not a string.
std::string styleOf(const Json& document, const std::string& word, std::string_view name) {
  const Json& value = markAttr(markOn(document, word, "textStyle"), name);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Every property the round trip must keep, checked on one reading.
void expectRich(const Reading& reading, const std::string& which) {
  // Labels every failure below with the reading that produced it, since the same checks run on
  // both readings.
  SCOPED_TRACE(which);
  const Json& document = reading.document;
  const Json& title = withText(document, "heading", "Rich round trip");
  EXPECT_EQ(nodeAttr(title, "level"), 1);
  EXPECT_EQ(nodeAttr(withText(document, "heading", "Lists"), "level"), 2);

  // Each mark is looked up on the first text node containing its own word.
  for (auto [word, mark] : std::vector<std::pair<std::string, std::string_view>>{
           {"bold", "bold"}, {"italic", "italic"}, {"underline", "underline"}, {"strike", "strike"}}) {
    EXPECT_NE(findMark(withText(document, "text", word), mark), nullptr) << word;
  }
  EXPECT_EQ(styleOf(document, "red", "color"), "#c00000");
  EXPECT_EQ(styleOf(document, "highlight", "backgroundColor"), "#ffff00");
  EXPECT_EQ(styleOf(document, "big", "fontSize"), "16pt");
  // Only Liberation Mono has to appear; the rest of the family list may differ.
  EXPECT_NE(styleOf(document, "mono", "fontFamily").find("Liberation Mono"), std::string::npos);
  EXPECT_EQ(markAttr(markOn(document, "a link", "link"), "href"), "https://example.com/rich");
  const Json& paragraph = withText(document, "paragraph", "Marks:");
  // Returns the text of the first run in the paragraph that carries the mark, or an empty string
  // when none does.
  auto positionOf = [&paragraph](std::string_view mark) {
    for (const Json& child : nodeChildren(paragraph)) {
      if (findMark(child, mark)) return std::string(nodeText(child));
    }
    return std::string();
  };
  EXPECT_EQ(positionOf("superscript"), "2");
  EXPECT_EQ(positionOf("subscript"), "2");

  const Json& centred = withText(document, "paragraph", "A centred paragraph");
  EXPECT_EQ(nodeAttr(centred, "textAlign"), "center");
  EXPECT_EQ(nodeAttr(centred, "lineHeight"), 1.5);
  // The paragraph whose text mentions at least 18 points must also come back with a lineHeight of
  // 1.5.
  EXPECT_EQ(nodeAttr(withText(document, "paragraph", "at least 18 points"), "lineHeight"), 1.5);

  // Because collection is pre-order, lists[2] is the innermost of the three nested bullet lists,
  // and its text is only its own item.
  auto lists = all(document, "bulletList");
  ASSERT_EQ(lists.size(), 3u) << "three nested bullet levels";
  EXPECT_EQ(textOf(*lists[2]), "Deepest bullet");
  // ordered[1] is the list nested inside the first ordered list, and it must keep the lettered
  // type "a".
  auto ordered = all(document, "orderedList");
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(textOf(*ordered[1]), "Sub-step aSub-step b");
  EXPECT_EQ(nodeAttr(*ordered[1], "type"), "a");

  auto tables = all(document, "table");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(nodeAttr(*tables[0], "borderWidth"), 0.75);
  EXPECT_EQ(nodeAttr(*tables[0], "borderColor"), "#1f3864");
  // Cell lookups search only inside the table, so the same words elsewhere in the document cannot
  // match.
  const Json& head = withText(*tables[0], "tableCell", "Region");
  EXPECT_EQ(nodeAttr(head, "background"), "#d9e2f3");
  EXPECT_EQ(nodeAttr(head, "verticalAlign"), "middle");
  // The merged cell must span two columns.
  EXPECT_EQ(nodeAttr(withText(*tables[0], "tableCell", "North and East"), "colspan"), 2);
  const Json& twelve = withText(*tables[0], "tableCell", "12");
  EXPECT_EQ(nodeAttr(twelve, "background"), "#fbe4d5");
  EXPECT_EQ(nodeAttr(twelve, "verticalAlign"), "bottom");

  auto images = all(document, "image");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(nodeAttr(*images[0], "wrap"), "square");
  // Centred in the text width of an A4 landscape page with 2.5 cm margins.
  double textWidth = 11.69 - 2 * 1417.0 / 1440;
  // Worked number: 11.69 − 2 × 0.984 = 9.722 inches of text width. Subtracting a 1.5 inch picture
  // and halving gives a floatX of about 4.11, with 0.05 of tolerance.
  EXPECT_NEAR(numberAttr(*images[0], "floatX").value_or(0), (textWidth - 1.5) / 2, 0.05);

  EXPECT_EQ(reading.page.size, doc::PageSize::A4);
  EXPECT_EQ(reading.page.orientation, doc::Orientation::Landscape);
  // Margins are in inches at 1440 twips per inch: 1134 twips is about 0.787 (2 cm) at the top, and
  // 1417 twips is about 0.984 (2.5 cm) at the left.
  EXPECT_NEAR(reading.page.margins.top, 1134.0 / 1440, 0.001);
  EXPECT_NEAR(reading.page.margins.left, 1417.0 / 1440, 0.001);
}

TEST(DocxRichRoundTrip, LibreOfficeFileKeepsEveryPropertyThroughOurExport) {
  // The first reading imports the LibreOffice fixture. The second exports that reading's document
  // and page settings with our exporter and imports the result, so a property lost on export fails
  // only the second check.
  Reading first = read(readWholeFile(std::string(PRYN_FIXTURES) + "/import/rich.docx"));
  expectRich(first, "LibreOffice's file read by us");
  Reading second = read(exportDocx(first.document, first.page));
  expectRich(second, "our file read by us");
}

}  // namespace
}  // namespace pryn::convert
