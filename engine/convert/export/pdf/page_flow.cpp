#include "convert/export/pdf/page_flow.h"

#include <algorithm>

#include "convert/export/pdf/page_look.h"

namespace pryn::convert::typeset {

namespace {

// Rounding in the heights must not push a line that fits to the next page.
constexpr double kTolerance = 0.01;

class Paginator {
 public:
  Paginator(std::vector<GalleyItem> items, const PageGeometry& page)
      : items_(std::move(items)), page_(page), width_(columnWidth(page)), top_(page.marginTop()),
        bottom_(page.height - page.marginBottom()), y_(top_) {
    pages_.emplace_back();
  }

  std::vector<FlowPage> run() {
    size_t i = 0;
    while (i < items_.size()) i = step(i);
    return std::move(pages_);
  }

 private:
  size_t step(size_t i) {
    if (items_[i].breakBefore != FlowBreak::None) {
      nextFrame(items_[i].breakBefore == FlowBreak::Page);
      frameStart_ = i + 1;
      return i + 1;
    }
    bool atTop = placedInFrame_ == 0;
    double gap = atTop ? 0 : items_[i].gapBefore;
    double room = bottom_ - y_ - gap;
    if (items_[i].height <= room + kTolerance || (atTop && !items_[i].split)) return place(i, gap);
    if (items_[i].split) {
      if (auto parts = items_[i].split(room)) {
        items_[i] = std::move(parts->first);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(parts->second));
        place(i, gap);
        return startFrame(i + 1);
      }
      if (atTop) return place(i, gap);
    }
    size_t j = i;
    while (j > frameStart_ && items_[j].keepWithPrevious) --j;
    if (j > frameStart_) {
      unplaceFrom(j);
      return startFrame(j);
    }
    // The whole frame is one kept chain: cut it here rather than loop, unless
    // the frame holds only repeated header rows, where the row must overflow.
    if (frameBeganWithHeader_) return place(i, gap);
    return startFrame(i);
  }

  size_t place(size_t i, double gap) {
    y_ += gap;
    pages_.back().push_back({items_[i], columnLeft(), y_, width_});
    placedIndex_.push_back(i);
    y_ += items_[i].height;
    ++placedInFrame_;
    return i + 1;
  }

  void unplaceFrom(size_t j) {
    while (!placedIndex_.empty() && placedIndex_.back() >= j) {
      placedIndex_.pop_back();
      pages_.back().pop_back();
    }
  }

  // Moves to the next column or page and, when `i` is a table row with a
  // header, puts the header rows in front of it.
  size_t startFrame(size_t i) {
    nextFrame(false);
    frameStart_ = i;
    frameBeganWithHeader_ = false;
    if (i < items_.size() && items_[i].repeatedHeader && !items_[i].repeatedHeader->empty()) {
      const auto& header = *items_[i].repeatedHeader;
      items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), header.begin(), header.end());
      items_[i].keepWithPrevious = false;
      items_[i + header.size()].keepWithPrevious = true;
      frameBeganWithHeader_ = true;
    }
    return i;
  }

  void nextFrame(bool newPage) {
    placedIndex_.clear();
    placedInFrame_ = 0;
    y_ = top_;
    if (!newPage && column_ + 1 < page_.columns) {
      ++column_;
      return;
    }
    column_ = 0;
    pages_.emplace_back();
  }

  double columnLeft() const { return page_.marginLeft() + column_ * (width_ + kColumnGap); }

  std::vector<GalleyItem> items_;
  const PageGeometry& page_;
  double width_;
  double top_;
  double bottom_;
  double y_;
  int column_ = 0;
  size_t frameStart_ = 0;
  size_t placedInFrame_ = 0;
  bool frameBeganWithHeader_ = false;
  std::vector<size_t> placedIndex_;
  std::vector<FlowPage> pages_;
};

}  // namespace

double columnWidth(const PageGeometry& page) {
  double text = page.width - page.marginLeft() - page.marginRight();
  return std::max(1.0, (text - kColumnGap * (page.columns - 1)) / page.columns);
}

std::vector<FlowPage> paginate(std::vector<GalleyItem> items, const PageGeometry& page) {
  return Paginator(std::move(items), page).run();
}

}  // namespace pryn::convert::typeset
