/*
 * Parses run and paragraph properties into formats whose optional fields stay unset unless the XML
 * sets them, and resolves the styles of styles.xml into effective formats. StyleSheet stores each
 * style with its basedOn link; every query walks that chain from the root ancestor down and
 * overlays each level in turn, so later levels win field by field, with paragraph queries starting
 * from the document defaults. RunFormat::toggleWith handles the properties a style inverts rather
 * than sets, and theme font references resolve through ThemeFonts. Colours, borders, alignment,
 * spacing and tab stops are reduced to the editor's simpler values while parsing.
 */
#include "convert/import/docx_styles.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/ascii.h"
#include "convert/import/docx_xml.h"

namespace pryn::convert::docx {

namespace {

// Set fields of `over` win and unset ones leave the current value, which is how later styles
// override earlier ones.
template <typename T>
void take(std::optional<T>& field, const std::optional<T>& over) {
  if (over) field = over;
}

// A style that turns a toggle on inverts the value beneath it, so bold on beneath plus style bold
// on gives bold off; a style that is off or silent leaves the value alone.
void flip(std::optional<bool>& field, const std::optional<bool>& style) {
  if (style && *style) field = !field.value_or(false);
}

std::optional<std::string> highlightColour(std::string_view name) {
  static const std::pair<const char*, const char*> kColours[] = {
      {"yellow", "#ffff00"},    {"green", "#00ff00"},      {"cyan", "#00ffff"},
      {"magenta", "#ff00ff"},   {"blue", "#0000ff"},       {"red", "#ff0000"},
      {"darkBlue", "#000080"},  {"darkCyan", "#008080"},   {"darkGreen", "#008000"},
      {"darkMagenta", "#800080"}, {"darkRed", "#800000"},  {"darkYellow", "#808000"},
      {"darkGray", "#808080"},  {"lightGray", "#c0c0c0"},  {"black", "#000000"},
      {"white", "#ffffff"}};
  // Names are matched exactly and case-sensitively; "none" and unknown names give no highlight.
  for (auto& [word, colour] : kColours) {
    if (name == word) return std::string(colour);
  }
  return std::nullopt;
}

// Explicit names win in the order ascii, hAnsi, cs, eastAsia; otherwise a theme reference starting
// with "major" picks the theme's major font and any other reference the minor font, skipping a
// theme font that is empty.
std::optional<std::string> fontName(pugi::xml_node rFonts, const ThemeFonts& theme) {
  for (const char* name : {"ascii", "hAnsi", "cs", "eastAsia"}) {
    std::string_view value = text(rFonts, name);
    if (!value.empty()) return std::string(value);
  }
  for (const char* name : {"asciiTheme", "hAnsiTheme"}) {
    std::string_view value = text(rFonts, name);
    if (value.empty()) continue;
    const std::string& font = value.rfind("major", 0) == 0 ? theme.major : theme.minor;
    if (!font.empty()) return font;
  }
  return std::nullopt;
}

// A missing edge, or a val that is empty, nil or none, counts as no line.
bool hasLine(pugi::xml_node borders, std::string_view side) {
  pugi::xml_node edge = child(borders, side);
  if (!edge) return false;
  std::string_view value = text(edge, "val");
  return !(value.empty() || value == "nil" || value == "none");
}

// Reduces the borders to one kind: top and bottom with a side is "box", otherwise a bottom line
// wins as "bottom", then "top", and sides alone are "box". A pBdr with no drawn line gives "none",
// which still overrides an inherited border; a missing pBdr gives nothing.
std::optional<std::string> borderKind(pugi::xml_node pBdr) {
  if (!pBdr) return std::nullopt;
  bool top = hasLine(pBdr, "top"), bottom = hasLine(pBdr, "bottom");
  bool left = hasLine(pBdr, "left") || hasLine(pBdr, "start");
  bool right = hasLine(pBdr, "right") || hasLine(pBdr, "end");
  if (top && bottom && (left || right)) return std::string("box");
  if (bottom) return std::string("bottom");
  if (top) return std::string("top");
  if (left || right) return std::string("box");
  return std::string("none");
}

// start and end count as left and right, and every justification variant (both, distribute, thai…)
// as justify; any other value leaves the alignment unset.
std::optional<std::string> alignment(std::string_view jc) {
  if (jc == "left" || jc == "start") return std::string("left");
  if (jc == "center") return std::string("center");
  if (jc == "right" || jc == "end") return std::string("right");
  if (jc == "both" || jc == "distribute" || jc.rfind("thai", 0) == 0) return std::string("justify");
  return std::nullopt;
}

// left falls back to start and right to end; hanging wins over firstLine and is stored negated, so
// hanging 360 gives indentFirst -360 twips.
void parseIndents(pugi::xml_node ind, ParagraphFormat& format) {
  if (!ind) return;
  format.indentLeft = number(ind, "left");
  if (!format.indentLeft) format.indentLeft = number(ind, "start");
  format.indentRight = number(ind, "right");
  if (!format.indentRight) format.indentRight = number(ind, "end");
  if (auto hanging = number(ind, "hanging")) format.indentFirst = -*hanging;
  else format.indentFirst = number(ind, "firstLine");
}

void parseSpacing(pugi::xml_node spacing, ParagraphFormat& format) {
  if (!spacing) return;
  format.spaceBeforeTwips = number(spacing, "before");
  format.spaceAfterTwips = number(spacing, "after");
  auto line = number(spacing, "line");
  std::string_view rule = text(spacing, "lineRule");
  // Line spacing is read only when positive, and a rule other than auto, exact or atLeast is
  // ignored.
  if (!line || *line <= 0) return;
  if (rule.empty() || rule == "auto") {
    // The auto rule counts 240ths of a line, so 360 gives 1.5.
    format.lineMultiple = *line / 240.0;
  } else if (rule == "exact" || rule == "atLeast") {
    // exact and atLeast both keep the height in twips, with lineAtLeast telling them apart.
    format.lineTwips = *line;
    format.lineAtLeast = rule == "atLeast";
  }
}

// Clear entries are kept apart so that overlay can remove inherited stops at those positions; a
// tab without pos is ignored.
void parseTabs(pugi::xml_node tabs, ParagraphFormat& format) {
  for (pugi::xml_node tab = tabs.first_child(); tab; tab = tab.next_sibling()) {
    if (!is(tab, "tab")) continue;
    auto position = number(tab, "pos");
    if (!position) continue;
    if (text(tab, "val") == "clear") format.tabClears.push_back(*position);
    else format.tabStops.push_back(*position);
  }
  std::sort(format.tabStops.begin(), format.tabStops.end());
}

}  // namespace

// Accepts exactly six hex digits and returns them lowercased after '#', so FF8000 gives #ff8000;
// "auto" or any other length gives nothing.
std::optional<std::string> hexColour(std::string_view value) {
  if (value.size() != 6) return std::nullopt;
  std::string colour = "#";
  for (char c : value) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    colour += asciiLower(c);
  }
  return colour;
}

std::optional<std::string> shadingFill(pugi::xml_node shd) {
  if (!shd) return std::nullopt;
  return hexColour(text(shd, "fill"));
}

void RunFormat::overlay(const RunFormat& over) {
  take(bold, over.bold);
  take(italic, over.italic);
  take(underline, over.underline);
  take(strike, over.strike);
  take(doubleStrike, over.doubleStrike);
  take(hidden, over.hidden);
  take(verticalAlign, over.verticalAlign);
  take(fontFamily, over.fontFamily);
  take(fontSizePt, over.fontSizePt);
  take(color, over.color);
  take(highlight, over.highlight);
  take(shading, over.shading);
}

// Non-toggle fields follow overlay, while bold, italic, strike, doubleStrike and hidden are
// flipped from their values before the overlay and written back over what overlay set. Example:
// italic on here and in the style gives off; unset here and on in the style gives on; off in the
// style keeps the value here.
void RunFormat::toggleWith(const RunFormat& style) {
  RunFormat toggled = *this;
  overlay(style);
  flip(toggled.bold, style.bold);
  flip(toggled.italic, style.italic);
  flip(toggled.strike, style.strike);
  flip(toggled.doubleStrike, style.doubleStrike);
  flip(toggled.hidden, style.hidden);
  bold = toggled.bold;
  italic = toggled.italic;
  strike = toggled.strike;
  doubleStrike = toggled.doubleStrike;
  hidden = toggled.hidden;
}

void ParagraphFormat::overlay(const ParagraphFormat& over) {
  take(align, over.align);
  take(indentLeft, over.indentLeft);
  take(indentRight, over.indentRight);
  take(indentFirst, over.indentFirst);
  take(spaceBeforeTwips, over.spaceBeforeTwips);
  take(spaceAfterTwips, over.spaceAfterTwips);
  // Multiple and fixed line spacing exclude each other: setting one clears the other, so an
  // inherited exact height does not survive a later multiple.
  if (over.lineMultiple) {
    lineMultiple = over.lineMultiple;
    lineTwips.reset();
  } else if (over.lineTwips) {
    lineTwips = over.lineTwips;
    lineAtLeast = over.lineAtLeast;
    lineMultiple.reset();
  }
  take(shade, over.shade);
  take(border, over.border);
  take(numId, over.numId);
  take(numLevel, over.numLevel);
  take(pageBreakBefore, over.pageBreakBefore);
  take(outlineLevel, over.outlineLevel);
  // A clear removes any existing stop within 1 twip of it; the new stops are then merged, sorted
  // and exact duplicates dropped. Example: stops {720, 1440}, with over clearing 1440 and adding
  // 2160, give {720, 2160}.
  auto cleared = [&](double position) {
    return std::any_of(over.tabClears.begin(), over.tabClears.end(),
                       [&](double clear) { return std::abs(clear - position) < 1; });
  };
  std::erase_if(tabStops, cleared);
  tabStops.insert(tabStops.end(), over.tabStops.begin(), over.tabStops.end());
  std::sort(tabStops.begin(), tabStops.end());
  tabStops.erase(std::unique(tabStops.begin(), tabStops.end()), tabStops.end());
}

ThemeFonts readThemeFonts(pugi::xml_node themeRoot) {
  ThemeFonts fonts;
  pugi::xml_node scheme = child(child(themeRoot, "themeElements"), "fontScheme");
  // Only the latin typefaces are read; a missing one stays empty, and fontName then skips it.
  fonts.major = text(child(child(scheme, "majorFont"), "latin"), "typeface");
  fonts.minor = text(child(child(scheme, "minorFont"), "latin"), "typeface");
  return fonts;
}

RunFormat parseRunProperties(pugi::xml_node rPr, const ThemeFonts& theme) {
  RunFormat format;
  if (!rPr) return format;
  format.bold = toggle(rPr, "b");
  format.italic = toggle(rPr, "i");
  format.strike = toggle(rPr, "strike");
  format.doubleStrike = toggle(rPr, "dstrike");
  format.hidden = toggle(rPr, "vanish");
  // Any underline value other than none counts as underlined.
  if (auto u = childValue(rPr, "u")) format.underline = *u != "none";
  if (auto align = childValue(rPr, "vertAlign")) format.verticalAlign = std::string(*align);
  if (pugi::xml_node fonts = child(rPr, "rFonts")) format.fontFamily = fontName(fonts, theme);
  // sz is in half-points, so 24 gives 12 pt; zero or negative sizes stay unset.
  if (auto size = number(child(rPr, "sz"), "val"); size && *size > 0) format.fontSizePt = *size / 2.0;
  // A colour that is not six hex digits, such as auto, leaves the colour unset.
  if (auto colour = childValue(rPr, "color")) format.color = hexColour(*colour);
  if (auto mark = childValue(rPr, "highlight")) format.highlight = highlightColour(*mark);
  format.shading = shadingFill(child(rPr, "shd"));
  return format;
}

ParagraphFormat parseParagraphProperties(pugi::xml_node pPr) {
  ParagraphFormat format;
  if (!pPr) return format;
  if (auto jc = childValue(pPr, "jc")) format.align = alignment(*jc);
  parseIndents(child(pPr, "ind"), format);
  parseSpacing(child(pPr, "spacing"), format);
  format.shade = shadingFill(child(pPr, "shd"));
  format.border = borderKind(child(pPr, "pBdr"));
  parseTabs(child(pPr, "tabs"), format);
  if (pugi::xml_node numPr = child(pPr, "numPr")) {
    // numId and ilvl are taken separately, so each can come from a different level of the chain.
    if (auto id = integer(child(numPr, "numId"), "val")) format.numId = id;
    if (auto level = integer(child(numPr, "ilvl"), "val")) format.numLevel = level;
  }
  format.pageBreakBefore = toggle(pPr, "pageBreakBefore");
  if (auto level = integer(child(pPr, "outlineLvl"), "val")) format.outlineLevel = level;
  return format;
}

// docDefaults form the base that paragraphFormat and paragraphRunFormat start from, and each
// w:style is stored under its styleId with its parsed properties and basedOn link. The last
// paragraph style marked default (1, true or on) becomes the fallback for ids that do not resolve.
StyleSheet::StyleSheet(pugi::xml_node stylesRoot, const ThemeFonts& theme) {
  pugi::xml_node defaults = child(stylesRoot, "docDefaults");
  defaultRun_ = parseRunProperties(child(child(defaults, "rPrDefault"), "rPr"), theme);
  defaultParagraph_ = parseParagraphProperties(child(child(defaults, "pPrDefault"), "pPr"));
  for (pugi::xml_node node = stylesRoot.first_child(); node; node = node.next_sibling()) {
    if (!is(node, "style")) continue;
    Style style;
    style.type = text(node, "type");
    style.name = childValue(node, "name").value_or("");
    style.basedOn = childValue(node, "basedOn").value_or("");
    style.paragraph = parseParagraphProperties(child(node, "pPr"));
    style.run = parseRunProperties(child(node, "rPr"), theme);
    std::string id(text(node, "styleId"));
    std::string_view isDefault = text(node, "default");
    if (style.type == "paragraph" && (isDefault == "1" || isDefault == "true" || isDefault == "on")) {
      defaultParagraphStyle_ = id;
    }
    styles_.emplace(std::move(id), std::move(style));
  }
}

// Follows basedOn from styleId while each link exists and has the given type, stopping at a
// repeated style or after 32 links so that cycles end. The list is reversed to run from the root
// to the requested style, the order overlays need: Heading1 based on Normal gives [Normal,
// Heading1].
std::vector<const StyleSheet::Style*> StyleSheet::chain(std::string_view styleId, std::string_view type) const {
  std::vector<const Style*> found;
  std::string_view id = styleId;
  while (!id.empty() && found.size() < 32) {
    auto it = styles_.find(id);
    if (it == styles_.end() || it->second.type != type) break;
    if (std::find(found.begin(), found.end(), &it->second) != found.end()) break;
    found.push_back(&it->second);
    id = it->second.basedOn;
  }
  std::reverse(found.begin(), found.end());
  return found;
}

std::optional<int> StyleSheet::numberingStyleNumId(std::string_view styleId) const {
  // In root-to-leaf order, an ancestor's numId is found before a descendant's.
  for (const Style* style : chain(styleId, "numbering")) {
    if (style->paragraph.numId) return style->paragraph.numId;
  }
  return std::nullopt;
}

std::vector<const StyleSheet::Style*> StyleSheet::paragraphChain(std::string_view styleId) const {
  auto styles = chain(styleId, "paragraph");
  // An empty or unknown id, or one naming a style of another type, falls back to the default
  // paragraph style's chain.
  return styles.empty() ? chain(defaultParagraphStyle_, "paragraph") : styles;
}

ParagraphFormat StyleSheet::paragraphFormat(std::string_view styleId) const {
  ParagraphFormat format = defaultParagraph_;
  for (const Style* style : paragraphChain(styleId)) format.overlay(style->paragraph);
  return format;
}

RunFormat StyleSheet::paragraphRunFormat(std::string_view styleId) const {
  RunFormat format = defaultRun_;
  for (const Style* style : paragraphChain(styleId)) format.overlay(style->run);
  return format;
}

// Starts from an empty format without docDefaults, so only what the character style chain sets
// comes back, ready to overlay on a paragraph's run format.
RunFormat StyleSheet::characterFormat(std::string_view styleId) const {
  RunFormat format;
  for (const Style* style : chain(styleId, "character")) format.overlay(style->run);
  return format;
}

std::string StyleSheet::paragraphStyleName(std::string_view styleId) const {
  auto styles = paragraphChain(styleId);
  // The name of the most derived style in the chain; empty when neither the id nor the default
  // style resolves.
  return styles.empty() ? std::string() : styles.back()->name;
}

}  // namespace pryn::convert::docx
