#include "convert/rebuild/inline_pictures.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace pryn::rebuild {
namespace {

constexpr double kTallestInSizes = 2.5;      // a taller picture is a figure, not a glyph of the line
constexpr double kLineBelowBaseline = 0.35;  // a line's height around its baseline, in font sizes
constexpr double kLineAboveBaseline = 1.0;
constexpr double kWidestGapInSizes = 1.5;    // how far from the nearest run of its line
constexpr double kMostOverlapInSizes = 0.3;  // more overlap: the picture is behind the text

double sizeOf(const TextRun& run) { return run.fontSize > 0 ? run.fontSize : 12; }

// The nearest run of a line on each side of the picture.
struct Neighbours {
  std::optional<std::size_t> left;
  std::optional<std::size_t> right;
  std::optional<std::size_t> nearest() const { return left ? left : right; }
};

// Indexes into the runs, by page: a page's pictures are compared with its runs only.
using RunsByPage = std::map<int, std::vector<std::size_t>>;

Neighbours runsBeside(const PagePicture& picture, const std::vector<TextRun>& runs, const std::vector<std::size_t>& onPage) {
  Neighbours found;
  double leftGap = std::numeric_limits<double>::infinity();
  double rightGap = leftGap;
  for (std::size_t i : onPage) {
    const TextRun& run = runs[i];
    if (run.rotation != 0 || run.text.empty() || run.style.picture >= 0) continue;
    const double size = sizeOf(run);
    if (picture.height > kTallestInSizes * size) continue;
    const double middle = run.pageHeight - picture.top - picture.height / 2;  // from the page's foot, as runs are
    if (middle < run.y - kLineBelowBaseline * size || middle > run.y + kLineAboveBaseline * size) continue;
    const bool onTheLeft = run.x + run.width / 2 < picture.left + picture.width / 2;
    const double gap = onTheLeft ? picture.left - (run.x + run.width) : run.x - (picture.left + picture.width);
    if (gap > kWidestGapInSizes * size || gap < -kMostOverlapInSizes * size) continue;
    double& nearestGap = onTheLeft ? leftGap : rightGap;
    if (gap < nearestGap) {
      nearestGap = gap;
      (onTheLeft ? found.left : found.right) = i;
    }
  }
  return found;
}

// The runs of the right run's line join the left run's line.
void joinLines(std::vector<TextRun>& runs, const std::vector<std::size_t>& onPage, std::size_t left, std::size_t right) {
  const int kept = runs[left].line, joining = runs[right].line;
  if (kept < 0 || joining < 0 || kept == joining) return;
  for (std::size_t i : onPage) {
    if (runs[i].line == joining) runs[i].line = kept;
  }
}

TextRun pictureRun(const PagePicture& picture, const TextRun& beside, int index) {
  TextRun run = beside;
  run.text = kPictureText;
  run.x = picture.left;
  run.width = picture.width;
  run.height = 0;  // the line's height stays that of its text
  run.style = TextStyle{};
  run.style.picture = index;
  return run;
}

}  // namespace

PicturesInLines placePicturesInLines(std::vector<TextRun>& runs, const std::vector<PagePicture>& pictures) {
  PicturesInLines placed;
  RunsByPage byPage;
  for (std::size_t i = 0; i < runs.size(); ++i) byPage[runs[i].page].push_back(i);
  for (const PagePicture& picture : pictures) {
    std::vector<std::size_t>& onPage = byPage[picture.page];
    const Neighbours beside = runsBeside(picture, runs, onPage);
    if (!beside.nearest()) {
      placed.onPages.push_back(picture);
      continue;
    }
    if (beside.left && beside.right) joinLines(runs, onPage, *beside.left, *beside.right);
    runs.push_back(pictureRun(picture, runs[*beside.nearest()], static_cast<int>(placed.inLines.size())));
    onPage.push_back(runs.size() - 1);
    placed.inLines.push_back(picture);
  }
  return placed;
}

}  // namespace pryn::rebuild
