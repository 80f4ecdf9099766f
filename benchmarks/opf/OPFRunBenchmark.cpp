// The LP OPF in DC on two public cases of the shared data beside the checkout: the case read
// from its RAW file once, every unit given a seeded quadratic cost (as a cubic cost curve)
// and OPF control of its MW (reactive limits off, as the references solve them), every area
// put under one super area on OPF control. One iteration puts the units back to the file's
// dispatch, solves the power flow (untimed) and runs the OPF entry with the full primal
// method.
//
//   DCRun/0, ACRun/0/l   mp_case2383wp (2 383 buses)
//   DCRun/1, ACRun/1/l   mp_case_ACTIVSg2000 (2 000 buses)
//   l = 1: the super area's balance includes marginal losses
//
// Counters: buses, controls, rows of the final tableau, LP iterations, inner steps, cost.
//
// ACReference/c runs the AC OPF with marginal losses on mp_case118 (c = 0) and mp_case300
// (c = 1) with the costs of the independent reference solutions beside the cases
// (reference/opf), from the file's dispatch, with the solution options as a case opens
// (reactive limits enforced). Counters besides: the outer passes, the cost's gap above the
// reference's AC optimum (percent) and the change a second call makes (percent).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "analysis/opf/OPFEntry.h"
#include "support/OPFCase.h"
#include "support/TestJson.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

const char* const kCases[] = {"mp_case2383wp", "mp_case_ACTIVSg2000"};

using bench::TQuietLog;

// Reads the case and gives it its costs and OPF controls; false (with the run skipped) when
// the shared data are missing.
bool PrepareCase(benchmark::State& state, TOPFSystem& ps, std::vector<float>& dispatch,
                 bool marginalLosses) {
  const std::string file =
      std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + kCases[state.range(0)] + "_v33.raw";
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) {
    state.SkipWithError(("no shared case data beside the checkout: " + error).c_str());
    return false;
  }
  InstallPowerFlowServices(ps);
  bench::SeedQuadraticCosts(ps, 53);
  for (TGen* g : ps.Gens()) {
    dispatch.push_back(g->GetMW(false));
    // As the references solve them: no reactive limits.
    g->SetMvarMax(9999.0F);
    g->SetMvarMin(-9999.0F);
  }
  bench::PutAreasUnderOneOPFSuperArea(ps, marginalLosses);
  return true;
}

// One timed run of the OPF from the file's dispatch (its power flow untimed); the timing is
// paused on return. False (the run skipped with the OPF's status) when it failed.
bool TimedOPF(benchmark::State& state, TOPFSystem& ps, const std::vector<float>& dispatch) {
  state.PauseTiming();
  for (std::size_t k = 0; k < dispatch.size(); ++k) ps.Gens()[k]->SetMW(dispatch[k]);
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
  state.ResumeTiming();
  const bool ok = SolveLPOPF(ps, KyOPFMethodPrimal, false, false);
  state.PauseTiming();
  if (!ok) state.SkipWithError(ps.OPFSummary().Status.c_str());
  return ok;
}

// Runs the OPF from the file's dispatch in the mode of the solution options in force.
void RunOPF(benchmark::State& state, TOPFSystem& ps, const std::vector<float>& dispatch) {
  int rows = 0, iterations = 0, steps = 0, controls = 0, unenforceable = 0;
  double cost = 0;
  for (auto _ : state) {
    if (!TimedOPF(state, ps, dispatch)) break;
    const TKyOPFCaseState& opf = KyOPFCaseState(ps);
    rows = opf.Tableau ? opf.Tableau->RowCount() : 0;
    controls = opf.Controls ? opf.Controls->Count() : 0;
    iterations = ps.OPFSummary().Iterations;
    steps = opf.InnerSteps;
    cost = ps.OPFSummary().CostFunction[1];
    const auto& u = ps.OPFSummary().UnenforceableViol;
    unenforceable = u[0] + u[1] + u[2] + u[3];
    state.ResumeTiming();
  }
  state.counters["buses"] = ps.BusCount();
  state.counters["controls"] = controls;
  state.counters["rows"] = rows;
  state.counters["iterations"] = iterations;
  state.counters["inner_steps"] = steps;
  state.counters["cost"] = cost;
  state.counters["unenforceable"] = unenforceable;
}

void BM_DCRun(benchmark::State& state) {
  TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  TOPFSystem ps("OPF");
  std::vector<float> dispatch;
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  if (PrepareCase(state, ps, dispatch, false)) RunOPF(state, ps, dispatch);
  SetKyLogSink(previousLog);
}
BENCHMARK(BM_DCRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// AC, without (second argument 0) and with marginal losses: every pass rebuilds the rows
// (branch sensitivities and loss penalty factors from the transposed Jacobian) and takes one
// LP step with a Newton-Raphson power flow.
void BM_ACRun(benchmark::State& state) {
  TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  TOPFSystem ps("OPF");
  std::vector<float> dispatch;
  TSolutionOptionsScope scope;
  TTesSolutionDefaults& o = scope.Values();
  o.DCPFMode = false;
  o.DisableGenMVRCheck = true;
  o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  if (PrepareCase(state, ps, dispatch, state.range(1) != 0)) RunOPF(state, ps, dispatch);
  SetKyLogSink(previousLog);
}
BENCHMARK(BM_ACRun)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

const char* const kReferenceCases[] = {"mp_case118", "mp_case300"};

// Reads the case, gives its units the reference's quadratic costs (10 MW segments) and puts
// every area under one super area with marginal losses; false (with the run skipped) when the
// shared data are missing. Optimum: the reference's AC objective of the RAW file as read.
bool PrepareReferenceCase(benchmark::State& state, TOPFSystem& ps, std::vector<float>& dispatch, double& optimum) {
  const std::string name = kReferenceCases[state.range(0)];
  const std::string data = KY_SHARED_DATA_DIR;
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(data + "/cases/raw/" + name + "_v33.raw", nullptr, 0, ps, nullptr, warnings, error)) {
    state.SkipWithError(("no shared case data beside the checkout: " + error).c_str());
    return false;
  }
  InstallPowerFlowServices(ps);
  std::ifstream in(data + "/reference/opf/" + name + "_v33_opf.json");
  std::stringstream text;
  text << in.rdbuf();
  const test::TJson reference = test::TJsonReader(text.str()).Read();
  optimum = reference["runs"]["ac_raw_file"]["objective"].Number();
  std::string m;
  TOPFOptions::setOPF_GenCostModel(2, m);
  TOPFOptions::setOPF_MWPerSegment(10, m);
  for (const test::TJson& unit : reference["generators"].Items()) {
    TGen* g = ps.GetGenByBusAndID(static_cast<int>(unit["bus"].Number()), unit["id"].Text());
    const std::vector<test::TJson>& c = unit["gencost"]["coefficients"].Items();
    if (!g || c.size() != 3) continue;
    g->SetCostModel(KyGenCostCubic);
    g->SetFuelCost(false, 1);
    g->SetIOCoefficient(0, static_cast<float>(c[2].Number()));
    g->SetIOCoefficient(1, static_cast<float>(c[1].Number()));
    g->SetIOCoefficient(2, static_cast<float>(c[0].Number()));
    g->SetIOCoefficient(3, 0);
    g->SetLPMW(2);
  }
  for (const TGen* g : ps.Gens()) dispatch.push_back(g->GetMW(false));
  bench::PutAreasUnderOneOPFSuperArea(ps, true);
  return !dispatch.empty() && optimum > 0;
}

void BM_ACReference(benchmark::State& state) {
  TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  TOPFSystem ps("OPF");
  std::vector<float> dispatch;
  double optimum = 0;
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = false;
  if (PrepareReferenceCase(state, ps, dispatch, optimum)) {
    int passes = 0, steps = 0, iterations = 0;
    double cost = 0, again = 0;
    for (auto _ : state) {
      if (!TimedOPF(state, ps, dispatch)) break;
      const TKyOPFCaseState& opf = KyOPFCaseState(ps);
      passes = opf.OuterPasses;
      steps = opf.InnerSteps;
      iterations = ps.OPFSummary().Iterations;
      cost = ps.OPFSummary().CostFunction[1];
      SolveLPOPF(ps, KyOPFMethodPrimal, false, false);
      again = ps.OPFSummary().CostFunction[1];
      state.ResumeTiming();
    }
    state.counters["buses"] = ps.BusCount();
    state.counters["passes"] = passes;
    state.counters["inner_steps"] = steps;
    state.counters["iterations"] = iterations;
    state.counters["cost"] = cost;
    state.counters["gap_pct"] = (cost / optimum - 1) * 100;
    state.counters["second_call_pct"] = (again / cost - 1) * 100;
  }
  SetKyLogSink(previousLog);
}
BENCHMARK(BM_ACReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky
