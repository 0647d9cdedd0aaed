/*
 * Tests how OCR line boxes become page-relative records and JSON, and how locale settings choose
 * the recognition languages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ocr/ocr_languages.h"
#include "ocr/ocr_lines.h"

namespace pryn::ocr {
namespace {

// A box of 100, 50, 300, 70 on a 1000 by 2000 image gives x 0.1, width 0.2 and height 0.01. y is 1
// - 70/2000 = 0.965, measured up to the box's lower edge.
TEST(OcrLines, BoxBecomesFractionsWithYFromTheBottom) {
  const OcrLine line = lineRecord("Total", {100, 50, 300, 70}, 1000, 2000);
  EXPECT_DOUBLE_EQ(line.x, 0.1);
  EXPECT_DOUBLE_EQ(line.y, 0.965);
  EXPECT_DOUBLE_EQ(line.width, 0.2);
  EXPECT_DOUBLE_EQ(line.height, 0.01);
}

// In the second record, box 0,0,5,5 on a 10 by 10 image gives height 0.5 and y = 1 - 5/10 = 0.5.
// Text keeps its surrounding spaces.
TEST(OcrLines, JsonKeepsKeyOrderWritesNullForNonFiniteAndConfidenceOnlyWhenKnown) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto json = toJson({lineRecord(" a ", {0, 0, inf, 10}, 10, 10, 0.9), lineRecord("b", {0, 0, 5, 5}, 10, 10)});
  EXPECT_EQ(json.dump(),
            R"({"lines":[{"text":" a ","x":0.0,"y":0.0,"width":null,"height":1.0,"confidence":0.9},)"
            R"({"text":"b","x":0.0,"y":0.5,"width":0.5,"height":0.5}],"engine":"tesseract"})");
  EXPECT_EQ(toJson({}).dump(), R"({"lines":[],"engine":"tesseract"})");
}

// Two-letter codes map to installed three-letter data names joined by "+", and duplicates
// collapse. With no match English is used, and if English is not installed either the answer is
// empty.
TEST(OcrLanguages, LocaleLanguagesMapToInstalledDataElseEnglish) {
  const std::vector<std::string> installed = {"deu", "eng", "fra"};
  EXPECT_EQ(chooseLanguages({"de", "en"}, installed), "deu+eng");
  EXPECT_EQ(chooseLanguages({"fr", "fr"}, installed), "fra");
  EXPECT_EQ(chooseLanguages({"ja"}, installed), "eng");
  EXPECT_EQ(chooseLanguages({}, installed), "eng");
  EXPECT_EQ(chooseLanguages({"de"}, {"osd"}), "");
}

// LANGUAGE is a colon list whose region suffixes are dropped. LANG alone gives its language, and a
// C locale gives none.
TEST(OcrLanguages, LanguageListWinsOverLang) {
  setenv("LANGUAGE", "pt_BR:en", 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(localeLanguages(), (std::vector<std::string>{"pt", "en"}));
  unsetenv("LANGUAGE");
  EXPECT_EQ(localeLanguages(), (std::vector<std::string>{"de"}));
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_TRUE(localeLanguages().empty());
}

}  // namespace
}  // namespace pryn::ocr
