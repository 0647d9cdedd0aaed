/*
 * Builds documents as JSON trees with the shared test helpers, exports them with exportDocx and
 * checks the zipped XML parts with XPath queries. Package unzips the result, checks that each XML
 * and relationship part parses, and keeps the body of word/document.xml as the root for its
 * queries. Package::attr and NumberingPart::level return an empty string when a node or attribute
 * is missing, so an expected "" means the exporter left it out. The cases cover paragraph, list,
 * link, table, section, run and picture mapping, and input that is malformed, out of range or
 * nested too deeply.
 */
#include "convert/export/docx_export.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>

#include "base/errors.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// Holds every part of one exported package by name, plus the parsed main document and its w:body
// node.
struct Package {
  std::map<std::string, std::string> parts;
  pugi::xml_document document;
  pugi::xml_node body;

  // Exports at construction; a part that fails to parse is reported, but construction goes on so
  // the later checks still run.
  explicit Package(const Json& json, const doc::PageSettings& settings = {}) : parts(zipContents(exportDocx(json, settings))) {
    for (const auto& [name, xml] : parts) {
      // Only .xml and .rels parts are parsed; media parts stay as raw bytes in parts.
      if (name.ends_with(".xml") || name.ends_with(".rels")) {
        pugi::xml_document part;
        EXPECT_TRUE(part.load_string(xml.c_str())) << name << " is not well-formed XML";
      }
    }
    // operator[] inserts an empty entry when the main document is missing, and that empty text
    // then fails to load here.
    EXPECT_TRUE(document.load_string(parts["word/document.xml"].c_str()));
    body = document.child("w:document").child("w:body");
  }

  // XPaths are relative to w:body, so "w:p" finds only top-level paragraphs, while a leading "//"
  // searches the whole document.
  std::vector<pugi::xml_node> all(const char* xpath) const {
    std::vector<pugi::xml_node> nodes;
    for (const auto& found : body.select_nodes(xpath)) nodes.push_back(found.node());
    return nodes;
  }
  pugi::xml_node first(const char* xpath) const { return body.select_node(xpath).node(); }
  // pugixml yields an empty string for a missing node or attribute, which the tests compare
  // against "".
  std::string attr(const char* xpath, const char* name) const { return first(xpath).attribute(name).value(); }

  // The visible text of a paragraph: its w:t texts joined.
  static std::string textOf(pugi::xml_node paragraph) {
    std::string text;
    // .//w:t leaves out w:delText, so tracked-deleted text is never part of the result.
    for (const auto& t : paragraph.select_nodes(".//w:t")) text += t.node().text().get();
    return text;
  }
  std::vector<std::string> paragraphTexts() const {
    std::vector<std::string> texts;
    for (pugi::xml_node p : all("w:p")) texts.push_back(textOf(p));
    return texts;
  }
};

TEST(DocxExport, EmptyDocumentIsACompletePackageWithOneEmptyParagraph) {
  // Even an empty content array must give all nine parts, exactly one paragraph, fixed creator and
  // title properties, both heading styles and a bullet format in the numbering part.
  Package package(documentOf(Json::array()));
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                           "word/styles.xml", "word/numbering.xml", "word/settings.xml", "word/fontTable.xml",
                           "docProps/core.xml"}) {
    EXPECT_TRUE(package.parts.count(part)) << part;
  }
  EXPECT_EQ(package.all("w:p").size(), 1u);
  EXPECT_NE(package.parts["docProps/core.xml"].find("<dc:creator>Pryn Write</dc:creator>"), std::string::npos);
  EXPECT_NE(package.parts["docProps/core.xml"].find("<dc:title>Pryn Write document</dc:title>"), std::string::npos);
  const std::string& styles = package.parts["word/styles.xml"];
  EXPECT_NE(styles.find("w:styleId=\"Heading1\""), std::string::npos);
  EXPECT_NE(styles.find("w:styleId=\"Heading2\""), std::string::npos);
  EXPECT_NE(package.parts["word/numbering.xml"].find("w:numFmt w:val=\"bullet\""), std::string::npos);
}

TEST(DocxExport, HeadingLevelsMapToTwoStylesWithoutDefaultSpaceAfter) {
  Json levels = Json::array();
  // A null level stands for a heading with no level attribute at all.
  for (Json level : {Json(1), Json(2), Json(3), Json()}) {
    Json attrs = level.is_null() ? Json::object() : Json{{"level", level}};
    levels.push_back(node("heading", {text("H")}, attrs));
  }
  Package package(documentOf(levels));
  auto paragraphs = package.all("w:p");
  ASSERT_EQ(paragraphs.size(), 4u);
  // Level 1 and a missing level give Heading1; levels 2 and 3 both give Heading2, and no heading
  // gets the usual space after.
  const char* expected[] = {"Heading1", "Heading2", "Heading2", "Heading1"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(paragraphs[i].select_node("w:pPr/w:pStyle").node().attribute("w:val").value(), expected[i]);
    EXPECT_FALSE(paragraphs[i].select_node("w:pPr/w:spacing/@w:after")) << i;
  }
}

struct ParagraphCase {
  const char* name;
  Json attrs;
  const char* xpath;      // inside w:pPr
  const char* attribute;  // expected attribute of the node found
  const char* value;      // "" = the node must be missing
};

TEST(DocxExport, ParagraphAttributesMapToProperties) {
  // Line heights are 240ths of a line, so 1.15 × 240 = 276 with the auto rule, and 0 leaves the
  // line unset. Spacing is points × 20, so 6 pt gives 120 and the default 200 is 10 pt. Indents
  // are inches × 1440, so −0.5 becomes a 720 hanging indent with no first line. Colours lose the #
  // and are lowercased, and a colour name gives nothing. Tab stops drop unreadable and negative
  // entries, so the second stop is 3 inches, 4320.
  const ParagraphCase cases[] = {
      {"default after", Json::object(), "w:spacing", "w:after", "200"},
      {"line 1.15", {{"lineHeight", 1.15}}, "w:spacing", "w:line", "276"},
      {"line rule", {{"lineHeight", 1.15}}, "w:spacing", "w:lineRule", "auto"},
      {"unset line", {{"lineHeight", 0}}, "w:spacing", "w:line", ""},
      {"after given", {{"spaceAfter", 6}}, "w:spacing", "w:after", "120"},
      {"before given", {{"spaceBefore", 12}}, "w:spacing", "w:before", "240"},
      {"negative before dropped", {{"spaceBefore", -5}}, "w:spacing", "w:before", ""},
      {"hanging", {{"indentFirst", -0.5}}, "w:ind", "w:hanging", "720"},
      {"hanging has no first line", {{"indentFirst", -0.5}}, "w:ind", "w:firstLine", ""},
      {"first line", {{"indentFirst", 0.25}}, "w:ind", "w:firstLine", "360"},
      {"left", {{"indentLeft", 1}}, "w:ind", "w:left", "1440"},
      {"right", {{"indentRight", 0.5}}, "w:ind", "w:right", "720"},
      {"no indent", Json::object(), "w:ind", "w:left", ""},
      {"justify", {{"textAlign", "justify"}}, "w:jc", "w:val", "both"},
      {"center", {{"textAlign", "center"}}, "w:jc", "w:val", "center"},
      {"unknown align", {{"textAlign", "middle"}}, "w:jc", "w:val", ""},
      {"shade", {{"shade", "#F4EEE3"}}, "w:shd", "w:fill", "f4eee3"},
      {"shade not a colour", {{"shade", "tomato"}}, "w:shd", "w:fill", ""},
      {"box border", {{"border", "box"}}, "w:pBdr/w:right", "w:color", "C9BBA6"},
      {"box border size", {{"border", "box"}}, "w:pBdr/w:left", "w:sz", "8"},
      {"bottom border", {{"border", "bottom"}}, "w:pBdr/w:bottom", "w:space", "1"},
      {"bottom border only", {{"border", "bottom"}}, "w:pBdr/w:top", "w:val", ""},
      {"tab stops as text", {{"tabStops", "1.5, x, 3"}}, "w:tabs/w:tab[2]", "w:pos", "4320"},
      {"tab stops as numbers", {{"tabStops", {1.5, -1, 3}}}, "w:tabs/w:tab[2]", "w:pos", "4320"},
      {"tab stops as records", {{"tabStops", {{{"position", 2}, {"alignment", "left"}}}}}, "w:tabs/w:tab", "w:pos",
       "2880"},
      {"tab stop kind", {{"tabStops", {2}}}, "w:tabs/w:tab", "w:val", "left"},
  };
  for (const ParagraphCase& c : cases) {
    Package package(documentOf({paragraph("x", c.attrs)}));
    pugi::xml_node properties = package.first("w:p/w:pPr");
    // An empty expected value means the attribute must be absent; any other value must match
    // exactly.
    pugi::xml_attribute found = properties.select_node(c.xpath).node().attribute(c.attribute);
    if (*c.value == '\0') {
      EXPECT_FALSE(found) << c.name;
    } else {
      EXPECT_STREQ(found.value(), c.value) << c.name;
    }
  }
}

// The parsed numbering part, and what a numbering instance says about one level.
struct NumberingPart {
  pugi::xml_document document;
  explicit NumberingPart(const std::string& xml) { EXPECT_TRUE(document.load_string(xml.c_str())); }
  // Follows the instance's w:num to its w:abstractNumId, then reads the w:val of the named element
  // at that level; any missing step gives "".
  std::string level(const std::string& numId, int level, const char* element) const {
    std::string abstractId = document.select_node(("//w:num[@w:numId='" + numId + "']/w:abstractNumId").c_str())
                                 .node().attribute("w:val").value();
    std::string xpath = "//w:abstractNum[@w:abstractNumId='" + abstractId + "']/w:lvl[@w:ilvl='" +
                        std::to_string(level) + "']/" + element;
    return document.select_node(xpath.c_str()).node().attribute("w:val").value();
  }
};

TEST(DocxExport, EachOrderedListIsNumberedByItsOwnDefinition) {
  auto item = [](const std::string& value) { return node("listItem", {paragraph(value)}); };
  // Start 5 with type i gives a lowerRoman list counting from 5; the second list sets neither, so
  // it gets 1 and decimal.
  Json first = node("orderedList", {item("a"), item("b"), item("c")}, {{"start", 5}, {"type", "i"}});
  Json second = node("orderedList", {item("d")});
  Package package(documentOf({first, second}));
  EXPECT_EQ(package.paragraphTexts(), (std::vector<std::string>{"a", "b", "c", "d"})) << "numbers are not text";
  // List items use 80 twips after instead of the 200 paragraph default.
  EXPECT_EQ(package.attr("w:p/w:pPr/w:spacing", "w:after"), "80");
  std::vector<std::string> numIds;
  for (pugi::xml_node p : package.all("w:p")) numIds.push_back(p.select_node("w:pPr/w:numPr/w:numId").node().attribute("w:val").value());
  // Items a and c share one numbering instance; d, in the next list, gets its own, so its count
  // starts again.
  EXPECT_EQ(numIds[0], numIds[2]);
  EXPECT_NE(numIds[0], numIds[3]) << "the second list starts again";
  NumberingPart numbering(package.parts["word/numbering.xml"]);
  EXPECT_EQ(numbering.level(numIds[0], 0, "w:start"), "5");
  EXPECT_EQ(numbering.level(numIds[0], 0, "w:numFmt"), "lowerRoman");
  EXPECT_EQ(numbering.level(numIds[3], 0, "w:start"), "1");
  EXPECT_EQ(numbering.level(numIds[3], 0, "w:numFmt"), "decimal");
}

TEST(DocxExport, NestedListsKeepTheirLevels) {
  // Makes an item whose first paragraph is followed by any further blocks, such as a nested list.
  auto item = [](const std::string& value, Json more = Json::array()) {
    Json content = Json::array({paragraph(value)});
    for (Json& child : more) content.push_back(std::move(child));
    return node("listItem", std::move(content));
  };
  Json numbered = node("orderedList", {item("step")}, {{"type", "a"}});
  Json inner = node("bulletList", {item("inner", {numbered})});
  Json outer = node("bulletList", {item("outer", {paragraph("more of outer"), inner}), item("last")});
  Package package(documentOf({outer}));
  EXPECT_EQ(package.paragraphTexts(), (std::vector<std::string>{"outer", "more of outer", "inner", "step", "last"}));
  auto levelOf = [](pugi::xml_node p) { return std::string(p.select_node("w:pPr/w:numPr/w:ilvl").node().attribute("w:val").value()); };
  auto paragraphs = package.all("w:p");
  // ilvl counts nesting depth from 0, so the ordered list inside two bullet lists sits at level 2.
  EXPECT_EQ(levelOf(paragraphs[0]), "0");
  EXPECT_EQ(levelOf(paragraphs[1]), "") << "a further paragraph of an item is not numbered";
  // The further paragraph lines up with its item's text through a 720 twip, half inch, left indent
  // instead of a number.
  EXPECT_EQ(paragraphs[1].select_node("w:pPr/w:ind").node().attribute("w:left").value(), std::string("720"));
  EXPECT_EQ(levelOf(paragraphs[2]), "1");
  EXPECT_EQ(levelOf(paragraphs[3]), "2");
  EXPECT_EQ(levelOf(paragraphs[4]), "0");
  NumberingPart numbering(package.parts["word/numbering.xml"]);
  // Instance "1" is read here as the bullet definition, and level 8 is its ninth.
  EXPECT_EQ(numbering.level("1", 8, "w:numFmt"), "bullet") << "bullets define all nine levels";
  std::string stepList = paragraphs[3].select_node("w:pPr/w:numPr/w:numId").node().attribute("w:val").value();
  // The lettered list's own definition gives lowerLetter at level 2, the level where its item
  // sits.
  EXPECT_EQ(numbering.level(stepList, 2, "w:numFmt"), "lowerLetter");
}

TEST(DocxExport, LinksBecomeHyperlinksWithRelationships) {
  auto linked = [](const std::string& value, const std::string& href) {
    // Makes a text node with one link mark whose href is the given address.
    return text(value, {{{"type", "link"}, {"attrs", {{"href", href}}}}});
  };
  Package package(documentOf({node("paragraph", {linked("site", "https://example.com/a?b=1&c=2"), text(" and "),
                                                linked("again", "https://example.com/a?b=1&c=2"),
                                                linked("mail", "mailto:someone@example.com"), linked("top", "#top"),
                                                linked("script", "javascript:alert(1)"), linked("local", "notes.html")})}));
  auto links = package.all("w:p/w:hyperlink");
  // Six links give four hyperlinks: the two identical web addresses, the mailto address and the
  // #top anchor; the javascript: and relative addresses become plain text.
  ASSERT_EQ(links.size(), 4u) << "script and relative links stay plain text";
  EXPECT_EQ(Package::textOf(links[0]), "site");
  EXPECT_STREQ(links[0].attribute("r:id").value(), links[1].attribute("r:id").value()) << "one relationship per address";
  // An address starting with # becomes an internal w:anchor without the #.
  EXPECT_STREQ(links[3].attribute("w:anchor").value(), "top");
  pugi::xml_document relationships;
  ASSERT_TRUE(relationships.load_string(package.parts["word/_rels/document.xml.rels"].c_str()));
  std::string xpath = std::string("//Relationship[@Id='") + links[0].attribute("r:id").value() + "']";
  pugi::xml_node relationship = relationships.select_node(xpath.c_str()).node();
  // The query string is kept whole, ampersands included, and the target is marked External.
  EXPECT_STREQ(relationship.attribute("Target").value(), "https://example.com/a?b=1&c=2");
  EXPECT_STREQ(relationship.attribute("TargetMode").value(), "External");
  // All six texts remain in their order, whether linked or not.
  EXPECT_EQ(Package::textOf(package.first("w:p")), "site and againmailtopscriptlocal");
}

TEST(DocxExport, TablesWithoutALookOfTheirOwnGetTheDefaultOne) {
  auto cell = [](const std::string& type, Json content, Json attrs = Json::object()) {
    return node(type, std::move(content), std::move(attrs));
  };
  Json inner = node("table", {node("tableRow", {cell("tableCell", {paragraph("nested")})})});
  // The first row has a cell spanning two columns, the second a header cell and a cell holding a
  // nested table, and the third a cell with no content.
  Json table = node("table", {
                                 node("tableRow", {cell("tableCell", {paragraph("a")}, {{"colspan", 2}}),
                                                   cell("tableCell", {paragraph("b")})}),
                                 node("tableRow", {cell("tableHeader", {paragraph("c")}),
                                                   cell("tableCell", {paragraph("d"), inner})}),
                                 node("tableRow", {cell("tableCell", Json::array())}),
                             });
  Package package(documentOf({table}));
  auto rows = package.all("w:tbl/w:tr");
  ASSERT_EQ(rows.size(), 3u);
  // The nested table is dropped together with its text, so that cell reads only d.
  EXPECT_EQ(package.all("w:tbl").size(), 1u) << "nested table dropped";
  // A width of 5000 in fiftieths of a percent is the full text width.
  EXPECT_EQ(package.attr("w:tbl/w:tblPr/w:tblW", "w:w"), "5000");
  EXPECT_EQ(package.attr("w:tbl/w:tblPr/w:tblW", "w:type"), "pct");
  // Inner lines are 4 eighths of a point, half a point wide.
  EXPECT_EQ(package.attr("w:tbl/w:tblPr/w:tblBorders/w:insideV", "w:sz"), "4");
  EXPECT_EQ(package.attr("w:tbl/w:tblPr/w:tblBorders/w:insideV", "w:color"), "C9BBA6");
  auto shaded = [&](size_t row, size_t column) {
    std::string xpath = "w:tbl/w:tr[" + std::to_string(row) + "]/w:tc[" + std::to_string(column) + "]/w:tcPr/w:shd";
    return package.attr(xpath.c_str(), "w:fill");
  };
  // Default shading falls on each cell of the first row and on header cells elsewhere, so (1,1),
  // (1,2) and (2,1) are shaded and the plain cell (2,2) is not.
  EXPECT_EQ(shaded(1, 1), "E8DCC9");
  EXPECT_EQ(shaded(1, 2), "E8DCC9");
  EXPECT_EQ(shaded(2, 1), "E8DCC9");
  EXPECT_EQ(shaded(2, 2), "");
  EXPECT_EQ(package.attr("w:tbl/w:tr[1]/w:tc[1]/w:tcPr/w:gridSpan", "w:val"), "2");
  // The grid has three columns: two for the spanning cell and one for b.
  EXPECT_EQ(package.all("w:tbl/w:tblGrid/w:gridCol").size(), 3u);
  EXPECT_EQ(Package::textOf(package.first("w:tbl/w:tr[2]/w:tc[2]")), "d");
  EXPECT_TRUE(package.first("w:tbl/w:tr[3]/w:tc/w:p")) << "an empty cell still holds a paragraph";
}

TEST(DocxExport, TablesKeepTheirOwnLinesShadingMergesAndAlignment) {
  Json table = node("table",
                    {node("tableRow", {node("tableHeader", {paragraph("head")}, {{"background", "#d9e2f3"}, {"verticalAlign", "middle"}}),
                                       node("tableCell", {paragraph("tall")}, {{"rowspan", 2}, {"colwidth", {120}}})}),
                     node("tableRow", {node("tableCell", {paragraph("below")}, {{"verticalAlign", "bottom"}})})},
                    {{"borderWidth", 0.75}, {"borderColor", "#1f3864"}});
  Json bare = node("table", {node("tableRow", {node("tableCell", {paragraph("x")})})}, {{"borderWidth", 0}});
  Package package(documentOf({table, bare}));
  // A 0.75 point border is 6 eighths of a point, and the colour is written without its #.
  EXPECT_EQ(package.attr("w:tbl[1]/w:tblPr/w:tblBorders/w:top", "w:sz"), "6");
  EXPECT_EQ(package.attr("w:tbl[1]/w:tblPr/w:tblBorders/w:insideH", "w:color"), "1f3864");
  EXPECT_EQ(package.attr("w:tbl[1]/w:tr[1]/w:tc[1]/w:tcPr/w:shd", "w:fill"), "d9e2f3");
  EXPECT_EQ(package.attr("w:tbl[1]/w:tr[1]/w:tc[2]/w:tcPr/w:shd", "w:fill"), "") << "no default shading beside the table's own";
  // Middle alignment is written as center.
  EXPECT_EQ(package.attr("w:tbl[1]/w:tr[1]/w:tc[1]/w:tcPr/w:vAlign", "w:val"), "center");
  // rowspan 2 starts a vertical merge, and the row below gets a continuing cell with w:vMerge but
  // no w:val in the second column, although that row lists only one cell.
  EXPECT_EQ(package.attr("w:tbl[1]/w:tr[1]/w:tc[2]/w:tcPr/w:vMerge", "w:val"), "restart");
  EXPECT_EQ(package.attr("w:tbl[1]/w:tr[2]/w:tc[1]/w:tcPr/w:vAlign", "w:val"), "bottom");
  EXPECT_TRUE(package.first("w:tbl[1]/w:tr[2]/w:tc[2]/w:tcPr/w:vMerge")) << "the merged cell continues in the row below";
  EXPECT_EQ(package.attr("w:tbl[1]/w:tr[2]/w:tc[2]/w:tcPr/w:vMerge", "w:val"), "");
  // A border width of 0 turns the table's borders off with nil.
  EXPECT_EQ(package.attr("w:tbl[2]/w:tblPr/w:tblBorders/w:left", "w:val"), "nil");
}

TEST(DocxExport, DocumentDefaultsAreThePageViewsLook) {
  Package package(documentOf({paragraph("x")}));
  pugi::xml_document styles;
  ASSERT_TRUE(styles.load_string(package.parts["word/styles.xml"].c_str()));
  auto value = [&styles](const char* xpath, const char* name) {
    return std::string(styles.select_node(xpath).node().attribute(name).value());
  };
  EXPECT_EQ(value("//w:rPrDefault//w:rFonts", "w:ascii"), "Palatino");
  EXPECT_EQ(value("//w:rPrDefault//w:sz", "w:val"), "24");
  EXPECT_EQ(value("//w:pPrDefault//w:spacing", "w:line"), "276");
  EXPECT_EQ(value("//w:pPrDefault//w:spacing", "w:after"), "200");
  EXPECT_EQ(value("//w:style[@w:styleId='Heading1']//w:sz", "w:val"), "40");
  EXPECT_EQ(value("//w:style[@w:styleId='Heading2']//w:sz", "w:val"), "32");
}

TEST(DocxExport, SectionCarriesThePageSettings) {
  doc::PageSettings settings;
  settings.orientation = doc::Orientation::Landscape;
  settings.columns = 2;
  // The braced margins fill top, bottom, left and right in that order, as the expected twips show:
  // 0.5, 0.75, 1.25 and 2 inches make 720, 1080, 1800 and 2880.
  settings.margins = {0.5, 0.75, 1.25, 2};
  Package package(documentOf({paragraph("a"), node("columnBreak"), paragraph("b")}), settings);
  // Landscape Letter swaps the sides to 15840 by 12240 twips and marks the orientation.
  EXPECT_EQ(package.attr("w:sectPr/w:pgSz", "w:w"), "15840");
  EXPECT_EQ(package.attr("w:sectPr/w:pgSz", "w:h"), "12240");
  EXPECT_EQ(package.attr("w:sectPr/w:pgSz", "w:orient"), "landscape");
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:top"), "720");
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:bottom"), "1080");
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:left"), "1800");
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:right"), "2880");
  // The header distance and gutter are fixed values that the settings do not set.
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:header"), "708");
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:gutter"), "0");
  EXPECT_EQ(package.attr("w:sectPr/w:cols", "w:num"), "2");
  // Two columns are set 576 twips, 0.4 inch, apart, and the columnBreak node becomes a run holding
  // a column break.
  EXPECT_EQ(package.attr("w:sectPr/w:cols", "w:space"), "576");
  EXPECT_EQ(package.attr("w:p/w:r/w:br", "w:type"), "column");

  settings = {};
  settings.size = doc::PageSize::A4;
  Package a4(documentOf(Json::array()), settings);
  EXPECT_EQ(a4.attr("w:sectPr/w:pgSz", "w:w"), "11906");
  // Portrait writes no w:orient, and a single column writes no w:cols.
  EXPECT_EQ(a4.attr("w:sectPr/w:pgSz", "w:orient"), "");
  EXPECT_FALSE(a4.first("w:sectPr/w:cols"));
}

TEST(DocxExport, BreaksAndRulesBecomeTheirOwnParagraphs) {
  Package package(documentOf({node("pageBreak"), node("sectionBreak"), node("horizontalRule"),
                       node("codeBlock", {text("code")}), node("blockquote", {paragraph("quoted")})}));
  auto paragraphs = package.all("w:p");
  // Five nodes give four paragraphs: the code block adds none, and the blockquote yields its inner
  // paragraph.
  ASSERT_EQ(paragraphs.size(), 4u);
  EXPECT_STREQ(paragraphs[0].select_node("w:r/w:br").node().attribute("w:type").value(), "page");
  // A section break is written as a page break too.
  EXPECT_STREQ(paragraphs[1].select_node("w:r/w:br").node().attribute("w:type").value(), "page");
  // A horizontal rule is a paragraph with a grey bottom border.
  EXPECT_STREQ(paragraphs[2].select_node("w:pPr/w:pBdr/w:bottom").node().attribute("w:color").value(), "999999");
  EXPECT_EQ(Package::textOf(paragraphs[3]), "quoted");
}

TEST(DocxExport, RunsCarryMarksAndTextStyle) {
  Json style = {{"type", "textStyle"},
                {"attrs",
                 {{"fontSize", "10.5pt"}, {"fontFamily", "\"Courier New\", Courier, monospace"}, {"color", "#8A1F11"},
                  {"backgroundColor", "#fff3a0"}}}};
  Json marks = Json::array({{{"type", "bold"}}, {{"type", "italic"}}, {{"type", "underline"}}, {{"type", "strike"}},
                            {{"type", "superscript"}}, style});
  Json inline_ = Json::array({text("styled", marks), text(" deleted", {{{"type", "deletion"}}}),
                              node("hardBreak"), node("tab"), text("plain")});
  Package package(documentOf({node("paragraph", inline_)}));
  pugi::xml_node run = package.first("w:p/w:r[1]/w:rPr");
  EXPECT_STREQ(run.child("w:rFonts").attribute("w:ascii").value(), "Courier New");
  EXPECT_TRUE(run.child("w:b"));
  EXPECT_TRUE(run.child("w:i"));
  EXPECT_TRUE(run.child("w:strike"));
  EXPECT_STREQ(run.child("w:u").attribute("w:val").value(), "single");
  // 10.5pt in half-points is 21.
  EXPECT_STREQ(run.child("w:sz").attribute("w:val").value(), "21");
  EXPECT_STREQ(run.child("w:color").attribute("w:val").value(), "8a1f11");
  EXPECT_STREQ(run.child("w:shd").attribute("w:fill").value(), "fff3a0");
  EXPECT_STREQ(run.child("w:vertAlign").attribute("w:val").value(), "superscript");
  // Deleted text goes into w:del as w:delText, and this run has no properties because it carries
  // no formatting marks.
  EXPECT_FALSE(package.first("w:p/w:del/w:r/w:rPr")) << "a tracked deletion of plain text";
  EXPECT_STREQ(package.first("w:p/w:del/w:r/w:delText").text().get(), " deleted");
  // w:del is not a w:r sibling, so the hard break is run 2 and the tab run 3.
  EXPECT_TRUE(package.first("w:p/w:r[2]/w:br"));
  EXPECT_TRUE(package.first("w:p/w:r[3]/w:tab"));
  EXPECT_EQ(Package::textOf(package.first("w:p")), "styledplain") << "deleted text is not body text";
}

TEST(DocxExport, FontSizesAndFamiliesFollowTheirRules) {
  struct Case {
    Json attrs;
    const char* size;
    const char* font;
  } cases[] = {
      {{{"fontSize", "12pt"}}, "24", ""},
      {{{"fontSize", "16px"}}, "24", ""},  // CSS pixels: 16px is 12 points
      {{{"fontSize", "1.5em"}}, "36", ""},  // of the body's 12 points
      {{{"fontSize", "10"}}, "20", ""},
      {{{"fontSize", 12}}, "", ""},  // only a text gives a size
      {{{"fontSize", "large"}}, "", ""},
      {{{"fontSize", "-4pt"}}, "", ""},
      {{{"fontFamily", "\"Times New Roman\", Times, serif"}}, "", "Times New Roman"},
      {{{"fontFamily", "'Fancy Sans', serif"}}, "", "Fancy Sans"},
      {{{"fontFamily", "A & B"}}, "", "A & B"},
  };
  // Sizes are written in half-points: "10" with no unit counts as points and gives 20, and 1.5em
  // is 18 points, so 36. A keyword or a negative size sets nothing. Only the first family of a
  // stack is written, without its quotes, and a name with an ampersand is kept as given.
  for (const Case& c : cases) {
    Json marks = Json::array({{{"type", "textStyle"}, {"attrs", c.attrs}}});
    Package package(documentOf({node("paragraph", {text("x", marks)})}));
    EXPECT_EQ(package.attr("w:p/w:r/w:rPr/w:sz", "w:val"), c.size) << c.attrs.dump();
    EXPECT_EQ(package.attr("w:p/w:r/w:rPr/w:rFonts", "w:ascii"), c.font) << c.attrs.dump();
  }
}

TEST(DocxExport, PicturesComeOnlyFromUsableDataUrls) {
  struct Case {
    const char* name;
    Json attrs;
    bool written;
  } cases[] = {
      {"png", {{"src", tinyPngDataUrl()}}, true},
      {"type case", {{"src", "data:image/PNG;base64," + std::string(kTinyPngBase64)}}, true},
      {"webp", {{"src", "data:image/webp;base64," + std::string(kTinyPngBase64)}}, false},
      {"svg", {{"src", "data:image/svg+xml;base64,PHN2Zy8+"}}, false},
      {"web address", {{"src", "https://example.com/a.png"}}, false},
      {"corrupt base64", {{"src", "data:image/png;base64,%%%not base64%%%"}}, false},
      {"labelled png, not a png", {{"src", "data:image/png;base64,R0lGODlhAQABAAAAACw="}}, false},
      {"crop 120", {{"src", tinyPngDataUrl()}, {"cropL", 120}}, false},
      {"crop -1", {{"src", tinyPngDataUrl()}, {"cropB", -1}}, false},
      {"crop 100", {{"src", tinyPngDataUrl()}, {"cropT", 100}}, true},
      {"no src", Json::object(), false},
  };
  // The media type matches ignoring case and the decoded bytes must match the label; webp, svg,
  // web addresses, bad base64 and a crop outside 0 to 100 each refuse the picture.
  for (const Case& c : cases) {
    Package package(documentOf({paragraph("before"), node("image", Json::array(), c.attrs), paragraph("after")}));
    EXPECT_EQ(package.all("//w:drawing").size(), c.written ? 1u : 0u) << c.name;
    // A refused picture writes neither a drawing nor a media part, and the paragraphs around it
    // are still exported.
    EXPECT_EQ(package.parts.count("word/media/image1.png"), c.written ? 1u : 0u) << c.name;
    auto texts = package.paragraphTexts();
    EXPECT_EQ(texts.front(), "before") << c.name;
    EXPECT_EQ(texts.back(), "after") << c.name;
  }
}

TEST(DocxExport, PictureSizesDefaultAndCap) {
  struct Case {
    Json width;
    Json height;
    long long cx;
    long long cy;
  } cases[] = {
      {800, Json(), 500 * 9525, 300 * 9525},
      {Json(), Json(), 200 * 9525, 120 * 9525},
      {0, 0, 200 * 9525, 120 * 9525},
      {-50, -1, 200 * 9525, 120 * 9525},
      {320, 100, 320 * 9525, 100 * 9525},
      {std::numeric_limits<double>::quiet_NaN(), Json(), 200 * 9525, 120 * 9525},
  };
  // Sizes are in pixels at 9525 EMUs each. A missing, zero, negative or NaN size falls back to 200
  // by 120, and a width of 800 with no height comes out as 500 by 300.
  for (const Case& c : cases) {
    Json attrs = {{"src", tinyPngDataUrl()}};
    if (!c.width.is_null()) attrs["width"] = c.width;
    if (!c.height.is_null()) attrs["height"] = c.height;
    Package package(documentOf({node("image", Json::array(), attrs)}));
    pugi::xml_node extent = package.first("//wp:inline/wp:extent");
    EXPECT_EQ(extent.attribute("cx").as_llong(), c.cx) << attrs.dump();
    EXPECT_EQ(extent.attribute("cy").as_llong(), c.cy) << attrs.dump();
  }
}

TEST(DocxExport, AnchoredPicturesCarryPositionWrapAndStacking) {
  struct Case {
    const char* wrap;
    const char* wrapElement;
    const char* stacking;
    const char* behind;
    const char* overlap;
    const char* spaceAfter;
  } cases[] = {
      {"square", "wp:wrapSquare", "10", "0", "0", "0"},     {"tight", "wp:wrapTight", "10", "0", "0", "0"},
      {"top-bottom", "wp:wrapTopAndBottom", "10", "0", "0", "200"},
      {"behind", "wp:wrapNone", "0", "1", "1", "0"},        {"front", "wp:wrapNone", "100", "0", "1", "0"},
  };
  for (const Case& c : cases) {
    // floatX 2 inches is 2 × 914400 = 1828800 EMUs, and with no vertical offset given the picture
    // sits 1 inch, 914400, down. rotate 90 degrees is 90 × 60000 = 5400000, and cropR 25 percent
    // is written as 25000.
    Json attrs = {{"src", tinyPngDataUrl()}, {"wrap", c.wrap}, {"floatX", 2}, {"posFrom", "margin"}, {"rotate", 90},
                  {"cropR", 25}};
    Package package(documentOf({node("image", Json::array(), attrs)}));
    pugi::xml_node anchor = package.first("//wp:anchor");
    ASSERT_TRUE(anchor) << c.wrap;
    EXPECT_TRUE(anchor.child(c.wrapElement)) << c.wrap;
    // Pictures behind text get stacking height 0 and behindDoc, pictures in front get 100, and
    // wrapped ones 10; only the two unwrapped modes allow overlap.
    EXPECT_STREQ(anchor.attribute("relativeHeight").value(), c.stacking) << c.wrap;
    EXPECT_STREQ(anchor.attribute("behindDoc").value(), c.behind) << c.wrap;
    EXPECT_STREQ(anchor.attribute("allowOverlap").value(), c.overlap) << c.wrap;
    // Distances from text are fixed: 91440 EMUs, 0.1 inch, above, and 118872, 0.13 inch, at the
    // sides.
    EXPECT_STREQ(anchor.attribute("distT").value(), "91440") << c.wrap;
    EXPECT_STREQ(anchor.attribute("distL").value(), "118872") << c.wrap;
    EXPECT_STREQ(anchor.child("wp:positionH").attribute("relativeFrom").value(), "margin");
    EXPECT_STREQ(anchor.child("wp:positionH").child_value("wp:posOffset"), "1828800");
    EXPECT_STREQ(anchor.child("wp:positionV").child_value("wp:posOffset"), "914400");
    EXPECT_STREQ(anchor.select_node(".//a:xfrm").node().attribute("rot").value(), "5400000");
    EXPECT_STREQ(anchor.select_node(".//a:srcRect").node().attribute("r").value(), "25000");
    // Only top-and-bottom wrapping leaves 200 twips after the paragraph holding the picture; the
    // other modes write 0.
    EXPECT_EQ(package.attr("w:p/w:pPr/w:spacing", "w:after"), c.spaceAfter) << c.wrap;
  }
  Json paragraphRelative = {{"src", tinyPngDataUrl()}, {"wrap", "square"}, {"posFrom", "paragraph"}};
  Package package(documentOf({node("image", Json::array(), paragraphRelative)}));
  // A position relative to the paragraph is written relative to the page on the vertical axis.
  EXPECT_EQ(package.attr("//wp:anchor/wp:positionV", "relativeFrom"), "page");
}

TEST(DocxExport, PicturesAreStoredAndReferenced) {
  Json inlineImage = node("image", Json::array(), {{"src", tinyPngDataUrl()}});
  // The jpg label is stored under a .jpeg name, which also gets its own content type.
  Json jpeg = node("image", Json::array(), {{"src", "data:image/jpg;base64,/9j/4AAQSkZJRgABAQ=="}});
  Package package(documentOf({node("paragraph", {text("see "), inlineImage}), jpeg}));
  EXPECT_EQ(package.parts.count("word/media/image1.png"), 1u);
  EXPECT_EQ(package.parts.count("word/media/image2.jpeg"), 1u);
  const std::string& relationships = package.parts["word/_rels/document.xml.rels"];
  EXPECT_NE(relationships.find("Target=\"media/image2.jpeg\""), std::string::npos);
  auto blips = package.all("//a:blip");
  ASSERT_EQ(blips.size(), 2u);
  // Picture relationships are named rIdImage followed by the picture's number.
  EXPECT_STREQ(blips[0].attribute("r:embed").value(), "rIdImage1");
  EXPECT_NE(package.parts["[Content_Types].xml"].find("Extension=\"jpeg\""), std::string::npos);
}

TEST(DocxExport, APictureInALineIsARunBetweenItsWords) {
  Json icon = node("inlineImage", Json::array(), {{"src", tinyPngDataUrl()}, {"width", 16}, {"height", 12}});
  Package package(documentOf({node("paragraph", {text("Press "), icon, text(" now")})}));
  // 16 by 12 pixels is 152400 by 114300 EMUs at 9525 each, and the picture run sits between the
  // two text runs.
  ASSERT_EQ(package.all("//w:body/w:p/w:r").size(), 3u);
  EXPECT_STREQ(package.all("//w:p/w:r[1]/w:t")[0].text().get(), "Press ");
  auto extent = package.all("//w:p/w:r[2]/w:drawing/wp:inline/wp:extent");
  ASSERT_EQ(extent.size(), 1u);
  EXPECT_STREQ(extent[0].attribute("cx").value(), "152400");
  EXPECT_STREQ(extent[0].attribute("cy").value(), "114300");
  EXPECT_STREQ(package.all("//w:p/w:r[3]/w:t")[0].text().get(), " now");
}

TEST(DocxExport, ShapeTextIsAnOrdinaryParagraphInTheFlow) {
  // The content of a zorelShape is exported as plain paragraphs, in order with the paragraphs
  // beside it.
  Json shape = node("zorelShape", {paragraph("in shape")}, {{"kind", "textbox"}});
  Package package(documentOf({paragraph("a"), shape, paragraph("b")}));
  EXPECT_EQ(package.paragraphTexts(), (std::vector<std::string>{"a", "in shape", "b"}));
}

TEST(DocxExport, OddTextAndAbsurdValuesStillGiveAValidPackage) {
  // indentLeft 1e300 is capped at 31680 twips, 22 inches; an infinite space before and a negative
  // line height are dropped; unusable tab entries, a numeric alignment and an array border must
  // not break the XML.
  Json attrs = {{"indentLeft", 1e300}, {"spaceBefore", std::numeric_limits<double>::infinity()},
                {"lineHeight", -3}, {"tabStops", {1e9, "x", nullptr}}, {"textAlign", 7}, {"border", Json::array()}};
  // Inline entries that are not text nodes, an unknown type, a content-only object and a bare
  // number, add no text.
  Json weird = Json::array({text("a < b & \"c\" \x01\x02 \xFF\xFE tail"), {{"type", 42}}, {{"content", "x"}}, 17});
  Json picture = node("image", Json::array(), {{"src", tinyPngDataUrl()}, {"wrap", "square"}, {"floatX", -1e200},
                                               {"height", 1e300}, {"rotate", 1e308}, {"distTop", -2}});
  Package package(documentOf({node("paragraph", weird, attrs), picture, {{"type", "table"}}}));
  // The two control bytes vanish, and each of the two invalid bytes becomes its own three-byte
  // sequence.
  EXPECT_EQ(Package::textOf(package.first("w:p")), "a < b & \"c\"  \xEF\xBF\xBD\xEF\xBF\xBD tail");
  EXPECT_EQ(package.attr("w:p/w:pPr/w:ind", "w:left"), "31680");
  EXPECT_FALSE(package.first("w:p/w:pPr/w:spacing/@w:line"));
  EXPECT_FALSE(package.first("w:tbl")) << "a table without rows is left out";
  // The negative distance from text is raised to 0, and the table with no rows is left out.
  EXPECT_EQ(package.attr("//wp:anchor", "distT"), "0");
}

TEST(DocxExport, AbsurdPageSettingsStayWithinThePage) {
  doc::PageSettings settings;
  // A NaN top falls back to 1 inch, 1440, and a negative bottom becomes 0; the 9 inch left and
  // right margins shrink so that at least 1440 twips of the 12240 twip page width stay between
  // them.
  settings.margins = {std::numeric_limits<double>::quiet_NaN(), -1, 9, 9};
  settings.columns = 40;
  Package package(documentOf({paragraph("x")}), settings);
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:top"), "1440");
  EXPECT_EQ(package.attr("w:sectPr/w:pgMar", "w:bottom"), "0");
  int left = std::stoi(package.attr("w:sectPr/w:pgMar", "w:left"));
  int right = std::stoi(package.attr("w:sectPr/w:pgMar", "w:right"));
  EXPECT_LE(left + right, 12240 - 1440);
  // Forty columns are clamped to 3.
  EXPECT_EQ(package.attr("w:sectPr/w:cols", "w:num"), "3");
}

TEST(DocxExport, DeeplyNestedTreesFailWithAMessage) {
  Json root = documentOf(Json::array());
  Json* innermost = &root;
  // Builds 5000 blockquotes, each inside the last, by moving a pointer down to the newest one.
  for (int i = 0; i < 5000; ++i) {
    (*innermost)["content"] = Json::array({node("blockquote")});
    innermost = &(*innermost)["content"][0];
  }
  // Export must throw UserError with exactly this message; any other exception fails the test.
  try {
    exportDocx(root);
    FAIL() << "expected a failure";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "This document is nested too deeply to export.");
  }
}

}  // namespace
}  // namespace pryn::convert
