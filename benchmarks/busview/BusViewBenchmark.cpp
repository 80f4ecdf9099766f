// The bus view of the synthetic 10 000-bus case's most connected bus, rebuilt from the case as
// a setting change rebuilds it (every object of the window made anew: the gathering, the
// radial buses, the columns, the chains and the fields), and the walk to a neighbour and back
// as a click on a bus box does it (which records the histories too). Reading the case is not
// timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "network/buses/Bus.h"
#include "oneline/busview/BusLinkObject.h"
#include "oneline/busview/BusView.h"
#include "oneline/busview/BusViewSettings.h"
#include "support/RawCase.h"

namespace {

using namespace ky;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw";

struct TFixture {
  std::unique_ptr<TOPFSystem> Case;
  std::unique_ptr<TBusViewOneLine> View;
  TBus* Busiest = nullptr;
};

TFixture Prepare(benchmark::State& state) {
  RegisterViewObjectClasses();
  ResetBusViewGlobals();
  TFixture f;
  f.Case = bench::ReadRawCase(kCase, state);
  if (!f.Case) return f;
  f.Busiest = *std::max_element(f.Case->Buses().begin(), f.Case->Buses().end(), [](const TBus* a, const TBus* b) {
    return a->Connections().size() < b->Connections().size();
  });
  f.View = std::make_unique<TBusViewOneLine>(f.Case.get());
  f.View->ClientWidth = 1000;
  f.View->ClientHeight = 800;
  f.View->UpdateDrawingArea();
  f.View->ShowBus(f.Busiest);
  return f;
}

void BM_RebuildMostConnectedBusView(benchmark::State& state) {
  TFixture f = Prepare(state);
  if (!f.View) return;
  for (auto _ : state) f.View->BuildView(false);
  state.counters["connections"] = static_cast<double>(f.Busiest->Connections().size());
  state.counters["drawn"] = static_cast<double>(f.View->DrawnConnections.size());
  state.counters["objects"] = f.View->Objects().Count();
}
BENCHMARK(BM_RebuildMostConnectedBusView)->Unit(benchmark::kMillisecond);

void BM_WalkToANeighbourAndBack(benchmark::State& state) {
  TFixture f = Prepare(state);
  if (!f.View || f.View->LinkBoxes.empty()) return;
  TBus* neighbour = f.View->LinkBoxes.front()->Bus();
  for (auto _ : state) {
    f.View->ShowBus(neighbour);
    f.View->ShowBus(f.Busiest);
  }
  state.counters["history"] = f.View->History.Count();
}
BENCHMARK(BM_WalkToANeighbourAndBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
