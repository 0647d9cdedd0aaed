// Myers' greedy diff run backwards from the ends of both lists: layer d holds,
// per diagonal k = x - y, the smallest x from which (x, x - k) reaches the
// ends with at most d edits. The table walk's choice at (x, y) — delete when
// that keeps the script shortest — reads layer d - 1 at the diagonals k ± 1,
// so the walk needs the layers in the reverse of the order they are computed:
// every c-th layer is kept, and each run of c layers is computed again from
// its checkpoint when the walk reaches it, keeping only the diagonals the
// walk can still reach (it moves one diagonal per edit).
#include "helpers/compare_diff.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/errors.h"

namespace pryn::helpers {
namespace {

using Position = std::int64_t;
using Layer = std::vector<Position>;
constexpr Position kUnreached = std::numeric_limits<Position>::max();

// The two lists after their common start, which the walk always keeps.
class ReverseLayers {
 public:
  ReverseLayers(const std::uint32_t* oldTokens, Position oldSize, const std::uint32_t* newTokens, Position newSize)
      : a_(oldTokens), b_(newTokens), n_(oldSize), m_(newSize), endDiagonal_(oldSize - newSize) {}

  Layer first() const { return {slideBack(n_, m_)}; }

  // Layer d from layer d - 1: diagonal k (index i) is reached from k + 1 by a
  // deletion and from k - 1 by an insertion, then slides back over equal tokens.
  Layer next(const Layer& previous, Position d) const {
    Layer layer(static_cast<std::size_t>(d) + 1, kUnreached);
    for (Position i = 0; i <= d; ++i) {
      const Position k = lowestDiagonal(d) + 2 * i;
      if (k < -m_ || k > n_) continue;
      Position best = kUnreached;
      if (i < d && previous[i] != kUnreached && previous[i] >= 1) best = previous[i] - 1;
      if (i >= 1 && previous[i - 1] != kUnreached && previous[i - 1] - k >= 0) best = std::min(best, previous[i - 1]);
      if (best != kUnreached) layer[i] = slideBack(best, best - k);
    }
    return layer;
  }

  Position lowestDiagonal(Position d) const { return endDiagonal_ - d; }

  // The smallest x on diagonal k within `layer` (d), or kUnreached.
  Position at(const Layer& layer, Position firstIndex, Position d, Position k) const {
    const Position offset = k - lowestDiagonal(d);
    if (offset < 0 || offset % 2 != 0) return kUnreached;
    const Position index = offset / 2 - firstIndex;
    if (index < 0 || index >= static_cast<Position>(layer.size())) return kUnreached;
    return layer[index];
  }

  bool reachesStart(const Layer& layer, Position d) const { return at(layer, 0, d, 0) == 0; }

  bool same(Position x, Position y) const { return a_[x] == b_[y]; }
  Position oldSize() const { return n_; }
  Position newSize() const { return m_; }

 private:
  Position slideBack(Position x, Position y) const {
    while (x > 0 && y > 0 && a_[x - 1] == b_[y - 1]) --x, --y;
    return x;
  }

  const std::uint32_t* a_;
  const std::uint32_t* b_;
  Position n_, m_, endDiagonal_;
};

Position editDistance(const ReverseLayers& layers, std::size_t maxEdits) {
  Layer layer = layers.first();
  Position d = 0;
  while (!layers.reachesStart(layer, d)) {
    if (static_cast<std::size_t>(d) >= maxEdits) {
      throw UserError("The documents differ in more than " + std::to_string(maxEdits) +
                      " words and spaces, too many to compare.");
    }
    layer = layers.next(layer, ++d);
  }
  return d;
}

// Layers from..to computed from the full layer `from`, each cut to the
// diagonals within reach of the walk, which stands on diagonal `diagonal` of
// layer to + 1.
class LayerBlock {
 public:
  LayerBlock() = default;
  LayerBlock(const ReverseLayers& layers, Layer start, Position from, Position to, Position diagonal)
      : from_(from), to_(to) {
    Layer full = std::move(start);
    for (Position d = from;; ++d) {
      const Position reach = to - d + 1;
      const Position lowest = layers.lowestDiagonal(d);
      const Position first = std::clamp<Position>((diagonal - reach - lowest) / 2, 0, d + 1);
      const Position end = std::clamp<Position>((diagonal + reach - lowest) / 2 + 2, first, d + 1);
      firstIndex_.push_back(first);
      cut_.emplace_back(full.begin() + first, full.begin() + end);
      if (d == to) break;
      full = layers.next(full, d + 1);
    }
  }

  bool holds(Position d) const { return !cut_.empty() && d >= from_ && d <= to_; }

  Position at(const ReverseLayers& layers, Position d, Position k) const {
    const auto index = static_cast<std::size_t>(d - from_);
    return layers.at(cut_[index], firstIndex_[index], d, k);
  }

 private:
  Position from_ = 0, to_ = -1;
  std::vector<Layer> cut_;
  std::vector<Position> firstIndex_;
};

void append(std::vector<EditRun>& runs, EditKind kind, std::size_t length) {
  if (length == 0) return;
  if (!runs.empty() && runs.back().kind == kind) {
    runs.back().length += length;
  } else {
    runs.push_back({kind, length});
  }
}

// Walks from the start: equal tokens are kept, else a deletion is taken when
// its point is within d - 1 edits of the ends, else an insertion.
void walk(const ReverseLayers& layers, Position distance, std::vector<EditRun>& runs) {
  const Position spacing = std::max<Position>(1, std::llround(std::cbrt(static_cast<double>(distance)) *
                                                              std::cbrt(static_cast<double>(distance))));
  std::vector<Layer> checkpoints;
  Layer layer = layers.first();
  for (Position d = 0; d < distance; ++d) {
    if (d % spacing == 0) checkpoints.push_back(layer);
    layer = layers.next(layer, d + 1);
  }
  layer.clear();

  const Position n = layers.oldSize(), m = layers.newSize();
  Position x = 0, y = 0, d = distance;
  LayerBlock block;
  for (;;) {
    Position kept = 0;
    while (x < n && y < m && layers.same(x, y)) ++x, ++y, ++kept;
    append(runs, EditKind::Kept, static_cast<std::size_t>(kept));
    if (x == n && y == m) return;
    const Position below = d - 1, diagonal = x - y;
    if (!block.holds(below)) {
      const Position from = below / spacing * spacing;
      block = LayerBlock(layers, checkpoints[static_cast<std::size_t>(below / spacing)], from, below, diagonal);
    }
    if (x < n && block.at(layers, below, diagonal + 1) <= x + 1) {
      append(runs, EditKind::Deleted, 1);
      ++x;
    } else {
      append(runs, EditKind::Inserted, 1);
      ++y;
    }
    d = below;
  }
}

}  // namespace

std::vector<EditRun> shortestEdits(const TokenIds& oldTokens, const TokenIds& newTokens, std::size_t maxEdits) {
  std::vector<EditRun> runs;
  const auto common = static_cast<std::size_t>(
      std::mismatch(oldTokens.begin(), oldTokens.end(), newTokens.begin(), newTokens.end()).first - oldTokens.begin());
  append(runs, EditKind::Kept, common);
  const ReverseLayers layers(oldTokens.data() + common, static_cast<Position>(oldTokens.size() - common),
                             newTokens.data() + common, static_cast<Position>(newTokens.size() - common));
  walk(layers, editDistance(layers, maxEdits), runs);
  return runs;
}

}  // namespace pryn::helpers
