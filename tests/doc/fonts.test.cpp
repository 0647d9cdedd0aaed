#include "doc/fonts.h"

#include <gtest/gtest.h>

namespace pryn::doc {
namespace {

TEST(FontExportName, FollowsTheLookupRule) {
  struct Case {
    const char* fontFamily;
    std::optional<std::string> exportName;
  };
  const Case cases[] = {
      {"\"Courier New\", Courier, monospace", "Courier New"},  // exact stack
      {"\"Times New Roman\", Times, serif", "Times New Roman"},
      {"courier", "Courier New"},                  // label, any case
      {"'Times New Roman', serif", "Times New Roman"},  // export name, other quotes
      {"  avenir next , sans-serif", "Avenir"},   // first family of the stack
      {"Comic Sans MS, cursive", "Comic Sans MS"},  // not listed: first family
      {"\"\", serif", std::nullopt},              // empty first family
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fontExportName(c.fontFamily), c.exportName) << c.fontFamily;
  }
}

TEST(FontList, KeepsTheToolbarOrder) {
  ASSERT_EQ(fontList().size(), 11u);
  EXPECT_EQ(fontList().front().label, "Aptos");
  EXPECT_EQ(fontList()[4].exportName, "Courier New");
  EXPECT_EQ(fontList().back().label, "Verdana");
}

}  // namespace
}  // namespace pryn::doc
