// LibreOffice, an independent consumer, opens our Word files and prints them.
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "convert/export/docx_export.h"
#include "export_test_support.h"

namespace pryn::convert {
namespace {

using namespace pryn::testing;

// One document to export, the page settings to export it with, and what the printed PDF must show.
struct OfficeCase {
  std::string name;
  Json document;
  doc::PageSettings settings;
  std::string pageSize;                // as pdfinfo prints it
  std::vector<std::string> texts;      // found in the printed text, in this order
};

Json richDocument() {
  auto item = [](const std::string& value) { return node("listItem", {paragraph(value)}); };
  // Bold plus a size-and-colour textStyle on one run, so combined marks must export together.
  Json marks = Json::array({{{"type", "bold"}}, {{"type", "textStyle"}, {"attrs", {{"fontSize", "14pt"}, {"color", "#1a4a7a"}}}}});
  return documentOf({
      node("heading", {text("Quarterly report")}, {{"level", 1}}),
      node("paragraph", {text("Sales rose "), text("sharply", marks), text(" in May & June <est.>")},
           {{"textAlign", "justify"}, {"indentFirst", -0.5}, {"indentLeft", 0.5}, {"border", "box"}}),
      node("bulletList", {item("apples"), item("pears")}),
      node("orderedList", {item("first"), item("second")}),
      node("table", {node("tableRow", {node("tableHeader", {paragraph("Region")}), node("tableHeader", {paragraph("Total")})}),
                     node("tableRow", {node("tableCell", {paragraph("North")}), node("tableCell", {paragraph("42")})})}),
      node("image", Json::array(), {{"src", tinyPngDataUrl()}, {"width", 120}}),
      node("pageBreak"),
      paragraph("Second page"),
  });
}

TEST(OfficeConsumer, LibreOfficeOpensAndPrintsOurWordFiles) {
  if (!haveTool("soffice") || !haveTool("pdftotext") || !haveTool("pdfinfo")) {
    GTEST_SKIP() << "LibreOffice (soffice) or poppler-utils is not installed";
  }
  doc::PageSettings landscape;
  landscape.size = doc::PageSize::A4;
  landscape.orientation = doc::Orientation::Landscape;
  doc::PageSettings columns;
  columns.columns = 2;
  columns.size = doc::PageSize::Legal;
  const std::vector<OfficeCase> cases = {
      {"rich", richDocument(), {}, "612 x 792 pts",
       {"Quarterly report", "Sales rose sharply in May & June <est.>", "apples", "pears", "1.", "first", "2.", "second",
        "Region", "Total", "North", "42", "Second page"}},
      {"landscape", documentOf({paragraph("Wide page")}), landscape, "841.", {"Wide page"}},
      {"columns", documentOf({paragraph("Left column"), node("columnBreak"), paragraph("Right column")}), columns,
       "612 x 1008 pts", {"Left column", "Right column"}},
      {"empty", documentOf(Json::array()), {}, "612 x 792 pts", {}},
  };

  TempDir dir;
  std::string files;
  // Each case is written to its own named file, and its quoted path is appended to one argument
  // list.
  for (const OfficeCase& c : cases) {
    auto path = dir / (c.name + ".docx");
    writeFileAtomically(path, exportDocx(c.document, c.settings));
    files += " '" + path.string() + "'";
  }
  // One start-up for every file; a private profile keeps the user's own untouched.
  CommandResult converted = runCommand("cd '" + dir.path().string() + "' && timeout 120 soffice --headless --norestore " +
                                       "-env:UserInstallation=file://" + (dir / "profile").string() +
                                       " --convert-to pdf --outdir '" + dir.path().string() + "'" + files);
  // A nonzero status fails the whole test, since no PDFs could then be checked.
  ASSERT_EQ(converted.status, 0) << converted.output;

  for (const OfficeCase& c : cases) {
    std::string pdf = (dir / (c.name + ".pdf")).string();
    CommandResult info = runCommand("pdfinfo '" + pdf + "'");
    // A missing PDF shows up here and is reported with soffice's output.
    ASSERT_EQ(info.status, 0) << c.name << ": " << converted.output;
    size_t sizeLine = info.output.find("Page size:");
    ASSERT_NE(sizeLine, std::string::npos) << c.name << "\n" << info.output;
    // The page size is searched for only after the "Page size:" label, so other lines cannot match
    // it.
    EXPECT_NE(info.output.find(c.pageSize, sizeLine), std::string::npos) << c.name << "\n" << info.output;
    // -raw keeps the text in content-stream order, which the ordered search below depends on.
    std::string text = runCommand("pdftotext -raw '" + pdf + "' -").output;
    size_t from = 0;
    for (const std::string& expected : c.texts) {
      // Each text is searched for after the previous match. A missing text does not move the
      // start, so later texts are still checked in order.
      size_t found = text.find(expected, from);
      EXPECT_NE(found, std::string::npos) << c.name << ": \"" << expected << "\" missing or out of order in\n" << text;
      if (found != std::string::npos) from = found + expected.size();
    }
  }
  // Only the rich document has a page break.
  CommandResult pages = runCommand("pdfinfo '" + (dir / "rich.pdf").string() + "' | grep Pages:");
  EXPECT_NE(pages.output.find("2"), std::string::npos) << "the page break gives a second page: " << pages.output;
}

// LibreOffice reads our revisions as tracked changes by "Pryn Write" (its own
// flat format lists them as changed regions), not as plain or lost text.
TEST(OfficeConsumer, LibreOfficeSeesOurTrackedChanges) {
  if (!haveTool("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TempDir dir;
  Json document = documentOf({node("paragraph", {text("Kept "), text("removed", {{{"type", "deletion"}}}),
                                                 text("added", {{{"type", "insertion"}}})})});
  writeFileAtomically(dir / "tracked.docx", exportDocx(document));
  CommandResult converted = runCommand("cd '" + dir.path().string() + "' && timeout 120 soffice --headless --norestore " +
                                       "-env:UserInstallation=file://" + (dir / "profile").string() +
                                       " --convert-to fodt --outdir '" + dir.path().string() + "' tracked.docx");
  ASSERT_EQ(converted.status, 0) << converted.output;
  // The flat ODF output is a single XML file, so plain substring searches can check it.
  const Bytes flat = readWholeFile(dir / "tracked.fodt");
  const std::string xml(flat.begin(), flat.end());
  EXPECT_NE(xml.find("<text:insertion>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<text:deletion>"), std::string::npos) << xml;
  // The revision author must come through as the creator of the change.
  EXPECT_NE(xml.find("<dc:creator>Pryn Write</dc:creator>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("removed"), std::string::npos) << "the deleted text is kept in the change record";
}

}  // namespace
}  // namespace pryn::convert
