// Whole power-flow solutions of public cases of the shared data beside the checkout, each
// timed beside a bare polar Newton-Raphson on SuiteSparse KLU (support/BareKLUNewton.h) in
// the same iteration, on the same data, so that the ratio is measured under the same load:
//
//   CaseSolve/c   case c (0 mp_case2383wp, 1 mp_case9241pegase, 2 mp_case13659pegase,
//                 3 mp_case_ACTIVSg10k), read from its RAW file once (not timed); every
//                 iteration starts from the file's voltages with no solution structures
//                 built (restored untimed) and solves by rectangular Newton-Raphson,
//                 reactive limits and every control off, to 1e-8 pu: the islands, the
//                 Y-bus, the Jacobian's ordering and structure, then the solve driver.
//   RunMode/3     entering Run mode on case_ACTIVSg10k (the case check and the Run-mode
//                 preparation) followed by the same solve; run_mode_ms is the switch itself,
//                 solve_after_ms the solve after it (on the structures the switch built),
//                 solve_alone_ms the solve of CaseSolve in the same iteration, and added_ms
//                 what the switch adds: switch plus solve after it, less the solve alone.
//
// Counters (milliseconds of the thread's processor time per iteration unless said, so that
// other work on a shared machine does not inflate them): ky_ms the whole solve, klu_ms the bare
// solver's, ratio the two's; the solve apart: islands_ms, ybus_ms, ordering_ms (the
// Jacobian's structure), fill_ms (mismatches and Jacobian values), factor_ms
// (factorisations and substitutions), other_ms (the rest: the driver's bookkeeping, the
// voltage updates, the final flows); ky_iterations, klu_iterations, factorisations; and
// max_dv_pu, max_da_deg, the largest differences between the two solutions.
//
//   build-bench/bin/powerflow_case_benchmarks --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true          (one command line)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/AppModes.h"
#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolveProfile.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/BareKLUNewton.h"
#include "support/RawCase.h"

namespace {

using namespace ky;

const char* const kCases[] = {"mp_case2383wp_v33", "mp_case9241pegase_v33", "mp_case13659pegase_v33",
                              "mp_case_ACTIVSg10k_v33"};

struct TPrepared {
  std::unique_ptr<TOPFSystem> Case;
  std::vector<std::pair<double, double>> Start;
  bench::TBareCase Bare;
};

TPrepared* Prepared(int index, benchmark::State& state) {
  static std::map<int, TPrepared> cache;
  TPrepared& p = cache[index];
  if (!p.Case) {
    p.Case = bench::ReadRawCase(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + kCases[index] + ".raw", state);
    if (!p.Case) return nullptr;
    // What the bare solver does not model: every unit holds its own terminal, and a unit
    // whose reactive limits coincide (which holds its output here) gets a range.
    for (TGen* gen : p.Case->Gens()) {
      gen->SetAtVarLimit(false);
      if (gen->GetRegBus() != gen->GetBus()) gen->SetRegBus(gen->GetBus());
      if (gen->GetMvarMax() == gen->GetMvarMin()) {
        gen->SetMvarMax(9999.0F);
        gen->SetMvarMin(-9999.0F);
      }
    }
    for (const TBus* bus : p.Case->Buses()) p.Start.emplace_back(bus->GetVoltPU(), bus->GetAngleRad());
    p.Case->DetermineIslands(true, true);
    p.Bare = bench::ExtractBareCase(*p.Case);
  }
  return &p;
}

void Restore(TPrepared& p) {
  TPowerSystem& ps = *p.Case;
  for (std::size_t k = 0; k < p.Start.size(); ++k) ps.Buses()[k]->SetVoltPolar(p.Start[k].first, p.Start[k].second);
  for (TGen* gen : ps.Gens()) gen->SetAtVarLimit(false);
  ps.FreeSolutionStructures(false, true);
}

void SolveOptions(TTesSolutionDefaults& o) {
  o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.DisableGenMVRCheck = true;
  o.ConvergenceTol = 1e-8L;
  o.MaxItr = {50, 20};
}

// Milliseconds of the thread's processor time between two readings of ThreadSeconds.
double Ms(double a, double b) { return (b - a) * 1000; }

// The islands, the Y-bus, the Jacobian's structure and the solve driver, timed apart.
struct TKySolve {
  double Islands = 0;
  double YBus = 0;
  double Ordering = 0;
  double Total = 0;
  int Iterations = 0;
  TSolveProfile Profile;
};

[[gnu::noinline]] TKySolve SolveKy(TPowerSystem& ps) {
  TKySolve s;
  TSolveProfile* previous = SetSolveProfile(&s.Profile);
  const auto t0 = ThreadSeconds();
  ps.DetermineIslands(true, true);
  const auto t1 = ThreadSeconds();
  ps.BuildYBus(false);
  const auto t2 = ThreadSeconds();
  ps.BuildJacobianStructure();
  const auto t3 = ThreadSeconds();
  bool changed = false;
  s.Iterations = SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  const auto t4 = ThreadSeconds();
  SetSolveProfile(previous);
  s.Islands = Ms(t0, t1);
  s.YBus = Ms(t1, t2);
  s.Ordering = Ms(t2, t3);
  s.Total = Ms(t0, t4);
  return s;
}

void BM_CaseSolve(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  TPrepared* p = Prepared(index, state);
  if (!p) return;
  TPowerSystem& ps = *p->Case;
  TSolutionOptionsScope scope;
  SolveOptions(scope.Values());
  TKySolve ky;
  bench::TBareResult bare;
  double bareMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(*p);
    state.ResumeTiming();
    ky = SolveKy(ps);
    const auto b0 = ThreadSeconds();
    bare = bench::SolveBareKLUNewton(p->Bare, 1e-8, 20);
    bareMs = Ms(b0, ThreadSeconds());
    benchmark::DoNotOptimize(bare.Vm.data());
  }
  double dv = 0;
  double da = 0;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected()) continue;
    dv = std::max(dv, std::fabs(bus->GetVoltPU() - bare.Vm[static_cast<std::size_t>(i - 1)]));
    da = std::max(da, std::fabs(bus->GetAngleRad() - bare.Va[static_cast<std::size_t>(i - 1)]) * 180 / std::numbers::pi);
  }
  state.SetLabel(kCases[index]);
  if (!bare.Converged || ps.GetSolutionStatus() != 0 || dv > 1e-6)
    state.SkipWithError("the two solutions differ or one failed");
  state.counters["buses"] = ps.BusCount();
  state.counters["status"] = ps.GetSolutionStatus();
  state.counters["klu_converged"] = bare.Converged ? 1 : 0;
  state.counters["ky_ms"] = ky.Total;
  state.counters["klu_ms"] = bareMs;
  state.counters["ratio"] = ky.Total / bareMs;
  state.counters["islands_ms"] = ky.Islands;
  state.counters["ybus_ms"] = ky.YBus;
  state.counters["ordering_ms"] = ky.Ordering;
  state.counters["fill_ms"] = ky.Profile.FillSeconds * 1000;
  state.counters["factor_ms"] = ky.Profile.FactorSeconds * 1000;
  state.counters["other_ms"] = ky.Total - ky.Islands - ky.YBus - ky.Ordering -
                               (ky.Profile.FillSeconds + ky.Profile.FactorSeconds) * 1000;
  state.counters["ky_iterations"] = ky.Iterations;
  state.counters["factorisations"] = ky.Profile.Factorisations;
  state.counters["klu_iterations"] = bare.Iterations;
  state.counters["klu_ybus_ms"] = bare.YBusSeconds * 1000;
  state.counters["klu_analyse_ms"] = bare.AnalyseSeconds * 1000;
  state.counters["klu_factor_ms"] = bare.FactorSeconds * 1000;
  state.counters["klu_fill_ms"] = bare.FillSeconds * 1000;
  state.counters["max_dv_pu"] = dv;
  state.counters["max_da_deg"] = da;
}

void BM_RunMode(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  TPrepared* p = Prepared(index, state);
  if (!p) return;
  TPowerSystem& ps = *p->Case;
  TSolutionOptionsScope scope;
  SolveOptions(scope.Values());
  double switchMs = 0;
  double solveMs = 0;
  double plainMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(*p);
    TKyAppModes::THooks hooks;
    hooks.CurrentCase = [&ps] { return &ps; };
    TKyAppModes modes(hooks);
    modes.EnterEditMode();
    state.ResumeTiming();
    const auto t0 = ThreadSeconds();
    modes.EnterRunMode();
    const auto t1 = ThreadSeconds();
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    solveMs = Ms(t1, ThreadSeconds());
    switchMs = Ms(t0, t1);
    // The same solve without the switch, from nothing built, in the same iteration.
    state.PauseTiming();
    Restore(*p);
    state.ResumeTiming();
    plainMs = SolveKy(ps).Total;
  }
  state.SetLabel(kCases[index]);
  state.counters["status"] = ps.GetSolutionStatus();
  state.counters["run_mode_ms"] = switchMs;
  state.counters["solve_after_ms"] = solveMs;
  state.counters["solve_alone_ms"] = plainMs;
  state.counters["added_ms"] = switchMs + solveMs - plainMs;
}

}  // namespace

BENCHMARK(BM_CaseSolve)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunMode)->Arg(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
