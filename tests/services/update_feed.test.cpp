/*
 * These tests cover semantic version parsing and precedence, and the update feed parser. The
 * parser reads a JSON object with a version, notes, a pub_date and per-platform url and signature
 * entries. It picks the linux-x86_64 entry and decodes its base64 signature to text. A malformed
 * feed throws a UserError whose message names the problem.
 */
#include "services/update_feed.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "services/semantic_version.h"

namespace pryn::services {
namespace {

TEST(SemanticVersion, OrdersByPrecedence) {
  // Each version is lower than the next.
  const char* ascending[] = {"0.5.7",         "0.5.8",       "0.10.0",       "1.0.0-1",     "1.0.0-alpha",
                             "1.0.0-alpha.1", "1.0.0-alpha.2", "1.0.0-alpha.10", "1.0.0-beta", "1.0.0-rc.1",
                             "1.0.0",         "v1.0.1",      "2.0.0"};
  // Numbers compare as numbers, so 0.10.0 is above 0.5.8. A prerelease ranks below its release,
  // and numeric identifiers rank below alphanumeric ones, so 1.0.0-1 is below 1.0.0-alpha. When
  // the shared identifiers are equal, more identifiers rank higher. A leading "v" is accepted.
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = parseSemanticVersion(ascending[i]), higher = parseSemanticVersion(ascending[i + 1]);
    ASSERT_TRUE(lower && higher) << ascending[i] << " / " << ascending[i + 1];
    EXPECT_LT(*lower, *higher) << ascending[i] << " < " << ascending[i + 1];
  }
  // Build metadata after "+" plays no part in equality.
  EXPECT_EQ(*parseSemanticVersion("1.2.3+build.5"), *parseSemanticVersion("1.2.3"));
}

TEST(SemanticVersion, RefusesWhatIsNotOne) {
  // The parser refuses anything other than exactly three numbers, leading zeros in a number or in
  // a numeric prerelease identifier, an empty prerelease or build, non-digits, a space, and a
  // number too large to hold.
  for (const char* text : {"", "1.0", "1.0.0.0", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0+", "1.0.x", "a.b.c",
                           "1.0.0-al pha", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parseSemanticVersion(text)) << text;
  }
}

// Builds a feed with fixed notes and pub_date. The platform text is placed inside "platforms".
std::string feed(const std::string& version, const std::string& platform) {
  return R"({"version":")" + version + R"(","notes":"Faster saves.","pub_date":"2026-12-01T10:00:00Z",)" +
         R"("platforms":{)" + platform + "}}";
}

TEST(UpdateFeed, ReadsThisPlatformsPackage) {
  // "dW50cnVzdGVkIGNvbW1lbnQ6" is base64 of "untrusted comment:".
  const UpdateOffer offer = parseUpdateFeed(
      feed("0.6.0", R"("windows-x86_64":{"url":"https://x/w.msi","signature":"AA=="},)"
                    R"("linux-x86_64":{"url":"https://x/p.tar.gz","signature":"dW50cnVzdGVkIGNvbW1lbnQ6"})"));
  EXPECT_EQ(offer.version, "0.6.0");
  EXPECT_EQ(offer.notes, "Faster saves.");
  EXPECT_EQ(offer.pubDate, "2026-12-01T10:00:00Z");
  EXPECT_EQ(offer.url, "https://x/p.tar.gz");
  // The signature is returned decoded rather than as the base64 text found in the feed.
  EXPECT_EQ(offer.signature, "untrusted comment:");
}

TEST(UpdateFeed, RefusesADamagedFeedWithAClearMessage) {
  const std::string thisPlatform = R"("linux-x86_64":{"url":"https://x/p.tar.gz","signature":"AA=="})";
  struct Case {
    std::string feed;
    const char* message;
  };
  // The cases cover text that is not an object, a missing or mistyped version, a version that does
  // not parse, a missing platform entry, a missing url or signature, and a signature that is not
  // base64.
  const Case cases[] = {
      {"<html>Not found</html>", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"notes":"x","platforms":{)" + thisPlatform + "}}", "has no \"version\""},
      {feed("six", thisPlatform), "not a semantic version"},
      {R"({"version":6,"platforms":{)" + thisPlatform + "}}", "\"version\" is not a text"},
      {feed("0.6.0", R"("windows-x86_64":{"url":"https://x","signature":"AA=="})"), "no package for linux-x86_64"},
      {feed("0.6.0", R"("linux-x86_64":{"url":"https://x/p.tar.gz"})"), "has no \"signature\""},
      {feed("0.6.0", R"("linux-x86_64":{"url":"https://x/p.tar.gz","signature":"***"})"), "not base64"},
      {feed("0.6.0", R"("linux-x86_64":{"signature":"AA=="})"), "has no \"url\""},
  };
  for (const Case& c : cases) {
    try {
      parseUpdateFeed(c.feed);
      ADD_FAILURE() << "accepted: " << c.feed;
    } catch (const UserError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.feed << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace pryn::services
