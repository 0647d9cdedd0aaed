/*
 * Packs a document into a Word .docx file, a zip of XML parts. exportDocx first calls
 * buildDocxBody once, then each part builder writes its XML as a string, and the results are added
 * to a ZipWriter. The body's pictures, links and ordered lists are shared state: the document
 * relationships, the numbering part and the media entries are all built from them. The ids in
 * body.xml (relationship ids, numIds) must match what documentRelationships and numberingPart
 * write, so those builders take the same DocxBody. XML parts are deflated and pictures are stored
 * as they are.
 */
#include "convert/export/docx_export.h"

#include <cmath>

#include "convert/export/docx_body.h"
#include "convert/export/xml_text.h"
#include "convert/export/zip_writer.h"
#include "doc/document_look.h"
#include "doc/fonts.h"

namespace pryn::convert {

namespace {

// Every part starts with this declaration, including its trailing newline.
constexpr std::string_view kXmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                             "\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Used both as the r: namespace in the document part and as the prefix of every relationship Type
// URI below.
constexpr std::string_view kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Pictures get their content type from Default entries keyed by extension, so only png, jpeg, gif
// and bmp media files have a type here; each fixed XML part gets its own Override.
std::string contentTypes() {
  return std::string(kXmlDeclaration) +
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Default Extension="png" ContentType="image/png"/>)"
         R"(<Default Extension="jpeg" ContentType="image/jpeg"/>)"
         R"(<Default Extension="gif" ContentType="image/gif"/>)"
         R"(<Default Extension="bmp" ContentType="image/bmp"/>)"
         R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
         R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
         R"(<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>)"
         R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
         R"(<Override PartName="/word/fontTable.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"/>)"
         R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
         R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
         R"(</Types>)";
}

// Inserts its arguments as given, without escaping, so it is used only with fixed ids and targets
// or with media file names; hyperlink targets are written separately through xmlEscaped.
std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
         std::string(target) + "\"/>";
}

// Package-level relationships: the main document and the two property parts. These ids are local
// to _rels/.rels and do not clash with the ids in document.xml.rels.
std::string packageRelationships() {
  return std::string(kXmlDeclaration) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         relationship("rId1", std::string(kRelationshipTypes) + "/officeDocument", "word/document.xml") +
         relationship("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                      "docProps/core.xml") +
         relationship("rId3", std::string(kRelationshipTypes) + "/extended-properties", "docProps/app.xml") +
         "</Relationships>";
}

// rId1 to rId4 are fixed for the four supporting word parts; pictures and links follow with the
// relationship ids the body already carries, which body.xml uses to refer to them.
std::string documentRelationships(const DocxBody& body) {
  std::string types(kRelationshipTypes);
  std::string xml = std::string(kXmlDeclaration) +
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                    relationship("rId1", types + "/styles", "styles.xml") +
                    relationship("rId2", types + "/numbering", "numbering.xml") +
                    relationship("rId3", types + "/settings", "settings.xml") +
                    relationship("rId4", types + "/fontTable", "fontTable.xml");
  for (const DocxPicture& picture : body.pictures) {
    xml += relationship(picture.relationshipId, types + "/image", "media/" + picture.fileName);
  }
  // TargetMode External marks the link as outside the package; the target is escaped because it
  // comes from the document, so "a&b" becomes "a&amp;b".
  for (const DocxLink& link : body.links) {
    xml += "<Relationship Id=\"" + link.relationshipId + "\" Type=\"" + types + "/hyperlink\" Target=\"" +
           xmlEscaped(link.target) + R"(" TargetMode="External"/>)";
  }
  return xml + "</Relationships>";
}

// Declares the w, r, wp, a and pic prefixes that the body's text, hyperlinks and drawings use, and
// wraps the body unchanged.
std::string documentPart(const std::string& body) {
  return std::string(kXmlDeclaration) + "<w:document xmlns:w=\"" + std::string(kMainNamespace) +
         "\" xmlns:r=\"" + std::string(kRelationshipTypes) +
         R"(" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
         R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
         R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)" +
         body + "</w:body></w:document>";
}

// w:sz counts half-points: 10.5 pt gives 21, and 11.25 pt gives 22.5, which lround takes to 23
// (halves round away from zero).
int halfPoints(double points) { return static_cast<int>(std::lround(points * 2)); }

// Writes the same size to w:szCs so complex-script text matches the other text.
std::string sizeElements(double points) {
  std::string value = std::to_string(halfPoints(points));
  return R"(<w:sz w:val=")" + value + R"("/><w:szCs w:val=")" + value + "\"/>";
}

std::string headingStyle(int level, const doc::HeadingLook& look) {
  std::string id = "Heading" + std::to_string(level);
  return R"(<w:style w:type="paragraph" w:styleId=")" + id + R"("><w:name w:val="heading )" + std::to_string(level) +
         R"("/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:uiPriority w:val="9"/><w:qFormat/>)"
         R"(<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="0" w:after=")" +
         std::to_string(doc::pointsToTwips(look.spaceAfterPoints)) + R"(" w:line="288" w:lineRule="auto"/><w:outlineLvl w:val=")" +
         std::to_string(level - 1) + R"("/></w:pPr><w:rPr><w:b/><w:bCs/>)" + sizeElements(look.sizePoints) +
         "</w:rPr></w:style>";
}

// The document defaults are the page view's look, so a reader that knows
// nothing of the editor shows the same font, size, line height and spacing.
std::string stylesPart() {
  // The font falls back to "Palatino" when fontExportName gives no name. w:line is in 240ths of a
  // line, so a lineHeight of 1.5 becomes 360.
  const doc::DocumentLook& look = doc::kDocumentLook;
  std::string font = xmlEscaped(doc::fontExportName(look.fontFamily).value_or("Palatino"));
  return std::string(kXmlDeclaration) + "<w:styles xmlns:w=\"" + std::string(kMainNamespace) + "\">" +
         R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=")" + font + R"(" w:hAnsi=")" + font +
         R"(" w:cs=")" + font + R"(" w:eastAsia=")" + font + R"("/>)" + sizeElements(look.sizePoints) +
         R"(<w:lang w:val="en-US"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=")" +
         std::to_string(doc::pointsToTwips(look.spaceAfterPoints)) + R"(" w:line=")" +
         std::to_string(static_cast<int>(std::lround(look.lineHeight * 240))) +
         R"(" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
         R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)" +
         headingStyle(1, look.heading1) + headingStyle(2, look.heading2) +
         R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:uiPriority w:val="99"/><w:semiHidden/>)"
         R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
         R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
         "</w:styles>";
}

// Each level hangs its marker 360 twips left of listIndentTwips: level 0 is indented 720 with the
// marker at 360, and level 2 is indented 2160 with the marker at 1800.
std::string listLevel(int level, std::string_view format, std::string_view text, int start) {
  return "<w:lvl w:ilvl=\"" + std::to_string(level) + R"("><w:start w:val=")" + std::to_string(start) +
         R"("/><w:numFmt w:val=")" + std::string(format) + R"("/><w:lvlText w:val=")" + std::string(text) +
         R"("/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left=")" + std::to_string(listIndentTwips(level)) +
         R"(" w:hanging="360"/></w:pPr></w:lvl>)";
}

// Maps the list type to a w:numFmt value; "1", and any value not listed, becomes decimal.
std::string numberFormat(std::string_view type) {
  if (type == "a") return "lowerLetter";
  if (type == "A") return "upperLetter";
  if (type == "i") return "lowerRoman";
  if (type == "I") return "upperRoman";
  return "decimal";
}

// One definition with nine levels for every bullet list, and one for each
// ordered list (its number kind and start at the level it sits at).
std::string numberingPart(const DocxBody& body) {
  // The three bullet glyphs cycle with level % 3: levels 0, 3 and 6 use the first, levels 1, 4 and
  // 7 the second, and levels 2, 5 and 8 the third.
  static constexpr std::string_view kBullets[] = {"\u2022", "\u25E6", "\u25AA"};
  std::string xml = std::string(kXmlDeclaration) + "<w:numbering xmlns:w=\"" + std::string(kMainNamespace) + "\">";
  // Each abstractNum id is the same as its numId, which lets the w:num loop below map numId n
  // straight to abstractNum n.
  auto abstract = [&xml](int id, const std::string& levels) {
    xml += "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) +
           R"("><w:multiLevelType w:val="hybridMultilevel"/>)" + levels + "</w:abstractNum>";
  };
  std::string bulletLevels;
  for (int level = 0; level <= kMaxListLevel; ++level) bulletLevels += listLevel(level, "bullet", kBullets[level % 3], 1);
  abstract(kBulletNumId, bulletLevels);
  // Each ordered list gets its own nine-level definition. Only the level it sits at takes its
  // number kind and start; the other levels are decimal from 1. The level text "%N." shows only
  // that level's own counter, so level 2 gets "%3.".
  for (const DocxOrderedList& list : body.orderedLists) {
    std::string levels;
    for (int level = 0; level <= kMaxListLevel; ++level) {
      bool own = level == list.level;
      levels += listLevel(level, numberFormat(own ? list.type : "1"), "%" + std::to_string(level + 1) + ".",
                          own ? list.start : 1);
    }
    abstract(list.numId, levels);
  }
  // Writes one w:num per definition, from kBulletNumId to kBulletNumId plus the list count; for
  // two ordered lists that is numIds 1, 2 and 3. This holds only while the ordered lists' numIds
  // run in order from kBulletNumId + 1.
  for (int numId = kBulletNumId; numId <= kBulletNumId + static_cast<int>(body.orderedLists.size()); ++numId) {
    xml += "<w:num w:numId=\"" + std::to_string(numId) + R"("><w:abstractNumId w:val=")" + std::to_string(numId) +
           R"("/></w:num>)";
  }
  return xml + "</w:numbering>";
}

// The default tab stop is 720 twips, half an inch, and the same step as listIndentTwips.
// compatibilityMode 15 is the current Word layout mode.
std::string settingsPart() {
  return std::string(kXmlDeclaration) + "<w:settings xmlns:w=\"" + std::string(kMainNamespace) + "\">" +
         R"(<w:defaultTabStop w:val="720"/><w:characterSpacingControl w:val="doNotCompress"/><w:compat>)"
         R"(<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/>)"
         "</w:compat></w:settings>";
}

// Names the one document font, with the same fallback as the styles part, so the font table and
// the style defaults agree.
std::string fontTablePart() {
  std::string xml = std::string(kXmlDeclaration) + "<w:fonts xmlns:w=\"" + std::string(kMainNamespace) + "\">";
  std::string font = xmlEscaped(doc::fontExportName(doc::kDocumentLook.fontFamily).value_or("Palatino"));
  xml += "<w:font w:name=\"" + font + R"("><w:charset w:val="00"/><w:family w:val="roman"/><w:pitch w:val="variable"/></w:font>)";
  return xml + "</w:fonts>";
}

// Fixed title, creator and revision; no dates or author are written.
std::string corePropertiesPart() {
  return std::string(kXmlDeclaration) +
         R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties")"
         R"( xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/")"
         R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
         R"(<dc:title>Pryn Write document</dc:title><dc:creator>Pryn Write</dc:creator><cp:revision>1</cp:revision>)"
         R"(</cp:coreProperties>)";
}

std::string appPropertiesPart() {
  return std::string(kXmlDeclaration) +
         R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
         R"(<Application>Pryn Write</Application></Properties>)";
}

}  // namespace

// The body is built first because the relationships part, the numbering part and the media entries
// all read its pictures, links and ordered lists. zip.finish() returns the whole package as bytes.
Bytes exportDocx(const Json& document, const doc::PageSettings& settings) {
  DocxBody body = buildDocxBody(document, pageGeometry(settings));
  ZipWriter zip;
  auto addXml = [&zip](std::string_view name, const std::string& xml) { zip.add(name, xml, ZipCompression::Deflate); };
  addXml("[Content_Types].xml", contentTypes());
  addXml("_rels/.rels", packageRelationships());
  addXml("word/document.xml", documentPart(body.xml));
  addXml("word/_rels/document.xml.rels", documentRelationships(body));
  addXml("word/styles.xml", stylesPart());
  addXml("word/numbering.xml", numberingPart(body));
  addXml("word/settings.xml", settingsPart());
  addXml("word/fontTable.xml", fontTablePart());
  addXml("docProps/core.xml", corePropertiesPart());
  addXml("docProps/app.xml", appPropertiesPart());
  // Each picture goes under word/media/ with the file name its relationship target points to, so
  // the two must stay the same.
  for (const DocxPicture& picture : body.pictures) {
    zip.add("word/media/" + picture.fileName, picture.bytes, ZipCompression::Stored);
  }
  return zip.finish();
}

}  // namespace pryn::convert
