// Build-time tool: turns the core-14 AFM files into C++ metric tables indexed
// by WinAnsi code, so the engine needs no font files at run time.
// Usage: afm_to_cpp <out.cpp> <afm folder> <FontName>...
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Glyph names of WinAnsi codes 32-255; nullptr where the code is undefined.
const char* const kWinAnsiGlyphs[224] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "grave", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", nullptr,
    "Euro", nullptr, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", nullptr, "Zcaron", nullptr,
    nullptr, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", nullptr, "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

struct Metrics {
  std::map<std::string, int> widthByGlyph;
  std::vector<std::tuple<std::string, std::string, int>> kerning;
  int ascender = 0, descender = 0, capHeight = 0;
};

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// A CharMetrics line looks like "C 32 ; WX 278 ; N space ; B 0 0 0 0 ;".
void readCharMetrics(const std::string& line, Metrics& metrics) {
  std::istringstream fields(line);
  std::string item, name;
  int width = -1;
  while (std::getline(fields, item, ';')) {
    std::istringstream words(item);
    std::string key;
    words >> key;
    if (key == "WX") words >> width;
    if (key == "N") words >> name;
  }
  if (!name.empty() && width >= 0) metrics.widthByGlyph[name] = width;
}

Metrics readAfm(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Metrics metrics;
  std::string line;
  bool inCharMetrics = false;
  while (std::getline(in, line)) {
    line = trimmed(line);
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "StartCharMetrics") inCharMetrics = true;
    else if (key == "EndCharMetrics") inCharMetrics = false;
    else if (inCharMetrics && key == "C") readCharMetrics(line, metrics);
    else if (key == "KPX") {
      std::string left, right;
      int adjust = 0;
      words >> left >> right >> adjust;
      metrics.kerning.emplace_back(left, right, adjust);
    } else if (key == "Ascender") words >> metrics.ascender;
    else if (key == "Descender") words >> metrics.descender;
    else if (key == "CapHeight") words >> metrics.capHeight;
  }
  return metrics;
}

std::vector<int> codesOf(const std::string& glyph) {
  std::vector<int> codes;
  for (int code = 32; code < 256; ++code) {
    const char* name = kWinAnsiGlyphs[code - 32];
    if (name != nullptr && glyph == name) codes.push_back(code);
  }
  return codes;
}

void writeFont(std::ostream& out, const std::string& name, const Metrics& metrics, int index) {
  std::vector<std::tuple<int, int, int>> pairs;
  for (const auto& [left, right, adjust] : metrics.kerning) {
    for (int l : codesOf(left)) {
      for (int r : codesOf(right)) pairs.emplace_back(l, r, adjust);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  out << "const KerningPair kPairs" << index << "[] = {";
  for (const auto& [l, r, adjust] : pairs) out << "{" << l << "," << r << "," << adjust << "},";
  if (pairs.empty()) out << "{0,0,0}";
  out << "};\n";
  std::ostringstream widths;
  for (int code = 0; code < 256; ++code) {
    int width = 0;
    if (code >= 32 && kWinAnsiGlyphs[code - 32] != nullptr) {
      auto found = metrics.widthByGlyph.find(kWinAnsiGlyphs[code - 32]);
      if (found != metrics.widthByGlyph.end()) width = found->second;
    }
    widths << width << (code < 255 ? "," : "");
  }
  out << "constexpr FontMetricsTable kFont" << index << "{\"" << name << "\", {" << widths.str() << "}, kPairs"
      << index << ", " << pairs.size() << ", " << metrics.ascender << ", " << metrics.descender << ", "
      << metrics.capHeight << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: afm_to_cpp <out.cpp> <afm folder> <FontName>...\n";
    return 2;
  }
  try {
    std::ostringstream out;
    out << "// Generated by afm_to_cpp from the core-14 AFM files. Do not edit.\n"
        << "#include \"pdf/standard_font_tables.h\"\n\nnamespace pryn::pdf::detail {\nnamespace {\n";
    for (int i = 3; i < argc; ++i) writeFont(out, argv[i], readAfm(std::string(argv[2]) + "/" + argv[i] + ".afm"), i - 3);
    out << "}  // namespace\n\nconst FontMetricsTable kFontMetrics[] = {";
    for (int i = 3; i < argc; ++i) out << "kFont" << i - 3 << ",";
    out << "};\nconst std::size_t kFontMetricsCount = " << argc - 3 << ";\n\n}  // namespace pryn::pdf::detail\n";
    std::ofstream file(argv[1], std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "afm_to_cpp: " << error.what() << "\n";
    return 1;
  }
}
