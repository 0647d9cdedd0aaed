#pragma once
// Run and paragraph formatting of a Word document and the style sheet that
// resolves it: document defaults, basedOn chains, paragraph and character
// styles, toggle properties and theme fonts.
#include <pugixml.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pryn::convert::docx {

// Every field is unset until some level of the hierarchy sets it.
struct RunFormat {
  std::optional<bool> bold, italic, underline, strike, doubleStrike, hidden;
  std::optional<std::string> verticalAlign;  // "superscript", "subscript" or "baseline"
  std::optional<std::string> fontFamily;
  std::optional<double> fontSizePt;
  std::optional<std::string> color;      // "#rrggbb"
  std::optional<std::string> highlight;  // "#rrggbb"
  std::optional<std::string> shading;    // "#rrggbb"

  // Fields set in `over` replace these.
  void overlay(const RunFormat& over);
  // As overlay(), but a toggle property set to true in `style` flips the value
  // inherited so far, as a character style does over a paragraph style.
  void toggleWith(const RunFormat& style);
};

struct ParagraphFormat {
  std::optional<std::string> align;  // "left", "center", "right", "justify"
  // Twips; indentFirst is negative for a hanging indent.
  std::optional<double> indentLeft, indentRight, indentFirst;
  std::optional<double> spaceBeforeTwips, spaceAfterTwips;
  // Line spacing: a multiple of a line ("auto"), or a height in twips that is
  // exact or the least a line takes. Setting one clears the other.
  std::optional<double> lineMultiple;
  std::optional<double> lineTwips;
  bool lineAtLeast = false;
  std::optional<std::string> shade;    // "#rrggbb"
  std::optional<std::string> border;   // "box", "top", "bottom"
  std::vector<double> tabStops;        // twips, ascending
  std::vector<double> tabClears;       // stops this level removes from inherited ones
  std::optional<int> numId, numLevel;
  std::optional<bool> pageBreakBefore;
  std::optional<int> outlineLevel;

  void overlay(const ParagraphFormat& over);
};

// The latin fonts of the document theme, for w:rFonts theme references.
struct ThemeFonts {
  std::string major, minor;
};

ThemeFonts readThemeFonts(pugi::xml_node themeRoot);

RunFormat parseRunProperties(pugi::xml_node rPr, const ThemeFonts& theme);
ParagraphFormat parseParagraphProperties(pugi::xml_node pPr);

// A colour attribute ("FF0000", "auto") as "#ff0000", or nullopt.
std::optional<std::string> hexColour(std::string_view value);
// The fill of a w:shd element as "#rrggbb", or nullopt.
std::optional<std::string> shadingFill(pugi::xml_node shd);

class StyleSheet {
 public:
  // An empty root gives a sheet without styles or defaults.
  StyleSheet(pugi::xml_node stylesRoot, const ThemeFonts& theme);

  // Document defaults, then the paragraph style's basedOn chain (the default
  // paragraph style when `styleId` is empty or unknown).
  ParagraphFormat paragraphFormat(std::string_view styleId) const;
  RunFormat paragraphRunFormat(std::string_view styleId) const;
  // The character style's chain alone, to be applied with RunFormat::toggleWith.
  RunFormat characterFormat(std::string_view styleId) const;
  // The list instance a numbering style stands for (its numPr), for list
  // definitions that link to a style (w:numStyleLink).
  std::optional<int> numberingStyleNumId(std::string_view styleId) const;
  // The style's display name ("heading 1", "Title"), empty when unknown.
  std::string paragraphStyleName(std::string_view styleId) const;

 private:
  struct Style {
    std::string name, basedOn, type;
    ParagraphFormat paragraph;
    RunFormat run;
  };
  // The chain from the root ancestor down to the style; cycles are cut.
  std::vector<const Style*> chain(std::string_view styleId, std::string_view type) const;
  // The paragraph style's chain, or the default paragraph style's when it has none.
  std::vector<const Style*> paragraphChain(std::string_view styleId) const;

  std::map<std::string, Style, std::less<>> styles_;
  std::string defaultParagraphStyle_;
  ParagraphFormat defaultParagraph_;
  RunFormat defaultRun_;
};

}  // namespace pryn::convert::docx
