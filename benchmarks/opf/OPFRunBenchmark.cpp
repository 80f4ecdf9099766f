// The LP OPF in DC on two public cases of the shared data beside the checkout: the case read
// from its RAW file once, every unit given a seeded quadratic cost (as a cubic cost curve)
// and OPF control of its MW, every area put under one super area on OPF control. One
// iteration puts the units back to the file's dispatch, solves the DC power flow (untimed)
// and runs the OPF entry with the full primal method.
//
//   DCRun/0   mp_case2383wp (2 383 buses)
//   DCRun/1   mp_case_ACTIVSg2000 (2 000 buses)
//
// Counters: buses, controls, rows of the final tableau, LP iterations, inner steps, cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/opf/OPFEntry.h"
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

// A log that keeps nothing.
class TQuietLog : public IKyLogSink {
 public:
  void AddLine(const WideString&, bool) override {}
  void AddLineEx(const WideString&, std::int32_t, std::int32_t, bool) override {}
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  void Refresh() override {}
};

void BM_DCRun(benchmark::State& state) {
  const std::string file =
      std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + kCases[state.range(0)] + "_v33.raw";
  TQuietLog quiet;
  IKyLogSink* previousLog = SetKyLogSink(&quiet);
  TOPFSystem ps("OPF");
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) {
    SetKyLogSink(previousLog);
    state.SkipWithError(("no shared case data beside the checkout: " + error).c_str());
    return;
  }
  InstallPowerFlowServices(ps);
  TTesSolutionOptions::setDCPFMode(true);
  std::string m;
  TOPFOptions::setOPF_GenCostModel(2, m);
  TOPFOptions::setOPF_MWPerSegment(10, m);
  std::mt19937 rng(53);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  std::vector<float> dispatch;
  for (TGen* g : ps.Gens()) {
    g->SetCostModel(KyGenCostCubic);
    g->SetFuelCost(false, 1);
    g->SetIOCoefficient(0, static_cast<float>(uniform(0, 500)));
    g->SetIOCoefficient(1, static_cast<float>(uniform(10, 40)));
    g->SetIOCoefficient(2, static_cast<float>(uniform(0.002, 0.05)));
    g->SetIOCoefficient(3, 0);
    g->SetLPMW(2);
    dispatch.push_back(g->GetMW(false));
  }
  ps.AddSuperArea(new TSuperArea(KyAGCOPF, &ps, "Whole case"));
  for (TArea* area : ps.Areas())
    if (area) area->SetSuperAreaByName("Whole case", false);

  int rows = 0, iterations = 0, steps = 0, controls = 0;
  double cost = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t k = 0; k < dispatch.size(); ++k) ps.Gens()[k]->SetMW(dispatch[k]);
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps, changed, false, KyCallerGeneral, false, false, -1);
    state.ResumeTiming();
    const bool ok = SolveLPOPF(ps, KyOPFMethodPrimal, false, false);
    state.PauseTiming();
    if (!ok) {
      state.SkipWithError(ps.OPFSummary().Status.c_str());
      break;
    }
    const TKyOPFCaseState& opf = KyOPFCaseState(ps);
    rows = opf.Tableau ? opf.Tableau->RowCount() : 0;
    controls = opf.Controls ? opf.Controls->Count() : 0;
    iterations = ps.OPFSummary().Iterations;
    steps = opf.InnerSteps;
    cost = ps.OPFSummary().CostFunction[1];
    state.ResumeTiming();
  }
  SetKyLogSink(previousLog);
  state.counters["buses"] = ps.BusCount();
  state.counters["controls"] = controls;
  state.counters["rows"] = rows;
  state.counters["iterations"] = iterations;
  state.counters["inner_steps"] = steps;
  state.counters["cost"] = cost;
}
BENCHMARK(BM_DCRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky
