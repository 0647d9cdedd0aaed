#pragma once
// Text runs for tests, as a PDF or OCR line would give them.
#include <string>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

// Width defaults to half the font size per character.
inline TextRun makeRun(std::string text, double x, double y, double size = 12, int page = 1, double width = -1) {
  TextRun run;
  run.text = std::move(text);
  run.x = x;
  run.y = y;
  run.fontSize = size;
  run.height = size;
  run.width = width >= 0 ? width : 0.5 * size * static_cast<double>(run.text.size());
  run.page = page;
  return run;
}

}  // namespace pryn::rebuild
