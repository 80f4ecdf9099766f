// A day of the time-step simulation on mp_case_ACTIVSg2000 (2 000 buses, shared data beside
// the checkout): every unit gets a seeded quadratic cost (as the OPF benchmark gives them)
// and OPF control of its MW, every area goes under one super area on OPF control, and 24
// hourly time points name every load at 0.8 to 1.1 of its MW and Mvar (a seeded factor per
// hour). One iteration resets the run (the case's state from before the first run comes
// back; not timed) and runs the day: each point applies its loads, solves the DC power flow
// and the DC OPF and keeps its results.
//
// BM_DCOPFDayBackward steps the day back from its last point to its first.
//
// Counters: points solved, mean final cost of a point.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "analysis/timestep/TimePointList.h"
#include "support/OPFCase.h"
#include "analysis/timestep/TimeStepRun.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

using bench::TQuietLog;

bool PrepareDay(benchmark::State& state, TOPFSystem& ps) {
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg2000_v33.raw";
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) {
    state.SkipWithError(("no shared case data beside the checkout: " + error).c_str());
    return false;
  }
  InstallPowerFlowServices(ps);
  bench::SeedQuadraticCosts(ps, 59);
  bench::PutAreasUnderOneOPFSuperArea(ps, false);
  std::mt19937 rng(59);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  for (int h = 0; h < 24; ++h) {
    bool added = false;
    TKyOPFTimePoint& p = *list.AddTimePoint(46083 + h / 24.0, added);
    p.SolutionType = 2;
    const double f = uniform(0.8, 1.1);
    for (TBus* bus : ps.Buses())
      for (TBusLoad* load : bus->Loads())
        p.Loads.AddTwoSingles(load, true, static_cast<float>(load->GetPartOf(0, 1) * f),
                              static_cast<float>(load->GetPartOf(0, 0) * f));
    list.TrackPoint(p);
  }
  list.RebuildInputUnions();
  return true;
}

void BM_DCOPFDay(benchmark::State& state) {
  TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  TOPFSystem ps("Day");
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  scope.Values().ChkAreaInt = false;
  if (PrepareDay(state, ps)) {
    TKyOPFTimePointList& list = *ps.TimePointList();
    int solved = 0;
    double cost = 0;
    for (auto _ : state) {
      state.PauseTiming();
      ScriptResetRun(ps);
      state.ResumeTiming();
      std::string message;
      ScriptRunRange(ps, message, 0, 0, true);
      state.PauseTiming();
      solved = 0;
      cost = 0;
      for (int i = 1; i <= list.Count(); ++i) {
        const TKyOPFTimePoint& p = *list.TimePointAt(i);
        if (p.Processed) ++solved;
        cost += p.FinalCost;
      }
      if (solved != list.Count()) {
        state.SkipWithError(("a point failed: " + message).c_str());
        break;
      }
      state.ResumeTiming();
    }
    state.counters["points"] = solved;
    state.counters["mean_cost"] = cost / list.Count();
  }
  SetKyLogSink(previousLog);
}
BENCHMARK(BM_DCOPFDay)->Unit(benchmark::kMillisecond);

// The same day stepped back: after a run forward (not timed), the points from the last to the
// first, one by one as Solve Previous Point or a script's TIMESTEPDoSinglePoint takes them.
// Each is out of sequence, so each starts from the case before the run with the data of the
// points before it applied (the reference state written back and up to 23 points' loads).
void BM_DCOPFDayBackward(benchmark::State& state) {
  TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  TOPFSystem ps("Day");
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  scope.Values().ChkAreaInt = false;
  if (PrepareDay(state, ps)) {
    TKyOPFTimePointList& list = *ps.TimePointList();
    for (auto _ : state) {
      state.PauseTiming();
      ScriptResetRun(ps);
      std::string message;
      ScriptRunRange(ps, message, 0, 0, true);
      state.ResumeTiming();
      bool ok = true;
      for (int i = list.Count(); i >= 1; --i) ok = ScriptSolveSinglePoint(ps, message, list.TimePointAt(i)->TimeStamp) && ok;
      if (!ok) {
        state.SkipWithError(("a point failed: " + message).c_str());
        break;
      }
    }
    state.counters["points"] = list.Count();
  }
  SetKyLogSink(previousLog);
}
BENCHMARK(BM_DCOPFDayBackward)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
