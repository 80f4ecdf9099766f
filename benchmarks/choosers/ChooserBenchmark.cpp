// The object chooser's list over the buses of the meshed benchmark case (support/
// MeshCase.h), as a chooser fills it: every bus's row text with its nominal voltage, added to
// the sorted list of the chooser, which sorts once when the fill ends.
//
//   FillBuses/N/sort   the list of N buses; sort 0 by number, 1 by name
//   SearchBuses/N      the incremental search for the typed text of the last bus by number
//                      (the whole list walked), and Search Next for a text that matches
//                      nothing (every row tried once)
//
// Counters: rows.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "case/CaseChooserFill.h"
#include "network/buses/Bus.h"
#include "support/MeshCase.h"

namespace {

using namespace ky;

class TView : public IKyChooserView {
 public:
  bool AskSecondList(bool) override { return false; }
  bool SecondListIsShown() const override { return false; }
  void SetChooserCaption(const std::u16string&) override {}
  void SetListCaptions(const std::u16string&, const std::u16string&) override {}
  void SetSecondListWidthDivisor(double) override {}
  void HidePreFilter() override {}
};

TOPFSystem& MeshCase(int buses) {
  static std::map<int, std::unique_ptr<TOPFSystem>> cases;
  auto& slot = cases[buses];
  if (!slot) slot = bench::MakeMeshCase(buses);
  return *slot;
}

void Fill(TOPFSystem& ps, int sortChoice, TKyChooserModel& model) {
  TKyCaseChooserFill fill;
  fill.SetModel(&ps);
  fill.SortChoice = sortChoice;
  TView view;
  model.FirstList().Clear();
  model.FirstList().BeginUpdate();
  fill.FillFirstList(view, TBus::StaticClass(), model.FirstList());
  model.FirstList().EndUpdate();
  model.ResetAfterRefill();
}

void BM_FillBuses(benchmark::State& state) {
  TOPFSystem& ps = MeshCase(static_cast<int>(state.range(0)));
  TKyChooserModel model;
  for (auto _ : state) {
    Fill(ps, static_cast<int>(state.range(1)), model);
    benchmark::DoNotOptimize(model.FirstList().Count());
  }
  state.counters["rows"] = model.FirstList().Count();
}
BENCHMARK(BM_FillBuses)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_SearchBuses(benchmark::State& state) {
  TOPFSystem& ps = MeshCase(static_cast<int>(state.range(0)));
  TKyChooserModel model;
  Fill(ps, KySortByNumber, model);
  const std::u16string last = u"N" + std::u16string(1, u'x');  // no row starts with it
  for (auto _ : state) {
    model.SetCurrentRow(0);
    benchmark::DoNotOptimize(model.IncrementalSearch(u"100000 ("));
    benchmark::DoNotOptimize(model.SearchNext(last));
  }
  state.counters["rows"] = model.FirstList().Count();
}
BENCHMARK(BM_SearchBuses)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
