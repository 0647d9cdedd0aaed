#pragma once
// The page of a Word document: its last section's w:sectPr read into the
// editor's page settings, and the page's measures that anchored pictures
// are positioned against.
#include <pugixml.hpp>

#include <optional>

#include "doc/page_settings.h"

namespace pryn::convert::docx {

// The page in inches as the section sets it (any paper, not only the
// editor's sizes).
struct PageFrame {
  double width = 8.5;
  double height = 11;
  doc::Margins margins;
  double textWidth() const { return width - margins.left - margins.right; }
  double textHeight() const { return height - margins.top - margins.bottom; }
};

PageFrame pageFrameOf(pugi::xml_node sectPr);

// The page settings a section asks for: the editor's paper size nearest to
// w:pgSz, turned by w:orient or by its sides, w:pgMar margins (the preset
// they match, else custom) and w:cols columns (1 to 3). Nothing without a
// w:pgSz.
std::optional<doc::PageSettings> pageSettingsOf(pugi::xml_node sectPr);

}  // namespace pryn::convert::docx
