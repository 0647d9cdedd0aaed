// The sample letter as the app opens it, saved as Word and opened again: our
// importer and LibreOffice show it in the font, size and spacing the page view
// showed.
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "convert/export/docx_export.h"
#include "convert/import/import_dispatcher.h"
#include "convert/rebuild/pdf_rebuild.h"
#include "doc/document_look.h"
#include "doc/fonts.h"
#include "doc/html.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// Rebuilds the sample PDF from the build tree into HTML the way opening it does, then converts
// that HTML into editor JSON.
Json letterAsOpened() {
  Bytes pdf = readWholeFile(std::string(PRYN_BUILD_DIR) + "/samples/letter.pdf");
  return doc::nodeToJson(doc::parseDocumentHtml(rebuild::openPdfBytes(pdf).html));
}

// How a block's text is drawn: font family, size and the spacing around it,
// with what the page view uses where the document sets nothing.
struct Look {
  std::string family;
  // Size in tenths of a point as an integer string, such as "140" for 14pt, so sizes compare
  // without floating-point noise.
  std::string size;
  double spaceAfter;
  double lineHeight;
  bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
  return out << look.family << " " << look.size << " after " << look.spaceAfter << " line " << look.lineHeight;
}

// Starts from the page view's defaults, using heading1 size and spacing for every heading level.
// Family and size are then taken from the first child run carrying a textStyle mark, and later
// runs are ignored.
Look lookOf(const Json& block) {
  const doc::DocumentLook& page = doc::kDocumentLook;
  bool heading = nodeType(block) == "heading";
  Look look{std::string(page.fontFamily), "", heading ? page.heading1.spaceAfterPoints : page.spaceAfterPoints,
            page.lineHeight};
  look.size = std::to_string(static_cast<int>(heading ? page.heading1.sizePoints * 10 : page.sizePoints * 10));
  for (const Json& child : nodeChildren(block)) {
    const Json* style = findMark(child, "textStyle");
    if (style == nullptr) continue;
    const Json& family = markAttr(*style, "fontFamily");
    // The family is mapped to its export name; a family without one gives an empty string.
    if (family.is_string()) look.family = doc::fontExportName(family.get<std::string>()).value_or("");
    const Json& size = markAttr(*style, "fontSize");
    // A size that yields no number leaves the default size in place.
    if (auto points = size.is_string() ? leadingNumber(size.get<std::string>()) : std::nullopt) {
      look.size = std::to_string(static_cast<int>(*points * 10));
    }
    break;
  }
  // Zero or missing spacing counts as unset and keeps the default. A document line height is
  // ignored for headings.
  if (auto after = numberAttr(block, "spaceAfter"); after && *after > 0) look.spaceAfter = *after;
  if (auto line = numberAttr(block, "lineHeight"); line && *line > 0 && !heading) look.lineHeight = *line;
  return look;
}

TEST(LetterRoundTrip, OurImportShowsTheSameFontSizeAndSpacing) {
  Json opened = letterAsOpened();
  ImportResult reopened = importFile("letter.docx", exportDocx(opened));
  Json back = doc::nodeToJson(doc::parseDocumentHtml(reopened.html));
  const Json& before = nodeChildren(opened);
  const Json& after = nodeChildren(back);
  ASSERT_GE(before.size(), 5u);
  // The block counts must match exactly so that blocks can be compared by index.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(nodeType(after[i]), nodeType(before[i])) << i;
    EXPECT_EQ(lookOf(after[i]), lookOf(before[i])) << "block " << i;
  }
}

TEST(LetterRoundTrip, LibreOfficePrintsItInThePageViewsFont) {
  // Skips rather than fails when any of the outside tools is absent.
  if (!haveTool("soffice") || !haveTool("pdffonts") || !haveTool("fc-match")) {
    GTEST_SKIP() << "LibreOffice (soffice), poppler-utils or fontconfig is not installed";
  }
  TempDir dir;
  writeFileAtomically(dir.path() / "letter.docx", exportDocx(letterAsOpened()));
  // A LibreOffice profile inside the temp directory keeps the conversion from touching the user's
  // own settings.
  CommandResult converted = runCommand("cd '" + dir.path().string() + "' && soffice -env:UserInstallation=file://" +
                                       dir.path().string() + "/profile --headless --norestore --convert-to pdf letter.docx");
  ASSERT_EQ(converted.status, 0) << converted.output;
  std::string fonts = runCommand("pdffonts '" + (dir.path() / "letter.pdf").string() + "'").output;
  // The font fontconfig gives the page view for the document font.
  std::string screenFont = runCommand("fc-match -f '%{family[0]}' Palatino").output;
  // An empty answer would make the search below pass trivially.
  ASSERT_FALSE(screenFont.empty());
  EXPECT_NE(fonts.find(screenFont), std::string::npos) << "screen font " << screenFont << ", printed:\n" << fonts;
  // No text may be printed in Carlito.
  EXPECT_EQ(fonts.find("Carlito"), std::string::npos) << fonts;
  std::string text = runCommand("pdftotext '" + (dir.path() / "letter.pdf").string() + "' -").output;
  // A line of the letter's opening must survive into the printed text.
  EXPECT_NE(text.find("Dear Ms. Okafor,"), std::string::npos) << text;
}

}  // namespace
}  // namespace pryn::convert
