// The LP engine on OPF-shaped LPs: one control per generator with a cost curve of many
// breakpoints (10 segments of rising slope between its limits), a power balance row over
// every control, and limit rows of a few sensitivities each (4 controls per row, as branch
// flows over a few nearby units), each row with a slack of zero cost inside its limits, two
// penalty steps and an artificial penalty beyond. About a tenth of the limit rows bind.
//
//   Solve/M           a cold solve of M rows (M controls) from the slack basis
//   AppendRows/M      100 limit rows that cut into the solution, appended to a solved M-row
//                     LP, and the re-solve from its basis (the solve before is not timed)
//
// Counters: rows, variables, iterations of the timed solve, refactorisations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "analysis/opf/lp/LPTableau.h"

namespace ky {
namespace {

struct TOPFLikeLP {
  std::unique_ptr<TLPVariables> Variables;
  std::unique_ptr<TLPTableau> Tableau;
  std::mt19937 Rng{12345};
  int Controls = 0;

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(Rng); }
  int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(Rng); }

  // A limit row over the given controls at the present dispatch; Tight makes it bind.
  void AddLimitRow(const std::vector<std::pair<int, double>>& coefficients, double lower, double upper) {
    TLPVariables& list = *Variables;
    double flow = 0;
    for (const auto& [j, a] : coefficients) flow += a * list.Get(j)->Value();
    const int rowNumber = Tableau->RowCount() + 1;
    // The row: sum a_j x_j + s = 0, so s = -flow must stay within [lower, upper].
    auto slack = std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, -flow);
    TLPVariable* s = list.AddLimitVariable(std::move(slack), rowNumber, 5000, false, lower, upper, 2,
                                           0.05 * (upper - lower) + 0.01, 0.3, 0, false, nullptr, 0, 0);
    auto row = std::make_unique<TLPTabRow>(Tableau.get(), false, 0.0, nullptr);
    auto sorted = coefficients;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [j, a] : sorted) row->Append(j, a);
    row->Append(s->Index(), 1.0);
    row->SetSlackIndex(s->Index());
    row->SetBasicVariable(s->Index());
    Tableau->AddRow(std::move(row), false);
  }

  std::vector<std::pair<int, double>> RandomCoefficients() {
    std::vector<std::pair<int, double>> c;
    while (c.size() < 4) {
      const int j = Pick(1, Controls);
      if (std::none_of(c.begin(), c.end(), [j](const auto& e) { return e.first == j; }))
        c.emplace_back(j, Uniform(-0.6, 0.6));
    }
    return c;
  }

  // A limit row whose limits hold the present flow, or (one in ten, or always with Cut)
  // cut into it.
  void AddRandomLimitRow(bool cut = false) {
    const auto c = RandomCoefficients();
    double flow = 0;
    for (const auto& [j, a] : c) flow += a * Variables->Get(j)->Value();
    const double width = Uniform(0.5, 3);
    if (Pick(0, 9) == 0 || cut) {
      AddLimitRow(c, -flow + 0.3 * width, -flow + 1.3 * width);
    } else {
      AddLimitRow(c, -flow - width, -flow + width);
    }
  }

  explicit TOPFLikeLP(int rows) {
    Variables = std::make_unique<TLPVariables>(true);
    Tableau = std::make_unique<TLPTableau>(1000000, Variables.get());
    Controls = rows;
    double total = 0;
    for (int j = 0; j < Controls; ++j) {
      auto v = std::make_unique<TLPVariable>(Variables.get(), 0, 0, nullptr, 0, 0.0);
      const double pmax = Uniform(1, 5);
      double cost = Uniform(10, 40);
      for (int k = 0; k < 10; ++k) {
        v->AddSegment(false, false, cost, pmax * k / 10, pmax * (k + 1) / 10);
        cost += Uniform(0.5, 3);
      }
      // Start at a breakpoint halfway up.
      TLPVariable* added = Variables->Add(std::move(v));
      added->SetValue(added->LocateBreakPoint(pmax / 2, 1e-9));
      total += added->Value();
    }
    // Power balance: the controls must give 80 % of their present total more or less.
    std::vector<std::pair<int, double>> all;
    for (int j = 1; j <= Controls; ++j) all.emplace_back(j, 1.0);
    AddLimitRow(all, 0.2 * total, 0.2 * total + 0.01);
    while (Tableau->RowCount() < rows) AddRandomLimitRow();
    Tableau->RebuildColumns();
    Tableau->InitialBasis();
    bool changed = false;
    Tableau->ComputeBasicValues(true, changed);
  }
};

void Report(benchmark::State& state, const TOPFLikeLP& lp, int iterations) {
  state.counters["rows"] = lp.Tableau->RowCount();
  state.counters["variables"] = lp.Tableau->VariableCount();
  state.counters["iterations"] = iterations;
  state.counters["refactors"] = lp.Tableau->RefactorCount();
}

void BM_Solve(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  int iterations = 0;
  std::unique_ptr<TOPFLikeLP> last;
  for (auto _ : state) {
    state.PauseTiming();
    auto lp = std::make_unique<TOPFLikeLP>(rows);
    state.ResumeTiming();
    const int status = lp->Tableau->Solve(nullptr, false, true, false);
    if (status != 0) state.SkipWithError("the LP did not solve");
    iterations = lp->Tableau->IterationCount();
    state.PauseTiming();
    last = std::move(lp);
    state.ResumeTiming();
  }
  if (last) Report(state, *last, iterations);
}
BENCHMARK(BM_Solve)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_AppendRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  int iterations = 0;
  std::unique_ptr<TOPFLikeLP> last;
  for (auto _ : state) {
    state.PauseTiming();
    auto lp = std::make_unique<TOPFLikeLP>(rows);
    if (lp->Tableau->Solve(nullptr, false, true, false) != 0) state.SkipWithError("the LP did not solve");
    const int before = lp->Tableau->IterationCount();
    state.ResumeTiming();
    for (int k = 0; k < 100; ++k) {
      lp->AddRandomLimitRow(true);
      lp->Tableau->ExtendInverse();
    }
    lp->Tableau->RebuildColumns();
    bool changed = false;
    lp->Tableau->ComputeBasicValues(false, changed);
    const int status = lp->Tableau->Solve(nullptr, false, false, false);
    if (status != 0) state.SkipWithError("the grown LP did not solve");
    iterations = lp->Tableau->IterationCount() - before;
    state.PauseTiming();
    last = std::move(lp);
    state.ResumeTiming();
  }
  if (last) Report(state, *last, iterations);
}
BENCHMARK(BM_AppendRows)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
