// A full-resolution contour of 10 000 samples spread at random (a fixed seed) over a square
// diagram: the samples' collection and the raster's computation with the default settings
// (average values, resolution 1050, a dynamic influence region of 60 points), as a window's
// paint runs them after a change.
#include <benchmark/benchmark.h>

#include <random>

#include "contour/ContourTestSupport.h"

namespace ky {
namespace {

using contour_test::TSampleRecord;
using contour_test::TSampleSymbol;

struct TSampledDiagram {
  explicit TSampledDiagram(int count) : Window(contour_test::NewWindow(1000, 1000)) {
    std::mt19937 random(179);
    std::uniform_real_distribution<double> place(0.5, 99.5), value(0.9, 1.1);
    for (int i = 0; i < count; ++i) {
      Records.push_back(std::make_unique<TSampleRecord>(value(random)));
      Window->AddObject(std::make_unique<TSampleSymbol>(Window.get(), place(random), place(random), Records.back().get()));
    }
  }
  std::unique_ptr<TNWin> Window;
  std::vector<std::unique_ptr<TSampleRecord>> Records;
};

void ComputeFullResolution(benchmark::State& state) {
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(false);
  TSampledDiagram diagram(static_cast<int>(state.range(0)));
  TContour contour(diagram.Window.get(), 230, contour_test::SampleTypes(), nullptr);
  contour.TypeInfo->Values = {0.9F, 0.95F, 1.0F, 1.05F, 1.1F};
  contour.CollectDataPoints();
  for (auto _ : state) benchmark::DoNotOptimize(contour.Compute(1));
  state.counters["columns"] = contour.Columns;
  state.counters["rows"] = contour.Rows;
}
BENCHMARK(ComputeFullResolution)->Arg(10000)->Unit(benchmark::kMillisecond);

void CollectAndCompute(benchmark::State& state) {
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(false);
  TSampledDiagram diagram(static_cast<int>(state.range(0)));
  TContour contour(diagram.Window.get(), 230, contour_test::SampleTypes(), nullptr);
  for (auto _ : state) {
    contour.CollectDataPoints();
    benchmark::DoNotOptimize(contour.Compute(1));
  }
}
BENCHMARK(CollectAndCompute)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
