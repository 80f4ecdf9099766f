/*
 * Numbers each grid at birth, finds the number by address and erases it when the grid goes, under
 * one mutex. The pointer is just a map key and is not dereferenced. Counting starts at 1, leaving
 * 0 for "not there".
 */
#include "grids/stringgrid/GridLifetime.h"

#include <map>
#include <mutex>

namespace ky {

namespace {

struct TLiveGrids {
  std::mutex Mutex;
  std::map<const TKyStringGrid*, std::uint64_t> Ids;
  std::uint64_t Next = 1;
};

TLiveGrids& Live() {
  static TLiveGrids live;
  return live;
}

}  // namespace

std::uint64_t KyGridLifeId(const TKyStringGrid* grid) {
  TLiveGrids& live = Live();
  std::lock_guard lock(live.Mutex);
  const auto found = live.Ids.find(grid);
  return found == live.Ids.end() ? 0 : found->second;
}

void KyGridBorn(const TKyStringGrid* grid) {
  TLiveGrids& live = Live();
  std::lock_guard lock(live.Mutex);
  live.Ids[grid] = live.Next++;
}

void KyGridGone(const TKyStringGrid* grid) {
  TLiveGrids& live = Live();
  std::lock_guard lock(live.Mutex);
  live.Ids.erase(grid);
}

}  // namespace ky
