// The DC distribution factors on the public 2000-bus case (N = 2000) and on the meshed
// benchmark cases of support/MeshCase.h (N = 10 000 and 100 000).
//
//   PTDF         one transfer from the last bus to the slack: the DC matrix values, their
//                factorisation, one solve and the factors of every branch and generator
//                (the matrix structure and its ordering made once before)
//   LODFOutage   the outage factors of one branch on every branch, the matrix factored
//                once before (the step the LODF matrix repeats per processed branch)
//
// Counters: buses, branches.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "analysis/sensitivity/LODF.h"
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

}  // namespace

BENCHMARK(BM_PTDF)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LODFOutage)->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
