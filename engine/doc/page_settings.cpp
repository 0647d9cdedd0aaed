/*
 * Maps page size, orientation and margin presets to paper dimensions, margin widths and string
 * names, and converts inches and points to twips. Names come from small constant tables searched
 * linearly both ways; an unknown name gives nullopt and an unlisted value an empty name. Paper is
 * defined portrait and swapped for landscape.
 */
#include "doc/page_settings.h"

#include <array>
#include <cmath>
#include <utility>

namespace pryn::doc {

namespace {

template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

constexpr NameTable<PageSize, 3> kPageSizeNames{{{PageSize::Letter, "letter"}, {PageSize::Legal, "legal"}, {PageSize::A4, "a4"}}};
constexpr NameTable<Orientation, 2> kOrientationNames{
    {{Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}}};
constexpr NameTable<MarginPreset, 4> kMarginPresetNames{{{MarginPreset::Normal, "normal"},
                                                         {MarginPreset::Narrow, "narrow"},
                                                         {MarginPreset::Wide, "wide"},
                                                         {MarginPreset::Custom, "custom"}}};

template <typename Enum, std::size_t N>
std::string_view nameOf(const NameTable<Enum, N>& table, Enum value) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const NameTable<Enum, N>& table, std::string_view name) {
  for (const auto& [entry, entryName] : table) {
    if (entryName == name) return entry;
  }
  return std::nullopt;
}

// Letter is handled after the switch, so any value outside the enum also gets Letter paper; each
// size is in inches and in twips at 1440 per inch, e.g. 8.5 × 1440 = 12240.
PaperSize portraitPaper(PageSize size) {
  switch (size) {
    case PageSize::Legal: return {8.5, 14, 12240, 20160};
    case PageSize::A4: return {8.27, 11.69, 11906, 16838};
    case PageSize::Letter: break;
  }
  return {8.5, 11, 12240, 15840};
}

}  // namespace

PaperSize paperSize(PageSize size, Orientation orientation) {
  PaperSize paper = portraitPaper(size);
  // Both pairs swap, so A4 landscape is 11.69 by 8.27 inches and 16838 by 11906 twips.
  if (orientation == Orientation::Landscape) {
    std::swap(paper.widthInches, paper.heightInches);
    std::swap(paper.widthTwips, paper.heightTwips);
  }
  return paper;
}

std::optional<double> presetMarginInches(MarginPreset preset) {
  switch (preset) {
    case MarginPreset::Normal: return 1.0;
    case MarginPreset::Narrow: return 0.5;
    case MarginPreset::Wide: return 2.0;
    case MarginPreset::Custom: break;
  }
  return std::nullopt;
}

void applyMarginPreset(PageSettings& settings, MarginPreset preset) {
  settings.marginPreset = preset;
  // Custom is recorded but leaves the existing margins as they are; every other preset sets all
  // four sides alike, e.g. Narrow gives 0.5 inch each.
  if (std::optional<double> inches = presetMarginInches(preset)) {
    settings.margins = Margins{*inches, *inches, *inches, *inches};
  }
}

std::string_view pageSizeName(PageSize size) { return nameOf(kPageSizeNames, size); }
std::optional<PageSize> pageSizeFromName(std::string_view name) { return valueOf(kPageSizeNames, name); }
std::string_view orientationName(Orientation orientation) { return nameOf(kOrientationNames, orientation); }
std::optional<Orientation> orientationFromName(std::string_view name) { return valueOf(kOrientationNames, name); }
std::string_view marginPresetName(MarginPreset preset) { return nameOf(kMarginPresetNames, preset); }
std::optional<MarginPreset> marginPresetFromName(std::string_view name) { return valueOf(kMarginPresetNames, name); }

// Halves round up, as the editor's Math.round does, so both sides agree.
int inchesToTwips(double inches) { return static_cast<int>(std::floor(inches * 1440 + 0.5)); }
// 20 twips per point; adding 0.5 before floor rounds negative halves upward too, so -0.125 pt
// (-2.5 twips) gives -2 where std::round gives -3.
int pointsToTwips(double points) { return static_cast<int>(std::floor(points * 20 + 0.5)); }

}  // namespace pryn::doc
