// Myers' greedy diff run backwards from the ends of both lists: layer d holds,
// per diagonal k = x - y, the smallest x from which (x, x - k) reaches the
// ends with at most d edits. The table walk's choice at (x, y) — delete when
// that keeps the script shortest — reads layer d - 1 at the diagonals k ± 1,
// so the walk needs the layers in the reverse of the order they are computed:
// every c-th layer is kept (c near D^(2/3)), and each run of c layers is
// computed again from its checkpoint when the walk reaches it, only over the
// diagonals the walk can still reach (it moves one diagonal per edit). One
// full pass of Myers' work, O((n + m) · D), plus O(D^(5/3)) for the walk.
#include "helpers/compare_diff.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/errors.h"

namespace pryn::helpers {
namespace {

using Position = std::int64_t;
using Value = std::int32_t;  // a stored x; token lists stay below 2^31 (see shortestEdits)
constexpr Value kUnreached = std::numeric_limits<Value>::max();

// Part of layer d: the diagonals lowestDiagonal(d) + 2 · i for the indices i
// from `first` on.
struct LayerPart {
  Position d = 0;
  Position first = 0;
  std::vector<Value> values;

  Value atIndex(Position index) const {
    const Position offset = index - first;
    return offset < 0 || offset >= static_cast<Position>(values.size()) ? kUnreached : values[offset];
  }
};

// The two lists after their common start, which the walk always keeps.
class ReverseLayers {
 public:
  ReverseLayers(const std::uint32_t* oldTokens, Position oldSize, const std::uint32_t* newTokens, Position newSize)
      : a_(oldTokens), b_(newTokens), n_(oldSize), m_(newSize), endDiagonal_(oldSize - newSize) {}

  LayerPart first() const { return {0, 0, {static_cast<Value>(slideBack(n_, m_))}}; }

  // The indices from..to of the layer above `below`, which must hold from - 1
  // to `to`: diagonal k (index i) is reached from k + 1 (index i below) by a
  // deletion and from k - 1 (index i - 1) by an insertion, then slides back
  // over equal tokens.
  void next(const LayerPart& below, Position from, Position to, LayerPart& out) const {
    const Position d = below.d + 1;
    out.d = d;
    out.first = from;
    out.values.assign(static_cast<std::size_t>(std::max<Position>(0, to - from + 1)), kUnreached);
    for (Position i = from; i <= to; ++i) {
      const Position k = lowestDiagonal(d) + 2 * i;
      if (k < -m_ || k > n_) continue;
      Position best = kUnreached;
      if (const Value x = below.atIndex(i); i < d && x != kUnreached && x >= 1) best = x - 1;
      if (const Value x = below.atIndex(i - 1); i >= 1 && x != kUnreached && x - k >= 0) best = std::min<Position>(best, x);
      if (best != kUnreached) out.values[static_cast<std::size_t>(i - from)] = static_cast<Value>(slideBack(best, best - k));
    }
  }

  Position lowestDiagonal(Position d) const { return endDiagonal_ - d; }

  // The smallest x on diagonal k within `part`, or kUnreached.
  Value at(const LayerPart& part, Position k) const {
    const Position offset = k - lowestDiagonal(part.d);
    return offset < 0 || offset % 2 != 0 ? kUnreached : part.atIndex(offset / 2);
  }

  bool reachesStart(const LayerPart& layer) const { return at(layer, 0) == 0; }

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

// Every spacing-th full layer up to the one that reaches the start. The
// spacing doubles as the layers grow, staying near D^(2/3), so the kept
// layers hold about D^(4/3) values.
struct Checkpoints {
  std::vector<LayerPart> layers;  // layers 0, spacing, 2 · spacing, …
  Position spacing = 1;
  Position distance = 0;          // the number of edits of the shortest script
};

Checkpoints reverseLayers(const ReverseLayers& layers, std::size_t maxEdits) {
  Checkpoints kept;
  LayerPart layer = layers.first(), above;
  for (;;) {
    if (layer.d % kept.spacing == 0) kept.layers.push_back(layer);
    if (layers.reachesStart(layer)) break;
    if (static_cast<std::size_t>(layer.d) >= maxEdits) {
      throw UserError("The documents differ in more than " + std::to_string(maxEdits) +
                      " words and spaces, too many to compare.");
    }
    layers.next(layer, 0, layer.d + 1, above);
    std::swap(layer, above);
    while (kept.spacing * kept.spacing * kept.spacing < layer.d * layer.d) {
      kept.spacing *= 2;
      std::erase_if(kept.layers, [&kept](const LayerPart& part) { return part.d % kept.spacing != 0; });
    }
  }
  kept.distance = layer.d;
  return kept;
}

// The layers from a checkpoint up to `top`, computed again for the walk, which
// stands on `diagonal` of layer top + 1 and moves one diagonal per edit: of
// layer l only the diagonals within top - l + 1 of it are needed, and those
// need one more on each side from the layer below.
class LayerBlock {
 public:
  LayerBlock() = default;
  LayerBlock(const ReverseLayers& layers, const LayerPart& checkpoint, Position top, Position diagonal) {
    for (Position d = checkpoint.d; d <= top; ++d) {
      const Position reach = top - d + 1, lowest = layers.lowestDiagonal(d);
      const Position from = std::clamp<Position>((diagonal - reach - lowest) / 2, 0, d);
      const Position to = std::clamp<Position>((diagonal + reach - lowest) / 2, -1, d);
      LayerPart part;
      if (d == checkpoint.d) {
        part = {d, from, std::vector<Value>(checkpoint.values.begin() + from, checkpoint.values.begin() + std::max(from, to + 1))};
      } else {
        layers.next(parts_.back(), from, to, part);
      }
      parts_.push_back(std::move(part));
    }
  }

  bool holds(Position d) const { return !parts_.empty() && d >= parts_.front().d && d <= parts_.back().d; }

  Value at(const ReverseLayers& layers, Position d, Position k) const {
    return layers.at(parts_[static_cast<std::size_t>(d - parts_.front().d)], k);
  }

 private:
  std::vector<LayerPart> parts_;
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
void walk(const ReverseLayers& layers, const Checkpoints& checkpoints, std::vector<EditRun>& runs) {
  const Position n = layers.oldSize(), m = layers.newSize();
  Position x = 0, y = 0, d = checkpoints.distance;
  LayerBlock block;
  for (;;) {
    Position kept = 0;
    while (x < n && y < m && layers.same(x, y)) ++x, ++y, ++kept;
    append(runs, EditKind::Kept, static_cast<std::size_t>(kept));
    if (x == n && y == m) return;
    const Position below = d - 1, diagonal = x - y;
    if (!block.holds(below)) {
      const auto& checkpoint = checkpoints.layers[static_cast<std::size_t>(below / checkpoints.spacing)];
      block = LayerBlock(layers, checkpoint, below, diagonal);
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
  if (oldTokens.size() >= kUnreached || newTokens.size() >= kUnreached) {
    throw UserError("The documents are too long to compare.");
  }
  std::vector<EditRun> runs;
  const auto common = static_cast<std::size_t>(
      std::mismatch(oldTokens.begin(), oldTokens.end(), newTokens.begin(), newTokens.end()).first - oldTokens.begin());
  append(runs, EditKind::Kept, common);
  const ReverseLayers layers(oldTokens.data() + common, static_cast<Position>(oldTokens.size() - common),
                             newTokens.data() + common, static_cast<Position>(newTokens.size() - common));
  walk(layers, reverseLayers(layers, maxEdits), runs);
  return runs;
}

}  // namespace pryn::helpers
