// Hostile or broken input: everything parses to a usable document, bounded
// in depth, and nothing crashes.
#include <string>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "doc/html.h"
#include "doc/node.h"

namespace pryn::doc {
namespace {

// Walks the tree with an explicit stack instead of recursion, so measuring a deep tree cannot
// overflow the call stack. The root counts as depth 1.
int depthOf(const Node& node) {
  int deepest = 0;
  std::vector<std::pair<const Node*, int>> pending{{&node, 1}};
  while (!pending.empty()) {
    auto [current, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const Node& child : current->content) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// Repeats `open` `levels` times with no closing tags, leaving the parser to close everything.
std::string nested(const std::string& open, int levels, const std::string& inner) {
  std::string html;
  for (int i = 0; i < levels; ++i) html += open;
  return html + inner;
}

// Recurses, which stays shallow here because the parsed trees are depth-limited.
std::string allText(const Node& node) {
  std::string text = node.text;
  for (const Node& child : node.content) text += allText(child);
  return text;
}

TEST(BadHtml, DeepNestingKeepsTheTextAndABoundedTree) {
  for (const char* open : {"<div>", "<blockquote>", "<ul><li>", "<table><tr><td>", "<b>", "<span style=\"color:red\">"}) {
    // Nests 50,000 unclosed levels of each opener, including openers that need list and table
    // structure.
    Node doc = parseDocumentHtml(nested(open, 50000, "deep text"));
    EXPECT_NE(allText(doc).find("deep text"), std::string::npos) << open;
    EXPECT_LE(depthOf(doc), kMaxDocumentDepth) << open;
    // The tree must survive its own JSON form and rendering.
    EXPECT_EQ(parseDocumentJson(documentJsonText(doc)), doc) << open;
    EXPECT_FALSE(renderDocumentHtml(doc).empty()) << open;
  }
}

TEST(BadHtml, HugeAndBogusAttributeValuesFallBackToDefaults) {
  // Two million digits, far beyond any number range.
  std::string huge(2'000'000, '9');
  Node doc = parseDocumentHtml("<p data-indent-left=\"" + huge + "\" data-line-height=\"NaN\">x</p>"
                               "<img src=\"a.png\" width=\"wide\" data-float-x=\"0\" data-opacity=\"-\" data-wrap=\"SQUARE\">"
                               "<table><tr><td colspan=\"-5\" rowspan=\"" + huge + "\">c</td></tr></table>");
  const Node& paragraph = doc.content.at(0);
  // The overlong indent and the "NaN" line height both fall back to 0.
  EXPECT_EQ(paragraph.attrs["indentLeft"], 0);
  EXPECT_EQ(paragraph.attrs["lineHeight"], 0);
  const Node& image = doc.content.at(1);
  // A non-numeric width gives 200, a float position of "0" gives 1, a lone "-" opacity gives 1 and
  // an unknown wrap in capitals gives "inline".
  EXPECT_EQ(image.attrs["width"], 200);
  EXPECT_EQ(image.attrs["floatX"], 1);
  EXPECT_EQ(image.attrs["opacity"], 1);
  EXPECT_EQ(image.attrs["wrap"], "inline");
  // The path goes table, then row, then cell.
  const Node& cell = doc.content.at(2).content.at(0).content.at(0);
  // A negative colspan falls back to 1.
  EXPECT_EQ(cell.attrs["colspan"], 1);
  EXPECT_EQ(cell.attrs["rowspan"], 1);  // shortened to the table by the repair
}

TEST(BadHtml, ColumnWidthListsAreReadOnlyWhenWellFormed) {
  // The cell spans two columns, so only a list of exactly two positive whole numbers is read.
  // Whitespace around an entry is allowed. An empty entry, a sign, zero, a space inside a number,
  // another separator or the wrong count gives null.
  const std::pair<const char*, const char*> cases[] = {
      {"10,20", "[10,20]"},   {" 10 , 20 ", "[10,20]"}, {"10\t,\n20", "[10,20]"}, {"10,,20", "null"},
      {"10,", "null"},        {",10", "null"},           {"1 0", "null"},          {"10;20", "null"},
      {"+10,20", "null"},     {"0,20", "null"},          {"10", "null"},           {"10,20,30", "null"},
      {"", "null"}};
  for (const auto& [written, read] : cases) {
    Node doc = parseDocumentHtml(std::string("<table><tr><td colspan=\"2\" colwidth=\"") + written +
                                 "\">x</td></tr></table>");
    const Node& cell = doc.content.at(0).content.at(0).content.at(0);
    // dump() gives the JSON text, which is "null" when the attribute was refused.
    EXPECT_EQ(cell.attrs["colwidth"].dump(), read) << written;
  }
}

TEST(BadHtml, AbsurdSpansDoNotMultiplyCells) {
  // A grid of two million slots, or a repair that would add over 100,000
  // cells (here 700,000 in a grid of 750,000): the table stays as written,
  // the span already shortened for a collision ("z" over "y") included.
  for (int wideCells : {10, 5}) {
    std::string html = "<table><tr>";
    for (int cell = 0; cell < wideCells; ++cell) html += "<td colspan=\"1000\">wide</td>";
    // y spans two rows down into the z row, where z's three columns would reach it.
    html += "</tr><tr><td>x</td><td rowspan=\"2\">y</td></tr><tr><td colspan=\"3\">z</td></tr>";
    for (int row = 0; row < 147; ++row) html += "<tr><td>short</td></tr>";
    Node doc = parseDocumentHtml(html + "</table>");
    const Node& table = doc.content.at(0);
    ASSERT_EQ(table.type, "table");
    // The first row keeps exactly its written cells and the last short row still has one cell, so
    // no padding cells were added.
    EXPECT_EQ(table.content.front().content.size(), static_cast<std::size_t>(wideCells));
    EXPECT_EQ(table.content.at(2).content.at(0).attrs["colspan"], 3) << wideCells;
    EXPECT_EQ(table.content.back().content.size(), 1u);
  }
}

TEST(BadHtml, OddBytesAndEmptyInputGiveADocument) {
  // The NUL case passes its length so the embedded zero bytes are kept. The other cases cover
  // invalid UTF-8, a lone '<', stray closing tags, CDATA followed by an unclosed comment, and
  // script and style elements.
  const std::string cases[] = {"", std::string("\0\0<p>\0</p>", 10), "\xff\xfe<p>\xc3</p>", "<", "</p></p></table>",
                               "<![CDATA[x]]><!-- unclosed", "<script>alert(1)</script><style>p{}</style>"};
  for (const std::string& html : cases) {
    Node doc = parseDocumentHtml(html);
    ASSERT_FALSE(doc.content.empty());
    // Every result ends in a paragraph, even for empty input.
    EXPECT_EQ(doc.content.back().type, "paragraph");
    EXPECT_NO_THROW(parseDocumentJson(documentJsonText(doc)));
  }
  // Script contents produce no text.
  EXPECT_EQ(allText(parseDocumentHtml("<script>alert(1)</script>")), "");
}

TEST(BadJson, ReportsWhatIsWrong) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\"type\":", "The document is not valid document JSON: "},
      {"[]", "The document is not valid document JSON: a node must be an object"},
      {"{\"type\":1}", "The document is not valid document JSON: a node has no type"},
      {"{\"type\":\"doc\",\"content\":{}}", "The document is not valid document JSON: content must be a list"},
      {"{\"type\":\"text\",\"marks\":[1]}", "The document is not valid document JSON: a mark must be an object"},
      {"{\"type\":\"doc\",\"attrs\":[]}", "The document is not valid document JSON: a node's attrs must be an object"},
  };
  for (const auto& [json, message] : cases) {
    try {
      parseDocumentJson(json);
      ADD_FAILURE() << json;
    } catch (const UserError& error) {
      // Only the start of each message is compared, because for truncated JSON the parser's own
      // detail follows the shared wording.
      EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message) << json;
    }
  }
  // A 100 KB number is quoted by a short excerpt only.
  std::string longNumber = "{\"type\":\"doc\",\"attrs\":{\"n\":1." + std::string(100000, '7') + "x}}";
  try {
    parseDocumentJson(longNumber);
    ADD_FAILURE() << "a broken number was accepted";
  } catch (const UserError& error) {
    std::string message = error.what();
    // The message stays under 250 characters, quotes the start of the broken number and does not
    // expose the JSON library's exception name.
    EXPECT_LT(message.size(), 250u) << message.substr(0, 300);
    EXPECT_NE(message.find("'1.777"), std::string::npos) << message.substr(0, 300);
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message.substr(0, 300);
  }
}

TEST(BadJson, DeepNestingIsRefusedBeforeAnyWalk) {
  // deepTree nests 5000 blockquote nodes. deepAttribute buries a million array brackets inside one
  // attribute, where no walk over nodes would reach.
  std::string deepTree, deepAttribute = "{\"type\":\"doc\",\"attrs\":{\"x\":";
  for (int i = 0; i < 5000; ++i) deepTree += "{\"type\":\"blockquote\",\"content\":[";
  for (int i = 0; i < 5000; ++i) deepTree += "]}";
  deepAttribute += std::string(1000000, '[') + std::string(1000000, ']') + "}}";
  for (const std::string& deep : {deepTree, deepAttribute}) {
    try {
      parseDocumentJson(deep);
      ADD_FAILURE() << "deep JSON was accepted";
    } catch (const UserError& error) {
      // Both forms get the same message, so the limit applies to the raw JSON nesting and not just
      // to the node tree.
      EXPECT_STREQ(error.what(), "The document is nested too deeply.");
    }
  }
  // Brackets inside strings are text, not nesting.
  std::string bracketText = "{\"type\":\"doc\",\"content\":[{\"type\":\"text\",\"text\":\"" + std::string(5000, '[') + "\"}]}";
  // The 5000 '[' characters inside a string value are read as text and do not count toward the
  // limit.
  EXPECT_EQ(parseDocumentJson(bracketText).content.at(0).text, std::string(5000, '['));
}

TEST(DocumentJsonText, WritesNumbersAndEscapesAsTheEditorDoes) {
  Node doc = parseDocumentHtml("<p data-indent-left=\"1e-7\" data-space-after=\"2.5e21\">a\t\"q\"\x01</p>");
  std::string text = documentJsonText(doc);
  // Numbers take JavaScript's forms: 1e-7 stays in exponent form, and large values write the
  // exponent sign, as in 2.5e+21.
  EXPECT_NE(text.find("\"indentLeft\": 1e-7,"), std::string::npos);
  EXPECT_NE(text.find("\"spaceAfter\": 2.5e+21,"), std::string::npos);
  EXPECT_NE(text.find("\"text\": \"a \\\"q\\\"\\u0001\""), std::string::npos);
  // Attributes the HTML does not set still appear with their defaults, here an empty tabStops
  // list.
  EXPECT_NE(text.find("\"tabStops\": [],"), std::string::npos);
}

TEST(RenderJson, UnknownTypesAndMissingAttributesStillRender) {
  Node doc = parseDocumentJson(R"({"type":"doc","content":[
    {"type":"mystery","content":[{"type":"text","text":"gone"}]},
    {"type":"heading","content":[{"type":"text","text":"T","marks":[{"type":"sparkle"},{"type":"bold"}]}]},
    {"type":"image","attrs":{"src":"a\"b.png"}}]})");
  // The unknown node is dropped along with its text "gone". The unknown mark is skipped while bold
  // still renders as strong. A heading with no level gives h1, and an image without a width gets
  // 200, with its quote escaped in src.
  EXPECT_EQ(renderDocumentHtml(doc), "<h1><strong>T</strong></h1><img src=\"a&quot;b.png\" width=\"200\">");
}

}  // namespace
}  // namespace pryn::doc
