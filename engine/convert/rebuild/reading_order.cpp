/*
 * Gives every line and table of a page a reading zone and a column by cutting the page
 * recursively. Cutter::cut first looks for vertical gutters across all its boxes and splits there;
 * without one it slices the boxes into horizontal stripes, groups consecutive stripes that share
 * gutters, and either splits each group at its gutters or makes it one leaf. Each leaf takes the
 * next zone number, so zones count up in reading order; placeForReading builds the boxes per page
 * and writes the places back.
 */
#include "convert/rebuild/reading_order.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "convert/rebuild/layout.h"

namespace pryn::rebuild {
namespace {

constexpr double kNarrowestColumn = 0.18;  // × page width
constexpr int kDeepestCut = 24;
constexpr double kFilledShare = 0.6;  // of a column's width, for a line to fill it

// boxes must outlive the Cutter; places is indexed like boxes, and zones is the next free zone
// number.
struct Cutter {
  const std::vector<LayoutBox>& boxes;
  double pageWidth;
  double smallestGutter;
  std::vector<ReadingPlace> places;
  int zones = 0;

  // Middles of the vertical gaps that part the boxes into columns wide enough to be text.
  std::vector<double> gutters(const std::vector<int>& members) const {
    // Piece extents ignore y, so a gutter is an x range that no member box touches anywhere in the
    // set. Boxes closer than smallestGutter, or overlapping, share a piece.
    std::vector<int> byLeft = members;
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return boxes[a].left < boxes[b].left; });
    struct Piece {
      double left, right;
      std::vector<int> members;
    };
    std::vector<Piece> pieces;
    for (int index : byLeft) {
      const LayoutBox& box = boxes[index];
      if (!pieces.empty() && box.left - pieces.back().right < smallestGutter) {
        pieces.back().right = std::max(pieces.back().right, box.right);
        pieces.back().members.push_back(index);
      } else {
        pieces.push_back({box.left, box.right, {index}});
      }
    }
    // A piece too narrow to be a column joins its neighbour across the narrower gap.
    for (bool merged = true; merged && pieces.size() > 1;) {
      merged = false;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].right - pieces[i].left >= kNarrowestColumn * pageWidth) continue;
        // The first and last pieces have no gap outward, so they always merge inward; a tie goes
        // to the left. On a 612 pt page a piece narrower than 110.16 pt merges.
        const double gapLeft = i > 0 ? pieces[i].left - pieces[i - 1].right : 1e9;
        const double gapRight = i + 1 < pieces.size() ? pieces[i + 1].left - pieces[i].right : 1e9;
        const std::size_t into = gapLeft <= gapRight ? i - 1 : i + 1;
        pieces[into].left = std::min(pieces[into].left, pieces[i].left);
        pieces[into].right = std::max(pieces[into].right, pieces[i].right);
        pieces[into].members.insert(pieces[into].members.end(), pieces[i].members.begin(), pieces[i].members.end());
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
    // Columns of text are filled by their lines; side-by-side cells merged
    // into a wide piece (a table) are not.
    const bool textColumns = std::all_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
      const auto wide = std::count_if(piece.members.begin(), piece.members.end(), [&](int index) {
        return boxes[index].right - boxes[index].left >= kFilledShare * (piece.right - piece.left);
      });
      // Each piece needs at least half its members spanning 60 % of its width; otherwise no
      // gutters are reported.
      return 2 * wide >= static_cast<long>(piece.members.size());
    });
    std::vector<double> middles;
    if (!textColumns) return middles;
    // Two pieces [50, 290] and [320, 560] give one middle at 305.
    for (std::size_t i = 1; i < pieces.size(); ++i) middles.push_back((pieces[i - 1].right + pieces[i].left) / 2);
    return middles;
  }

  bool crosses(int index, const std::vector<double>& middles) const {
    return std::any_of(middles.begin(), middles.end(),
                       [&](double m) { return boxes[index].left < m && boxes[index].right > m; });
  }

  // Horizontal stripes, top to bottom: boxes whose vertical extents chain together.
  std::vector<std::vector<int>> stripes(std::vector<int> members) const {
    // Tops descend, so stripes run top to bottom; a box starts a new stripe only when its top lies
    // below the lowest bottom of the current stripe.
    std::sort(members.begin(), members.end(), [&](int a, int b) { return boxes[a].top > boxes[b].top; });
    std::vector<std::vector<int>> out;
    double bottom = 0;
    for (int index : members) {
      if (out.empty() || boxes[index].top < bottom) {
        out.emplace_back();
        bottom = boxes[index].bottom;
      }
      out.back().push_back(index);
      bottom = std::min(bottom, boxes[index].bottom);
    }
    return out;
  }

  void leaf(const std::vector<int>& members, int column) {
    // All members of one leaf share the zone and column.
    for (int index : members) places[index] = ReadingPlace{zones, column};
    ++zones;
  }

  void splitAt(const std::vector<int>& members, const std::vector<double>& middles, int column, int depth) {
    std::vector<std::vector<int>> parts(middles.size() + 1);
    for (int index : members) {
      const double centre = (boxes[index].left + boxes[index].right) / 2;
      // upper_bound counts the middles at or left of the box centre, which is the part's index.
      const auto part = std::upper_bound(middles.begin(), middles.end(), centre) - middles.begin();
      parts[static_cast<std::size_t>(part)].push_back(index);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // A column set higher up is kept; at the top level the parts are numbered 1, 2, … by
      // position, empty ones included.
      if (!parts[i].empty()) cut(parts[i], column > 0 ? column : static_cast<int>(i) + 1, depth + 1);
    }
  }

  void cut(const std::vector<int>& members, int column, int depth) {
    // The depth limit ends the recursion even when splits keep finding gutters.
    if (members.size() <= 1 || depth > kDeepestCut) return leaf(members, column);
    if (const std::vector<double> middles = gutters(members); !middles.empty()) {
      return splitAt(members, middles, column, depth);
    }
    struct Group {
      std::vector<std::vector<int>> stripes;
      std::vector<double> gutters;  // empty: a flat group, read as one region
    };
    const auto crossesAny = [&](const std::vector<int>& stripe, const std::vector<double>& middles) {
      return std::any_of(stripe.begin(), stripe.end(), [&](int i) { return crosses(i, middles); });
    };
    std::vector<Group> groups;
    for (std::vector<int>& stripe : stripes(members)) {
      Group* open = groups.empty() ? nullptr : &groups.back();
      // A stripe that crosses none of the open group's gutters (a line inside one column)
      // continues it, even without gutters of its own.
      if (open && !open->gutters.empty() && !crossesAny(stripe, open->gutters)) {
        open->stripes.push_back(std::move(stripe));
        continue;
      }
      std::vector<double> own = gutters(stripe);
      if (own.empty()) {
        if (open && open->gutters.empty()) open->stripes.push_back(std::move(stripe));
        else groups.push_back(Group{{std::move(stripe)}, {}});
        continue;
      }
      // Short lines just above the columns (column headings) belong to them.
      Group columns{{}, own};
      // Stripes are pulled from the end of the preceding flat group while they cross none of the
      // new gutters; a flat group left empty is removed.
      if (open && open->gutters.empty()) {
        while (!open->stripes.empty() && !crossesAny(open->stripes.back(), own)) {
          columns.stripes.insert(columns.stripes.begin(), std::move(open->stripes.back()));
          open->stripes.pop_back();
        }
        if (open->stripes.empty()) groups.pop_back();
      }
      columns.stripes.push_back(std::move(stripe));
      groups.push_back(std::move(columns));
    }
    for (const Group& group : groups) {
      std::vector<int> groupMembers;
      for (const std::vector<int>& stripe : group.stripes) groupMembers.insert(groupMembers.end(), stripe.begin(), stripe.end());
      // A columned group splits at its own gutters at the same depth, which splitAt raises by one.
      if (group.gutters.empty()) leaf(groupMembers, column);
      else splitAt(groupMembers, group.gutters, column, depth);
    }
  }
};

}  // namespace

LayoutBox boxOf(const Line& line) {
  // Baseline y minus a quarter to plus 0.8 of the font size: a 10 pt line at y 700 spans 697.5 to
  // 708. A missing size counts as 12 pt.
  const double size = line.fontSize > 0 ? line.fontSize : 12;
  return LayoutBox{line.x, line.y - 0.25 * size, line.x + line.width, line.y + 0.8 * size};
}

std::vector<ReadingPlace> readingPlaces(const std::vector<LayoutBox>& boxes, double pageWidth, double smallestGutter) {
  Cutter cutter{boxes, pageWidth, smallestGutter, std::vector<ReadingPlace>(boxes.size()), 0};
  std::vector<int> all(boxes.size());
  std::iota(all.begin(), all.end(), 0);
  // No boxes gives no places.
  if (!all.empty()) cutter.cut(all, 0, 0);
  return cutter.places;
}

// Boxes list a page's lines first and its tables after, so a table's place sits at lines.size() +
// i.
void placeForReading(std::vector<Line>& lines, std::vector<TableRegion>& tables) {
  struct PageItems {
    std::vector<Line*> lines;
    std::vector<TableRegion*> tables;
    // Used only for a page with tables and no lines; otherwise the page's lines set it.
    double width = 612;
  };
  std::map<int, PageItems> byPage;
  for (Line& line : lines) {
    byPage[line.page].lines.push_back(&line);
    byPage[line.page].width = line.pageWidth;
  }
  for (TableRegion& table : tables) byPage[table.page].tables.push_back(&table);
  for (auto& [page, items] : byPage) {
    std::vector<LayoutBox> boxes;
    std::vector<double> sizes;
    for (const Line* line : items.lines) {
      boxes.push_back(boxOf(*line));
      sizes.push_back(line->fontSize);
    }
    for (const TableRegion* table : items.tables) {
      boxes.push_back(LayoutBox{table->xLeft, table->yBottom, table->xRight, table->yTop});
    }
    // max(6, 0.6 × the median font size of the page's lines): 6 pt at 10 pt, 7.2 pt at 12 pt or
    // with no lines.
    const double gutter = std::max(6.0, 0.6 * (sizes.empty() ? 12 : median(sizes)));
    const std::vector<ReadingPlace> places = readingPlaces(boxes, items.width, gutter);
    for (std::size_t i = 0; i < items.lines.size(); ++i) {
      items.lines[i]->zone = places[i].zone;
      items.lines[i]->column = places[i].column;
    }
    for (std::size_t i = 0; i < items.tables.size(); ++i) {
      const ReadingPlace& place = places[items.lines.size() + i];
      items.tables[i]->block.zone = place.zone;
      items.tables[i]->block.column = place.column;
    }
  }
}

}  // namespace pryn::rebuild
