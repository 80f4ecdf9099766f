// A generated diagram of 20000 objects (rectangles, ellipses, lines and texts on a grid of
// cells): saving it, opening it, painting the whole view offscreen and hit-testing points
// (HitTest1000Points/0 with the hit index kept, /1 made again before each 1000).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "oneline/HitIndex.h"
#include "oneline/Interaction.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Painting.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/forms/QtCanvas.h"

namespace ky {
namespace {

constexpr int kObjects = 20000;
constexpr int kCells = 100;  // 100 x 100 cells of 10 units, two objects a cell

std::unique_ptr<TNWin> NewWindow() {
  RegisterOnelineObjectClasses();
  auto window = std::make_unique<TNWin>(std::array<float, 4>{0, 1000, 0, 1000}, nullptr);
  window->ClientWidth = 1000;
  window->ClientHeight = 1000;
  window->UpdateDrawingArea();
  return window;
}

std::unique_ptr<TNWin> Generated() {
  auto window = NewWindow();
  for (int i = 0; i < kObjects; ++i) {
    const int cell = i / 2;
    const double x = (cell % kCells) * 10.0 + 5;
    const double y = (cell / kCells) * 10.0 + 5;
    switch (i % 4) {
      case 0: {
        auto* r = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, x, y, 4, 6, 1, 5));
        r->FillColor = 0x00C0FF;
        break;
      }
      case 1: {
        auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0x404040));
        line->Vertices = {{x - 4, y - 4}, {x, y + 3}, {x + 4, y - 4}};
        line->SetPokeRegion();
        break;
      }
      case 2:
        window->AddObject(std::make_unique<TEllipseObject>(window.get(), KyObjectModeIdle, x, y, 5, 5, 1, 5));
        break;
      default:
        window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, x, y, "Bus"));
        break;
    }
  }
  return window;
}

std::string TempFile() { return (std::filesystem::temp_directory_path() / "ky_oneline_bench.kyd").string(); }

void BM_SaveDiagram(benchmark::State& state) {
  auto window = Generated();
  const std::string file = TempFile();
  for (auto _ : state) {
    std::string error;
    if (!window->SaveToFile(file, KyOnelineCurrentFormatIndex, 0, nullptr, &error)) state.SkipWithError(error.c_str());
  }
  state.counters["objects"] = window->Objects().Count();
}
BENCHMARK(BM_SaveDiagram)->Unit(benchmark::kMillisecond);

void BM_OpenDiagram(benchmark::State& state) {
  const std::string file = TempFile();
  {
    auto window = Generated();
    std::string error;
    window->SaveToFile(file, KyOnelineCurrentFormatIndex, 0, nullptr, &error);
  }
  int count = 0;
  for (auto _ : state) {
    auto window = NewWindow();
    std::string error;
    if (!window->OpenFile(file, nullptr, &error)) state.SkipWithError(error.c_str());
    count = window->Objects().Count();
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_OpenDiagram)->Unit(benchmark::kMillisecond);

void BM_PaintDiagramOffscreen(benchmark::State& state) {
  auto window = Generated();
  int drawn = 0;
  for (auto _ : state) {
    TKyOffscreenCanvas surface(1000, 1000);
    drawn = PaintOnelineWindow(*window, surface.Canvas(), {});
    const QImage& picture = surface.Finish();
    benchmark::DoNotOptimize(picture.constBits());
    // The picture, to look at (KY_BENCH_PICTURE names the PNG file).
    if (const char* file = std::getenv("KY_BENCH_PICTURE"); file && *file) picture.save(QString::fromUtf8(file));
  }
  state.counters["drawn"] = drawn;
}
BENCHMARK(BM_PaintDiagramOffscreen)->Unit(benchmark::kMillisecond);

// Hits of 1000 points spread over the view.
int HitThousandPoints(const TOnelineInteraction& input) {
  int hits = 0;
  for (int k = 0; k < 1000; ++k)
    if (input.HitTest((k * 37) % 1000, (k * 91) % 1000)) ++hits;
  return hits;
}

// Cold: the hit index made again before each 1000 (as after any change of the diagram);
// hits_walked is what a walk of the whole list gives at the same points (checked once) and
// walked_ms how long that walk of 1000 took.
void BM_HitTest1000Points(benchmark::State& state) {
  auto window = Generated();
  TKyOffscreenCanvas surface(1000, 1000);
  PaintOnelineWindow(*window, surface.Canvas(), {});
  TOnelineInteraction input(*window);
  const bool cold = state.range(0) != 0;
  TOnelineHitIndex::SetThreshold(INT_MAX);
  const auto t0 = std::chrono::steady_clock::now();
  const int walked = HitThousandPoints(input);
  const double walkedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  TOnelineHitIndex::SetThreshold(TOnelineHitIndex::DefaultThreshold);
  int hits = 0;
  for (auto _ : state) {
    if (cold) NoteOnelineHitChange();
    hits = HitThousandPoints(input);
  }
  if (hits != walked) state.SkipWithError("the index answers other objects than a walk of the list");
  state.counters["hits"] = hits;
  state.counters["hits_walked"] = walked;
  state.counters["walked_ms"] = walkedMs;
}
BENCHMARK(BM_HitTest1000Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
