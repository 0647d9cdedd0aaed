// Marks drawn into pages, checked as a user would see them: pdftoppm pixels
// at the mark's place, pdftotext finding the words, qpdf --check accepting
// the file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/data_url.h"
#include "base/errors.h"
#include "pdf/pdf_marks.h"
#include "pdf_test_support.h"

namespace pryn::pdf {
namespace {

using namespace pryn::testing;

// One page whose only label is empty, so the page renders white.
Bytes blankPage() { return labelledPdf({""}); }

Mark rectMark(const std::string& type, const std::string& colour, MarkRect rect) {
  Mark mark;
  mark.type = type;
  mark.color = colour;
  mark.rects = {rect};
  return mark;
}

// Each channel must be above 245, which allows for anti-aliased edges near a mark.
bool isWhite(const Pixel& pixel) { return pixel.red > 245 && pixel.green > 245 && pixel.blue > 245; }

TEST(MarkColour, ReadsHexTheWayTheWorkspaceWritesIt) {
  struct Case {
    const char* text;
    Rgb expected;
  };
  const Rgb yellow{0.96, 0.83, 0.18};
  // Three hex digits double each digit (0f0 is 00ff00); shorter or longer runs are padded with
  // zeros to six, so "#ff" is ff0000 and "#12345" is 123450. Empty or non-hex text falls back to
  // the default yellow.
  for (const Case& c : {Case{"#ff0000", {1, 0, 0}}, Case{"#0f0", {0, 1, 0}}, Case{"0000ff", {0, 0, 1}},
                        Case{"#ff", {1, 0, 0}}, Case{"#12345", {0x12 / 255.0, 0x34 / 255.0, 0x50 / 255.0}},
                        Case{"", yellow}, Case{"#nothex", yellow}}) {
    Rgb colour = readMarkColour(c.text);
    EXPECT_NEAR(colour.red, c.expected.red, 1e-9) << c.text;
    EXPECT_NEAR(colour.green, c.expected.green, 1e-9) << c.text;
    EXPECT_NEAR(colour.blue, c.expected.blue, 1e-9) << c.text;
  }
}

TEST(Marks, HighlightIsTranslucentColourOverItsRectangleOnly) {
  // The rectangle starts at (50, 100) and is 100 wide and 20 high, so (100, 110) is inside it.
  Bytes marked = drawMarks(blankPage(), {rectMark("highlight", "#ff0000", {50, 100, 100, 20})});
  ASSERT_TRUE(qpdfAccepts(marked));
  Pixel inside = pixelAt(marked, 1, 100, 110);
  // Red at 0.4 over white: (1, 0.6, 0.6).
  EXPECT_GT(inside.red, 245);
  // Green and blue come from 0.6 × 255 ≈ 153.
  EXPECT_NEAR(inside.green, 153, 4);
  EXPECT_NEAR(inside.blue, 153, 4);
  // (100, 125) lies above the top edge at 120, and (160, 110) lies right of the edge at 150.
  EXPECT_TRUE(isWhite(pixelAt(marked, 1, 100, 125)));
  EXPECT_TRUE(isWhite(pixelAt(marked, 1, 160, 110)));
}

TEST(Marks, UnderlineSitsOnePointAboveTheBottomAndStrikeAtFortyFivePercent) {
  const MarkRect rect{50, 100, 100, 20};
  Bytes underlined = drawMarks(blankPage(), {rectMark("underline", "#0000ff", rect)});
  // The underline lies at y 101, one point above the bottom edge at 100.
  EXPECT_LT(pixelAt(underlined, 1, 100, 101).red, 80);
  EXPECT_TRUE(isWhite(pixelAt(underlined, 1, 100, 109)));
  Bytes struck = drawMarks(blankPage(), {rectMark("strike", "#0000ff", rect)});
  // The strike lies at 100 + 0.45 × 20 = 109.
  EXPECT_LT(pixelAt(struck, 1, 100, 109).red, 80);
  EXPECT_TRUE(isWhite(pixelAt(struck, 1, 100, 101)));
}

TEST(Marks, NoteWritesItsFirstTwoHundredCharactersWrappedBesideTheSquare) {
  std::string text;
  // Words are four characters each: n01 to n09, then n10 onward. The loop stops at 63 words (252
  // characters), so the first 200 characters end exactly after n50.
  for (int word = 1; text.size() < 250; ++word) text += (word < 10 ? "n0" : "n") + std::to_string(word) + " ";
  Mark note;
  note.type = "note";
  note.x = 40;
  note.y = 300;
  note.text = text;
  Bytes marked = drawMarks(blankPage(), {note});
  std::string words = pdftotext(marked);
  EXPECT_NE(words.find("n50"), std::string::npos) << words;
  EXPECT_EQ(words.find("n51"), std::string::npos) << words;

  PdfDocument document = PdfDocument::load(marked);
  std::vector<TextItem> lines = document.textItems(1);
  ASSERT_GT(lines.size(), 1u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every line starts at x 58 (the note's x + 18); the first baseline is at 302 (y + 2) and each
    // next line sits 24 points lower, in 9-point type and at most 200 wide.
    EXPECT_NEAR(lines[i].matrix[4], 58, 0.01);
    EXPECT_NEAR(lines[i].matrix[5], 302 - 24.0 * static_cast<double>(i), 0.01);
    EXPECT_NEAR(lines[i].height, 9, 0.01);
    EXPECT_LE(lines[i].width, 200);
  }
  // The square is filled with the default yellow.
  Pixel square = pixelAt(marked, 1, 47, 307);
  // The pixel at (47, 307) lies near the note's own point at (40, 300).
  EXPECT_GT(square.red, 230);
  EXPECT_LT(square.blue, 80);
}

TEST(Marks, FreeTextIsHelveticaInTheMarkColourAndFailsOnCharactersTheFontLacks) {
  Mark text;
  text.type = "text";
  text.x = 30;
  text.y = 200;
  // A size of 0 gives 12-point text, as the height check below shows.
  text.size = 0;
  text.color = "#00aa00";
  text.text = "Approved";
  Bytes marked = drawMarks(blankPage(), {text});
  std::vector<TextItem> items = PdfDocument::load(marked).textItems(1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Approved");
  EXPECT_EQ(items[0].fontName, "Helvetica");
  EXPECT_NEAR(items[0].height, 12, 0.01);
  EXPECT_NEAR(items[0].matrix[4], 30, 0.01);
  EXPECT_NEAR(items[0].matrix[5], 200, 0.01);

  // The middle character cannot be written in the font's encoding, so drawing fails instead of
  // dropping it.
  text.text = "go \xE2\x86\x92 there";
  EXPECT_THROW(drawMarks(blankPage(), {text}), UserError);
}

TEST(Marks, InkHasRoundCapsAndMarksOutsideThePdfAreIgnored) {
  Mark ink;
  ink.type = "ink";
  ink.color = "#000000";
  ink.width = 10;
  // The first path is a line from (50, 100) to (150, 100); the second is a single point at (10,
  // 10), which leaves the page white there.
  ink.paths = {{{50, 100}, {150, 100}}, {{10, 10}}};
  Mark elsewhere = ink;
  // The page has only one page, so a mark for page 3 is skipped without an error.
  elsewhere.page = 3;
  Bytes marked = drawMarks(blankPage(), {ink, elsewhere});
  EXPECT_TRUE(qpdfAccepts(marked));
  // A 10-wide round cap reaches 5 points past the end at x 150. (154, 104) is about 5.66 from the
  // end point and so stays white.
  EXPECT_LT(pixelAt(marked, 1, 153, 100).red, 80) << "the round cap reaches past the end";
  EXPECT_TRUE(isWhite(pixelAt(marked, 1, 154, 104)));
  EXPECT_TRUE(isWhite(pixelAt(marked, 1, 10, 10)));
}

TEST(Marks, SignaturePngKeepsItsTransparency) {
  // 20 × 10 pixels: the left half opaque blue, the right half transparent.
  std::vector<std::uint8_t> rgba;
  // Pixels are written row by row as RGBA, with alpha 255 for x below 10 and 0 otherwise.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) rgba.insert(rgba.end(), {0, 0, 255, static_cast<std::uint8_t>(x < 10 ? 255 : 0)});
  }
  Mark signature;
  signature.type = "signature";
  signature.x = 50;
  signature.y = 50;
  signature.width = 100;
  signature.height = 50;
  // The 20 by 10 picture is stretched to 100 by 50 points at (50, 50): its opaque half covers x 50
  // to 100 and its transparent half x 100 to 150.
  signature.dataUrl = dataUrl("image/png", encodePng(20, 10, 4, rgba));
  Bytes marked = drawMarks(labelledPdf({"Signed"}), {signature});
  ASSERT_TRUE(qpdfAccepts(marked));
  Pixel drawn = pixelAt(marked, 1, 75, 75);
  EXPECT_LT(drawn.red, 40);
  EXPECT_GT(drawn.blue, 200);
  EXPECT_TRUE(isWhite(pixelAt(marked, 1, 125, 75)));

  // A GIF data URL does not throw; the page simply stays white where the signature would be.
  signature.dataUrl = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";
  EXPECT_TRUE(isWhite(pixelAt(drawMarks(blankPage(), {signature}), 1, 75, 75)));
}

TEST(Marks, ReadsTheWorkspaceJson) {
  nlohmann::json marks = nlohmann::json::parse(R"([
    {"id": "ann-1", "page": 0, "type": "highlight", "color": "#f6d32d", "rects": [{"x": 1, "y": 2, "width": 3, "height": 4}]},
    {"id": "ann-2", "page": 1, "type": "ink", "color": "#000", "width": 1.8, "paths": [[{"x": 1, "y": 2}, {"x": 3, "y": 4}]]},
    {"id": "ann-3", "page": 0, "type": "signature", "x": 5, "y": 6, "width": 140, "height": 48, "dataUrl": "data:,"}
  ])");
  std::vector<Mark> read = marksFromJson(marks);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].rects[0].height, 4);
  EXPECT_EQ(read[1].page, 1);
  EXPECT_EQ(read[1].paths[0][1].x, 3);
  EXPECT_EQ(read[2].dataUrl, "data:,");
  // Rejected inputs: a single object instead of an array, a string where x must be a number, and
  // rects given as a number.
  for (const char* bad : {R"({"type": "note"})", R"([{"type": "note", "x": "left"}])", R"([{"rects": 3}])"}) {
    EXPECT_THROW(marksFromJson(nlohmann::json::parse(bad)), UserError) << bad;
  }
}

// qpdf is needed to encrypt the input and to inspect the result, so the test is skipped without
// it.
TEST(Marks, EncryptedInputKeepsItsOwnerPasswordAndRefusesAUserPassword) {
  if (!haveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  TempDir dir;
  const std::string plain = savedAs(dir, labelledPdf({"Secret"}), "plain.pdf");
  // The empty user password lets anyone open the file; only the owner password is set, with
  // 256-bit encryption.
  ASSERT_EQ(runCommand("qpdf --encrypt '' owner-only 256 -- '" + plain + "' '" + (dir / "owner.pdf").string() + "'").status, 0);
  Mark text;
  text.type = "text";
  text.text = "Seen";
  text.x = 20;
  text.y = 20;
  Bytes marked = drawMarks(readWholeFile(dir / "owner.pdf"), {text});
  std::string encryption = runCommand("qpdf --show-encryption '" + savedAs(dir, marked) + "'").output;
  // The result must still be encrypted, at revision 6 as qpdf reports it, and the drawn text must
  // be readable.
  EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
  EXPECT_NE(pdftotext(marked).find("Seen"), std::string::npos);

  try {
    // This fixture needs a password just to open, so drawing must stop with the exact password
    // message.
    drawMarks(readWholeFile(std::string(PRYN_FIXTURES) + "/pdf/password.pdf"), {text});
    ADD_FAILURE();
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()), "This PDF is protected with a password.");
  }
}

}  // namespace
}  // namespace pryn::pdf
