/*
 * Works out the application's data folders from environment variables, trying the Windows name,
 * then the XDG name, then a folder under HOME. Values that are unset, empty or not valid UTF-8 are
 * skipped, and isValidUtf8 decides the last byte by byte. Only the roaming folder is created here;
 * the local one is just computed.
 */
#include "services/app_paths.h"

#include <cstdlib>
#include <system_error>

#include "base/errors.h"

namespace pryn::services {
namespace fs = std::filesystem;

bool isValidUtf8(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    unsigned minimum;
    if (c < 0x80) { ++i; continue; }
    // The lead byte sets how many continuation bytes follow and the smallest code point that
    // length may encode, so overlong forms such as C0 80 for NUL are refused.
    if ((c & 0xE0) == 0xC0) { extra = 1; minimum = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; minimum = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; minimum = 0x10000; }
    else return false;
    if (i + extra >= n) return false;
    // Keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07 for
    // four-byte sequences.
    unsigned code = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Also refuses code points past U+10FFFF and the UTF-16 surrogate range.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::optional<std::string> environmentText(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  if (!isValidUtf8(text)) return std::nullopt;
  return text;
}

namespace {

std::optional<fs::path> baseFrom(const char* windowsName, const char* xdgName, const char* homeRelative) {
  if (auto value = environmentText(windowsName); value && !value->empty()) return fs::path(*value);
  if (auto value = environmentText(xdgName); value && !value->empty()) return fs::path(*value);
  if (auto home = environmentText("HOME"); home && !home->empty()) return fs::path(*home) / homeRelative;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> roamingBase() { return baseFrom("APPDATA", "XDG_CONFIG_HOME", ".config"); }
std::optional<fs::path> localBase() { return baseFrom("LOCALAPPDATA", "XDG_DATA_HOME", ".local/share"); }

fs::path ensureRoamingDataDir() {
  auto base = roamingBase();
  if (!base) throw UserError("The application data folder is unknown: neither APPDATA, XDG_CONFIG_HOME nor HOME is set");
  fs::path dir = *base / kAppIdentifier;
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) throw UserError(systemErrorText(error.value()));
  return dir;
}

std::optional<fs::path> localDataDir() {
  auto base = localBase();
  if (!base) return std::nullopt;
  return *base / kAppIdentifier;
}

}  // namespace pryn::services
