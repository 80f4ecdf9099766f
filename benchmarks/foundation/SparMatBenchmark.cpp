// Sparse matrix on systems shaped like a power-flow Jacobian: a meshed grid of N nodes,
// two rows per node (angle and voltage) and a full 2x2 block for every node and every
// branch. The grid is a rectangular lattice thinned to the density of a transmission
// network (a random spanning tree of the lattice plus 40 % of its other edges, about 1.4
// branches per node) with N/1000 random chords between distant nodes.
//
//   ComputeOrdering  ordering and fill-in of a freshly built matrix
//   Factorize        one LU factorisation (values restored between runs, not timed)
//   Solve            forward and backward substitution of one dense right-hand side
//   PathSolve        path build and path substitution for a right-hand side with one
//                    non-zero entry, then clearing the entries it touched
//
// The second argument names the ordering rule: 75 the reference rule with its standard
// valence cap, 0 the reference rule without a cap, -1 the rule for large matrices
// (approximate minimum degree on the quotient graph, then the fill of that order).
//
// Counters: rows, elements before the ordering, fill-in elements and their ratio, the
// multiply-subtract steps of one factorisation (flops) and of one solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "foundation/SparMat.h"
#include "support/MeshGrid.h"

namespace {

using namespace ky;
using ky::bench::MakeGrid;
using ky::bench::TGrid;

struct TSystem {
  std::unique_ptr<TSparMat> Mat;
  std::int64_t Elements = 0;
  std::int64_t Fill = 0;
  double FactorFlops = 0;
  double SolveFlops = 0;
  bool HoldsFactors = false;
  std::vector<std::pair<TMatEle, double>> Values;  // every element with its loaded value
};

// Builds the Jacobian pattern with diagonally dominant values, as a power-flow builder does
// (elements set one by one, created on first use).
std::unique_ptr<TSparMat> BuildJacobian(const TGrid& g) {
  const int n = 2 * g.Nodes;
  auto m = std::make_unique<TSparMat>(n);
  std::vector<double> rowAbs(static_cast<size_t>(n) + 1, 0.0);
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> u(0.2, 1.0);
  auto set = [&](int r, int c, double v) {
    m->SetElement(r, c, v, true, false, true);
    rowAbs[static_cast<size_t>(r)] += std::fabs(v);
  };
  for (const auto& [a, b] : g.Branches)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        set(2 * a - 1 + i, 2 * b - 1 + j, -u(rng));
        set(2 * b - 1 + i, 2 * a - 1 + j, -u(rng));
      }
  for (int k = 1; k <= g.Nodes; ++k) {
    set(2 * k - 1, 2 * k, 0.3 * u(rng));
    set(2 * k, 2 * k - 1, -0.3 * u(rng));
  }
  for (int r = 1; r <= n; ++r) m->SetElement(r, r, rowAbs[static_cast<size_t>(r)] + 1.0, false, false, true);
  return m;
}

// Counts and the values to restore, for a matrix just ordered.
void Complete(TSystem& s) {
  TSparMat& m = *s.Mat;
  s.Fill = m.ElementCount() - s.Elements;
  std::vector<double> upper(static_cast<size_t>(m.Dim()) + 1, 0.0);
  for (int r = 1; r <= m.Dim(); ++r) {
    for (TMatEle e = m.Row(r).Diag().Next(); e; e = e.Next()) upper[static_cast<size_t>(r)] += 1;
    s.SolveFlops += upper[static_cast<size_t>(r)];
  }
  for (int r = 1; r <= m.Dim(); ++r)
    for (TMatEle e = m.Row(r).First(); e != m.Row(r).Diag(); e = e.Next()) {
      s.FactorFlops += upper[static_cast<size_t>(e.Col())];
      s.SolveFlops += 1;
    }
  for (int r = 1; r <= m.Dim(); ++r)
    for (TMatEle e = m.Row(r).First(); e; e = e.Next()) s.Values.emplace_back(e, e.Value());
}

// One ordered system per size, shared by the benchmarks (the large ones take long to order).
using TKey = std::pair<int, int>;  // nodes, rule

void Configure(TSparMat& m, int rule) {
  if (rule < 0) {
    m.OrderingRule = TSparMat::KyOrderingScalable;
  } else {
    m.OrderingRule = TSparMat::KyOrderingReference;
    m.ValenceCap = rule;
  }
}

std::map<TKey, TSystem>& Cache() {
  static std::map<TKey, TSystem> cache;
  return cache;
}

TKey KeyOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

TSystem& OrderedSystem(TKey key) {
  TSystem& s = Cache()[key];
  if (!s.Mat) {
    s.Mat = BuildJacobian(MakeGrid(key.first));
    Configure(*s.Mat, key.second);
    s.Elements = s.Mat->ElementCount();
    s.Mat->ComputeOrdering();
    Complete(s);
  }
  return s;
}

void RestoreValues(TSystem& s) {
  for (const auto& [e, v] : s.Values) e.SetValue(v);
  s.HoldsFactors = false;
}

TSystem& FactoredSystem(TKey key) {
  TSystem& s = OrderedSystem(key);
  if (!s.HoldsFactors) {
    RestoreValues(s);
    s.Mat->Factorize();
    s.HoldsFactors = true;
  }
  return s;
}

void SetCounters(benchmark::State& state, const TSystem& s) {
  state.counters["rows"] = s.Mat->Dim();
  state.counters["rule"] = static_cast<double>(state.range(1));
  state.counters["elements"] = static_cast<double>(s.Elements);
  state.counters["fill"] = static_cast<double>(s.Fill);
  state.counters["fill_ratio"] = static_cast<double>(s.Fill) / static_cast<double>(s.Elements);
}

void BM_ComputeOrdering(benchmark::State& state) {
  const TKey key = KeyOf(state);
  const TGrid g = MakeGrid(key.first);
  TSystem s;
  for (auto _ : state) {
    state.PauseTiming();
    s = TSystem();
    s.Mat = BuildJacobian(g);
    Configure(*s.Mat, key.second);
    s.Elements = s.Mat->ElementCount();
    state.ResumeTiming();
    s.Mat->ComputeOrdering();
  }
  Complete(s);
  SetCounters(state, s);
  if (!Cache()[key].Mat) Cache()[key] = std::move(s);
}

void BM_Factorize(benchmark::State& state) {
  TSystem& s = OrderedSystem(KeyOf(state));
  std::int32_t tiny = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RestoreValues(s);
    state.ResumeTiming();
    tiny = s.Mat->Factorize();
    benchmark::DoNotOptimize(tiny);
  }
  s.HoldsFactors = true;
  SetCounters(state, s);
  state.counters["flops"] = s.FactorFlops;
  state.counters["tiny_pivots"] = tiny;
}

void BM_Solve(benchmark::State& state) {
  TSystem& s = FactoredSystem(KeyOf(state));
  TKyDVector rhs = TKyDVector::CreateFilled(s.Mat->Dim());
  for (int r = 1; r <= s.Mat->Dim(); ++r) rhs.Put(r, std::sin(r));
  TKyDVector b;
  for (auto _ : state) {
    rhs.CopyTo(&b);
    s.Mat->ForwardSubstitute(b);
    s.Mat->BackwardSubstitute(b);
    benchmark::DoNotOptimize(b.Data());
  }
  SetCounters(state, s);
  state.counters["flops"] = s.SolveFlops;
}

void BM_PathSolve(benchmark::State& state) {
  TSystem& s = FactoredSystem(KeyOf(state));
  const int n = s.Mat->Dim();
  TKyDVector b = TKyDVector::CreateFilled(n);
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> pick(1, n);
  std::int64_t pathRows = 0;
  for (auto _ : state) {
    const int r = pick(rng);
    s.Mat->AddToPath(r, true);
    b.Put(r, 1.0);
    s.Mat->PathForwardSubstitute(b, false);
    s.Mat->PathBackwardSubstitute(b);
    benchmark::DoNotOptimize(b.Data());
    for (int k = s.Mat->PathHead(); k != 0; k = s.Mat->PathNext(k)) {
      b.Put(k, 0.0);
      ++pathRows;
    }
  }
  SetCounters(state, s);
  state.counters["path_rows"] =
      benchmark::Counter(static_cast<double>(pathRows), benchmark::Counter::kAvgIterations);
}

}  // namespace

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int rule : {TSparMat::DefaultValenceCap, 0, -1})
    for (const int nodes : {1000, 10000, 100000}) b->Args({nodes, rule});
}

BENCHMARK(BM_ComputeOrdering)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Factorize)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSolve)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
