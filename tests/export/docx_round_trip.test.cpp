// Our Word files read back through the program's own DOCX import.
#include <gtest/gtest.h>

#include <regex>

#include "convert/export/docx_export.h"
#include "convert/import/docx_import.h"
#include "doc/html.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// Exports without page settings and reads the bytes back with the DOCX converter directly. It
// records a failure for every converter message before it parses the HTML into editor JSON.
Json roundTrip(const Json& document) {
  DocxConversion conversion = convertDocxToHtml(exportDocx(document));
  for (const ConverterMessage& message : conversion.messages) ADD_FAILURE() << message.kind << ": " << message.text;
  return doc::nodeToJson(doc::parseDocumentHtml(conversion.html));
}

// All text of a node, blocks separated by "|".
std::string textOf(const Json& node) {
  // Text runs inside paragraphs and headings join directly, while the children of any other node
  // are joined with "|" and empty ones are skipped. A two-by-two table gives "a|b|c|d" because
  // both rows and cells take separators.
  if (nodeType(node) == "text") return std::string(nodeText(node));
  std::string text;
  for (const Json& child : nodeChildren(node)) {
    std::string childText = textOf(child);
    if (!text.empty() && !childText.empty() && nodeType(node) != "paragraph" && nodeType(node) != "heading") {
      text += "|";
    }
    text += childText;
  }
  return text;
}

// Depth-first search for the first text node whose whole text equals value, so the marks tests
// need each run to come back as its own text node.
const Json* findText(const Json& node, const std::string& value) {
  if (nodeType(node) == "text" && nodeText(node) == value) return &node;
  for (const Json& child : nodeChildren(node)) {
    if (const Json* found = findText(child, value)) return found;
  }
  return nullptr;
}

// Records a failure showing the whole document when the text is missing. It returns the node's
// marks, or an empty array when the node has no marks or is missing.
Json marksOfText(const Json& document, const std::string& value) {
  const Json* found = findText(document, value);
  EXPECT_NE(found, nullptr) << value << " missing from " << document.dump();
  return found ? found->value("marks", Json::array()) : Json::array();
}

bool hasMark(const Json& marks, const std::string& type) {
  for (const Json& mark : marks) {
    if (nodeType(mark) == type) return true;
  }
  return false;
}

TEST(DocxRoundTrip, TextHeadingsListsAndTablesComeBack) {
  auto item = [](const std::string& value) { return node("listItem", {paragraph(value)}); };
  Json document = documentOf({
      node("heading", {text("Title")}, {{"level", 1}}),
      node("heading", {text("Section")}, {{"level", 2}}),
      paragraph("Body text"),
      node("bulletList", {item("apple"), item("pear")}),
      node("orderedList", {item("one")}),
      node("table", {node("tableRow", {node("tableCell", {paragraph("a")}), node("tableCell", {paragraph("b")})}),
                     node("tableRow", {node("tableCell", {paragraph("c")}), node("tableCell", {paragraph("d")})})}),
  });
  Json back = roundTrip(document);
  const Json& blocks = nodeChildren(back);
  // At least six blocks are needed, since the checks below index the first six directly.
  ASSERT_GE(blocks.size(), 6u) << back.dump(1);
  EXPECT_EQ(nodeType(blocks[0]), "heading");
  EXPECT_EQ(nodeAttr(blocks[0], "level"), 1);
  EXPECT_EQ(nodeType(blocks[1]), "heading");
  EXPECT_EQ(nodeAttr(blocks[1], "level"), 2);
  EXPECT_EQ(textOf(blocks[2]), "Body text");
  EXPECT_EQ(nodeType(blocks[3]), "bulletList");
  // List items come back as separate blocks, hence the separator between them.
  EXPECT_EQ(textOf(blocks[3]), "apple|pear");
  EXPECT_EQ(nodeType(blocks[4]), "orderedList");
  EXPECT_EQ(textOf(blocks[4]), "one");
  EXPECT_EQ(nodeType(blocks[5]), "table");
  EXPECT_EQ(textOf(blocks[5]), "a|b|c|d");
}

TEST(DocxRoundTrip, MarksFontsSizesAndColoursComeBack) {
  // One textStyle mark carries three attributes at once, so they must survive together on a single
  // run.
  Json style = {{"type", "textStyle"},
                {"attrs", {{"fontFamily", "\"Courier New\", Courier, monospace"}, {"fontSize", "14pt"}, {"color", "#8a1f11"}}}};
  Json content = Json::array({text("bold", {{{"type", "bold"}}}), text(" italic", {{{"type", "italic"}}}),
                              text(" under", {{{"type", "underline"}}}), text(" struck", {{{"type", "strike"}}}),
                              text(" styled", {style})});
  Json back = roundTrip(documentOf({node("paragraph", content)}));
  auto marksOf = [&back](const std::string& value) { return marksOfText(back, value); };
  EXPECT_TRUE(hasMark(marksOf("bold"), "bold"));
  EXPECT_TRUE(hasMark(marksOf(" italic"), "italic"));
  EXPECT_TRUE(hasMark(marksOf(" under"), "underline"));
  EXPECT_TRUE(hasMark(marksOf(" struck"), "strike"));
  Json styled = marksOf(" styled");
  // Exactly one mark is allowed, so the styled run may not gain bold or any other mark on the way
  // back.
  ASSERT_EQ(styled.size(), 1u) << styled.dump();
  const Json& attrs = styled[0]["attrs"];
  // Only Courier New is required in the family; the fallback names may be dropped or reordered.
  EXPECT_NE(attrs.value("fontFamily", "").find("Courier New"), std::string::npos) << attrs.dump();
  EXPECT_EQ(attrs.value("fontSize", ""), "14pt") << attrs.dump();
  EXPECT_EQ(attrs.value("color", ""), "#8a1f11") << attrs.dump();
}

// Tracked changes leave as Word revisions with an author and a date, and come back as marks.
TEST(DocxRoundTrip, TrackedChangesComeBackAsMarks) {
  Json document = documentOf({node("paragraph", {text("kept "), text("gone", {{{"type", "deletion"}}}),
                                                 text("added", Json::array({{{"type", "insertion"}}, {{"type", "bold"}}}))})});
  const std::string xml = zipContents(exportDocx(document))["word/document.xml"];
  // Each revision needs a numeric id, the fixed author name and a UTC timestamp to the second.
  const std::regex revision(R"(<w:(ins|del) w:id="\d+" w:author="Pryn Write" w:date="\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ">)");
  // Exactly two matches are expected, one for each tracked run: the deleted one and the added one.
  EXPECT_EQ(std::distance(std::sregex_iterator(xml.begin(), xml.end(), revision), std::sregex_iterator()), 2) << xml;
  // Deleted text must be written as w:delText with spaces preserved, not as ordinary run text.
  EXPECT_NE(xml.find(R"(<w:delText xml:space="preserve">gone</w:delText>)"), std::string::npos) << xml;

  Json back = roundTrip(document);
  EXPECT_TRUE(hasMark(marksOfText(back, "gone"), "deletion")) << back.dump();
  EXPECT_TRUE(hasMark(marksOfText(back, "added"), "insertion")) << back.dump();
  EXPECT_TRUE(hasMark(marksOfText(back, "added"), "bold")) << back.dump();
  // The untouched run must come back with neither tracked-change mark.
  EXPECT_FALSE(hasMark(marksOfText(back, "kept "), "insertion") || hasMark(marksOfText(back, "kept "), "deletion"));
}

}  // namespace
}  // namespace pryn::convert
