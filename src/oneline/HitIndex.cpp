/*
 * Finds the objects near a point by way of a snapshot of the window's list. Candidates asks
 * Current whether the snapshot still holds and calls Build when it does not. Build files list
 * positions rather than pointers, so sorting the positions found gives back the list order. A
 * bounded box goes to the fine cells, the coarse cells or the large list, and to just one of
 * these. Filing and querying must work out cells with the same CellRange and CoarseRange, or a box
 * would lie where no query looks.
 */
#include "oneline/HitIndex.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "oneline/HitState.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"
#include "oneline/ScreenObjectList.h"

namespace ky {

namespace {

// (Relaxed: diagrams are changed on one thread at a time; a count that only grows is all a
// reader needs.)
std::atomic<std::uint64_t> gHitEpoch{0};
// Shared by all indexes of the process; a new value is noticed at an index's next query, through
// Current.
std::atomic<int> gThreshold{TOnelineHitIndex::DefaultThreshold};

// A box over more cells than this goes to the coarse grid (cells of kCoarse x kCoarse
// cells), and one over more coarse cells than this to the list asked at every point.
constexpr long long kMostCellsOfABox = 64;
// Bounds the memory of the fine grid: Build enlarges the cells rather than pass this many columns
// or rows.
constexpr int kMostCellsOnASide = 2048;
constexpr int kCoarse = 16;

// One infinite or NaN side is enough to fail: it would spoil the extent from which Build derives
// the cell size.
bool Finite(const THitBound& b) {
  return std::isfinite(b.XMin) && std::isfinite(b.XMax) && std::isfinite(b.YMin) && std::isfinite(b.YMax);
}

}  // namespace

std::uint64_t OnelineHitEpoch() { return gHitEpoch.load(std::memory_order_relaxed); }

// Makes the index of every window stale, whichever diagram changed. The load and the store are
// separate steps, so this relies on the single writing thread described above.
void NoteOnelineHitChange() {
  gHitEpoch.store(gHitEpoch.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

int TOnelineHitIndex::Threshold() { return gThreshold.load(std::memory_order_relaxed); }

// A negative count becomes 0, which indexes even an empty list.
void TOnelineHitIndex::SetThreshold(int objects) { gThreshold.store(std::max(0, objects), std::memory_order_relaxed); }

// The initial null list and count of -1 make the first query build. The last test compares sides
// of the threshold, not its value: with 300 objects a change from 256 to 280 keeps the index, one
// to 400 rebuilds it.
bool TOnelineHitIndex::Current(const TNWin& window) const {
  const TScreenLList& list = window.Objects();
  return list_ == &list && count_ == list.Count() && epoch_ == OnelineHitEpoch() &&
         indexed_ == (list.Count() >= Threshold());
}

// Values outside the grid land in its edge cells. With origin 0, cell size 10 and 5 columns, 37
// gives column 3, -4 gives 0 and 80 gives 4.
void TOnelineHitIndex::CellRange(double xMin, double yMin, double xMax, double yMax, int& x0, int& y0, int& x1,
                                 int& y1) const {
  auto cell = [this](double v, double origin, int count) {
    const double c = std::floor((v - origin) / cellSize_);
    if (!(c > 0)) return 0;  // (also for NaN)
    // Compared as doubles before the cast, since a huge quotient would not fit an int.
    return c >= count - 1 ? count - 1 : static_cast<int>(c);
  };
  x0 = cell(xMin, originX_, columns_);
  x1 = cell(xMax, originX_, columns_);
  y0 = cell(yMin, originY_, rows_);
  y1 = cell(yMax, originY_, rows_);
}

namespace {

// The coarse grid's cell range of a box (the cells of the fine grid's range, kCoarse x
// kCoarse to a coarse cell): clamped like the fine one.
void CoarseRange(double origin[2], double size, int columns, int rows, double xMin, double yMin, double xMax,
                 double yMax, int& x0, int& y0, int& x1, int& y1) {
  auto cell = [size](double v, double o, int count) {
    const double c = std::floor((v - o) / size);
    if (!(c > 0)) return 0;  // (also for NaN)
    return c >= count - 1 ? count - 1 : static_cast<int>(c);
  };
  x0 = cell(xMin, origin[0], columns);
  x1 = cell(xMax, origin[0], columns);
  y0 = cell(yMin, origin[1], rows);
  y1 = cell(yMax, origin[1], rows);
}

}  // namespace

// The snapshot is taken before the threshold is looked at, because Candidates answers from
// objects_ for small lists too and Current needs the stored count and epoch.
void TOnelineHitIndex::Build(const TNWin& window) {
  const TScreenLList& list = window.Objects();
  list_ = &list;
  count_ = list.Count();
  epoch_ = OnelineHitEpoch();
  indexed_ = count_ >= Threshold();
  objects_.clear();
  list.ForEach([this](TScreenObject* o) { objects_.push_back(o); });
  entries_.assign(objects_.size(), TEntry{});
  marks_.assign(objects_.size(), 0);
  stamp_ = 0;
  cellStart_.clear();
  cellItems_.clear();
  large_.clear();
  anywhere_.clear();
  widest_ = 0;
  columns_ = rows_ = 0;
  if (!indexed_) return;

  // The bounds, and the extent of the finite boxes.
  std::vector<std::int32_t> boxed;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t p = 0; p < objects_.size(); ++p) {
    // A null item keeps its position, so positions still match the list, but is filed nowhere.
    const THitBound b = objects_[p] ? objects_[p]->HitBound() : THitBound::Nowhere();
    const auto position = static_cast<std::int32_t>(p);
    if (b.Kind == THitBound::TKind::Anywhere) {
      anywhere_.push_back(position);
      continue;
    }
    if (b.Kind == THitBound::TKind::Nowhere) continue;
    TEntry& e = entries_[p];
    // (An inverted box holds no more than the box between its two values.)
    e.XMin = std::min(b.XMin, b.XMax);
    e.XMax = std::max(b.XMin, b.XMax);
    e.YMin = std::min(b.YMin, b.YMax);
    e.YMax = std::max(b.YMin, b.YMax);
    e.Pixels = std::max(0, b.Pixels);
    // Counted for unbounded boxes as well; that can only make a query visit more cells, not miss
    // one.
    widest_ = std::max(widest_, e.Pixels);
    if (!Finite(b)) {
      large_.push_back(position);
      continue;
    }
    if (boxed.empty()) {
      x0 = e.XMin, y0 = e.YMin, x1 = e.XMax, y1 = e.YMax;
    } else {
      x0 = std::min(x0, e.XMin), y0 = std::min(y0, e.YMin);
      x1 = std::max(x1, e.XMax), y1 = std::max(y1, e.YMax);
    }
    boxed.push_back(position);
  }
  // columns_ is still 0 here, which tells Candidates to skip the grid and ask just the two lists.
  if (boxed.empty()) return;
  // About one box a cell.
  const double width = x1 - x0;
  const double height = y1 - y0;
  const double n = static_cast<double>(boxed.size());
  // An extent of 1000 x 400 with 1000 boxes gives sqrt(400) = 20 a side. A flat extent is divided
  // along its length, and boxes all at one point give 0, replaced by 1 below.
  double size = width > 0 && height > 0 ? std::sqrt(width * height / n) : std::max(width, height) / n;
  if (!(size > 0) || !std::isfinite(size)) size = 1;
  size = std::max({size, width / kMostCellsOnASide, height / kMostCellsOnASide});
  cellSize_ = size;
  originX_ = x0;
  originY_ = y0;
  // The extra cell takes the far edge, where width / size is a whole number. At the limit the
  // clamp removes it again and CellRange puts that edge in the last cell.
  columns_ = std::clamp(static_cast<int>(std::floor(width / size)) + 1, 1, kMostCellsOnASide);
  rows_ = std::clamp(static_cast<int>(std::floor(height / size)) + 1, 1, kMostCellsOnASide);
  // Two passes over the boxes: the count of each cell, then its items. The coarse grid's
  // cells follow the fine grid's in both arrays (cellStart_ holds the fine cells' starts and
  // end, then the coarse cells' starts and end).
  const std::size_t fine = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  // Rounded up so that a partly filled last coarse cell exists: 51 columns give 66 / 16 = 4.
  const int coarseColumns = (columns_ + kCoarse - 1) / kCoarse;
  const int coarseRows = (rows_ + kCoarse - 1) / kCoarse;
  const std::size_t coarse = static_cast<std::size_t>(coarseColumns) * static_cast<std::size_t>(coarseRows);
  double origin[2] = {originX_, originY_};
  const double coarseSize = cellSize_ * kCoarse;
  cellStart_.assign(fine + 1 + coarse + 1, 0);
  std::vector<std::int32_t> kept;
  std::vector<std::int32_t> keptCoarse;
  kept.reserve(boxed.size());
  for (const std::int32_t p : boxed) {
    const TEntry& e = entries_[static_cast<std::size_t>(p)];
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    CellRange(e.XMin, e.YMin, e.XMax, e.YMax, cx0, cy0, cx1, cy1);
    // A box over 9 x 8 = 72 fine cells passes the limit of 64, but covers at most 2 x 2 coarse
    // ones.
    if (static_cast<long long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMostCellsOfABox) {
      CoarseRange(origin, coarseSize, coarseColumns, coarseRows, e.XMin, e.YMin, e.XMax, e.YMax, cx0, cy0, cx1, cy1);
      if (static_cast<long long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMostCellsOfABox) {
        large_.push_back(p);
        continue;
      }
      keptCoarse.push_back(p);
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
          ++cellStart_[fine + 1 + static_cast<std::size_t>(cy) * coarseColumns + cx + 1];
      continue;
    }
    kept.push_back(p);
    // Counted one slot after the cell's own, so that the running sum turns counts into starts:
    // counts 2, 0, 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) ++cellStart_[static_cast<std::size_t>(cy) * columns_ + cx + 1];
  }
  for (std::size_t c = 1; c <= fine; ++c) cellStart_[c] += cellStart_[c - 1];
  // The coarse items begin where the fine ones end, so both grids share cellItems_ without
  // overlap.
  cellStart_[fine + 1] = cellStart_[fine];
  for (std::size_t c = fine + 2; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellItems_.assign(static_cast<std::size_t>(cellStart_.back()), 0);
  // Filling advances a copy, as queries need the starts unchanged.
  std::vector<std::int32_t> cursor(cellStart_.begin(), cellStart_.end());
  // The ranges must come out as in the counting pass, or items would run into the next cell's
  // slots.
  for (const std::int32_t p : kept) {
    const TEntry& e = entries_[static_cast<std::size_t>(p)];
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    CellRange(e.XMin, e.YMin, e.XMax, e.YMax, cx0, cy0, cx1, cy1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx)
        cellItems_[static_cast<std::size_t>(cursor[static_cast<std::size_t>(cy) * columns_ + cx]++)] = p;
  }
  for (const std::int32_t p : keptCoarse) {
    const TEntry& e = entries_[static_cast<std::size_t>(p)];
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    CoarseRange(origin, coarseSize, coarseColumns, coarseRows, e.XMin, e.YMin, e.XMax, e.YMax, cx0, cy0, cx1, cy1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx)
        cellItems_[static_cast<std::size_t>(
            cursor[fine + 1 + static_cast<std::size_t>(cy) * coarseColumns + cx]++)] = p;
  }
  // Unbounded boxes were added before the oversized finite ones, so the two runs are merged into
  // ascending order.
  std::sort(large_.begin(), large_.end());
}

const std::vector<TScreenObject*>& TOnelineHitIndex::Candidates(const TNWin& window, double x, double y) {
  if (!Current(window)) Build(window);
  answer_.clear();
  if (!indexed_) {
    answer_.assign(objects_.rbegin(), objects_.rend());
    return answer_;
  }
  // Read at each query, so zooming needs no rebuild: boxes are filed without their pixel widening.
  double unit = std::max(std::fabs(window.XUnitsPerPixel()), std::fabs(window.YUnitsPerPixel()));
  if (!std::isfinite(unit)) unit = 0;
  // After the counter wraps to 0, old marks could equal new stamps and hide objects, so all are
  // cleared.
  if (++stamp_ == 0) {
    std::fill(marks_.begin(), marks_.end(), 0);
    stamp_ = 1;
  }
  found_.clear();
  auto test = [&](std::int32_t p) {
    const TEntry& e = entries_[static_cast<std::size_t>(p)];
    // With 4 pixels at 0.5 units each the margin is 2, so a box from 10 to 20 accepts x from 8 to
    // 22.
    const double m = e.Pixels * unit;
    if (x >= e.XMin - m && x <= e.XMax + m && y >= e.YMin - m && y <= e.YMax + m) found_.push_back(p);
  };
  if (columns_ > 0) {
    const double reach = widest_ * unit;
    auto cellItems = [&](std::size_t c) {
      for (std::int32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
        const std::int32_t p = cellItems_[static_cast<std::size_t>(k)];
        // A box filed in several of the visited cells is tested once.
        if (marks_[static_cast<std::size_t>(p)] == stamp_) continue;
        marks_[static_cast<std::size_t>(p)] = stamp_;
        test(p);
      }
    };
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    CellRange(x - reach, y - reach, x + reach, y + reach, cx0, cy0, cx1, cy1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) cellItems(static_cast<std::size_t>(cy) * columns_ + cx);
    const std::size_t fine = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    const int coarseColumns = (columns_ + kCoarse - 1) / kCoarse;
    const int coarseRows = (rows_ + kCoarse - 1) / kCoarse;
    double origin[2] = {originX_, originY_};
    CoarseRange(origin, cellSize_ * kCoarse, coarseColumns, coarseRows, x - reach, y - reach, x + reach, y + reach,
                cx0, cy0, cx1, cy1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) cellItems(fine + 1 + static_cast<std::size_t>(cy) * coarseColumns + cx);
  }
  // No marks are needed here: these positions are in no cell.
  for (const std::int32_t p : large_) test(p);
  found_.insert(found_.end(), anywhere_.begin(), anywhere_.end());
  std::sort(found_.begin(), found_.end(), std::greater<>());
  for (const std::int32_t p : found_) answer_.push_back(objects_[static_cast<std::size_t>(p)]);
  return answer_;
}

}  // namespace ky
