// Topology consolidation for the duration of a sensitivity calculation: taken at the
// calculation's level when the solution option asks for it (and no equal or higher level is
// held), and released when the scope ends, on every path.
#pragma once

#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"

namespace ky {

class TConsolidationScope {
 public:
  TConsolidationScope(TPowerSystem& ps, int level)
      : ps_(ps), doIt_(TTesSolutionOptions::getSEOUseConsolidation()),
        taken_(ps.BeginTopologyConsolidation(level, false, doIt_)) {}
  TConsolidationScope(const TConsolidationScope&) = delete;
  TConsolidationScope& operator=(const TConsolidationScope&) = delete;
  ~TConsolidationScope() {
    if (taken_ != 0) ps_.EndTopologyConsolidation(taken_, doIt_);
  }

  // Each bus that consolidation took out gets Copy(bus, its representative bus).
  template <class F>
  void CopyToAbsorbedBuses(F copy) const {
    if (!doIt_ || ps_.GetConsolidationState() == 0) return;
    for (TBus* bus : ps_.RemovedBuses())
      if (TBus* primary = bus ? bus->GetRepresentativeBus() : nullptr; primary && primary != bus) copy(*bus, *primary);
  }

 private:
  TPowerSystem& ps_;
  bool doIt_;
  int taken_;
};

// Branches that a calculation measures are kept out of the consolidation it is about to take:
// when consolidation would be taken at the level, each branch's consolidate flag is saved and
// cleared, and given back when the scope ends (declare it before the consolidation scope).
class TKeepBranchesOutOfConsolidation {
 public:
  TKeepBranchesOutOfConsolidation(const TPowerSystem& ps, int level, const std::vector<TTRLine*>& branches) {
    if (!TTesSolutionOptions::getSEOUseConsolidation() || ps.GetConsolidationLevel() >= level) return;
    for (TTRLine* b : branches) {
      if (!b) continue;
      saved_.emplace_back(b, b->GetConsolidate());
      b->SetConsolidate(false);
    }
  }
  TKeepBranchesOutOfConsolidation(const TKeepBranchesOutOfConsolidation&) = delete;
  TKeepBranchesOutOfConsolidation& operator=(const TKeepBranchesOutOfConsolidation&) = delete;
  ~TKeepBranchesOutOfConsolidation() {
    for (const auto& [branch, flag] : saved_) branch->SetConsolidate(flag);
  }

 private:
  std::vector<std::pair<TTRLine*, bool>> saved_;
};

}  // namespace ky
