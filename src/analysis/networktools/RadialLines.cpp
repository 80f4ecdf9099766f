// Branches that create islands (see RadialLines.h).
#include "analysis/networktools/RadialLines.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Island.h"

namespace ky {

TRadialLineObject::TRadialLineObject(TTRLine* branch, std::vector<TBus*> islandedBuses)
    : branch_(branch), buses_(std::move(islandedBuses)) {}

TRadialLineObject::~TRadialLineObject() { BeforeDestruction(); }

const TKyObjectClass& TRadialLineObject::StaticClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TRadialLineObject";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TRadialLineObject::Class() const { return StaticClass(); }

bool TRadialLineObject::MeetsAreaZoneFilter() const { return !branch_ || branch_->MeetsAreaZoneFilter(); }

TRadialLineObject* TRadialLineList::Find(const TTRLine* branch) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if ((*it)->Branch() == branch) return it->get();
  return nullptr;
}

std::vector<TTRLine*> GetRadialLinesToProcess(TPowerSystem& ps, TRadialLineChoice choice,
                                              const std::string& filterName) {
  std::uint8_t mode = 0;
  const TKyObject* filter = nullptr;
  switch (choice) {
    case TRadialLineChoice::All: break;
    case TRadialLineChoice::Selected: mode = 1; break;
    case TRadialLineChoice::AreaZoneFilter: mode = 2; break;
    case TRadialLineChoice::Filter:
      mode = 2;
      // A name no filter has leaves the area/zone/owner filter to decide.
      filter = KyFilterList().FindByName(&TTRLine::StaticClass(), filterName);
      break;
  }
  std::vector<TTRLine*> branches;
  if (const auto list = ps.GetFilteredObjectList(TTRLine::StaticClass(), mode, filter))
    for (TKyObject* object : *list)
      if (auto* branch = dynamic_cast<TTRLine*>(object)) branches.push_back(branch);
  return branches;
}

namespace {

// The per-bus marks of one run, reset for every branch in constant time through a stamp:
// 0 unreached, r reached from the from side in round r, -r from the to side.
class TRadialSearch {
 public:
  explicit TRadialSearch(TPowerSystem& ps) : ps_(ps) {
    const auto n = static_cast<std::size_t>(ps.BusCount()) + 1;
    marks_.assign(n, 0);
    stamps_.assign(n, 0);
    seen_.assign(n, 0);
  }

  void Reset() { ++stamp_; }
  int Mark(const TBus* bus) const {
    const std::size_t i = Slot(bus);
    return i && stamps_[i] == stamp_ ? marks_[i] : 0;
  }
  void SetMark(const TBus* bus, int mark) {
    if (const std::size_t i = Slot(bus)) {
      stamps_[i] = stamp_;
      marks_[i] = mark;
    }
  }

  // The search from both ends; true (with the side that ran dry) when the branch is radial.
  bool SearchBothSides(const TTRLine* branch, TBus* from, TBus* to, int& side) {
    std::vector<TBus*> a{from}, b{to};
    SetMark(from, 1);
    SetMark(to, -1);
    for (int round = 1;; ++round) {
      a = Expand(a, branch);
      b = Expand(b, branch);
      if (a.empty() || b.empty()) {
        if (a.empty()) side = 1;
        if (b.empty()) side = -1;
        return true;
      }
      bool connected = Check(a, to, round);
      if (!connected) connected = Check(b, from, -round);
      if (connected) return false;
    }
  }

  std::vector<TBus*> IslandedBuses(TBus* slack, int side) {
    const int sMark = Mark(slack);
    const bool slackOnDrySide = sMark != 0 && (sMark > 0) == (side > 0);
    const int c = slackOnDrySide ? -side : side;
    std::vector<TBus*> withoutSlack, withSlack;
    for (int i = 1; i <= ps_.BusCount(); ++i) {
      TBus* bus = ps_.GetBus(i);
      if (!bus || !bus->GetIsland() || bus->GetIsland()->SlackBus != slack) continue;
      const int m = Mark(bus);
      if ((m != 0 && (m > 0) == (c > 0)) || (slackOnDrySide && m == 0))
        withoutSlack.push_back(bus);
      else
        withSlack.push_back(bus);
    }
    return withoutSlack.size() < withSlack.size() ? withoutSlack : withSlack;
  }

 private:
  std::size_t Slot(const TBus* bus) const {
    const std::int32_t i = bus ? bus->GetTableIndex() : 0;
    return i > 0 && static_cast<std::size_t>(i) < marks_.size() ? static_cast<std::size_t>(i) : 0;
  }

  // The next frontier: the far buses over closed AC branches other than the tested one
  // whose mark's sign differs from the frontier bus's. Each bus is taken once per frontier
  // (a bus reached twice changes nothing in the marks or in the outcome).
  std::vector<TBus*> Expand(const std::vector<TBus*>& frontier, const TTRLine* tested) {
    ++seenStamp_;
    std::vector<TBus*> next;
    for (const TBus* bus : frontier) {
      const int own = Mark(bus);
      for (const TConnection& c : bus->Connections()) {
        if (c.Kind != KyConnectionACBranch || !c.FarBus) continue;
        const TTRLine* b = c.GetBranch();
        if (!b || b == tested || !b->IsClosed()) continue;
        const int far = Mark(c.FarBus);
        const int sFar = far > 0 ? 1 : far < 0 ? -1 : 0;
        const int sOwn = own > 0 ? 1 : own < 0 ? -1 : 0;
        if (sFar == sOwn) continue;
        const std::size_t slot = Slot(c.FarBus);
        if (slot && seen_[slot] == seenStamp_) continue;
        if (slot) seen_[slot] = seenStamp_;
        next.push_back(c.FarBus);
      }
    }
    return next;
  }

  // Marks the newly reached buses of a frontier with the round; true when it met the other
  // side (or the other end of the branch).
  bool Check(const std::vector<TBus*>& frontier, const TBus* otherEnd, int round) {
    bool connected = false;
    for (TBus* bus : frontier) {
      const int m = Mark(bus);
      if (bus == otherEnd)
        connected = true;
      else if (m == 0)
        SetMark(bus, round);
      else if ((m > 0) != (round > 0))
        connected = true;
    }
    return connected;
  }

  TPowerSystem& ps_;
  std::vector<int> marks_;
  std::vector<std::uint32_t> stamps_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
  std::uint32_t seenStamp_ = 0;
};

}  // namespace

int FindRadialLines(TPowerSystem& ps, const std::vector<TTRLine*>& branches, TRadialLineList& list,
                    const TRadialLineHost& host) {
  const int count = static_cast<int>(branches.size());
  if (count == 0) {
    if (host.Progress) host.Progress(1, 1);
    return 0;
  }
  const int interval = count / 10;
  int step = 0;
  int tested = 0;
  TRadialSearch search(ps);
  for (int index = 0; index < count; ++index) {
    if (host.Running && !host.Running()) break;
    if (host.Progress) host.Progress(index, count - 1);
    ++step;
    if (step == interval || index == count - 1) {
      if (host.Breathe) host.Breathe();
      step = 0;
    }
    TTRLine* branch = branches[static_cast<std::size_t>(index)];
    TBus* from = branch ? branch->GetFromBus() : nullptr;
    TBus* to = branch ? branch->GetToBus() : nullptr;
    TBus* slack = from && from->GetIsland() ? from->GetIsland()->SlackBus : nullptr;
    if (!branch || !to || !branch->IsClosed() || !slack) continue;
    ++tested;
    search.Reset();
    int side = 0;
    if (from->CountConnections() == 1) {
      search.SetMark(from, 1);
      side = 1;
    }
    if (to->CountConnections() == 1) {
      search.SetMark(to, -1);
      side = -1;
    }
    if (side == 0 && !search.SearchBothSides(branch, from, to, side)) continue;
    list.Append(std::make_unique<TRadialLineObject>(branch, search.IslandedBuses(slack, side)));
  }
  return tested;
}

}  // namespace ky
