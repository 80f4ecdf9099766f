// TOnelineHitIndex: where the objects of a diagram window can be hit, so that a hit test asks
// only the objects near its point.
//
// Built from the window's object list when a hit test asks and kept while the hit epoch
// (HitState.h) stays as it was: each object's bound (THitBound) is filed in the cells of a
// uniform grid over the boxes that its box covers (a box over many cells in those of a grid
// 16 times coarser; a larger or unbounded one in a list asked at every point; objects hit anywhere go to another). A query
// widens its point by the largest widening of any object at the view's present scale, takes
// the objects of the cells it meets whose own widened box holds the point and every object
// of the two lists, and answers them in the order of the list from the last to the first:
// the objects a walk of the whole list from the end would ask, less those whose hit test
// answers false at that point.
//
// Windows of fewer objects than the threshold are not indexed: their queries answer every
// object, last first.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TNWin;
class TScreenLList;
class TScreenObject;

class TOnelineHitIndex {
 public:
  // Lists of at least this many objects are indexed.
  static constexpr int DefaultThreshold = 256;
  static int Threshold();
  // (Tests set 0 to index every list, or a large count to index none.)
  static void SetThreshold(int objects);

  // The objects of the window's list whose hit test may answer true at the world point,
  // last in the list first. Valid until the next query.
  const std::vector<TScreenObject*>& Candidates(const TNWin& window, double x, double y);

 private:
  struct TEntry {
    double XMin = 0;
    double YMin = 0;
    double XMax = 0;
    double YMax = 0;
    int Pixels = 0;
  };
  void Build(const TNWin& window);
  bool Current(const TNWin& window) const;
  // The cell range of a box, clamped to the grid.
  void CellRange(double xMin, double yMin, double xMax, double yMax, int& x0, int& y0, int& x1, int& y1) const;

  const TScreenLList* list_ = nullptr;
  int count_ = -1;
  std::uint64_t epoch_ = 0;
  bool indexed_ = false;
  // By list position.
  std::vector<TScreenObject*> objects_;
  std::vector<TEntry> entries_;
  // Positions in the grid's cells (compressed rows: cell c holds cellItems_[cellStart_[c] ..
  // cellStart_[c + 1])), in the two lists, ascending.
  std::vector<std::int32_t> cellStart_;
  std::vector<std::int32_t> cellItems_;
  std::vector<std::int32_t> large_;
  std::vector<std::int32_t> anywhere_;
  double originX_ = 0;
  double originY_ = 0;
  double cellSize_ = 1;
  int columns_ = 0;
  int rows_ = 0;
  int widest_ = 0;
  // Query scratch: a mark per position (the query's stamp when taken).
  std::vector<std::uint32_t> marks_;
  std::uint32_t stamp_ = 0;
  std::vector<std::int32_t> found_;
  std::vector<TScreenObject*> answer_;
};

}  // namespace ky
