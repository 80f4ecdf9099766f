// The security-constrained OPF in DC on a public case of the shared data beside the checkout:
// mp_case2383wp read once from its RAW file, every unit a seeded quadratic cost with OPF
// control of its MW, every area under one super area on OPF control, and the outages of the
// N branches that carry the most MW at the file's dispatch as contingencies. One iteration
// drops the OPF state of the last run, puts the units back to the file's dispatch, solves the
// DC power flow (untimed) and runs the
// whole SCOPF (base case by the power flow, contingency steps, passes that take the worst
// candidate into the tableau one at a time) with at most two outer loops.
//
//   DCSCOPF/N   N = 20, 60 contingencies
//   ACSCOPF/N   N = 20, in AC
//
// Counters: contingencies, candidates (after the last contingency step), rows (post-contingency
// rows in the final tableau; stored_rows: those on stored AC sensitivities), inner_steps, cost,
// unenforceable (branch and interface rows left at their penalty), cache_hits and cache_misses
// (what the run's caches spared and computed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/scopf/SCOPF.h"
#include "case/CTGSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "objects/ModeFlags.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/OPFCase.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

void RunSCOPF(benchmark::State& state, bool dc) {
  bench::TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  RegisterContingencyEngine();
  TOPFSystem ps("SCOPF");
  TSolutionOptionsScope scope;
  TTesSolutionDefaults& o = scope.Values();
  o.DCPFMode = dc;
  if (!dc) {
    o.DisableGenMVRCheck = true;
    o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  }
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case2383wp_v33.raw";
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) {
    state.SkipWithError(("no shared case data beside the checkout: " + error).c_str());
    SetKyLogSink(previousLog);
    return;
  }
  InstallPowerFlowServices(ps);
  bench::SeedQuadraticCosts(ps, 53);
  bench::PutAreasUnderOneOPFSuperArea(ps, false);
  std::vector<float> dispatch;
  for (TGen* g : ps.Gens()) dispatch.push_back(g->GetMW(false));
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
  std::vector<std::pair<double, TTRLine*>> loaded;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->IsClosed()) loaded.emplace_back(std::abs(b->GetMWFlowAtBusAnyStatus(b->GetFromBus(), true)), b);
  std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const auto n = static_cast<std::size_t>(state.range(0));
  for (std::size_t k = 0; k < n && k < loaded.size(); ++k)
    ps.CTGSet().AddBranchOutage("Out" + std::to_string(k + 1), *loaded[k].second);
  std::string m;
  const int savedLoops = TOPFOptions::getSCOPFMaxOuterLoopItr();
  TOPFOptions::setSCOPFMaxOuterLoopItr(2, m);
  const bool savedRun = IsRunMode();
  SetRunMode(true);
  int candidates = 0, rows = 0, steps = 0, stored = 0, unenforceable = 0;
  double cost = 0;
  long long hits = 0, misses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every run starts afresh: no must-include list or candidates of the last.
    ps.OPFState().reset();
    for (std::size_t k = 0; k < dispatch.size(); ++k) ps.Gens()[k]->SetMW(dispatch[k]);
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
    state.ResumeTiming();
    const bool ok = RunFullSCOPF(ps, nullptr, 0, false, true, true, false);
    state.PauseTiming();
    if (!ok) {
      state.SkipWithError(ps.OPFSummary().Status.c_str());
      break;
    }
    const TKyOPFCaseState& opf = KyOPFCaseState(ps);
    candidates = static_cast<int>(opf.SCOPF.Candidates.size());
    rows = static_cast<int>(std::count_if(opf.SCOPF.Candidates.begin(), opf.SCOPF.Candidates.end(),
                                          [](const auto& v) { return v->InTableau && v->RowNumber > 0; }));
    stored = static_cast<int>(std::count_if(opf.SCOPF.Candidates.begin(), opf.SCOPF.Candidates.end(),
                                            [](const auto& v) { return v->StoredSenseRow; }));
    steps = opf.InnerSteps;
    unenforceable = ps.OPFSummary().UnenforceableViol[0] + ps.OPFSummary().UnenforceableViol[1];
    cost = ps.OPFSummary().CostFunction[1];
    hits = opf.SCOPF.Sensitivities.Hits;
    misses = opf.SCOPF.Sensitivities.Misses;
    state.ResumeTiming();
  }
  SetRunMode(savedRun);
  TOPFOptions::setSCOPFMaxOuterLoopItr(savedLoops, m);
  state.counters["contingencies"] = static_cast<double>(n);
  state.counters["candidates"] = candidates;
  state.counters["rows"] = rows;
  if (!dc) state.counters["stored_rows"] = stored;
  state.counters["inner_steps"] = steps;
  state.counters["unenforceable"] = unenforceable;
  state.counters["cost"] = cost;
  state.counters["cache_hits"] = static_cast<double>(hits);
  state.counters["cache_misses"] = static_cast<double>(misses);
  SetKyLogSink(previousLog);
}
void BM_DCSCOPF(benchmark::State& state) { RunSCOPF(state, true); }
BENCHMARK(BM_DCSCOPF)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// The same in AC (Newton-Raphson, reactive limits and controls off as in the AC OPF runs): the
// rows take the control sensitivities the contingency run stored.
void BM_ACSCOPF(benchmark::State& state) { RunSCOPF(state, false); }
BENCHMARK(BM_ACSCOPF)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky
