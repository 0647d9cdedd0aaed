#include "convert/export/docx_export.h"

#include "convert/export/docx_body.h"
#include "convert/export/zip_writer.h"

namespace pryn::convert {

namespace {

constexpr std::string_view kXmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                             "\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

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

std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
         std::string(target) + "\"/>";
}

std::string packageRelationships() {
  return std::string(kXmlDeclaration) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         relationship("rId1", std::string(kRelationshipTypes) + "/officeDocument", "word/document.xml") +
         relationship("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                      "docProps/core.xml") +
         relationship("rId3", std::string(kRelationshipTypes) + "/extended-properties", "docProps/app.xml") +
         "</Relationships>";
}

std::string documentRelationships(const std::vector<DocxPicture>& pictures) {
  std::string types(kRelationshipTypes);
  std::string xml = std::string(kXmlDeclaration) +
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                    relationship("rId1", types + "/styles", "styles.xml") +
                    relationship("rId2", types + "/numbering", "numbering.xml") +
                    relationship("rId3", types + "/settings", "settings.xml") +
                    relationship("rId4", types + "/fontTable", "fontTable.xml");
  for (const DocxPicture& picture : pictures) {
    xml += relationship(picture.relationshipId, types + "/image", "media/" + picture.fileName);
  }
  return xml + "</Relationships>";
}

std::string documentPart(const std::string& body) {
  return std::string(kXmlDeclaration) + "<w:document xmlns:w=\"" + std::string(kMainNamespace) +
         "\" xmlns:r=\"" + std::string(kRelationshipTypes) +
         R"(" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
         R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
         R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)" +
         body + "</w:body></w:document>";
}

std::string headingStyle(int level, int halfPoints) {
  std::string id = "Heading" + std::to_string(level);
  return R"(<w:style w:type="paragraph" w:styleId=")" + id + R"("><w:name w:val="heading )" + std::to_string(level) +
         R"("/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:uiPriority w:val="9"/><w:qFormat/>)"
         R"(<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="240"/><w:outlineLvl w:val=")" +
         std::to_string(level - 1) + R"("/></w:pPr><w:rPr><w:b/><w:bCs/><w:sz w:val=")" + std::to_string(halfPoints) +
         R"("/><w:szCs w:val=")" + std::to_string(halfPoints) + R"("/></w:rPr></w:style>)";
}

std::string stylesPart() {
  return std::string(kXmlDeclaration) + "<w:styles xmlns:w=\"" + std::string(kMainNamespace) + "\">" +
         R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri" w:eastAsia="Calibri"/>)"
         R"(<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>)"
         R"(<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
         R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)" +
         headingStyle(1, 32) + headingStyle(2, 26) +
         R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:uiPriority w:val="99"/><w:semiHidden/>)"
         R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
         R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
         "</w:styles>";
}

std::string numberingPart() {
  return std::string(kXmlDeclaration) + "<w:numbering xmlns:w=\"" + std::string(kMainNamespace) + "\">" +
         R"(<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="singleLevel"/>)"
         R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="•"/><w:lvlJc w:val="left"/>)"
         R"(<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)"
         R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";
}

std::string settingsPart() {
  return std::string(kXmlDeclaration) + "<w:settings xmlns:w=\"" + std::string(kMainNamespace) + "\">" +
         R"(<w:defaultTabStop w:val="720"/><w:characterSpacingControl w:val="doNotCompress"/><w:compat>)"
         R"(<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/>)"
         "</w:compat></w:settings>";
}

std::string fontTablePart() {
  std::string xml = std::string(kXmlDeclaration) + "<w:fonts xmlns:w=\"" + std::string(kMainNamespace) + "\">";
  for (std::string_view font : {"Calibri", "Times New Roman"}) {
    xml += "<w:font w:name=\"" + std::string(font) + R"("><w:charset w:val="00"/><w:family w:val=")" +
           (font == "Calibri" ? "swiss" : "roman") + R"("/><w:pitch w:val="variable"/></w:font>)";
  }
  return xml + "</w:fonts>";
}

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

Bytes exportDocx(const Json& document, const doc::PageSettings& settings) {
  DocxBody body = buildDocxBody(document, pageGeometry(settings));
  ZipWriter zip;
  auto addXml = [&zip](std::string_view name, const std::string& xml) { zip.add(name, xml, ZipCompression::Deflate); };
  addXml("[Content_Types].xml", contentTypes());
  addXml("_rels/.rels", packageRelationships());
  addXml("word/document.xml", documentPart(body.xml));
  addXml("word/_rels/document.xml.rels", documentRelationships(body.pictures));
  addXml("word/styles.xml", stylesPart());
  addXml("word/numbering.xml", numberingPart());
  addXml("word/settings.xml", settingsPart());
  addXml("word/fontTable.xml", fontTablePart());
  addXml("docProps/core.xml", corePropertiesPart());
  addXml("docProps/app.xml", appPropertiesPart());
  for (const DocxPicture& picture : body.pictures) {
    zip.add("word/media/" + picture.fileName, picture.bytes, ZipCompression::Stored);
  }
  return zip.finish();
}

}  // namespace pryn::convert
