/*
 * Reads a section's w:sectPr in two ways: pageFrameOf gives the page size and margins in inches,
 * converted from twips, which anchored pictures are positioned against, and pageSettingsOf maps
 * the same element onto the editor's settings by choosing the nearest known paper, the
 * orientation, a margin preset and a column count. pageSettingsOf reuses pageFrameOf for its
 * margins.
 */
#include "convert/import/docx_section.h"

#include <algorithm>
#include <cmath>

#include "convert/import/docx_xml.h"

namespace pryn::convert::docx {

namespace {

constexpr double kTwipsPerInch = 1440;

// Twips to inches, so 12240 gives 8.5; a missing, non-finite or negative value gives nothing, so
// the caller's default applies.
std::optional<double> inches(pugi::xml_node node, std::string_view name) {
  auto twips = number(node, name);
  if (!twips || !std::isfinite(*twips) || *twips < 0) return std::nullopt;
  return *twips / kTwipsPerInch;
}

// A preset matches when all four sides lie within 0.01 in of its margin; Normal is tried first,
// then Narrow, then Wide.
doc::MarginPreset presetOf(const doc::Margins& margins) {
  for (doc::MarginPreset preset : {doc::MarginPreset::Normal, doc::MarginPreset::Narrow, doc::MarginPreset::Wide}) {
    double side = *doc::presetMarginInches(preset);
    auto near = [side](double value) { return std::abs(value - side) < 0.01; };
    if (near(margins.top) && near(margins.bottom) && near(margins.left) && near(margins.right)) return preset;
  }
  return doc::MarginPreset::Custom;
}

}  // namespace

PageFrame pageFrameOf(pugi::xml_node sectPr) {
  PageFrame frame;
  pugi::xml_node size = child(sectPr, "pgSz");
  frame.width = inches(size, "w").value_or(frame.width);
  frame.height = inches(size, "h").value_or(frame.height);
  pugi::xml_node margins = child(sectPr, "pgMar");
  // Top and bottom keep their magnitude when negative, with 1440 twips (1 in) as the default,
  // while a negative left or right falls back to 1 in through inches.
  frame.margins.top = std::abs(number(margins, "top").value_or(1440)) / kTwipsPerInch;
  frame.margins.bottom = std::abs(number(margins, "bottom").value_or(1440)) / kTwipsPerInch;
  frame.margins.left = inches(margins, "left").value_or(1);
  frame.margins.right = inches(margins, "right").value_or(1);
  return frame;
}

std::optional<doc::PageSettings> pageSettingsOf(pugi::xml_node sectPr) {
  pugi::xml_node size = child(sectPr, "pgSz");
  auto width = inches(size, "w"), height = inches(size, "h");
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  doc::PageSettings settings;
  // Either signal makes the page landscape, so an 11 × 8.5 in page without orient is landscape.
  bool landscape = text(size, "orient") == "landscape" || *width > *height;
  settings.orientation = landscape ? doc::Orientation::Landscape : doc::Orientation::Portrait;
  double shortSide = std::min(*width, *height), longSide = std::max(*width, *height);
  double nearest = INFINITY;
  for (doc::PageSize paper : {doc::PageSize::Letter, doc::PageSize::Legal, doc::PageSize::A4}) {
    doc::PaperSize known = doc::paperSize(paper);
    // The sides are sorted first, so orientation does not affect the match; on a tie the paper
    // listed earlier stays, since only a strictly smaller distance replaces it.
    double distance = std::abs(known.widthInches - shortSide) + std::abs(known.heightInches - longSide);
    if (distance < nearest) {
      nearest = distance;
      settings.size = paper;
    }
  }
  PageFrame frame = pageFrameOf(sectPr);
  settings.margins = frame.margins;
  settings.marginPreset = presetOf(frame.margins);
  if (auto columns = number(child(sectPr, "cols"), "num")) {
    // The count is clamped and truncated, so 0 becomes 1, 4 becomes 3 and 2.5 becomes 2.
    settings.columns = static_cast<int>(std::clamp(*columns, 1.0, 3.0));
  }
  return settings;
}

}  // namespace pryn::convert::docx
