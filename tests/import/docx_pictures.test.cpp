/*
 * Checks how pictures and other drawn objects in a DOCX body turn into HTML. Embedded pictures
 * become base64 data URLs sized from their extents, anchored pictures carry wrap, position, crop
 * and rotation as data attributes, and VML pictures and text boxes are read as well. Objects that
 * cannot be shown are left out with a warning. Each test builds its body with inlinePicture or its
 * own drawing markup, wires relationship rPic to the media bytes through withMedia, and reads the
 * HTML and flattened messages through convert. Warnings are compared as whole lists, with a
 * repeated message appearing once.
 */
#include <gtest/gtest.h>

#include <string>

#include "convert/import/docx_import.h"
#include "docx_builder.h"

namespace pryn::convert {
namespace {

using pryn::testing::buildDocx;
using pryn::testing::bytesOf;
using pryn::testing::DocxParts;
using pryn::testing::relationship;

// The length 67 is passed explicitly because the literal holds NUL bytes, which would end a string
// built from the pointer alone. The tests below expect it to read as a 1 × 1 picture.
const std::string kPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\nIDATx\x9c"
    "c\0\x01\0\0\x05\0\x01\r\n-\xb4\0\0\0\0IEND\xaeB`\x82",
    67);

// The extent is in EMU at 9525 per pixel, so 952500 × 476250 comes out as 100 × 50. descr becomes
// the alt text and stays escaped, and relationshipId goes into a:blip r:embed.
std::string inlinePicture(const std::string& relationshipId) {
  return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"476250\"/><wp:docPr id=\"1\" name=\"p\" descr=\"Logo &amp; mark\"/>"
         "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
         "<pic:blipFill><a:blip r:embed=\"" + relationshipId + "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
         "</wp:inline></w:drawing></w:r></w:p>";
}

// The converted HTML, and the converter's messages flattened to one string each.
struct Result {
  std::string html;
  std::vector<std::string> warnings;
};

// Each message is joined as its kind, a colon and its text, which is why every expected warning
// starts with "warning: ".
Result convert(const DocxParts& parts) {
  DocxConversion conversion = convertDocxToHtml(buildDocx(parts));
  Result result{conversion.html, {}};
  for (const ConverterMessage& message : conversion.messages) result.warnings.push_back(message.kind + ": " + message.text);
  return result;
}

// Lists only relationship rPic, aimed at media/image1.png, and stores media as the part
// word/media/image1.png. A body that refers to any other id, or parts whose extraParts are
// cleared, leaves a picture without data.
DocxParts withMedia(const std::string& body, const std::string& media) {
  DocxParts parts;
  parts.body = body;
  parts.relationships = relationship("rPic", "image", "media/image1.png");
  parts.extraParts["word/media/image1.png"] = bytesOf(media);
  return parts;
}

// Checks only the start of the base64 data, then the alt text, the 100 × 50 display size and the
// picture's own 1 × 1 pixel size.
TEST(DocxPictures, InlinePictureBecomesADataUrl) {
  Result result = convert(withMedia(inlinePicture("rPic"), kPng));
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_NE(result.html.find("<img src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos) << result.html;
  EXPECT_NE(result.html.find("alt=\"Logo &amp; mark\" width=\"100\" height=\"50\" data-natural-width=\"1\" data-natural-height=\"1\">"),
            std::string::npos)
      << result.html;
}

// A small in-line picture beside text stays in its line; alone in its
// paragraph, or as tall as a figure, it stands on its own.
TEST(DocxPictures, AnIconBesideTextStaysInItsLine) {
  const std::string run = "<w:r><w:t xml:space=\"preserve\">Press </w:t></w:r>";
  // Swaps the 476250 EMU height (50 px) for the given one while the width stays 100 px; 152400 EMU
  // is 16 px, the icon height used below.
  const auto sized = [](const std::string& cy) {
    std::string paragraph = inlinePicture("rPic");
    const std::string figureHeight = "cy=\"476250\"";
    paragraph.replace(paragraph.find(figureHeight), figureHeight.size(), "cy=\"" + cy + "\"");
    return paragraph;
  };
  // Inserts the text run right after the 5 characters of the opening <w:p> tag, so the text comes
  // before the picture run.
  const auto withText = [&](std::string paragraph) { return paragraph.insert(std::string("<w:p>").size(), run); };
  const struct {
    const char* name;
    std::string body;
    bool inLine;
  } cases[] = {
      {"an icon after a word", withText(sized("152400")), true},
      {"an icon alone", sized("152400"), false},
      {"a figure after a word", withText(inlinePicture("rPic")), false},
  };
  for (const auto& c : cases) {
    const std::string html = convert(withMedia(c.body, kPng)).html;
    // Only the icon with text before it gets data-inline="1" as the img tag's first attribute, and
    // all three cases still produce a picture.
    EXPECT_EQ(html.find("<img data-inline=\"1\" src=\"data:image/png") != std::string::npos, c.inLine) << c.name << "\n" << html;
    EXPECT_NE(html.find("src=\"data:image/png"), std::string::npos) << c.name;
  }
}

// Both extents are set to the largest signed 64-bit value, 9223372036854775807 EMU. The picture
// must still come out, with each side held at 2112 pixels.
TEST(DocxPictures, ExtentsUpToThe64BitMaximumAreKeptWithinAPage) {
  std::string body = inlinePicture("rPic");
  const std::string normal = "cx=\"952500\" cy=\"476250\"";
  body.replace(body.find(normal), normal.size(), "cx=\"9223372036854775807\" cy=\"9223372036854775807\"");
  Result result = convert(withMedia(body, kPng));
  EXPECT_NE(result.html.find("width=\"2112\" height=\"2112\""), std::string::npos) << result.html;
}

// The two four-byte fields at offsets 16 and 20 are set to 20000 each, the size the warning then
// reports. 20000 × 20000 is 400 million pixels, over the 32 million limit, so the picture is
// dropped with that warning and not reported as damaged.
TEST(DocxPictures, AValidPictureOverThePixelLimitIsTooLargeNotDamaged) {
  std::string huge = kPng;
  const std::string side("\0\0\x4e\x20", 4);  // 20000
  huge.replace(16, 4, side);
  huge.replace(20, 4, side);
  Result result = convert(withMedia(inlinePicture("rPic"), huge));
  EXPECT_EQ(result.html.find("<img"), std::string::npos) << result.html;
  EXPECT_EQ(result.warnings, (std::vector<std::string>{
                                 "warning: A picture of 20000 \u00D7 20000 pixels was left out: pictures may have at most 32 "
                                 "million pixels."}));
}

// Distances and offsets are in EMU, 914400 to the inch: 91440 gives 0.1, 114300 gives 0.125,
// 914400 gives 1 and 457200 gives 0.5, and the extent gives 200 × 100 pixels. rot is in 60000ths
// of a degree, so 5400000 is 90. srcRect is in thousandths of a percent, so 10000, 25500 and 5000
// give 10, 25.5 and 5, and the zero top crop writes no attribute. Neither the page nor the
// paragraph origin writes data-pos-from.
TEST(DocxPictures, AnchoredPictureKeepsWrapPositionCropAndRotation) {
  std::string body =
      "<w:p><w:r><w:drawing><wp:anchor distT=\"91440\" distB=\"0\" distL=\"114300\" distR=\"114300\" behindDoc=\"0\">"
      "<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionH>"
      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>457200</wp:posOffset></wp:positionV>"
      "<wp:extent cx=\"1905000\" cy=\"952500\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"2\" name=\"a\"/>"
      "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
      "<pic:blipFill><a:blip r:embed=\"rPic\"/><a:srcRect l=\"10000\" t=\"0\" r=\"25500\" b=\"5000\"/></pic:blipFill>"
      "<pic:spPr><a:xfrm rot=\"5400000\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1905000\" cy=\"952500\"/></a:xfrm></pic:spPr>"
      "</pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
  Result result = convert(withMedia(body, kPng));
  EXPECT_NE(result.html.find("width=\"200\" height=\"100\" data-natural-width=\"1\" data-natural-height=\"1\" data-wrap=\"square\" "
                             "data-float-x=\"1\" data-float-y=\"0.5\" data-dist-top=\"0.1\" data-dist-bottom=\"0\" "
                             "data-dist-left=\"0.125\" data-dist-right=\"0.125\" data-rotate=\"90\" data-crop-l=\"10\" "
                             "data-crop-r=\"25.5\" data-crop-b=\"5\">"),
            std::string::npos)
      << result.html;
}

// Each anchor is a 1 × 1 pixel picture at a zero offset from the margin. The offset comes out as
// 0.01 with data-pos-from="margin", right after the wrap attribute.
TEST(DocxPictures, WrapModes) {
  const std::pair<std::string, std::string> cases[] = {
      {"<wp:wrapTight/>", "data-wrap=\"tight\""},
      {"<wp:wrapTopAndBottom/>", "data-wrap=\"top-bottom\""},
      {"<wp:wrapNone/>", "data-wrap=\"front\""},
  };
  for (const auto& [wrap, expected] : cases) {
    std::string body = "<w:p><w:r><w:drawing><wp:anchor><wp:positionH relativeFrom=\"margin\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
                       "<wp:extent cx=\"9525\" cy=\"9525\"/>" + wrap +
                       "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                       "<pic:blipFill><a:blip r:embed=\"rPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
                       "</wp:anchor></w:drawing></w:r></w:p>";
    Result result = convert(withMedia(body, kPng));
    EXPECT_NE(result.html.find(expected + " data-float-x=\"0.01\" data-pos-from=\"margin\""), std::string::npos) << result.html;
  }
  // behindDoc="1" together with wrapNone gives behind instead of front.
  std::string behind = "<w:p><w:r><w:drawing><wp:anchor behindDoc=\"1\"><wp:extent cx=\"9525\" cy=\"9525\"/><wp:wrapNone/>"
                       "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                       "<pic:blipFill><a:blip r:embed=\"rPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
                       "</wp:anchor></w:drawing></w:r></w:p>";
  EXPECT_NE(convert(withMedia(behind, kPng)).html.find("data-wrap=\"behind\""), std::string::npos);
}

// The editor reads a zero offset as 1 inch, so left/top-aligned pictures get the smallest offset it keeps.
TEST(DocxPictures, AlignedPicturesArePlacedOnTheSectionsPage) {
  // Each string closes the relativeFrom attribute and opens wp:align, so column"><wp:align>left
  // yields relativeFrom="column" with left alignment.
  struct Case {
    std::string horizontal, vertical;  // relativeFrom and align
    std::string expected;
  };
  // A one-inch picture on a letter page with 1-inch margins (6.5 × 9 inches of text).
  const std::vector<Case> cases = {
      {R"(column"><wp:align>left)", R"(line"><wp:align>top)", R"(data-float-x="0.01" data-float-y="0.01" data-pos-from="margin")"},
      {R"(margin"><wp:align>center)", R"(margin"><wp:align>bottom)", R"(data-float-x="2.75" data-float-y="8" data-pos-from="margin")"},
      {R"(page"><wp:align>right)", R"(page"><wp:align>center)", R"(data-float-x="7.5" data-float-y="5")"},
  };
  // On the 6.5 × 9 inch text area, a centred one-inch picture sits at (6.5 − 1) / 2 = 2.75 and a
  // bottom one at 9 − 1 = 8, both from the margin. On the 8.5 × 11 inch page, right gives 8.5 − 1
  // = 7.5 and centre gives (11 − 1) / 2 = 5, with no data-pos-from. Column and line origins with
  // left and top both land on the margin at 0.01.
  for (const Case& c : cases) {
    std::string body = "<w:p><w:r><w:drawing><wp:anchor><wp:positionH relativeFrom=\"" + c.horizontal +
                       "</wp:align></wp:positionH><wp:positionV relativeFrom=\"" + c.vertical +
                       "</wp:align></wp:positionV><wp:extent cx=\"914400\" cy=\"914400\"/><wp:wrapSquare/>"
                       "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                       "<pic:blipFill><a:blip r:embed=\"rPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
                       "</wp:anchor></w:drawing></w:r></w:p>"
                       R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:bottom="1440" w:left="1440" w:right="1440"/></w:sectPr>)";
    std::string html = convert(withMedia(body, kPng)).html;
    EXPECT_NE(html.find("data-wrap=\"square\" " + c.expected), std::string::npos) << c.horizontal << "\n" << html;
  }
}

// The VML size is read from the style: 72 pt and 0.5 in are 96 and 48 pixels at 96 per inch, and
// o:title becomes the alt text. The text box's paragraph follows "Before" as a paragraph of its
// own, and the flattening is reported once.
TEST(DocxPictures, VmlImageDataAndTextBoxes) {
  std::string body =
      "<w:p><w:r><w:pict><v:shape style=\"width:72pt;height:0.5in\"><v:imagedata r:id=\"rPic\" o:title=\"Old\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\"/></v:shape></w:pict></w:r></w:p>"
      "<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:pict><v:rect><v:textbox><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p>"
      "</w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p>";
  Result result = convert(withMedia(body, kPng));
  EXPECT_NE(result.html.find("alt=\"Old\" width=\"96\" height=\"48\""), std::string::npos) << result.html;
  EXPECT_NE(result.html.find("<p>Before</p><p>Boxed</p>"), std::string::npos) << result.html;
  EXPECT_EQ(result.warnings, std::vector<std::string>{"warning: Text boxes were flattened into the text."});
}

TEST(DocxPictures, ObjectsThatCannotBeShownAreReported) {
  // Wraps any graphicData content with the given URI in a 1 × 1 pixel inline drawing that holds no
  // picture element.
  auto graphic = [](const std::string& uri, const std::string& content) {
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"9525\" cy=\"9525\"/><a:graphic><a:graphicData uri=\"" + uri + "\">" +
           content + "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  };
  struct Case {
    const char* name;
    DocxParts parts;
    std::string warning;
  };
  // emf is recognised as EMF, as its warning shows. corrupt starts like the PNG but is cut short,
  // and unknown matches no format, so both report a damaged picture.
  DocxParts emf = withMedia(inlinePicture("rPic"), std::string(40, '\0') + " EMF" + std::string(60, '\0'));
  DocxParts corrupt = withMedia(inlinePicture("rPic"), "\x89PNG\r\n\x1a\nshort");
  DocxParts unknown = withMedia(inlinePicture("rPic"), "not a picture at all");
  // dangling refers to an id that withMedia does not list, and missingPart keeps the relationship
  // but drops the bytes; both report missing data.
  DocxParts dangling = withMedia(inlinePicture("rNowhere"), kPng);
  DocxParts missingPart = withMedia(inlinePicture("rPic"), kPng);
  missingPart.extraParts.clear();
  DocxParts linked = withMedia(inlinePicture("rPic"), kPng);
  // linked replaces the relationship with one whose target lies outside the package, as its
  // warning bears out.
  linked.relationships = relationship("rPic", "image", "https://example.com/x.png", true);
  // 33u << 20 appends 34603008 zero bytes after the PNG, which puts the part over 32 MB.
  DocxParts huge = withMedia(inlinePicture("rPic"), kPng + std::string(33u << 20, '\0'));
  DocxParts chart = withMedia(graphic("http://schemas.openxmlformats.org/drawingml/2006/chart", "<c:chart xmlns:c=\"c\"/>"), kPng);
  DocxParts smartArt = withMedia(graphic("http://schemas.openxmlformats.org/drawingml/2006/diagram", ""), kPng);
  DocxParts shape = withMedia(graphic("http://schemas.microsoft.com/office/word/2010/wordprocessingShape", "<wps:wsp xmlns:wps=\"w\"/>"), kPng);
  DocxParts ole = withMedia("<w:p><w:r><w:object><v:shape><v:imagedata r:id=\"rPic\"/></v:shape></w:object></w:r></w:p>", kPng);
  const Case cases[] = {
      {"EMF", emf, "warning: A picture in EMF format was left out: it cannot be shown in the editor."},
      {"corrupt PNG", corrupt, "warning: A damaged picture was left out."},
      {"unknown bytes", unknown, "warning: A damaged picture was left out."},
      {"dangling relationship", dangling, "warning: A picture whose data is missing from the file was left out."},
      {"missing part", missingPart, "warning: A picture whose data is missing from the file was left out."},
      {"linked picture", linked, "warning: Pictures linked from outside the document were left out."},
      {"huge picture", huge, "warning: A picture larger than 32 MB was left out."},
      {"chart", chart, "warning: Charts are not supported and were left out."},
      {"SmartArt", smartArt, "warning: Diagrams (SmartArt) are not supported and were left out."},
      {"shape", shape, "warning: Shapes and drawn objects were left out."},
      {"OLE object", ole, "warning: Embedded objects (OLE) were replaced by their preview picture."},
  };
  for (const Case& c : cases) {
    Result result = convert(c.parts);
    EXPECT_EQ(result.warnings, std::vector<std::string>{c.warning}) << c.name;
    // Every case yields exactly one warning, and only the OLE object, through its preview image,
    // still produces an <img>.
    bool keepsPicture = std::string(c.name) == "OLE object";
    EXPECT_EQ(result.html.find("<img") != std::string::npos, keepsPicture) << c.name << ": " << result.html.substr(0, 200);
  }
}

TEST(DocxPictures, RepeatedWarningsAreReportedOnce) {
  // Two pictures without data give a single warning, and the third, valid one is still shown.
  Result result = convert(withMedia(inlinePicture("rNowhere") + inlinePicture("rNowhere") + inlinePicture("rPic"), kPng));
  EXPECT_EQ(result.warnings, std::vector<std::string>{"warning: A picture whose data is missing from the file was left out."});
  EXPECT_NE(result.html.find("<img"), std::string::npos);
}

}  // namespace
}  // namespace pryn::convert
