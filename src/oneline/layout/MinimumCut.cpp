#include "oneline/layout/MinimumCut.h"

#include <cstdint>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/layout/SharedRandom.h"
#include "oneline/layout/SystemGraph.h"

namespace ky {

namespace {

enum class TLabel : std::uint8_t { None, E, F, S, X };

}  // namespace

TMinimumCutResult FindMinimumCut(const TPowerSystem& ps) {
  TMinimumCutResult result;
  const int n = ps.BusCount();
  std::vector<TLabel> label(static_cast<std::size_t>(n) + 3, TLabel::None);
  for (int slot = 1; slot <= n; ++slot) {
    const TBus* bus = ps.GetBus(slot);
    const bool selected = bus->GetSelected();
    TLabel& l = label[static_cast<std::size_t>(slot)];
    if (bus->IsExternal()) {
      l = selected ? TLabel::X : TLabel::E;
      ++(selected ? result.ConflictCount : result.ExternalCount);
    } else {
      l = selected ? TLabel::F : TLabel::S;
      result.FacilityCount += selected ? 1 : 0;
    }
  }
  // Vertices are bus slots 1..n (the buses' order; a vertex per bus number could run to
  // billions), then the super node of the facility (n + 1) and that of the external system
  // (n + 2). Their places are never used: a private sequence leaves the shared one alone.
  TKyRandom positions;
  TGraph graph(0, 1, 0, 1, 0, 0, &positions);
  for (int v = 0; v <= n + 2; ++v) graph.AddVertex(v);
  graph.SinkVertex = n + 1;
  graph.SourceVertex = n + 2;
  // The branch of each arc, by the arc's index; the super node ties have none.
  std::vector<const TTRLine*> branchOf;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsClosed()) continue;
    const int from = b->GetFromBus()->GetTableIndex();
    const int to = b->GetToBus()->GetTableIndex();
    const TLabel lf = label[static_cast<std::size_t>(from)];
    const TLabel lt = label[static_cast<std::size_t>(to)];
    if (lf == lt && (lf == TLabel::E || lf == TLabel::F)) continue;
    graph.AddArc(from, to, b->GetCircuit(), 1, 1);
    branchOf.push_back(b);
  }
  graph.BuildVertexArcs();
  const auto usable = [&graph](int v) { return static_cast<int>(graph.Vertex(v).Arcs.size()); };
  for (int v = 1; v <= n; ++v) {
    const TLabel l = label[static_cast<std::size_t>(v)];
    if (l != TLabel::E && l != TLabel::F) continue;
    if (usable(v) == 0) continue;  // an unconnected bus takes no part
    graph.AddArc(v, l == TLabel::F ? graph.SinkVertex : graph.SourceVertex, "1", 999, 999);
    branchOf.push_back(nullptr);
  }
  graph.BuildVertexArcs();
  for (int v = 1; v <= n; ++v) {
    const TLabel l = label[static_cast<std::size_t>(v)];
    if (l == TLabel::E) result.ExternalCapacity += usable(v) - 1;
    if (l == TLabel::F) result.FacilityCapacity += usable(v) - 1;
  }
  if (result.ExternalCount == 0 || result.FacilityCount == 0 || result.ConflictCount > 0) {
    result.Status = "Graph structure incomplete";
    return result;
  }
  result.Ready = true;
  for (TVertexList path = graph.FindPath(graph.SourceVertex, graph.SinkVertex); !path.empty();
       path = graph.FindPath(graph.SourceVertex, graph.SinkVertex)) {
    std::vector<int> numbers;
    for (std::size_t i = 1; i + 1 < path.size(); ++i) numbers.push_back(ps.GetBus(path[i]->Number)->GetBusNum());
    result.Paths.push_back(numbers);
    graph.AddPath(path);
    graph.AugmentPath(path);
    graph.BuildVertexArcs();
  }
  // The last search left the source's side visited; a path that enters it stays in it.
  const auto visited = [&graph](int v) { return graph.Vertex(v).Visited; };
  for (int p = 0; p < graph.PathCount(); ++p) {
    bool inside = false;
    for (const auto& v : graph.Path(p)) {
      inside = inside || visited(v->Number);
      if (inside) graph.Vertex(v->Number).Visited = true;
    }
  }
  // The forward flags now mark the arcs taken into the cut.
  for (int a = 0; a < graph.ArcCount(); ++a) {
    graph.Arc(a).ForwardSaturated = false;
    graph.Arc(a).BackwardSaturated = true;
  }
  for (int p = 0; p < graph.PathCount(); ++p)
    for (std::size_t i = 0; i + 1 < graph.Path(p).size(); ++i) {
      const int d = graph.Path(p)[i]->Number;
      const int e = graph.Path(p)[i + 1]->Number;
      if (visited(d) || !visited(e)) continue;
      for (int a = graph.FindArc(0, d, e); a >= 0; a = graph.FindArc(a + 1, d, e)) {
        TArc& arc = graph.Arc(a);
        const TTRLine* branch = branchOf[static_cast<std::size_t>(a)];
        if (arc.ForwardSaturated || !branch) continue;
        arc.ForwardSaturated = true;
        std::string circuit = branch->GetCircuit();
        while (!circuit.empty() && circuit.back() == ' ') circuit.pop_back();
        result.Cut.push_back({branch->GetFromBus()->GetBusNum(), branch->GetToBus()->GetBusNum(), circuit});
        break;
      }
    }
  result.Status = result.Cut.empty() ? "No path exists" : "Min Cut Found";
  return result;
}

}  // namespace ky
