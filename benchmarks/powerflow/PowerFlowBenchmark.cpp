// The solution matrices of a meshed case of N buses (the grid of support/MeshGrid.h, the
// same network as the sparse-matrix benchmark): a slack bus, generator buses holding their
// voltages, loads, lines with resistance, reactance and charging, at scattered voltages.
//
//   JacobianOrder        the Jacobian's structure on a built Y-bus: pattern, ordering,
//                        fill, layout and links
//   JacobianFactor       one block LU factorisation (the values restored between runs)
//   JacobianFillFactor   one Newton-Raphson matrix step: mismatches, rectangular fill,
//                        factorisation, forward and backward substitution
//   OrderAndFactor       ordering plus one factorisation of the Jacobian, and of B'
//                        (structure from the Y-bus, ordering, values, factorisation)
//
//   DCFillSolve          one DC power flow solve: the B matrix values, their factorisation
//                        and the substitutions of the injection vector (the structure and
//                        its ordering from the set-up, once)
//   BPPFillFactor        the B'' values of the fast decoupled solution and their
//                        factorisation
//   PathDistances        the distances of every bus from bus 1 by impedance
//   KronReduction        the elimination order and the Gaussian elimination that reduce
//                        the case to every other bus
//
// The second argument names the ordering rule of the Jacobian: 0 the automatic choice
// (established rule up to TBusJacobianMatrix::ReferenceOrderingLimit buses, the large-case
// rule above), 1 the established rule, 2 the large-case rule.
//
// Counters: buses, blocks before and after the ordering (fill), the block multiply-
// subtract steps of one factorisation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "network/buses/Gen.h"
#include "powerflow/BlockFactor.h"
#include "case/PathDistances.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/YBusReduction.h"
#include "support/MeshCase.h"

namespace {

using namespace ky;

std::unique_ptr<TOPFSystem> MakeCase(int nodes) { return bench::MakeMeshCase(nodes); }

struct TBench {
  std::unique_ptr<TOPFSystem> Case;
  std::vector<TJacobianBlock> Values;
  std::int64_t BlocksBefore = 0;
  double FactorFlops = 0;
  TBlockWorkspace Work;
};

using TKey = std::pair<int, int>;  // buses, rule

std::map<TKey, TBench>& Cache() {
  static std::map<TKey, TBench> cache;
  return cache;
}

// A case with its Y-bus, Jacobian structure and a rectangular fill, shared by the benchmarks.
TBench& Prepared(TKey key) {
  TBench& b = Cache()[key];
  if (!b.Case) {
    b.Case = MakeCase(key.first);
    b.Case->DetermineIslands(true, true);
    b.Case->BuildYBus();
    b.BlocksBefore = b.Case->GetYBus()->EntryCount();
    b.Case->Jacobian().OrderingRule = key.second;
    b.Case->BuildJacobianStructure();
    BuildJacobian(*b.Case);
    b.Values = b.Case->Jacobian().Blocks();
    const TBusJacobianMatrix& jac = b.Case->Jacobian();
    for (int s = 1; s <= jac.GetSize(); ++s)
      for (std::int32_t k = jac.RowBegin(s); k < jac.DiagonalOfStep(s); ++k) {
        const int t = jac.ColumnStep(k);
        b.FactorFlops += 1 + (jac.RowEnd(t) - jac.DiagonalOfStep(t) - 1);
      }
  }
  return b;
}

void Counters(benchmark::State& state, TBench& b) {
  const TBusJacobianMatrix& jac = b.Case->Jacobian();
  state.counters["buses"] = jac.GetSize();
  state.counters["blocks"] = static_cast<double>(b.BlocksBefore);
  state.counters["fill"] = static_cast<double>(jac.TotalFill());
  state.counters["fill_ratio"] = static_cast<double>(jac.TotalFill()) / static_cast<double>(b.BlocksBefore);
  state.counters["block_flops"] = b.FactorFlops;
  state.counters["established_rule"] = jac.UsedReferenceOrdering() ? 1 : 0;
}

TKey KeyOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_JacobianOrder(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  for (auto _ : state) b.Case->Jacobian().Build();
  BuildJacobian(*b.Case);
  Counters(state, b);
}

void BM_JacobianFactor(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TBusJacobianMatrix& jac = b.Case->Jacobian();
  for (auto _ : state) {
    state.PauseTiming();
    jac.Blocks() = b.Values;
    state.ResumeTiming();
    BlockLUFactor(jac, b.Work);
  }
  Counters(state, b);
}

void BM_JacobianFillFactor(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TBusJacobianMatrix& jac = b.Case->Jacobian();
  TPowerSystem& ps = *b.Case;
  for (auto _ : state) {
    CalculateBusMismatches(KyMethodRectangularNR, 1, ps.BusCount(), false, ps);
    BuildJacobian(ps);
    BlockLUFactor(jac, b.Work);
    std::vector<TBusPQ>& rhs = ps.Solution().Mismatches;
    BlockForward(jac, rhs);
    BlockBackward(jac, rhs);
    benchmark::DoNotOptimize(rhs.data());
  }
  Counters(state, b);
}

void BM_OrderAndFactor(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TPowerSystem& ps = *b.Case;
  TBusJacobianMatrix& jac = ps.Jacobian();
  double jacobianSeconds = 0;
  double bpSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    jac.Build();
    jac.Blocks() = b.Values;
    BlockLUFactor(jac, b.Work);
    auto middle = std::chrono::steady_clock::now();
    ps.BuildSolutionMatrices(true, false, false);
    TSparMat& bp = *ps.GetBPMatrix();
    for (int i = 1; i <= ps.BusCount(); ++i)
      ps.GetYBus()->ForEachLinkInRow(i, [&](std::uint32_t link, const TYBusEntry& e) {
        ps.GetYBus()->FirstMatrixElement(link).SetValue(e.Column == i ? -e.B + 1.0 : -e.B);
      });
    bp.Factorize();
    auto end = std::chrono::steady_clock::now();
    jacobianSeconds += std::chrono::duration<double>(middle - start).count();
    bpSeconds += std::chrono::duration<double>(end - middle).count();
  }
  Counters(state, b);
  state.counters["jacobian_s"] = benchmark::Counter(jacobianSeconds, benchmark::Counter::kAvgIterations);
  state.counters["bprime_s"] = benchmark::Counter(bpSeconds, benchmark::Counter::kAvgIterations);
}

void BM_DCFillSolve(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TPowerSystem& ps = *b.Case;
  ps.BuildSolutionMatrices(true, false, false);
  TSparMat& bp = *ps.GetBPMatrix();
  TKyDVector theta = TKyDVector::CreateFilled(bp.Dim());
  double seconds[4] = {0, 0, 0, 0};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    BuildDCBMatrix(ps, 1, true, 0);
    auto t1 = std::chrono::steady_clock::now();
    bp.Factorize();
    auto t2 = std::chrono::steady_clock::now();
    BuildDCInjectionVector(1, ps.BusCount(), ps, KyDCSolveForm);
    auto t3 = std::chrono::steady_clock::now();
    const std::vector<double>& r = ps.Solution().DCPVector;
    for (int i = 1; i <= bp.Dim(); ++i) theta.Put(i, -r[static_cast<std::size_t>(i)]);
    bp.ForwardSubstitute(theta);
    bp.BackwardSubstitute(theta);
    auto t4 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(theta.Get(2));
    seconds[0] += std::chrono::duration<double>(t1 - t0).count();
    seconds[1] += std::chrono::duration<double>(t2 - t1).count();
    seconds[2] += std::chrono::duration<double>(t3 - t2).count();
    seconds[3] += std::chrono::duration<double>(t4 - t3).count();
  }
  state.counters["buses"] = ps.BusCount();
  const char* names[] = {"fill_s", "factor_s", "injection_s", "solve_s"};
  for (int k = 0; k < 4; ++k) state.counters[names[k]] = benchmark::Counter(seconds[k], benchmark::Counter::kAvgIterations);
}

void BM_BPPFillFactor(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TPowerSystem& ps = *b.Case;
  ps.BuildSolutionMatrices(false, true, false);
  for (auto _ : state) {
    BuildBPPMatrix(ps, 0);
    ps.GetBPPMatrix()->Factorize();
  }
  state.counters["buses"] = ps.BusCount();
}

void BM_PathDistances(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TPowerSystem& ps = *b.Case;
  TDetermineBaseClass request;
  request.StartPlace = ps.GetBus(1);
  request.DistanceMeasure = KyDistanceByZ;
  std::string error;
  for (auto _ : state) {
    request.ComputePathDistances(ps, error);
    benchmark::DoNotOptimize(request.Distances().data());
  }
  state.counters["buses"] = ps.BusCount();
}

void BM_KronReduction(benchmark::State& state) {
  TBench& b = Prepared(KeyOf(state));
  TPowerSystem& ps = *b.Case;
  std::vector<std::uint8_t> external(static_cast<std::size_t>(ps.BusCount()) + 1, 0);
  for (int i = 1; i <= ps.BusCount(); ++i) external[static_cast<std::size_t>(i)] = i % 2;
  for (auto _ : state) {
    state.PauseTiming();
    TYBusReduction reduction(*ps.GetYBus(), external);
    state.ResumeTiming();
    reduction.OrderYBusForReduction();
    reduction.EliminateExternalBuses();
    benchmark::DoNotOptimize(reduction.Element(2, 2));
  }
  state.counters["buses"] = ps.BusCount();
}

// One whole solution by the solve driver, rectangular Newton-Raphson with its optimal
// multiplier, controls and interchange off, from the case's own start voltages (restored
// untimed before each run): the Y-bus, the islands, the Jacobian's ordering and structure,
// every iteration's mismatches, fill, factorisation and solves, and the final factorisation.
void BM_Solve(benchmark::State& state) {
  auto ps = MakeCase(static_cast<int>(state.range(0)));
  std::vector<std::pair<double, double>> start;
  for (const TBus* bus : ps->Buses()) start.emplace_back(bus->GetVoltPU(), bus->GetAngleRad());
  TSolutionOptionsScope scope;
  TTesSolutionDefaults& o = scope.Values();
  o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.DisableGenMVRCheck = true;
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t k = 0; k < start.size(); ++k) ps->Buses()[k]->SetVoltPolar(start[k].first, start[k].second);
    ps->FreeSolutionStructures(false, true);
    state.ResumeTiming();
    bool changed = false;
    iterations = SolvePowerFlow(KyMethodRectangularNR, *ps, changed, false, KyCallerGeneral, false, false, -1);
  }
  state.counters["buses"] = ps->BusCount();
  state.counters["iterations"] = iterations;
  state.counters["status"] = ps->GetSolutionStatus();
  state.counters["fill"] = static_cast<double>(ps->Jacobian().TotalFill());
  state.counters["fill_ratio"] =
      static_cast<double>(ps->Jacobian().TotalFill()) / static_cast<double>(ps->GetYBus()->EntryCount());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int nodes : {1000, 10000, 100000}) b->Args({nodes, TBusJacobianMatrix::KyOrderingAuto});
  // Each rule on the other side of the limit, for comparison (the established rule at 100000
  // buses would take minutes).
  b->Args({1000, TBusJacobianMatrix::KyOrderingScalable});
  b->Args({10000, TBusJacobianMatrix::KyOrderingReference});
}

void CaseSizes(benchmark::internal::Benchmark* b) {
  for (const int nodes : {1000, 10000, 100000}) b->Args({nodes, TBusJacobianMatrix::KyOrderingAuto});
}

}  // namespace

BENCHMARK(BM_JacobianOrder)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JacobianFactor)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JacobianFillFactor)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderAndFactor)->Apply(Sizes)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DCFillSolve)->Apply(CaseSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPPFillFactor)->Apply(CaseSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathDistances)->Apply(CaseSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KronReduction)->Apply(CaseSizes)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Solve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
