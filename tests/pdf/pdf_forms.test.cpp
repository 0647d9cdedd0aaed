// Form fields read and filled, checked with poppler's own form reading and
// by rendering the filled fields with pdftoppm.
#include <gtest/gtest.h>

#include <poppler/Form.h>
#include <poppler/PDFDoc.h>

#include <map>

#include "pdf/pdf_forms.h"
#include "pdf/poppler_session.h"
#include "pdf_test_support.h"

namespace pryn::pdf {
namespace {

using namespace pryn::testing;

// A form fixture with a text field, a check box and a dropdown.
const std::string kLibreOfficeForm = std::string(PRYN_FIXTURES) + "/pdf/libreoffice-form.pdf";

// PDF text strings as ASCII (UTF-16 with a byte-order mark or single bytes).
std::string plain(const GooString* text) {
  // A missing string reads as empty.
  if (text == nullptr) return "";
  const std::string& bytes = text->toStr();
  // Strings not starting with 0xFE are single-byte and returned as they are. Otherwise the first
  // two bytes are taken as a byte-order mark and the low byte of each two-byte unit is kept,
  // starting at index 3: FE FF 00 41 00 62 gives "Ab".
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFE) return bytes;
  std::string out;
  for (std::size_t i = 3; i < bytes.size(); i += 2) out.push_back(bytes[i]);
  return out;
}

// Field name → value as poppler's form code reads the saved file.
std::map<std::string, std::string> popplerFieldValues(const Bytes& bytes) {
  // Poppler's global setup must run before any PDFDoc is made.
  detail::ensurePopplerReady();
  // The stream reads from this buffer, which is declared before doc so that it outlives it.
  std::vector<char> copy(bytes.begin(), bytes.end());
  PDFDoc doc(new MemStream(copy.data(), 0, static_cast<Goffset>(copy.size()), Object(objNull)));
  std::map<std::string, std::string> values;
  Form* form = doc.getCatalog()->getForm();
  // Only root fields are visited; with no form at all the map stays empty.
  for (int i = 0; form != nullptr && i < form->getNumFields(); ++i) {
    ::FormField* field = form->getRootField(i);
    std::string name = plain(field->getFullyQualifiedName());
    if (field->getType() == formText) {
      values[name] = plain(static_cast<FormFieldText*>(field)->getContent());
    } else if (field->getType() == formChoice) {
      auto* choice = static_cast<FormFieldChoice*>(field);
      for (int option = 0; option < choice->getNumChoices(); ++option) {
        // When several options are selected, the last one wins.
        if (choice->isSelected(option)) values[name] = plain(choice->getChoice(option));
      }
    } else if (field->getType() == formButton && field->getNumWidgets() > 0) {
      // A button's value is the state of its first widget, as the string "true" or "false".
      values[name] = static_cast<FormWidgetButton*>(field->getWidget(0))->getState() ? "true" : "false";
    }
  }
  return values;
}

void expectFields(const std::vector<FormField>& fields, const std::vector<FormField>& expected) {
  // ASSERT stops here on a size mismatch, before the loop indexes past the shorter list.
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].type, expected[i].type) << fields[i].name;
    EXPECT_EQ(fields[i].value, expected[i].value) << fields[i].name;
    EXPECT_EQ(fields[i].options, expected[i].options) << fields[i].name;
  }
}

TEST(Forms, ALibreOfficeFormRoundTrips) {
  const Bytes original = readWholeFile(kLibreOfficeForm);
  const std::vector<std::string> colours{"Red", "Green", "Blue"};
  // The untouched form has an empty name, an unchecked box and Red as the dropdown choice.
  expectFields(readFormFields(original), {{"Name", "text", "", {}},
                                          {"Agree", "checkbox", "false", {}},
                                          {"Colour", "dropdown", "Red", colours}});

  // " Yes " with spaces counts as checking the box, and a name that matches no field is ignored
  // without an error.
  Bytes filled = fillFormFields(original, {{"Name", "Ada Lovelace"}, {"Agree", " Yes "}, {"Colour", "Blue"},
                                           {"No such field", "ignored"}});
  EXPECT_TRUE(qpdfAccepts(filled));
  expectFields(readFormFields(filled), {{"Name", "text", "Ada Lovelace", {}},
                                        {"Agree", "checkbox", "true", {}},
                                        {"Colour", "dropdown", "Blue", colours}});
  // Poppler's own form code must read the same values, not only this project's reader.
  EXPECT_EQ(popplerFieldValues(filled),
            (std::map<std::string, std::string>{{"Name", "Ada Lovelace"}, {"Agree", "true"}, {"Colour", "Blue"}}));

  // The values are drawn in their fields: more ink there than before.
  PageRaster before(original, 1), after(filled, 1);
  // The area spans 37.5 to 218.5 by 824.1 to 839.4 near the top of the page; the filled file must
  // have more than 20 extra dark pixels there.
  EXPECT_GT(after.darkPixels(37.5, 824.1, 218.5, 839.4), before.darkPixels(37.5, 824.1, 218.5, 839.4) + 20);

  // "no" is not truthy, so filling it unchecks the box.
  Bytes cleared = fillFormFields(filled, {{"Agree", "no"}});
  EXPECT_EQ(popplerFieldValues(cleared)["Agree"], "false");
}

// A one-page form of our own: a right-aligned text field on a light blue
// background with a red border, and a check box whose on-state is /Ja.
Bytes handMadeForm() {
  // Objects are numbered by position from 1: catalog 1, pages 2, page 3, text field 4, check box
  // 5, font 6, and the /Ja and /Off appearances 7 and 8. /Q 2 asks for right alignment, /BG is the
  // light blue and /BC the red border.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] /DA (/Helv 0 Tf 0 g) "
      "/DR << /Font << /Helv 6 0 R >> >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [4 0 R 5 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Total) /Q 2 /Rect [20 100 220 130] /P 3 0 R "
      "/DA (/Helv 14 Tf 0 g) /MK << /BG [0.8 0.9 1] /BC [1 0 0] >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Paid) /Rect [20 40 40 60] /P 3 0 R /V /Off /AS /Off "
      "/AP << /N << /Ja 7 0 R /Off 8 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 18 >>\nstream\n0 g 2 2 16 16 re f\nendstream",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream",
  };
  std::string pdf = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Each object's byte offset is recorded before it is appended, for the cross-reference table.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // One entry more than there are objects, because entry 0 is the free head of the list with
  // generation 65535.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation, n, and a space and
    // newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // startxref holds the byte offset where the xref keyword begins.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return Bytes(pdf.begin(), pdf.end());
}

TEST(Forms, AppearancesHonourQuaddingColoursAndTheOwnOnState) {
  // "x" is truthy, so the box must switch to its own on-state /Ja rather than a fixed name.
  Bytes filled = fillFormFields(handMadeForm(), {{"Total", "1234"}, {"Paid", "x"}});
  EXPECT_TRUE(qpdfAccepts(filled));
  EXPECT_EQ(popplerFieldValues(filled), (std::map<std::string, std::string>{{"Total", "1234"}, {"Paid", "true"}}));
  PageRaster page(filled, 1);
  // Inside the field left of the text: 0.8 × 255 ≈ 204 red and full blue from the background
  // colour.
  Pixel background = page.at(30, 115);
  EXPECT_NEAR(background.red, 204, 4);
  EXPECT_GT(background.blue, 250);
  // The bottom edge of the field is at y 100, so y 100.2 falls on the border stroke.
  Pixel border = page.at(120, 100.2);
  EXPECT_GT(border.red, 200);
  EXPECT_LT(border.blue, 60);
  // Right-aligned: the digits sit in the right third, none in the left.
  EXPECT_GT(page.darkPixels(155, 103, 218, 127), 20);
  EXPECT_EQ(page.darkPixels(23, 103, 150, 127), 0);
  EXPECT_GT(page.darkPixels(22, 42, 38, 58), 100) << "the check box shows its /Ja appearance";
}

TEST(Forms, TruthyValues) {
  // Surrounding spaces are ignored and case does not matter; "checked" and "xx" are not accepted.
  for (const char* yes : {"true", "YES", " 1 ", "On", "x"}) EXPECT_TRUE(isTruthy(yes)) << yes;
  for (const char* no : {"", "false", "no", "0", "checked", "xx"}) EXPECT_FALSE(isTruthy(no)) << no;
}

}  // namespace
}  // namespace pryn::pdf
