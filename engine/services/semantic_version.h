#pragma once
// Semantic versions (MAJOR.MINOR.PATCH, an optional pre-release after "-" and
// build data after "+"), ordered by the precedence rules of semver.org: build
// data is ignored and a pre-release comes before its release.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pryn::services {

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> preRelease;  // dot-separated identifiers

  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

// Answers nothing for text that is not a semantic version; a leading "v" is allowed.
std::optional<SemanticVersion> parseSemanticVersion(std::string_view text);

}  // namespace pryn::services
