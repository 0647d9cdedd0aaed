#include "pdf/text_item_device.h"

#include <cmath>

#include <poppler/GfxFont.h>

#include "pdf/poppler_session.h"

namespace pryn::pdf::detail {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Latin ligature code points (U+FB00-FB06) written out as their letters.
const char* ligatureLetters(Unicode u) {
  static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  return u >= 0xFB00 && u <= 0xFB06 ? kLetters[u - 0xFB00] : nullptr;
}

void appendUnicode(std::string& out, const Unicode* u, int uLen) {
  for (int i = 0; i < uLen; ++i) {
    if (const char* letters = ligatureLetters(u[i])) {
      out += letters;
    } else if (u[i] != 0 && u[i] <= 0x10FFFF && (u[i] < 0xD800 || u[i] > 0xDFFF)) {
      appendUtf8(out, u[i]);
    }
  }
}

// "ABCDEF+Helvetica" → "Helvetica".
std::string withoutSubsetTag(const std::string& name) {
  if (name.size() > 7 && name[6] == '+') {
    bool tag = true;
    for (int i = 0; i < 6; ++i) tag = tag && name[i] >= 'A' && name[i] <= 'Z';
    if (tag) return name.substr(7);
  }
  return name;
}

}  // namespace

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
  item.width = baseline > 0 ? (runX * item.matrix[0] + runY * item.matrix[1]) / baseline : std::hypot(runX, runY);
  if (!item.text.empty()) items_.push_back(std::move(item));
  open_.reset();
}

std::vector<TextItem> TextItemDevice::takeItems() {
  finishItem();
  return std::move(items_);
}

}  // namespace pryn::pdf::detail
