/*
 * Parses semantic version text into a SemanticVersion and orders two versions by semver
 * precedence. parseSemanticVersion removes an optional leading "v", checks and then drops the
 * build data after the first "+", stores the dot-separated pre-release identifiers after the first
 * remaining "-", and requires exactly three numeric core parts. Only the parsed fields are
 * compared, so two texts that differ only in build data compare equal. The helpers in the unnamed
 * namespace share the digit and identifier rules between parsing and comparing.
 */
#include "services/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace pryn::services {
namespace {

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric part without leading zeros, as semver requires.
std::optional<std::uint64_t> number(std::string_view text) {
  // Rejects "01" but accepts "0". from_chars fails on values above 2^64−1, such as
  // "18446744073709551616", so overflow also yields nothing.
  if (!allDigits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  // Keeps empty parts: "1..2" gives "1", "", "2", and "" gives one empty part, which the callers
  // reject. When no separator remains, end is npos and substr clamps the length to the rest of the
  // text.
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool validIdentifier(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Numeric identifiers compare by value without converting. Since parsing forbids leading zeros, a
// longer digit string is the larger one, so "10" > "9", and equal lengths compare lexically. A
// numeric identifier ranks below an alphanumeric one, and two alphanumeric ones compare byte by
// byte.
std::strong_ordering compareIdentifiers(const std::string& a, const std::string& b) {
  const bool aNumeric = allDigits(a), bNumeric = allDigits(b);
  if (aNumeric && bNumeric) {
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (aNumeric != bNumeric) return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch); order != 0) {
    return order;
  }
  // A release ranks above its own pre-releases.
  if (preRelease.empty() != other.preRelease.empty()) {
    return preRelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  // Example: 1.0.0-alpha < 1.0.0-alpha.1, because the shared identifiers tie and the shorter list
  // then ranks lower. 1.0.0-alpha.2 < 1.0.0-alpha.10, because the numeric part "2" is shorter.
  for (size_t i = 0; i < std::min(preRelease.size(), other.preRelease.size()); ++i) {
    if (auto order = compareIdentifiers(preRelease[i], other.preRelease[i]); order != 0) return order;
  }
  return preRelease.size() <=> other.preRelease.size();
}

std::optional<SemanticVersion> parseSemanticVersion(std::string_view text) {
  // Only a lowercase "v" is removed, and only once.
  if (!text.empty() && text[0] == 'v') text.remove_prefix(1);
  // Build data is validated but not stored, which keeps it out of the ordering. Because the text
  // is cut at "+" first, a "-" inside build data is never taken for a pre-release.
  if (size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (std::string_view part : split(text.substr(plus + 1), '.')) {
      if (!validIdentifier(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  SemanticVersion version;
  if (size_t dash = text.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(text.substr(dash + 1), '.')) {
      // Numeric pre-release identifiers must not have leading zeros, so "alpha.01" fails, while an
      // alphanumeric identifier such as "0a" is allowed.
      if (!validIdentifier(part) || (allDigits(part) && !number(part))) return std::nullopt;
      version.preRelease.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  std::vector<std::string_view> core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace pryn::services
