#include "case/tools/SubstationAutoInsert.h"

#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"

namespace ky {

namespace {

constexpr int kNoGroup = -1;

class TSubstationGrouping {
 public:
  TSubstationGrouping(TPowerSystem& ps, double maximumXPlusC, double minimumKV)
      : buses_(ps.Buses()), maximum_(maximumXPlusC), minimumKV_(minimumKV), group_(buses_.size(), kNoGroup) {}

  bool Candidate(std::size_t i) const {
    return buses_[i] && group_[i] == kNoGroup && buses_[i]->GetNomVolt() >= minimumKV_;
  }
  // Gives the bus and every bus it reaches through joining branches the group number (an
  // explicit stack: a long chain of buses must not exhaust the call stack).
  void Grow(std::size_t start, int number) {
    std::vector<const TBus*> stack{buses_[start]};
    while (!stack.empty()) {
      const TBus* bus = stack.back();
      stack.pop_back();
      int& group = group_[Slot(*bus)];
      if (group != kNoGroup) continue;
      group = number;
      for (const TConnection& c : bus->Connections()) {
        const TTRLine* branch = c.GetBranch();
        if (!branch || !Joins(*branch)) continue;
        const TBus* far = branch->GetFromBus() == bus ? branch->GetToBus() : branch->GetFromBus();
        if (far && far->GetNomVolt() >= minimumKV_ && group_[Slot(*far)] == kNoGroup) stack.push_back(far);
      }
    }
  }
  int GroupOf(std::size_t i) const { return group_[i]; }

 private:
  bool Joins(const TTRLine& branch) const {
    return branch.IsTransformer() || branch.GetX() < 0 || branch.GetX() + branch.GetB() < maximum_;
  }
  // Table indexes are 1-based.
  static std::size_t Slot(const TBus& bus) { return static_cast<std::size_t>(bus.GetTableIndex() - 1); }

  const std::vector<TBus*>& buses_;
  double maximum_;
  double minimumKV_;
  std::vector<int> group_;
};

}  // namespace

int AutoInsertSubstations(TPowerSystem& ps, int firstNewNumber, double maximumXPlusC, double minimumKV) {
  const std::vector<TBus*>& buses = ps.Buses();
  TSubstationGrouping grouping(ps, maximumXPlusC, minimumKV);
  // Existing substations first, then new groups from the first new number.
  for (std::size_t i = 0; i < buses.size(); ++i)
    if (grouping.Candidate(i))
      if (const TSubstation* sub = buses[i]->GetSubstation()) grouping.Grow(i, sub->GetNumber());
  int next = firstNewNumber;
  for (std::size_t i = 0; i < buses.size(); ++i)
    if (grouping.Candidate(i)) grouping.Grow(i, next++);
  int assigned = 0;
  for (std::size_t i = 0; i < buses.size(); ++i) {
    TBus* bus = buses[i];
    const int group = grouping.GroupOf(i);
    if (!bus || group == kNoGroup || bus->GetSubstation()) continue;
    // The substation of that number, or a new one named after this bus.
    TSubstation* sub = ps.AddSubstation(nullptr, group, "", bus->GetName());
    if (!sub) continue;
    ps.SetBusSubstation(bus, sub, TPowerSystem::KyEmptiedSubstationKeep);
    ++assigned;
  }
  return assigned;
}

}  // namespace ky
