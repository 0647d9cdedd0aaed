/*
 * Picks the Tesseract language string to load from the user's locale and the language data
 * actually present on disk. localeLanguages reads LANGUAGE or LANG into ISO codes,
 * installedLanguages lists the data folder, and chooseLanguages maps codes through tesseractNames,
 * keeps the installed ones in locale order and falls back to "eng". The result is the "+"-joined
 * form Tesseract's Init accepts, and it is empty when nothing usable is installed.
 */
#include "ocr/ocr_languages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace pryn::ocr {
namespace {

// Locale codes (ISO 639-1) and the names of Tesseract's data files.
const std::map<std::string, std::string>& tesseractNames() {
  // A function-local static is built once, on first call, and shared after that. Several codes
  // share one data file ("nb", "nn" and "no" all give "nor"), so chooseLanguages must drop
  // duplicates.
  static const std::map<std::string, std::string> names = {
      {"ar", "ara"}, {"bg", "bul"}, {"ca", "cat"}, {"cs", "ces"}, {"da", "dan"}, {"de", "deu"},
      {"el", "ell"}, {"en", "eng"}, {"es", "spa"}, {"et", "est"}, {"fi", "fin"}, {"fr", "fra"},
      {"he", "heb"}, {"hr", "hrv"}, {"hu", "hun"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
      {"lt", "lit"}, {"lv", "lav"}, {"nb", "nor"}, {"nl", "nld"}, {"nn", "nor"}, {"no", "nor"},
      {"pl", "pol"}, {"pt", "por"}, {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"}, {"sl", "slv"},
      {"sr", "srp"}, {"sv", "swe"}, {"tr", "tur"}, {"uk", "ukr"}, {"zh", "chi_sim"},
  };
  return names;
}

std::string languageOf(const std::string& locale) {
  // The language is everything before the first territory, codeset or modifier mark: "de_DE.UTF-8"
  // and "sr@latin" give "de" and "sr". "C.UTF-8" gives "C", which is dropped, and an empty entry
  // stays empty.
  const std::string code = locale.substr(0, locale.find_first_of("_.@"));
  if (code == "C" || code == "POSIX") return "";
  return code;
}

}  // namespace

std::vector<std::string> localeLanguages() {
  std::vector<std::string> languages;
  const char* list = std::getenv("LANGUAGE");
  const char* lang = std::getenv("LANG");
  // A set but empty LANGUAGE falls through to LANG, and with neither set the stream is empty and
  // no languages come back.
  std::istringstream entries(list != nullptr && *list != '\0' ? list : lang != nullptr ? lang : "");
  for (std::string entry; std::getline(entries, entry, ':');) {
    const std::string code = languageOf(entry);
    if (!code.empty()) languages.push_back(code);
  }
  return languages;
}

std::string languageDataFolder() {
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  return prefix != nullptr && *prefix != '\0' ? prefix : "/usr/share/tesseract-ocr/5/tessdata";
}

std::vector<std::string> installedLanguages() {
  std::vector<std::string> languages;
  std::error_code error;
  // The error_code overload turns a missing or unreadable folder into an empty listing instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(languageDataFolder(), error)) {
    if (entry.path().extension() == ".traineddata" && entry.path().stem() != "osd") {
      languages.push_back(entry.path().stem().string());
    }
  }
  // Directory order is unspecified, so the names are sorted to make the list stable.
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::string chooseLanguages(const std::vector<std::string>& wanted, const std::vector<std::string>& installed) {
  const auto isInstalled = [&](const std::string& name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
  };
  std::vector<std::string> chosen;
  for (const std::string& code : wanted) {
    const auto name = tesseractNames().find(code);
    // A code without a table entry is tried as a file name as it stands, so a locale code that
    // already names a data file still matches.
    const std::string tesseract = name != tesseractNames().end() ? name->second : code;
    // Example: wanted {"nb","no","en"} with "nor" and "eng" installed gives "nor" once, then
    // "eng".
    if (isInstalled(tesseract) && std::find(chosen.begin(), chosen.end(), tesseract) == chosen.end()) {
      chosen.push_back(tesseract);
    }
  }
  // English is only a fallback. It is not appended when some locale language was found.
  if (chosen.empty() && isInstalled("eng")) chosen.push_back("eng");
  std::string joined;
  // Each name after the first gets a leading "+", so {"deu","eng"} becomes "deu+eng" and an empty
  // list gives "".
  for (const std::string& name : chosen) joined += (joined.empty() ? "" : "+") + name;
  return joined;
}

}  // namespace pryn::ocr
