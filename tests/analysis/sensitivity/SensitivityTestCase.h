// The 118-bus test case that the sensitivity tests read, unsolved, with the power flow's
// services installed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "support/UnitControls.h"

namespace ky {
namespace sensitivity_test_case {

inline std::unique_ptr<TPowerSystem> ReadCase118(const std::string& name = "mp_case118_v33.raw") {
  auto ps = std::make_unique<TPowerSystem>(name);
  InstallPowerFlowServices(*ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw", nullptr, 0, *ps,
                          nullptr, warnings, error))
    return nullptr;
  test::OnlySlackUnitsOnAGC(*ps);
  return ps;
}

// The key text of a branch in a contingency action ("BRANCH from to circuit ").
inline std::string BranchText(const TTRLine* b) {
  return "BRANCH " + std::to_string(b->GetFromBus()->GetBusNum()) + " " + std::to_string(b->GetToBus()->GetBusNum()) +
         " " + b->GetCircuit() + " ";
}

// A closed branch in a loop (its outage islands nothing), the N-th such.
inline TTRLine* MeshBranch(TPowerSystem& ps, int skip) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsClosed()) continue;
    int degreeFrom = 0, degreeTo = 0;
    for (TTRLine* o = ps.FirstBranch(); o; o = o->NextBranch()) {
      if (!o->IsClosed()) continue;
      if (o->GetFromBus() == b->GetFromBus() || o->GetToBus() == b->GetFromBus()) ++degreeFrom;
      if (o->GetFromBus() == b->GetToBus() || o->GetToBus() == b->GetToBus()) ++degreeTo;
    }
    if (degreeFrom > 2 && degreeTo > 2 && skip-- == 0) return b;
  }
  return nullptr;
}

// Online generators away from the slack, one per bus, at most Count, in table order.
inline std::vector<TGen*> OnlineGens(TPowerSystem& ps, std::size_t count) {
  std::vector<TGen*> list;
  for (TGen* g : ps.Gens()) {
    if (list.size() == count) break;
    if (!g->IsOnline(false) || g->GetBus()->GetBusTypeCode() == KyBusTypeSlack) continue;
    bool sameBus = false;
    for (TGen* o : list) sameBus = sameBus || o->GetBus() == g->GetBus();
    if (!sameBus) list.push_back(g);
  }
  return list;
}

// The DC approximation on for one test; the solution controls that tools switch off (area
// interchange, phase shifters) are put back with it.
class TDCApproximation {
 public:
  explicit TDCApproximation(TPowerSystem& ps)
      : ps_(ps), areaInt_(TTesSolutionOptions::getChkAreaInt()), shifters_(TTesSolutionOptions::getChkPhaseShifters()) {
    ps_.SetUseDCApprox(true, false);
  }
  ~TDCApproximation() {
    ps_.SetUseDCApprox(false, false);
    TTesSolutionOptions::setChkAreaInt(areaInt_);
    TTesSolutionOptions::setChkPhaseShifters(shifters_);
  }
  TDCApproximation(const TDCApproximation&) = delete;
  TDCApproximation& operator=(const TDCApproximation&) = delete;

 private:
  TPowerSystem& ps_;
  bool areaInt_;
  bool shifters_;
};

}  // namespace sensitivity_test_case
}  // namespace ky
