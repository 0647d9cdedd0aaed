/*
 * Collects one TextItem per text-showing operation. drawChar opens an item at the first glyph,
 * fixing its page-space matrix, height and font name, then appends each glyph's text and moves the
 * end point. beginStringOp, endStringOp and takeItems close the item and measure its width.
 */
#include "pdf/text_item_device.h"

#include <cmath>

#include <poppler/GfxFont.h>

#include "pdf/glyph_text.h"
#include "pdf/poppler_session.h"

namespace pryn::pdf::detail {

// Closes any item left open, so glyphs of two operations never share one item.
void TextItemDevice::beginStringOp(GfxState*) {
  finishItem();
}

void TextItemDevice::endStringOp(GfxState*) { finishItem(); }

void TextItemDevice::drawChar(GfxState* state, double x, double y, double dx, double dy, double, double, CharCode,
                              int, const Unicode* u, int uLen) {
  if (!open_) {
    OpenItem fresh;
    const double* tm = state->getTextMat();
    const double size = state->getFontSize();
    const double scaleX = size * state->getHorizScaling();
    fresh.item.matrix =
        linearToPageSpace(*state, scaleX * tm[0], scaleX * tm[1], size * tm[2], size * tm[3]);
    toPageSpace(*state, x, y, fresh.item.matrix[4], fresh.item.matrix[5]);
    fresh.item.height = std::hypot(fresh.item.matrix[2], fresh.item.matrix[3]);
    if (const auto& font = state->getFont(); font && font->getName()) {
      fresh.item.fontName = withoutSubsetTag(*font->getName());
    }
    open_ = std::move(fresh);
  }
  appendUnicode(open_->item.text, u, uLen);
  toPageSpace(*state, x + dx, y + dy, open_->endX, open_->endY);
}

void TextItemDevice::finishItem() {
  if (!open_) return;
  TextItem& item = open_->item;
  const double runX = open_->endX - item.matrix[4];
  const double runY = open_->endY - item.matrix[5];
  const double baseline = std::hypot(item.matrix[0], item.matrix[1]);
  // Projects the run onto the baseline direction, so a rotated run is measured along its text; a
  // zero-length baseline falls back to the straight distance from start to end.
  item.width = baseline > 0 ? (runX * item.matrix[0] + runY * item.matrix[1]) / baseline : std::hypot(runX, runY);
  if (!item.text.empty()) items_.push_back(std::move(item));
  open_.reset();
}

std::vector<TextItem> TextItemDevice::takeItems() {
  finishItem();
  return std::move(items_);
}

}  // namespace pryn::pdf::detail
