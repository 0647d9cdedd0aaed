#pragma once
// Page settings of the open document: paper, orientation, margins, columns.
// They live beside the document (the shell holds them), never inside its HTML,
// and are handed to the page view and the exporters. Also the unit conversions
// those exporters share.
#include <optional>
#include <string_view>

namespace pryn::doc {

enum class PageSize { Letter, Legal, A4 };
enum class Orientation { Portrait, Landscape };
enum class MarginPreset { Normal, Narrow, Wide, Custom };
enum class LineNumbers { Off, Continuous };
enum class Hyphenation { Off, Auto };

// Margins in inches.
struct Margins {
  double top = 1;
  double bottom = 1;
  double left = 1;
  double right = 1;
};

struct PageSettings {
  PageSize size = PageSize::Letter;
  Orientation orientation = Orientation::Portrait;
  MarginPreset marginPreset = MarginPreset::Normal;
  Margins margins;
  int columns = 1;  // 1 to 3 text columns
  LineNumbers lineNumbers = LineNumbers::Off;
  Hyphenation hyphenation = Hyphenation::Off;
};

// A paper size in inches and in twips (twentieths of a point). The twips are
// the exact values Word-style writers expect, not a rounding of the inches
// (a4 is 8.27 × 11.69 in but 11906 × 16838 twips).
struct PaperSize {
  double widthInches;
  double heightInches;
  int widthTwips;
  int heightTwips;
};

// The paper of `size` turned by `orientation` (landscape swaps the sides).
PaperSize paperSize(PageSize size, Orientation orientation = Orientation::Portrait);

// The margin every side gets from a preset: normal 1 in, narrow 0.5, wide 2.
// Custom has no value of its own (it keeps the current margins): nullopt.
std::optional<double> presetMarginInches(MarginPreset preset);

// Applies a preset: every margin becomes its value; Custom changes nothing
// but the recorded preset.
void applyMarginPreset(PageSettings& settings, MarginPreset preset);

// Names as the document settings write them ("letter", "landscape", ...) and
// back; an unknown name reads as nullopt so callers choose their fallback.
std::string_view pageSizeName(PageSize size);
std::optional<PageSize> pageSizeFromName(std::string_view name);
std::string_view orientationName(Orientation orientation);
std::optional<Orientation> orientationFromName(std::string_view name);
std::string_view marginPresetName(MarginPreset preset);
std::optional<MarginPreset> marginPresetFromName(std::string_view name);

// Unit conversions used by the exporters and the page view.
constexpr double kPixelsPerInch = 96;
constexpr double kPointsPerInch = 72;
// round(inches × 1440) and round(points × 20), halves rounding up. Values
// must be finite and within a page's reach (the int range holds any page).
int inchesToTwips(double inches);
int pointsToTwips(double points);
constexpr double inchesToPixels(double inches) { return inches * kPixelsPerInch; }
constexpr double pixelsToInches(double pixels) { return pixels / kPixelsPerInch; }

}  // namespace pryn::doc
