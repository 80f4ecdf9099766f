// Branches that create islands: the closed AC branches whose opening would split the island
// they belong to, each with the buses that opening it would cut off.
//
// A branch is radial when one of its ends has no other connection at all, or when a search
// from both ends at once over the other closed AC branches runs dry on one side before the
// two sides meet. The buses cut off are the smaller side (on equal sides, the side holding
// the island's slack bus). The search is iterative, keeps its per-bus marks to itself and
// changes nothing in the case; the islands must have been determined before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// One radial branch and the buses its opening would island.
class TRadialLineObject : public TKyObject {
 public:
  TRadialLineObject(TTRLine* branch, std::vector<TBus*> islandedBuses);
  ~TRadialLineObject() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TTRLine* Branch() const { return branch_; }
  const std::vector<TBus*>& IslandedBuses() const { return buses_; }
  // The branch's own area/zone test (true without branch).
  bool MeetsAreaZoneFilter() const override;

 private:
  TTRLine* branch_;
  std::vector<TBus*> buses_;
};

// The records of one run.
class TRadialLineList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TRadialLineObject* At(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  void Append(std::unique_ptr<TRadialLineObject> record) { items_.push_back(std::move(record)); }
  // The last record of the branch; null when none.
  TRadialLineObject* Find(const TTRLine* branch) const;

 private:
  std::vector<std::unique_ptr<TRadialLineObject>> items_;
};

// What the window does for a run: the run goes on while Running answers true (it is asked
// before every branch); Progress gets the branch index and the last index; Breathe is
// called about ten times a run (every count / 10 branches and at the last), where the
// window repaints and lets Abort be pressed.
struct TRadialLineHost {
  std::function<bool()> Running;
  std::function<void(int position, int maximum)> Progress;
  std::function<void()> Breathe;
};

// The branches to test: 0 every AC branch, 1 the selected ones, 2 those inside the
// area/zone/owner filter, 3 those meeting the named advanced filter of AC branches (the
// area/zone/owner filter decides when no filter has that name).
enum class TRadialLineChoice : std::uint8_t { All, Selected, AreaZoneFilter, Filter };
std::vector<TTRLine*> GetRadialLinesToProcess(TPowerSystem& ps, TRadialLineChoice choice,
                                              const std::string& filterName = {});

// Tests the branches in order and appends a record for every radial one. A branch that is
// open, or whose from bus has no island or whose island has no slack bus, is not tested.
// Stopping (Running false) keeps the records found so far. Answers the number of branches
// tested.
int FindRadialLines(TPowerSystem& ps, const std::vector<TTRLine*>& branches, TRadialLineList& list,
                    const TRadialLineHost& host = {});

}  // namespace ky
