/*
 * Turns part of a power network into a layout graph, with buses as vertices and their connections
 * as edges. Marks drive it: a walk from the starting buses gives each bus it reaches the number of
 * levels left there, and BuildBusGraph then makes a vertex for every bus whose mark is above -0.5.
 * A mark of -1 therefore means outside the graph, and 0 means in the graph but not expanded. The
 * order is fixed: reset the marks, mark, build the graph, and for a selection pin the buses that
 * already have symbols in the window.
 */
#include "oneline/insert/BusLayoutGraph.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/layout/SharedRandom.h"

namespace ky {

namespace {

// Both graph builders restart the shared random generator from this value, so each build begins at
// the same point of the random sequence.
constexpr std::uint32_t kBusLayoutGraphSeed = 8398923;

// The buses of the substation a symbol shows (none when it shows none).
std::vector<TBus*> BusLayoutGraphStationBuses(const TScreenObject* object) {
  const auto* symbol = dynamic_cast<const TSubstationObject*>(object);
  TSubstation* station = symbol ? symbol->LinkedSubstation() : nullptr;
  return station ? station->GetBusList() : std::vector<TBus*>{};
}

}  // namespace

// One instance for the whole program, made on the first call; callers get a reference, so a change
// is seen by everyone who reads it later.
TKyBusLayoutOptions& KyBusLayoutOptions() {
  static TKyBusLayoutOptions options;
  return options;
}

// Buses without an entry read as the reset value, so nothing has to be stored per bus. Vertex
// pointers are dropped too, since they belong to an earlier graph.
void TKyBusLayoutMarks::Reset(const TPowerSystem& /*ps*/, float value) {
  reset_ = value;
  marks_.clear();
  vertices_.clear();
}

float TKyBusLayoutMarks::Mark(const TBus& bus) const {
  const auto found = marks_.find(&bus);
  return found == marks_.end() ? reset_ : found->second;
}

TVertex* TKyBusLayoutMarks::Vertex(const TBus& bus) const {
  const auto found = vertices_.find(&bus);
  return found == vertices_.end() ? nullptr : found->second;
}

// Walks depth first, so a long path may reach a bus before a short one does. A bus marked 1 that
// is reached again with 2 levels left is marked 2 and expanded again; otherwise its farther
// neighbours would be missed. With levels 2 the start gets 2, its neighbours 1 and theirs 0. The
// voltage limits are not applied to the starting bus.
void MarkBusNeighbourhood(TKyBusLayoutMarks& marks, TBus& bus, int levels, bool onlyClosed, double minimumKV,
                          double maximumKV) {
  if (levels <= 0 || marks.Mark(bus) >= static_cast<float>(levels) - 0.5f) {
    // Reached before with as many levels: it stays as it is; no levels left: part of the
    // graph only.
    if (levels <= 0 && marks.Mark(bus) < -0.5f) marks.SetMark(bus, 0);
    return;
  }
  marks.SetMark(bus, static_cast<float>(levels));
  for (const TConnection& c : bus.Connections()) {
    if (!c.FarBus) continue;
    const double kV = c.FarBus->GetNomVolt();
    const TTRLine* branch = c.GetBranch();
    if (kV < minimumKV || kV > maximumKV || (onlyClosed && branch && !branch->IsClosed())) {
      // A neighbour beyond the limits still joins the graph as an edge of it, but the walk stops
      // there. A higher mark from another path is kept.
      if (marks.Mark(*c.FarBus) < -0.5f) marks.SetMark(*c.FarBus, 0);
      continue;
    }
    MarkBusNeighbourhood(marks, *c.FarBus, levels - 1, onlyClosed, minimumKV, maximumKV);
  }
}

void BuildBusGraph(const TPowerSystem& ps, TKyBusLayoutMarks& marks, TGraph& graph) {
  std::vector<TBus*> marked;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    if (!bus || marks.Mark(*bus) <= -0.5f) continue;
    marks.SetVertex(*bus, &graph.AddVertex(slot - 1));
    marked.push_back(bus);
  }
  const int n = graph.VertexCount();
  float length = 0;
  if (n > 0) {
    const double w = graph.GetWidth(), h = graph.GetHeight(), d = graph.GetDepth();
    // Edge length is the spacing of n vertices spread evenly over the area: 100 by 100 with 25
    // vertices gives 20.
    length = static_cast<float>(d > 0.00001 ? std::cbrt(w * h * d / n) : std::sqrt(w * h / n));
  }
  std::unordered_set<const void*> seen;
  for (TBus* bus : marked) {
    TVertex* here = marks.Vertex(*bus);
    for (const TConnection& c : bus->Connections()) {
      TVertex* far = c.FarBus ? marks.Vertex(*c.FarBus) : nullptr;
      // A connection is listed at both of its buses, so its element is remembered to add one edge
      // only. Parallel branches are separate elements and each get an edge.
      if (!far || far == here || !seen.insert(c.Element).second) continue;
      const TTRLine* branch = c.GetBranch();
      graph.AddEdge(*here, *far, branch && branch->IsTransformer() ? 0.0f : length);
    }
  }
  graph.BuildVertexEdges();
}

std::unique_ptr<TGraph> BuildGraphAroundBus(double width, double height, int levels, TBus& bus,
                                            const TPowerSystem& ps, TKyBusLayoutMarks& marks) {
  KySharedRandom().SetSeed(kBusLayoutGraphSeed);
  marks.Reset(ps, -1);
  MarkBusNeighbourhood(marks, bus, levels, false, 0, 9999);
  auto graph = std::make_unique<TGraph>(-width / 2, width / 2, -height / 2, height / 2, 0, 0, &KySharedRandom());
  BuildBusGraph(ps, marks, *graph);
  return graph;
}

TKyBusLayoutGraph BuildGraphAroundSelection(TKyForm& window, const TGroup& selection, const TKyBusLayoutOptions& options,
                                            double x1, double y1, double x2, double y2) {
  TKyBusLayoutGraph result;
  TPowerSystem* ps = window.GetPowerSystem();
  if (!ps) return result;
  KySharedRandom().SetSeed(kBusLayoutGraphSeed);
  result.Marks.Reset(*ps, -1);
  const auto mark = [&](TBus& bus) {
    // With this option a 230 kV bus is expanded only through buses up to 229 kV; neighbours at 230
    // kV are still included with mark 0.
    const double maximum = options.OnlyLowerVoltages ? bus.GetNomVolt() - 1 : 999999;
    MarkBusNeighbourhood(result.Marks, bus, options.Levels, false, 0, maximum);
  };
  selection.ForEach([&](TScreenObject* object) {
    if (auto* symbol = dynamic_cast<TBusObject*>(object); symbol && symbol->LinkedBus()) mark(*symbol->LinkedBus());
    for (TBus* bus : BusLayoutGraphStationBuses(object)) mark(*bus);
  });
  // Runs after the walk and before the graph is built: matching buses not yet reached get a
  // vertex, but their neighbours are not followed.
  if (options.Filter)
    for (int slot = 1; slot <= ps->BusCount(); ++slot)
      if (TBus* bus = ps->GetBus(slot); bus && result.Marks.Mark(*bus) <= -0.5f && options.Filter(*bus))
        result.Marks.SetMark(*bus, 0);
  result.Graph = std::make_unique<TGraph>(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2), 0, 0,
                                          &KySharedRandom());
  BuildBusGraph(*ps, result.Marks, *result.Graph);
  for (int slot = 1; slot <= ps->BusCount(); ++slot)
    if (TBus* bus = ps->GetBus(slot); bus && result.Marks.Vertex(*bus)) result.BusOf[result.Marks.Vertex(*bus)] = bus;
  // Pins a bus at its symbol's position. All buses of a substation symbol share one point, and if
  // several symbols show the same bus, the last one visited wins.
  const auto fix = [&](TBus* bus, TScreenObject* symbol) {
    TVertex* vertex = bus ? result.Marks.Vertex(*bus) : nullptr;
    if (!vertex) return;
    vertex->X = symbol->X;
    vertex->Y = symbol->Y;
    vertex->Fixed = true;
    vertex->Value = 1;
    result.SymbolOf[vertex] = symbol;
  };
  window.Objects().ForEach([&](TScreenObject* object) {
    if (auto* symbol = dynamic_cast<TBusObject*>(object)) fix(symbol->LinkedBus(), symbol);
    for (TBus* bus : BusLayoutGraphStationBuses(object)) fix(bus, object);
  });
  return result;
}

}  // namespace ky
