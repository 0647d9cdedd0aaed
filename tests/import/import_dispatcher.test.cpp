/*
 * Tests the import dispatcher. importFile picks the file kind from the name's last extension and
 * hands the bytes to the text or DOCX import, to the optional .doc converter, or to the PDF
 * rebuild supplied as openPdf. .pages files are opened through a preview PDF inside their ZIP
 * archive. Results carry the kind, the HTML, the warnings and, for PDF, the scanned pages, runs
 * and pictures. Failures are checked by their message text through messageOf, and the last test
 * runs the default rebuild on a real fixture.
 */
#include "convert/import/import_dispatcher.h"

#include <gtest/gtest.h>

#include "base/errors.h"

#include "docx_builder.h"

namespace pryn::convert {
namespace {

using pryn::testing::bytesOf;
using pryn::testing::zipOf;
using pryn::testing::docxWithBody;

// Returns what() of any std::exception thrown by action, or "(no failure)" when it returns
// normally. Anything else thrown passes through, so the throw 42 case below depends on importFile
// turning it into a message.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no failure)";
}

// Only the last extension counts, in any case. "archive.docx.bak" ends in .bak, "trailing." has an
// empty extension, and the dot in "dir.d/file" belongs to a directory, so none of these has a
// kind.
TEST(FileKind, FromTheLastExtensionInLowerCase) {
  const std::pair<const char*, std::optional<FileKind>> cases[] = {
      {"Report.DOCX", FileKind::Docx}, {"notes.TEXT", FileKind::Txt},   {"a.txt", FileKind::Txt},
      {"old.Doc", FileKind::Doc},      {"scan.pdf", FileKind::Pdf},     {"Plan.pages", FileKind::Pages},
      {"archive.docx.bak", std::nullopt}, {"README", std::nullopt},     {"trailing.", std::nullopt},
      {"dir.d/file", std::nullopt}};
  for (auto [name, kind] : cases) EXPECT_EQ(fileKindFromName(name), kind) << name;
}

TEST(ImportFile, RefusesUnknownKinds) {
  for (const char* name : {"archive.docx.bak", "README"}) {
    EXPECT_EQ(messageOf([&] { importFile(name, bytesOf("x")); }), kUnsupportedFileMessage) << name;
  }
}

TEST(ImportFile, TextHasNoWarnings) {
  ImportResult result = importFile("notes.TEXT", bytesOf("a\n\nb"));
  EXPECT_EQ(result.kind, FileKind::Txt);
  EXPECT_EQ(result.html, "<p>a</p><p>b</p>");
  EXPECT_TRUE(result.warnings.empty());
}

// An empty body still yields one empty paragraph, as an empty text file does.
TEST(ImportFile, DocxWithEmptyBodyGivesOneEmptyParagraph) {
  ImportResult result = importFile("Report.DOCX", docxWithBody(""));
  EXPECT_EQ(result.kind, FileKind::Docx);
  EXPECT_EQ(result.html, "<p></p>");
}

TEST(ImportFile, DocxWarningsComeFromTheConverter) {
  ImportResult result = importFile("a.docx", docxWithBody("<w:p><m:oMath><m:r><m:t>x=1</m:t></m:r></m:oMath></w:p>"));
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0], "Equations are shown as plain text.");
}

TEST(ImportFile, DocWithoutConverterFailsWithTheLegacyMessage) {
  EXPECT_EQ(messageOf([] { importFile("old.doc", bytesOf("x")); }), kLegacyDocMessage);
}

// The converter receives the original bytes unchanged. The result keeps kind Doc, and its two
// warnings are the conversion notice followed by the equation warning from the converted body.
TEST(ImportFile, DocIsConvertedThenImportedWithTheNoticeFirst) {
  ImportOptions options;
  Bytes seen;
  options.convertDocToDocx = [&](const Bytes& doc) {
    seen = doc;
    return docxWithBody("<w:p><w:r><w:t>Converted</w:t></w:r></w:p><w:p><m:oMath/></w:p>");
  };
  ImportResult result = importFile("old.doc", bytesOf("DOC"), options);
  EXPECT_EQ(seen, bytesOf("DOC"));
  EXPECT_EQ(result.kind, FileKind::Doc);
  EXPECT_NE(result.html.find("Converted"), std::string::npos);
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(result.warnings[0], kDocConvertedWarning);
}

// A UserError's message reaches the caller as it is. A std::exception with an empty message and a
// throw of a non-exception both fall back to the legacy message.
TEST(ImportFile, DocConversionFailuresKeepTheirMessageOrFallBack) {
  ImportOptions options;
  options.convertDocToDocx = [](const Bytes&) -> Bytes { throw UserError("LibreOffice could not convert this .doc file."); };
  EXPECT_EQ(messageOf([&] { importFile("old.doc", bytesOf("x"), options); }), "LibreOffice could not convert this .doc file.");
  options.convertDocToDocx = [](const Bytes&) -> Bytes { throw std::runtime_error(""); };
  EXPECT_EQ(messageOf([&] { importFile("old.doc", bytesOf("x"), options); }), kLegacyDocMessage);
  options.convertDocToDocx = [](const Bytes&) -> Bytes { throw 42; };
  EXPECT_EQ(messageOf([&] { importFile("old.doc", bytesOf("x"), options); }), kLegacyDocMessage);
  // The converter answered, but not with a Word file: the DOCX import's message.
  options.convertDocToDocx = [](const Bytes&) { return bytesOf("not a zip"); };
  EXPECT_NE(messageOf([&] { importFile("old.doc", bytesOf("x"), options); }).find("not a ZIP archive"), std::string::npos);
}

// Echoes the bytes it was given inside one paragraph, so a test can see which bytes reached
// openPdf, and fills every other field that importFile copies.
rebuild::RebuildResult fakeRebuild(const Bytes& pdf) {
  rebuild::RebuildResult rebuilt;
  rebuilt.html = "<p>" + std::string(pdf.begin(), pdf.end()) + "</p>";
  rebuilt.document.warnings = {"Page 2 is scanned."};
  rebuilt.scannedPages = {2};
  rebuilt.runs = {rebuild::TextRun{.text = "run"}};
  rebuilt.images = {rebuild::PagePicture{.page = 2}};
  return rebuilt;
}

// Each field of the rebuild result is checked on the import result, and the upper-case extension
// still means PDF.
TEST(ImportFile, PdfGoesToTheRebuild) {
  ImportOptions options;
  options.openPdf = fakeRebuild;
  ImportResult result = importFile("scan.PDF", bytesOf("PDFBYTES"), options);
  EXPECT_EQ(result.kind, FileKind::Pdf);
  EXPECT_EQ(result.html, "<p>PDFBYTES</p>");
  EXPECT_EQ(result.warnings, std::vector<std::string>{"Page 2 is scanned."});
  EXPECT_EQ(result.scannedPages, std::vector<int>{2});
  ASSERT_EQ(result.pdfRuns.size(), 1u);
  EXPECT_EQ(result.pdfRuns[0].text, "run");
  ASSERT_EQ(result.pdfImages.size(), 1u);
  EXPECT_EQ(result.pdfImages[0].page, 2);
}


TEST(ImportFile, PagesOpensThePreviewInLookupOrder) {
  ImportOptions options;
  options.openPdf = fakeRebuild;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string opened;
  };
  const Case cases[] = {
      {"QuickLook/Preview.pdf before preview.pdf", {{"preview.pdf", "root"}, {"QuickLook/Preview.pdf", "quicklook"}}, "quicklook"},
      {"only Data/MyPreview.PDF", {{"Index/Document.iwa", "x"}, {"Data/MyPreview.PDF", "data"}}, "data"},
      {"a directory named like a preview is skipped", {{"QuickLook/Preview.pdf/", ""}, {"Preview.pdf", "upper"}}, "upper"},
      {"first matching entry in archive order", {{"b/Preview.pdf", "first"}, {"a/preview.pdf", "second"}}, "first"},
  };
  for (const Case& c : cases) {
    ImportResult result = importFile("Plan.pages", zipOf(c.entries), options);
    EXPECT_EQ(result.kind, FileKind::Pages) << c.name;
    EXPECT_EQ(result.html, "<p>" + c.opened + "</p>") << c.name;
    EXPECT_EQ(result.warnings, (std::vector<std::string>{kPagesPreviewWarning, "Page 2 is scanned."})) << c.name;
    EXPECT_EQ(result.scannedPages, std::vector<int>{2}) << c.name;
  }
}

TEST(ImportFile, PagesFailures) {
  ImportOptions options;
  options.openPdf = fakeRebuild;
  EXPECT_EQ(messageOf([&] { importFile("a.pages", zipOf({{"Index/Document.iwa", "x"}}), options); }),
            "This Pages file does not include a preview PDF, so Pryn Write cannot open it. Export it as PDF or Word "
            "from Pages, then open that file.");
  EXPECT_EQ(messageOf([&] { importFile("a.pages", bytesOf("not a zip"), options); }),
            "The file is not a ZIP archive, or it is damaged.");
  // A preview whose compressed bytes are damaged: the entry is listed but cannot be read.
  Bytes damaged = zipOf({{"QuickLook/Preview.pdf", std::string(5000, 'p') + "tail of the preview"}});
  // The fixed 30-byte local file header plus the 21-byte entry name put the first entry's data at
  // offset 51. XORing its first 8 bytes with 0x5A corrupts the compressed preview.
  std::size_t data = 30 + std::string("QuickLook/Preview.pdf").size();
  for (std::size_t i = data; i < data + 8; ++i) damaged[i] ^= 0x5A;
  EXPECT_EQ(messageOf([&] { importFile("a.pages", damaged, options); }), "This Pages file's preview PDF could not be read.");
}

}  // namespace
}  // namespace pryn::convert

namespace pryn::convert {
namespace {

// The default rebuild, through a real PDF and a Pages package around it.
TEST(ImportFile, RealPdfAndPagesGoThroughTheRebuild) {
  // Without openPdf the default rebuild runs on the fixture. A .pages package holding the same
  // bytes as QuickLook/Preview.pdf must give the same HTML and scanned pages, with the preview
  // notice put in front of the PDF's own warnings.
  Bytes pdf = pryn::testing::fixture("small.pdf");
  ImportResult fromPdf = importFile("small.pdf", pdf);
  EXPECT_EQ(fromPdf.kind, FileKind::Pdf);
  EXPECT_NE(fromPdf.html.find("After a page break."), std::string::npos) << fromPdf.html;
  EXPECT_FALSE(fromPdf.pdfRuns.empty());

  Bytes pages = zipOf({{"Index/Document.iwa", "x"}, {"QuickLook/Preview.pdf", std::string(pdf.begin(), pdf.end())}});
  ImportResult fromPages = importFile("Plan.pages", pages);
  EXPECT_EQ(fromPages.kind, FileKind::Pages);
  EXPECT_EQ(fromPages.html, fromPdf.html);
  EXPECT_EQ(fromPages.scannedPages, fromPdf.scannedPages);
  std::vector<std::string> expected = {kPagesPreviewWarning};
  expected.insert(expected.end(), fromPdf.warnings.begin(), fromPdf.warnings.end());
  EXPECT_EQ(fromPages.warnings, expected);
}

}  // namespace
}  // namespace pryn::convert
