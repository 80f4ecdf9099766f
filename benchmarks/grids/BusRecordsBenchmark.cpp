// The Bus Records window of mp_case_ACTIVSg10k (shared data) on the offscreen platform, after
// the program's start-up (its captions, grid layouts and registrations): per iteration the
// window is made and shown at 1200 x 800 and painted, then scrolled from its first row to its
// last one page at a time, each page painted before the next (the window closed afterwards,
// not timed). Where KY_BENCH_PICTURE names a PNG file, the first page and the page half way
// down are saved as pictures to look at (the second with ".middle.png" added to the name), and
// the whole window as the screen holds it at that page and after the last one (".middle.window.png",
// ".window.png": the scroll bars as their repaints left them).
//
// Counters: records, pages (the pages painted), page_ms (the mean time of a page).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/shell/AppStartup.h"
#include "foundation/CaptionList.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "support/RawCase.h"

namespace ky {
namespace {

using Clock = std::chrono::steady_clock;

void BM_BusRecordsOpenAndScroll(benchmark::State& state) {
  static const bool started = [] {
    InitializeCaptionStore();
    RunProgramStartup();
    return true;
  }();
  (void)started;
  static std::unique_ptr<TOPFSystem> ps =
      bench::ReadRawCase(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", state);
  if (!ps) return;
  int pages = 0;
  int records = 0;
  double scrollSeconds = 0;
  for (auto _ : state) {
    auto window = std::make_unique<TBusRecList>(nullptr, *ps);
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    TKyStringGridView& view = window->View();
    view.viewport()->repaint();
    const char* picture = std::getenv("KY_BENCH_PICTURE");
    if (picture && *picture) view.viewport()->grab().save(QString::fromUtf8(picture));
    else picture = nullptr;
    QScrollBar* bar = view.verticalScrollBar();
    pages = 1;
    const auto t0 = Clock::now();
    while (bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->pageStep());
      view.viewport()->repaint();
      ++pages;
      if (picture && bar->value() >= bar->maximum() / 2) {
        view.viewport()->grab().save(QString::fromUtf8(picture) + QStringLiteral(".middle.png"));
        window->screen()->grabWindow(window->winId()).save(QString::fromUtf8(picture) + QStringLiteral(".middle.window.png"));
        picture = nullptr;
      }
    }
    scrollSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    records = window->Grid().RecordCount();
    state.PauseTiming();
    if (const char* shot = std::getenv("KY_BENCH_PICTURE"); shot && *shot)
      window->screen()->grabWindow(window->winId()).save(QString::fromUtf8(shot) + QStringLiteral(".window.png"));
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["records"] = records;
  state.counters["pages"] = pages;
  state.counters["page_ms"] = pages > 1 ? scrollSeconds * 1000 / (pages - 1) : 0;
}
BENCHMARK(BM_BusRecordsOpenAndScroll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
