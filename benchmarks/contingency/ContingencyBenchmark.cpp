// The contingency run over every closed branch's outage (N-1), time per contingency:
//
//   FullSerial/2000      case_ACTIVSg2000, full power flow of each outage on the calling thread
//                        (RunContingencyAnalysis: restore the reference, apply, solve, violation list)
//   FullWorkers/2000     the same list on two workers (the second on a private copy of the case,
//                        made per run and counted in the time)
//   LinearDC/10000       case_ACTIVSg10k, the lossless DC screening of each outage (the DC matrix
//                        factored and the monitoring set up once per run)
//
// Counters: contingencies, unsolvable, violations; "per_ctg" is the time of one contingency.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace {

using namespace ky;

std::string CaseFile(int buses) {
  if (buses == 2000) return std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case_ACTIVSg2000_v33.raw";
  return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw";
}

// The solved case with one outage per closed branch, made once per size.
TPowerSystem* Prepared(int buses) {
  static std::map<int, std::unique_ptr<TOPFSystem>> cache;
  std::unique_ptr<TOPFSystem>& ps = cache[buses];
  if (!ps) {
    RegisterContingencyEngine();
    ps = std::make_unique<TOPFSystem>("N-1");
    int warnings = 0;
    std::string error;
    if (!ReadPTIRawCaseFile(CaseFile(buses), nullptr, 0, *ps, nullptr, warnings, error)) {
      ps.reset();
      return nullptr;
    }
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, *ps, changed, false, KyCallerGeneral, false, false, -1);
    int n = 0;
    for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed()) ps->CTGSet().AddBranchOutage("Out" + std::to_string(++n), *b);
  }
  return ps.get();
}

void Counters(benchmark::State& state, TCTGSet& set) {
  state.counters["contingencies"] = set.Count();
  state.counters["unsolvable"] = set.GetUnsolvableCount();
  state.counters["violations"] = set.GetViolationTotal();
  state.counters["per_ctg"] =
      benchmark::Counter(static_cast<double>(set.Count()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Skip(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("case file not found");
}

void BM_FullSerial(benchmark::State& state) {
  TPowerSystem* ps = Prepared(static_cast<int>(state.range(0)));
  if (!ps) return Skip(state);
  TSolutionOptionsScope scope;
  TCTGSet& set = ps->CTGSet();
  for (auto _ : state) {
    set.SetContinueRun(false);
    set.SetRunState(KyCTGRunRunning);
    RunContingencyAnalysis(*ps, nullptr, false);
  }
  Counters(state, set);
}

void BM_FullWorkers(benchmark::State& state) {
  TPowerSystem* ps = Prepared(static_cast<int>(state.range(0)));
  if (!ps) return Skip(state);
  TSolutionOptionsScope scope;
  TCTGSet& set = ps->CTGSet();
  for (auto _ : state) {
    set.SetRunState(KyCTGRunRunning);
    set.RunParallel(nullptr, 2, TTesSolutionOptions::getSolutionMethod());
  }
  Counters(state, set);
}

void BM_LinearDC(benchmark::State& state) {
  TPowerSystem* ps = Prepared(static_cast<int>(state.range(0)));
  if (!ps) return Skip(state);
  TSolutionOptionsScope scope;
  std::string message;
  TCTGOptions::setCTG_CalculationMethod(1, message);
  TCTGSet& set = ps->CTGSet();
  for (auto _ : state) {
    set.SetContinueRun(false);
    set.SetRunState(KyCTGRunRunning);
    RunContingencyAnalysis(*ps, nullptr, false);
  }
  TCTGOptions::setCTG_CalculationMethod(0, message);
  Counters(state, set);
}

BENCHMARK(BM_FullSerial)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullWorkers)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LinearDC)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
