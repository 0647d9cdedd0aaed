/*
 * Checks the JSON side of the rebuild. Runs written by toJson must read back through runsFromJson,
 * and fields left out must take defaults. Malformed run or picture input must throw UserError, and
 * an assembled document must serialise each block's kind, alignment and text plus a page count.
 */
#include "convert/rebuild/rebuild_json.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "convert/rebuild/assembly.h"
#include "make_run.h"

namespace pryn::rebuild {
namespace {

TEST(RebuildJson, RunsSurviveTheRoundTripAndMissingFieldsTakeDefaults) {
  const TextRun original = makeRun("Total", 72, 700, 11, 2, 30);
  // The second entry holds only text, so it shows the defaults the reader fills in: font name
  // "unknown" and page width 612.
  const std::vector<TextRun> runs = runsFromJson(nlohmann::json::array({toJson(original), {{"text", "OCR line"}}}));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Total");
  EXPECT_EQ(runs[0].page, 2);
  EXPECT_DOUBLE_EQ(runs[0].fontSize, 11);
  EXPECT_EQ(runs[1].fontName, "unknown");
  EXPECT_DOUBLE_EQ(runs[1].pageWidth, 612);
}

TEST(RebuildJson, MalformedRunsAndPicturesAreRefusedWithAMessage) {
  // Six inputs that must all be refused: a non-array, a non-object entry, a string coordinate, a
  // huge fractional page, a very large page and page 0.
  const nlohmann::json bad[] = {nlohmann::json::object(), nlohmann::json::array({1}),
                                nlohmann::json::array({{{"x", "left"}}}), nlohmann::json::array({{{"page", 1.5e300}}}),
                                nlohmann::json::array({{{"page", 2000000000}}}), nlohmann::json::array({{{"page", 0}}})};
  for (const nlohmann::json& value : bad) {
    EXPECT_THROW(runsFromJson(value), UserError) << value.dump();
    // The picture reader gets the same object, but every array is swapped for one whose dataUrl is
    // a number.
    EXPECT_THROW(picturesFromJson(value.is_object() ? value : nlohmann::json::array({{{"dataUrl", 3}}})), UserError);
  }
}

TEST(RebuildJson, BlocksNameTheirKindAndAlignment) {
  const RebuiltDocument document = assemble({makeRun("Heading text", 231, 700, 24, 1, 150)}, {});
  const nlohmann::json json = toJson(document);
  const nlohmann::json& block = json["pages"][0]["blocks"][0];
  EXPECT_EQ(block["kind"], "heading1");
  EXPECT_EQ(block["align"], "center");
  EXPECT_EQ(block["text"], "Heading text");
  EXPECT_EQ(json["pageCount"], 1);
}

}  // namespace
}  // namespace pryn::rebuild
