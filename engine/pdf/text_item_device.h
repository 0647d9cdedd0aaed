#pragma once
// Internal: an output device that records one TextItem per text-showing
// operation, grouping the glyphs drawn between beginStringOp and endStringOp.
#include <optional>
#include <vector>

#include <poppler/OutputDev.h>

#include "pdf/pdf_document.h"

namespace pryn::pdf::detail {

class TextItemDevice : public OutputDev {
 public:
  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return false; }

  void beginStringOp(GfxState* state) override;
  void endStringOp(GfxState* state) override;
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                CharCode code, int nBytes, const Unicode* u, int uLen) override;

  std::vector<TextItem> takeItems();

 private:
  struct OpenItem {
    TextItem item;
    double endX = 0;  // page space, end of the last glyph
    double endY = 0;
  };
  void finishItem();

  std::optional<OpenItem> open_;
  std::vector<TextItem> items_;
};

}  // namespace pryn::pdf::detail
