// The contingency run over every closed branch's outage (N-1), time per contingency:
//
//   FullSerial/b/n/c     case_ACTIVSg2000 (tests/data, b = 2000) or case_ACTIVSg10k (shared data,
//                        b = 10000), full power flow of each outage on the calling thread
//                        (RunContingencyAnalysis: restore the reference, apply, solve, violation list)
//   FullWorkers/b/n/c    the same list on two workers (the second on a private copy of the case,
//                        made per run and counted in the time)
//   FullHost/b/n/c       FullSerial with a host message pump installed (one that finds no
//                        messages), as the program's own runs on its main window's thread
//   LinearDC/10000/n     case_ACTIVSg10k, the lossless DC screening of each outage (the DC matrix
//                        factored and the monitoring set up once per run)
//
// n limits the list to its first n outages (0: all). c = 1 solves with reactive limits,
// interchange and every control off, as the bare solver does; c = 0 with the program's
// default solution options, under which every contingency, restored from the reference
// state with its units released from their reactive limits, finds those limits again. Each full run also times
// the bare Newton-Raphson of support/BareKLUNewton.h from a flat start on the same case (the
// yardstick of the per-contingency time).
//
// Counters: contingencies, unsolvable, violations; per_ctg_ms, the wall time of one
// contingency; newton_per_ctg, the mean Newton iterations of a contingency (one
// factorisation each); jacobian_builds, the Jacobian structures the open case laid out during
// the run (0: every contingency solved on the base case's ordering and layout); klu_flat_ms
// and klu_flat_iterations, the bare solver's flat-start solve (its thread's processor time;
// klu_flat_angles 0 when the flat angles did not solve and the case's angles were taken)
// and ratio, per_ctg_ms over klu_flat_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/BusJacobianMatrix.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/ContingencyCase.h"

namespace {

using namespace ky;
using Clock = std::chrono::steady_clock;

// The solved case with one outage per closed branch (the first Limit of them when Limit is
// above 0), made once per size and limit.
bench::TContingencyCase* Prepared(int buses, int limit) { return bench::PreparedContingencyCase(buses, limit); }

void Counters(benchmark::State& state, bench::TContingencyCase& p, double wallSeconds, std::int64_t buildsBefore) {
  TCTGSet& set = p.Case->CTGSet();
  state.counters["contingencies"] = set.Count();
  double iterations = 0;
  for (const auto& r : set.Records()) iterations += r->NIterations;
  state.counters["newton_per_ctg"] = set.Count() > 0 ? iterations / static_cast<double>(set.Count()) : 0;
  state.counters["jacobian_builds"] = static_cast<double>(p.Case->Jacobian().GetBuildCount() - buildsBefore);
  state.counters["unsolvable"] = set.GetUnsolvableCount();
  state.counters["violations"] = set.GetViolationTotal();
  const double perCtg = set.Count() > 0 ? wallSeconds * 1000 / static_cast<double>(set.Count()) : 0;
  state.counters["per_ctg_ms"] = perCtg;
  const bench::TFlatStart flat = bench::SolveFromFlatStart(p.Base);
  state.counters["klu_flat_ms"] = flat.Ms;
  state.counters["klu_flat_iterations"] = flat.Iterations;
  state.counters["klu_flat_converged"] = flat.Converged ? 1 : 0;
  state.counters["klu_flat_angles"] = flat.FlatAngles ? 1 : 0;
  state.counters["ratio"] = perCtg / flat.Ms;
}

void Skip(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("case file not found");
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

using bench::ControlsOff;

void BM_FullSerial(benchmark::State& state) {
  bench::TContingencyCase* p = Prepared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!p) return Skip(state);
  TSolutionOptionsScope scope;
  if (state.range(2) == 1) ControlsOff(scope.Values());
  TCTGSet& set = p->Case->CTGSet();
  const std::int64_t builds = p->Case->Jacobian().GetBuildCount();
  double wall = 0;
  for (auto _ : state) {
    set.SetContinueRun(false);
    set.SetRunState(KyCTGRunRunning);
    const auto t0 = Clock::now();
    RunContingencyAnalysis(*p->Case, nullptr, false);
    wall = Seconds(t0, Clock::now());
  }
  Counters(state, *p, wall, builds);
}

void IdlePump() {}

void BM_FullHost(benchmark::State& state) {
  const TMessagePump before = SetPowerFlowMessagePump(IdlePump);
  BM_FullSerial(state);
  SetPowerFlowMessagePump(before);
}

void BM_FullWorkers(benchmark::State& state) {
  bench::TContingencyCase* p = Prepared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!p) return Skip(state);
  TSolutionOptionsScope scope;
  if (state.range(2) == 1) ControlsOff(scope.Values());
  TCTGSet& set = p->Case->CTGSet();
  const std::int64_t builds = p->Case->Jacobian().GetBuildCount();
  double wall = 0;
  for (auto _ : state) {
    set.SetRunState(KyCTGRunRunning);
    const auto t0 = Clock::now();
    set.RunParallel(nullptr, 2, TTesSolutionOptions::getSolutionMethod());
    wall = Seconds(t0, Clock::now());
  }
  Counters(state, *p, wall, builds);
}

void BM_LinearDC(benchmark::State& state) {
  bench::TContingencyCase* p = Prepared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!p) return Skip(state);
  TSolutionOptionsScope scope;
  std::string message;
  TCTGOptions::setCTG_CalculationMethod(1, message);
  TCTGSet& set = p->Case->CTGSet();
  double wall = 0;
  for (auto _ : state) {
    set.SetContinueRun(false);
    set.SetRunState(KyCTGRunRunning);
    const auto t0 = Clock::now();
    RunContingencyAnalysis(*p->Case, nullptr, false);
    wall = Seconds(t0, Clock::now());
  }
  TCTGOptions::setCTG_CalculationMethod(0, message);
  TCTGSet& s = p->Case->CTGSet();
  state.counters["contingencies"] = s.Count();
  state.counters["unsolvable"] = s.GetUnsolvableCount();
  state.counters["violations"] = s.GetViolationTotal();
  state.counters["per_ctg_ms"] = s.Count() > 0 ? wall * 1000 / static_cast<double>(s.Count()) : 0;
}

BENCHMARK(BM_FullSerial)
    ->Args({2000, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({2000, 0, 0})
    ->Args({10000, 100, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FullWorkers)
    ->Args({2000, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({2000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LinearDC)->Args({10000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
// For profiles: the first outages only.
BENCHMARK(BM_FullSerial)->Args({2000, 200, 1})->Args({10000, 100, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LinearDC)->Args({10000, 500})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullHost)->Args({2000, 200, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
