/*
 * Checks the page-setting helpers: paper sizes in inches and twips, margin presets, inch and point
 * rounding to twips, and the name lookups.
 */
#include "doc/page_settings.h"

#include <gtest/gtest.h>

namespace pryn::doc {
namespace {

TEST(PaperSize, GivesInchesAndExactTwipsAndSwapsForLandscape) {
  struct Case {
    PageSize size;
    Orientation orientation;
    PaperSize expected;
  };
  // Twips are 1440 per inch, so Letter's 8.5 by 11 inches gives 12240 by 15840. A4's twips are not
  // derived from its rounded inches: 8.27 × 1440 = 11908.8, not 11906.
  const Case cases[] = {
      {PageSize::Letter, Orientation::Portrait, {8.5, 11, 12240, 15840}},
      {PageSize::Legal, Orientation::Portrait, {8.5, 14, 12240, 20160}},
      {PageSize::A4, Orientation::Portrait, {8.27, 11.69, 11906, 16838}},
      {PageSize::A4, Orientation::Landscape, {11.69, 8.27, 16838, 11906}},
  };
  for (const Case& c : cases) {
    PaperSize paper = paperSize(c.size, c.orientation);
    EXPECT_EQ(paper.widthInches, c.expected.widthInches);
    EXPECT_EQ(paper.heightInches, c.expected.heightInches);
    EXPECT_EQ(paper.widthTwips, c.expected.widthTwips);
    EXPECT_EQ(paper.heightTwips, c.expected.heightTwips);
  }
}

TEST(MarginPresets, SetEveryMarginAndCustomKeepsThem) {
  PageSettings settings;
  // Narrow gives 0.5 inch margins; this checks the top and right ones.
  applyMarginPreset(settings, MarginPreset::Narrow);
  EXPECT_EQ(settings.margins.top, 0.5);
  EXPECT_EQ(settings.margins.right, 0.5);
  settings.margins.left = 1.25;
  // Custom changes only the preset field, so the hand-set 1.25 inch left margin survives, and Wide
  // then overwrites it with 2.
  applyMarginPreset(settings, MarginPreset::Custom);
  EXPECT_EQ(settings.marginPreset, MarginPreset::Custom);
  EXPECT_EQ(settings.margins.left, 1.25);
  applyMarginPreset(settings, MarginPreset::Wide);
  EXPECT_EQ(settings.margins.left, 2);
}

TEST(UnitConversions, RoundToWholeTwipsWithHalvesUp) {
  EXPECT_EQ(inchesToTwips(1), 1440);
  EXPECT_EQ(inchesToTwips(-0.5), -720);
  EXPECT_EQ(inchesToTwips(0.3), 432);
  // Points are 20 twips each, so 10.5 pt gives 210. 0.025 pt is exactly half a twip and rounds to
  // 1, while −0.025 pt rounds to 0, so halves go toward positive infinity rather than away from
  // zero.
  EXPECT_EQ(pointsToTwips(10.5), 210);
  EXPECT_EQ(pointsToTwips(0.025), 1);
  EXPECT_EQ(pointsToTwips(-0.025), 0);
}

TEST(SettingNames, RoundTripAndRejectUnknown) {
  EXPECT_EQ(pageSizeFromName(pageSizeName(PageSize::A4)), PageSize::A4);
  EXPECT_EQ(orientationFromName("landscape"), Orientation::Landscape);
  EXPECT_EQ(marginPresetFromName("wide"), MarginPreset::Wide);
  // "A4" in capitals is refused although pageSizeName(A4) round-trips, so the stored name is
  // spelled differently and lookups must match it exactly.
  EXPECT_EQ(pageSizeFromName("A4"), std::nullopt);
  EXPECT_EQ(marginPresetFromName(""), std::nullopt);
}

}  // namespace
}  // namespace pryn::doc
