#pragma once
// Which Tesseract language data to load: the user's locale languages that
// are installed, else English.
#include <string>
#include <vector>

namespace pryn::ocr {

// Language codes of the locale, most wanted first: LANGUAGE (a colon list),
// else LANG; "de_DE.UTF-8" gives "de". "C" and "POSIX" give nothing.
std::vector<std::string> localeLanguages();

// Names of the installed language data files ("eng", "deu"), without the
// orientation data "osd".
std::vector<std::string> installedLanguages();

// The languages for Tesseract joined by "+" ("deu+eng"): each locale language
// mapped to its Tesseract name when installed, in order; English when none
// of them is; "" when English is not installed either.
std::string chooseLanguages(const std::vector<std::string>& wanted, const std::vector<std::string>& installed);

// Where the language data lives: TESSDATA_PREFIX, else Debian's folder.
std::string languageDataFolder();

}  // namespace pryn::ocr
