// A PV run on the 118-bus case of the shared data beside the checkout (RAW revision 33):
// every generator is the source, every load the sink, the base case and the first 20 line
// outages that keep the case in one island are the scenarios. Each iteration is a whole
// run from the solved case until every scenario is critical; the counters give the power
// flows the run solved and the scenarios found critical.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/pv/PVCurveCalculator.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/CTGOptions.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace {

using namespace ky;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case118_v33.raw";
// Upper bound on the outages; the run's limit on critical cases is derived from it as well.
constexpr int kOutages = 20;

// Walks the closed branches from the first bus and compares the buses reached with the total. The
// skipped branch is matched by pointer, so a parallel line between the same two buses still
// connects them. With buses A-B-C in a chain and B-C skipped, the walk reaches 2 of 3 and the
// answer is false. The case must hold at least one bus.
bool KeepsOneIsland(TPowerSystem& ps, const TTRLine* without) {
  std::map<TBus*, std::vector<TBus*>> next;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b != without && !b->IsOpen()) {
      next[b->GetFromBus()].push_back(b->GetToBus());
      next[b->GetToBus()].push_back(b->GetFromBus());
    }
  // The start bus counts as seen from the outset, so a branch leading back to it does not queue it
  // again.
  std::set<TBus*> seen{ps.Buses().front()};
  std::vector<TBus*> stack{ps.Buses().front()};
  while (!stack.empty()) {
    TBus* bus = stack.back();
    stack.pop_back();
    for (TBus* n : next[bus])
      if (seen.insert(n).second) stack.push_back(n);
  }
  return seen.size() == ps.Buses().size();
}

// Builds the case on the first call and keeps it for the life of the process. A null from a failed
// read or solve is kept too, so later calls return it without trying again.
TOPFSystem* Case118() {
  static std::unique_ptr<TOPFSystem> ps = []() -> std::unique_ptr<TOPFSystem> {
    auto p = std::make_unique<TOPFSystem>("case118");
    int warnings = 0;
    std::string error;
    if (!ReadPTIRawCaseFile(kCase, nullptr, 0, *p, nullptr, warnings, error)) return nullptr;
    std::string m;
    TTesSolutionOptions::setChkAreaInt(false);
    TTesSolutionOptions::setEnforceGenMWLimits(false);
    TCTGOptions::setUseAreaPartsMakeUpPower(2, m);
    bool changed = false;
    // Solved before any outage is added, because the benchmark's runs start from this state.
    SolvePowerFlow(0, *p, changed, false, KyCallerGeneral, false, false, -1);
    if (p->GetSolutionStatus() != KySolutionSolved) return nullptr;
    // The group is moved into the case, so the pointer for adding points is fetched back through
    // the value the add returns.
    auto* source = p->GetInjectionGroup(p->AddInjectionGroup(std::make_unique<TInjectionGroup>("GENS", p.get())));
    auto* sink = p->GetInjectionGroup(p->AddInjectionGroup(std::make_unique<TInjectionGroup>("LOADS", p.get())));
    for (TGen* g : p->Gens()) source->AddOrUpdatePoint(g, KyPointGen, false, KyPFSpecified, 1.0);
    for (TBus* bus : p->Buses())
      for (TBusLoad* load : bus->LoadChain()) sink->AddOrUpdatePoint(load, KyPointLoad, false, KyPFSpecified, 1.0);
    int n = 0;
    // The number advances only for accepted lines: one that would split the network uses up no
    // name, and the names run from Out1 without gaps.
    for (TTRLine* b = p->FirstBranch(); b && n < kOutages; b = b->NextBranch())
      if (!b->IsOpen() && KeepsOneIsland(*p, b)) {
        p->CTGSet().Add(std::make_unique<TCtgRec>("Out" + std::to_string(++n), p.get()))->AddBranchAction(*b, true);
      }
    return p;
  }();
  return ps.get();
}

void BM_PVRun118With20Contingencies(benchmark::State& state) {
  RegisterContingencyEngine();
  TOPFSystem* ps = Case118();
  if (!ps) {
    state.SkipWithError("no shared case data beside the checkout");
    return;
  }
  TKyPVCurveCalculator calc("bench", ps);
  // These names must match the groups created in Case118.
  calc.SetSource(ps->FindInjectionGroupByName("GENS"));
  calc.SetSink(ps->FindInjectionGroupByName("LOADS"));
  TPVOptions::setPVCEnforceGenMWLimits(false);
  // 20 outages plus the base case give 21, so the limit is not reached while a scenario is still
  // short of critical.
  TPVOptions::setPVCNumLimitCases(kOutages + 1);
  // Overwritten in each iteration, not summed, so the counters describe the last run alone.
  int solves = 0, critical = 0;
  for (auto _ : state) {
    calc.StartOver();
    calc.Run();
    solves = calc.SolveCount();
    critical = calc.CountLimitingCases();
  }
  state.counters["power_flows"] = solves;
  state.counters["critical"] = critical;
  state.counters["scenarios"] = calc.GetResults() ? calc.GetResults()->Count() : 0;
  const TKyPVResultListContainer* base = calc.GetResults() ? calc.GetResults()->BaseCase() : nullptr;
  // Zero here can also mean that there are no results, no base case or no maximum shift.
  state.counters["base_nose_MW"] = base && base->MaxShift() ? base->MaxShift()->Nominal : 0;
}
BENCHMARK(BM_PVRun118With20Contingencies)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
