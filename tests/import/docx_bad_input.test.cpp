/*
 * Feeds damaged and oversized .docx packages to convertDocxToHtml and ZipReader. Each input must
 * be either refused with a fixed user-facing message or converted with the bad part dropped and a
 * converter message added. Inputs are built in memory with the docx_builder helpers, and failureOf
 * turns a thrown UserError into its text so that cases compare as strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/errors.h"
#include "convert/import/docx_import.h"
#include "convert/import/zip_reader.h"
#include "docx_builder.h"

namespace pryn::convert {
namespace {

using pryn::testing::buildDocx;
using pryn::testing::bytesOf;
using pryn::testing::zipOf;
using pryn::testing::docxWithBody;
using pryn::testing::DocxParts;
using pryn::testing::kWordNamespaces;
using pryn::testing::relationship;

// Other exception types propagate and fail the test. A conversion that succeeds returns the marker
// text, so EXPECT_EQ shows a readable mismatch.
std::string failureOf(const Bytes& docx) {
  try {
    convertDocxToHtml(docx);
  } catch (const UserError& error) {
    return error.what();
  }
  return "(no failure)";
}


// The prolog goes between the XML declaration and the root element, which is where a DOCTYPE must
// sit.
std::string documentXml(const std::string& prolog, const std::string& body) {
  return "<?xml version=\"1.0\"?>" + prolog + "<w:document " + kWordNamespaces + "><w:body>" + body + "</w:body></w:document>";
}

TEST(DocxBadInput, FilesThatCannotBeOpenedFailWithAClearMessage) {
  Bytes truncated = docxWithBody("<w:p/>");
  // Halving the archive cuts off the central directory that ZIP keeps at its end.
  truncated.resize(truncated.size() / 2);
  const std::pair<const char*, Bytes> cases[] = {
      {"not a ZIP", bytesOf("plain text, not a package")},
      {"empty file", Bytes{}},
      {"truncated ZIP", truncated},
  };
  // All three unreadable packages share one message; a ZIP without word/document.xml and one with
  // unclosed tags in it each get their own.
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(failureOf(bytes), "This file could not be opened as a Word document: it is not a ZIP archive, or it is damaged.") << name;
  }
  EXPECT_EQ(failureOf(zipOf({{"content.xml", "<x/>"}})),
            "This file is not a Word document: it has no main text part (word/document.xml).");
  EXPECT_EQ(failureOf(zipOf({{"word/document.xml", "<w:document><w:body><w:p>"}})),
            "This Word document could not be opened: its main text (word/document.xml) is damaged.");
}

TEST(DocxBadInput, ZipBombIsRefused) {
  // 24 MiB of spaces compresses to a small entry, so the conversion is refused for its expansion
  // and not for the size of the archive.
  std::string body = "<w:p><w:r><w:t>" + std::string(24u << 20, ' ') + "</w:t></w:r></w:p>";
  std::string message = failureOf(zipOf({{"word/document.xml", documentXml("", body)}}));
  EXPECT_NE(message.find("expands far more than a real document would"), std::string::npos) << message;
}

TEST(ZipReader, LimitsSizeTotalAndRatio) {
  // Entries of 1000, 1000 and 5 bytes. A 999-byte entry limit stops a, and a 1500-byte total stops
  // on b after a's 1000. A 5:1 ratio stops a once the floor of 100 is below its size, while a
  // floor of 5000 skips the ratio check. A missing name throws ZipError too.
  Bytes archive = zipOf({{"a", std::string(1000, 'x')}, {"b", std::string(1000, 'y')}, {"c", "short"}});
  struct Case {
    const char* name;
    ZipLimits limits;
    std::vector<std::string> reads;
    bool fails;
  };
  const Case cases[] = {
      {"within limits", {}, {"a", "b", "c"}, false},
      {"entry over its limit", {.maxEntryBytes = 999}, {"a"}, true},
      {"total over its limit", {.maxTotalBytes = 1500}, {"a", "b"}, true},
      {"ratio over its limit above the floor", {.maxRatio = 5, .ratioFloorBytes = 100}, {"a"}, true},
      {"ratio ignored below the floor", {.maxRatio = 5, .ratioFloorBytes = 5000}, {"a"}, false},
      {"missing entry", {}, {"z"}, true},
  };
  for (const Case& c : cases) {
    ZipReader zip(archive, c.limits);
    bool failed = false;
    try {
      for (const std::string& name : c.reads) zip.read(name);
    } catch (const ZipError&) {
      failed = true;
    }
    EXPECT_EQ(failed, c.fails) << c.name;
  }
  // The entry count is checked when the archive is opened, before any read.
  EXPECT_THROW(ZipReader(archive, ZipLimits{.maxEntries = 2}), ZipError);
}

TEST(DocxBadInput, EntitiesAreNeverExpanded) {
  // Declares nested entities and one external entity; none may be expanded, while the text before
  // the first reference is still output.
  std::string laughs =
      "<!DOCTYPE w:document [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
      "<!ENTITY external SYSTEM \"file:///etc/passwd\">]>";
  Bytes docx = zipOf({{"word/document.xml", documentXml(laughs, "<w:p><w:r><w:t>a&lol3;b&external;c</w:t></w:r></w:p>")}});
  std::string html = convertDocxToHtml(docx).html;
  EXPECT_EQ(html.find("lollol"), std::string::npos) << html;
  EXPECT_EQ(html.find("root:"), std::string::npos) << html;
  EXPECT_NE(html.find("<p>a"), std::string::npos) << html;
}

TEST(DocxBadInput, DamagedSidePartsAreReportedAndSkipped) {
  DocxParts parts;
  parts.body = "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>kept</w:t></w:r></w:p>"
               "<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
  parts.relationships = relationship("rStyles", "styles", "styles.xml") + relationship("rNumbering", "numbering", "numbering.xml") +
                        relationship("rNotes", "footnotes", "footnotes.xml");
  // Styles is cut off, numbering is not XML, and footnotes is linked but absent from the package.
  // This gives three errors in that order, while the heading paragraph still comes out as a plain
  // <p>.
  parts.extraParts["word/styles.xml"] = bytesOf("<w:styles><w:style");
  parts.extraParts["word/numbering.xml"] = bytesOf("<<<");
  DocxConversion conversion = convertDocxToHtml(buildDocx(parts));
  EXPECT_NE(conversion.html.find("<p>kept</p>"), std::string::npos) << conversion.html;
  std::vector<std::string> kinds;
  for (const ConverterMessage& message : conversion.messages) kinds.push_back(message.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"error", "error", "error"}));
  EXPECT_EQ(conversion.messages[2].text, "The footnotes of this document could not be read and were left out.");
}

TEST(DocxBadInput, BrokenRelationshipsPartStillGivesTheText) {
  DocxParts parts;
  parts.body = "<w:p><w:hyperlink r:id=\"rLink\"><w:r><w:t>text</w:t></w:r></w:hyperlink></w:p>";
  parts.extraParts["word/_rels/document.xml.rels"] = bytesOf("not xml <");
  // buildDocx writes its own relationships part first; a second entry of the same name is ignored by readers.
  Bytes docx = zipOf({{"word/_rels/document.xml.rels", "not xml <"},
                      {"word/document.xml", documentXml("", parts.body)}});
  DocxConversion conversion = convertDocxToHtml(docx);
  // The hyperlink's relationship cannot be resolved, so its text comes out without a link, next to
  // exactly one error.
  EXPECT_EQ(conversion.html, "<p>text</p>");
  ASSERT_EQ(conversion.messages.size(), 1u);
  EXPECT_EQ(conversion.messages[0].kind, "error");
}

TEST(DocxBadInput, DeepNestingIsCutWithAWarning) {
  std::string body;
  // 5000 nested content controls exceed the depth limit: the deep paragraph is dropped whole, the
  // following one is kept, and only one warning is issued.
  for (int i = 0; i < 5000; ++i) body += "<w:sdt><w:sdtContent>";
  body += "<w:p><w:r><w:t>deep</w:t></w:r></w:p>";
  for (int i = 0; i < 5000; ++i) body += "</w:sdtContent></w:sdt>";
  body += "<w:p><w:r><w:t>shallow</w:t></w:r></w:p>";
  DocxConversion conversion = convertDocxToHtml(docxWithBody(body));
  EXPECT_EQ(conversion.html, "<p>shallow</p>");
  ASSERT_EQ(conversion.messages.size(), 1u);
  EXPECT_EQ(conversion.messages[0].text, "Content nested too deeply was left out.");
}

// Crafted files nest drawings tens of thousands deep; each walk must survive
// that (no stack overflow) and keep what sits before the deep part.
TEST(DocxBadInput, DeepDrawingsTextBoxesAndEquationsDoNotOverflowTheStack) {
  auto repeated = [](const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  // Each body starts with a plain before run, which the prefix check below uses to show that
  // content ahead of the deep part survives.
  auto inRun = [](const std::string& content) {
    return "<w:p><w:r><w:t>before</w:t></w:r><w:r>" + content + "</w:r></w:p>";
  };
  const std::string textBox = "<w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r><w:r>";
  const std::string textBoxEnd = "</w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>";
  const std::string shapeData =
      "<w:drawing><wp:inline><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
      "wordprocessingGroup\">";
  struct Case {
    const char* name;
    std::string body;
    const char* warning;
  } cases[] = {
      {"80,000 nested w:pict", inRun(repeated("<w:pict>", 80000) + repeated("</w:pict>", 80000)),
       "Shapes and drawn objects were left out."},
      {"80,000 nested VML groups", inRun("<w:pict>" + repeated("<v:group>", 80000) + repeated("</v:group>", 80000) + "</w:pict>"),
       "Shapes and drawn objects were left out."},
      {"80,000 nested drawing groups",
       inRun(shapeData + repeated("<wpg:grpSp>", 80000) + repeated("</wpg:grpSp>", 80000) +
             "</a:graphicData></a:graphic></wp:inline></w:drawing>"),
       "Shapes and drawn objects were left out."},
      {"10,000 nested text boxes", inRun(repeated(textBox, 10000) + repeated(textBoxEnd, 10000)),
       "Content nested too deeply was left out."},
      {"80,000 nested alternate content", inRun(repeated("<mc:AlternateContent><mc:Fallback>", 80000) +
                                                repeated("</mc:Fallback></mc:AlternateContent>", 80000)),
       "Content nested too deeply was left out."},
      {"80,000 nested equation parts",
       "<w:p><w:r><w:t>before</w:t></w:r><m:oMath>" + repeated("<m:e>", 80000) + "<m:r><m:t>x</m:t></m:r>" +
           repeated("</m:e>", 80000) + "</m:oMath></w:p>",
       "Equations are shown as plain text."},
  };
  for (const Case& c : cases) {
    // stored = true builds the package without compression.
    DocxConversion conversion = convertDocxToHtml(buildDocx({.body = c.body, .stored = true}));
    EXPECT_EQ(conversion.html.rfind("<p>before", 0), 0u) << c.name << ": " << conversion.html.substr(0, 200);
    // The warning may appear among other messages, so any match counts.
    bool warned = std::any_of(conversion.messages.begin(), conversion.messages.end(),
                              [&](const ConverterMessage& message) { return message.text == c.warning; });
    EXPECT_TRUE(warned) << c.name;
  }
}

}  // namespace
}  // namespace pryn::convert

namespace pryn::convert {
namespace {

// Writes a false small uncompressed size into the local and central headers.
void understateSize(Bytes& archive, std::uint32_t claimed) {
  // Writes claimed as four little-endian bytes starting at the given offset.
  auto patch = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
  };
  // Scans every offset for the local header and central directory signatures, whose
  // uncompressed-size fields sit 22 and 24 bytes in. The bounds checks keep each patch inside the
  // archive.
  for (std::size_t i = 0; i + 4 <= archive.size(); ++i) {
    std::uint32_t signature = archive[i] | archive[i + 1] << 8 | archive[i + 2] << 16 | static_cast<std::uint32_t>(archive[i + 3]) << 24;
    if (signature == 0x04034b50 && i + 26 <= archive.size()) patch(i + 22);
    if (signature == 0x02014b50 && i + 28 <= archive.size()) patch(i + 24);
  }
}

// A 4 MiB entry whose headers claim 100 bytes: entries() reports the claim, but reading still
// fails instead of returning the real contents.
TEST(ZipReader, ClaimedSizesAreNotTrusted) {
  Bytes archive = zipOf({{"word/document.xml", std::string(4u << 20, ' ')}});
  understateSize(archive, 100);
  ZipReader zip(archive);
  ASSERT_EQ(zip.entries().at(0).size, 100u);
  EXPECT_THROW(zip.read("word/document.xml"), ZipError);
}

}  // namespace
}  // namespace pryn::convert
