/*
 * Checks the .doc to .docx conversion that runs through an installed LibreOffice. With PATH
 * pointing at an empty folder, the tool must be reported missing; when soffice is present, a real
 * fixture converts and leaves nothing behind under TMPDIR.
 */
#include "convert/import/doc_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/errors.h"
#include "convert/import/docx_import.h"
#include "docx_builder.h"
#include "../support/temp_dir.h"

namespace pryn::convert {
namespace {

using pryn::testing::ScopedEnv;
using pryn::testing::TempDir;

TEST(DocConversion, WithoutLibreOfficeSaysSo) {
  TempDir emptyFolder;
  ScopedEnv env;
  // An empty folder as the whole PATH makes the program lookup find nothing.
  env.set("PATH", emptyFolder.path().string());
  EXPECT_FALSE(libreOfficeAvailable());
  try {
    convertDocToDocxWithLibreOffice(pryn::testing::bytesOf("x"));
    FAIL() << "no failure";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "LibreOffice is not installed, so this .doc file cannot be converted.");
  }
}

// One real conversion: the converted text arrives and the private folder is gone afterwards.
TEST(DocConversion, ConvertsThroughLibreOfficeAndCleansUp) {
  if (!libreOfficeAvailable()) GTEST_SKIP() << "soffice is not installed";
  TempDir temporary;
  ScopedEnv env;
  // TMPDIR points at a fresh folder so that the final emptiness check catches any work folder left
  // over.
  env.set("TMPDIR", temporary.path().string());
  Bytes docx = convertDocToDocxWithLibreOffice(pryn::testing::fixture("legacy.doc"));
  EXPECT_NE(convertDocxToHtml(docx).html.find("After a page break."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

}  // namespace
}  // namespace pryn::convert
