// A case diagram of mp_case_ACTIVSg2000 (tests/data): one bus symbol per bus, placed by the
// program's force-directed layout of the bus graph, then the program's automatic insertion
// of the lines, transformers, generators, loads and switched shunts with their default text
// fields, the view fitted to the whole diagram (made once, not timed). Per iteration:
//
//   PaintCaseOneline      one full paint pass of the whole diagram onto a 1600 x 1000
//                         offscreen picture (saved as a PNG file where KY_BENCH_PICTURE
//                         names one)
//   CaseOnelineHitTest    1000 hit tests at the centres of every other bus symbol (the hit
//                         index built before the first iteration)
//
// Counters: buses, objects, drawn (objects painted), hits, hits_walked (what a walk of the
// whole list gives at the same points).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/HitIndex.h"
#include "oneline/Interaction.h"
#include "oneline/Painting.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/forms/QtCanvas.h"
#include "oneline/layout/SystemGraph.h"

namespace ky {
namespace {

constexpr double kSide = 2000;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

struct TCaseOneline {
  std::unique_ptr<TOPFSystem> Case;
  std::unique_ptr<TKyForm> Window;
};

TCaseOneline* Prepared() {
  static TCaseOneline p;
  if (p.Window) return &p;
  RunProgramStartup();
  auto ps = std::make_unique<TOPFSystem>("2000 buses");
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case_ACTIVSg2000_v33.raw", nullptr, 0, *ps,
                          nullptr, warnings, error))
    return nullptr;
  // The bus graph laid out by the program's force-directed layout.
  TKyRandom random(154);
  TGraph graph(0, kSide, 0, kSide, 0, 0, &random);
  const int n = ps->BusCount();
  for (int i = 1; i <= n; ++i) graph.AddVertex(i);
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
    if (b->GetFromBus() && b->GetToBus())
      graph.AddEdge(graph.Vertex(b->GetFromBus()->GetTableIndex() - 1), graph.Vertex(b->GetToBus()->GetTableIndex() - 1),
                    1.0F);
  graph.BuildVertexEdges();
  graph.Layout();
  auto window = std::make_unique<TKyForm>(std::array<float, 4>{0, static_cast<float>(kSide), 0, static_cast<float>(kSide)},
                                          ps.get());
  window->ClientWidth = kWidth;
  window->ClientHeight = kHeight;
  window->UpdateDrawingArea();
  for (int i = 1; i <= n; ++i) {
    const TVertex& v = graph.Vertex(i - 1);
    auto* symbol = new TBusObject(window.get(), KyObjectModeIdle, ps->GetBus(i)->GetBusNum(), v.X, v.Y, 1, 12, 1, 1, 0);
    window->Objects().Add(symbol, false);
    symbol->LinkObject();
    symbol->SetPokeRegion();
  }
  TAutoInsertKinds kinds;
  kinds.Branches = kinds.Generators = kinds.Loads = kinds.SwitchedShunts = true;
  AutoInsertOnWindow(*window, kinds, KyAutoInsertSettings(), KyDefaultDrawingValues());
  // The whole diagram in view.
  window->ZoomToFit();
  p.Case = std::move(ps);
  p.Window = std::move(window);
  return &p;
}

void BM_PaintCaseOneline(benchmark::State& state) {
  TCaseOneline* p = Prepared();
  if (!p) {
    for (auto _ : state) {
    }
    state.SkipWithError("the case could not be read");
    return;
  }
  int drawn = 0;
  for (auto _ : state) {
    TKyOffscreenCanvas surface(kWidth, kHeight);
    drawn = PaintOnelineWindow(*p->Window, surface.Canvas(), {});
    const QImage& picture = surface.Finish();
    benchmark::DoNotOptimize(picture.constBits());
    // The picture, to look at (KY_BENCH_PICTURE names the PNG file).
    if (const char* file = std::getenv("KY_BENCH_PICTURE"); file && *file) picture.save(QString::fromUtf8(file));
  }
  state.counters["buses"] = p->Case->BusCount();
  state.counters["objects"] = p->Window->Objects().Count();
  state.counters["drawn"] = drawn;
}
BENCHMARK(BM_PaintCaseOneline)->Unit(benchmark::kMillisecond);

void BM_CaseOnelineHitTest(benchmark::State& state) {
  TCaseOneline* p = Prepared();
  if (!p) {
    for (auto _ : state) {
    }
    state.SkipWithError("the case could not be read");
    return;
  }
  TOnelineInteraction input(*p->Window);
  // The centres of every other bus symbol.
  std::vector<std::pair<int, int>> points;
  p->Window->Objects().ForEach([&](TScreenObject* o) {
    if (o->IsBusSymbol() && points.size() < 2000)
      points.emplace_back(p->Window->XToPixel(o->GetX()), p->Window->YToPixel(o->GetY()));
  });
  auto thousand = [&] {
    int hits = 0;
    for (std::size_t k = 0; k < points.size(); k += 2)
      if (input.HitTest(points[k].first, points[k].second)) ++hits;
    return hits;
  };
  TOnelineHitIndex::SetThreshold(INT_MAX);
  const int walked = thousand();
  TOnelineHitIndex::SetThreshold(TOnelineHitIndex::DefaultThreshold);
  int hits = 0;
  for (auto _ : state) hits = thousand();
  if (hits != walked) state.SkipWithError("the index answers other objects than a walk of the list");
  state.counters["objects"] = p->Window->Objects().Count();
  state.counters["hits"] = hits;
  state.counters["hits_walked"] = walked;
}
BENCHMARK(BM_CaseOnelineHitTest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ky
