// The DC distribution factors on the public 2000-bus case (N = 2000) and on the meshed
// benchmark cases of support/MeshCase.h (N = 10 000 and 100 000).
//
//   PTDF         one transfer from the last bus to the slack: the DC matrix values, their
//                factorisation, one solve and the factors of every branch and generator
//                (the matrix structure and its ordering made once before)
//   LODFOutage   the outage factors of one branch on every branch, the matrix factored
//                once before (the step the LODF matrix repeats per processed branch)
//   PTDFAC       the same transfer by the linearized AC method: the polar Jacobian at the
//                present voltages, its factorisation and two forward solves
//   FlowSenseAC  the MW flow sensitivity of one branch to every bus injection: the polar
//                Jacobian, its factorisation, the factors of its transpose and one solve
//                (also the cost of one TLR flowgate)
//   LossSenseAC  the island's marginal loss sensitivities of every bus (one solve likewise)
//
// Counters: buses, branches.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "powerflow/PowerFlowServices.h"
#include "support/MeshCase.h"

namespace {

using namespace ky;

std::map<int, std::unique_ptr<TPowerSystem>>& Cache() {
  static std::map<int, std::unique_ptr<TPowerSystem>> cache;
  return cache;
}

TPowerSystem& Prepared(int buses) {
  std::unique_ptr<TPowerSystem>& ps = Cache()[buses];
  if (!ps) {
    if (buses == 2000) {
      ps = std::make_unique<TPowerSystem>("ACTIVSg2000");
      int warnings = 0;
      std::string error;
      ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case_ACTIVSg2000_v33.raw", nullptr, 0, *ps,
                         nullptr, warnings, error);
    } else {
      ps = bench::MakeMeshCase(buses);
    }
    InstallPowerFlowServices(*ps);
    ps->DetermineIslands(true, true);
    ps->BuildYBus();
  }
  return *ps;
}

void Counters(benchmark::State& state, TPowerSystem& ps) {
  int branches = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) ++branches;
  state.counters["buses"] = ps.BusCount();
  state.counters["branches"] = branches;
}

void BM_PTDF(benchmark::State& state) {
  TPowerSystem& ps = Prepared(static_cast<int>(state.range(0)));
  TTransactionDistributionFactor tdf(&ps);
  tdf.SetSeller(ps.GetBus(ps.BusCount()));
  tdf.SetBuyer(nullptr);
  // The solution matrices' structure and ordering are made once, by the first call.
  CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
  for (auto _ : state) {
    const TPTDFOutcome out = CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC);
    if (out.Status != KyPTDFComputed) state.SkipWithError(out.ErrorText.c_str());
    benchmark::DoNotOptimize(out.FromEnd.data());
  }
  Counters(state, ps);
}

void BM_LODFOutage(benchmark::State& state) {
  TPowerSystem& ps = Prepared(static_cast<int>(state.range(0)));
  TLODFCalculator calc;
  calc.Prepare(ps, false, false);
  TTRLine* k = ps.FirstBranch();
  while (k && !k->IsClosed()) k = k->NextBranch();
  for (auto _ : state) {
    calc.ComputeOutageAngles(k, KyLODFOutage);
    double sum = 0;
    for (TTRLine* l = ps.FirstBranch(); l; l = l->NextBranch()) {
      bool ok = false;
      sum += calc.LODFValue(*l, ok);
    }
    benchmark::DoNotOptimize(sum);
  }
  Counters(state, ps);
}

void BM_PTDFAC(benchmark::State& state) {
  TPowerSystem& ps = Prepared(static_cast<int>(state.range(0)));
  TTransactionDistributionFactor tdf(&ps);
  tdf.SetSeller(ps.GetBus(ps.BusCount()));
  tdf.SetBuyer(nullptr);
  CalculatePTDFForDirection(ps, tdf, KyLinearMethodAC);
  for (auto _ : state) {
    const TPTDFOutcome out = CalculatePTDFForDirection(ps, tdf, KyLinearMethodAC);
    if (out.Status != KyPTDFComputed) state.SkipWithError(out.ErrorText.c_str());
    benchmark::DoNotOptimize(out.FromEnd.data());
  }
  Counters(state, ps);
}

void BM_FlowSenseAC(benchmark::State& state) {
  TPowerSystem& ps = Prepared(static_cast<int>(state.range(0)));
  TTRLine* k = ps.FirstBranch();
  while (k && !k->IsClosed()) k = k->NextBranch();
  CalculateSensitivities(ps, k, true, KyFlowSenseMW, false);
  for (auto _ : state) {
    if (!CalculateSensitivities(ps, k, true, KyFlowSenseMW, false)) state.SkipWithError("not factored");
    benchmark::DoNotOptimize(ps.GetBus(1)->GetGenericSensP());
  }
  Counters(state, ps);
}

void BM_LossSenseAC(benchmark::State& state) {
  TPowerSystem& ps = Prepared(static_cast<int>(state.range(0)));
  CalculateLossSensitivities(ps, KyLossSenseIsland, true, false);
  for (auto _ : state) {
    if (!CalculateLossSensitivities(ps, KyLossSenseIsland, true, false)) state.SkipWithError("not factored");
    benchmark::DoNotOptimize(ps.GetBus(1)->GetLossSensMW());
  }
  Counters(state, ps);
}

}  // namespace

BENCHMARK(BM_PTDFAC)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowSenseAC)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LossSenseAC)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PTDF)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LODFOutage)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
