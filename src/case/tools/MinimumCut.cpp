/*
 * Looks for a small set of closed branches that separates the selected facility buses from the
 * external system. Buses are labelled, closed branches become arcs of one unit each way, and two
 * super nodes tie together the facility and the external buses. Paths are then searched and used
 * up one by one until the source no longer reaches the sink. The marks left by that last search
 * decide which branches on the found paths form the cut. The arc lists must be rebuilt after arcs
 * are added or used, because the search reads nothing else to find its way.
 */
#include "case/tools/MinimumCut.h"

#include <cstdint>
#include <deque>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// E is external, F selected and not external, X both at once (a conflict), and S neither.
enum class TLabel : std::uint8_t { None, E, F, S, X };

// Forward is what is left from From to To, Backward what is left the other way. Branch is null for
// the arcs to the super nodes, which keeps them out of the cut.
struct TArc {
  int From = 0;
  int To = 0;
  const TTRLine* Branch = nullptr;
  int Forward = 1;
  int Backward = 1;
  bool BlockedForward = false;
  bool BlockedBackward = false;
  bool Taken = false;
};

// Vertices are bus slots 1..n (the buses' order), then the super node of the facility
// (n + 1) and that of the external system (n + 2); arcs keep the order they were added in.
class TCutGraph {
 public:
  // Three extra places: the unused slot 0 and the two super nodes.
  explicit TCutGraph(int buses) : n_(buses), usable_(static_cast<std::size_t>(buses) + 3) {}
  int Sink() const { return n_ + 1; }
  int Source() const { return n_ + 2; }
  void AddArc(int from, int to, const TTRLine* branch, int capacity) {
    arcs_.push_back({from, to, branch, capacity, capacity});
  }
  void RebuildUsable() {
    for (auto& list : usable_) list.clear();
    for (std::size_t k = 0; k < arcs_.size(); ++k) {
      const TArc& a = arcs_[k];
      // An arc is listed at the end it can be left from, so a branch open both ways appears at
      // both its buses.
      if (a.Forward > 0 && !a.BlockedForward) usable_[static_cast<std::size_t>(a.From)].push_back(static_cast<int>(k));
      if (a.Backward > 0 && !a.BlockedBackward) usable_[static_cast<std::size_t>(a.To)].push_back(static_cast<int>(k));
    }
  }
  int UsableCount(int v) const { return static_cast<int>(usable_[static_cast<std::size_t>(v)].size()); }
  // Breadth-first from the source; the path from the source to the sink (empty when none).
  // Visited is left marking what the source reaches.
  std::vector<int> Search(std::vector<std::uint8_t>& visited) const {
    visited.assign(usable_.size(), 0);
    std::vector<int> parent(usable_.size(), -1);
    std::deque<int> queue{Source()};
    visited[static_cast<std::size_t>(Source())] = 1;
    while (!queue.empty()) {
      const int v = queue.front();
      queue.pop_front();
      for (int k : usable_[static_cast<std::size_t>(v)]) {
        const TArc& a = arcs_[static_cast<std::size_t>(k)];
        // The lists hold arcs of either direction, so the next vertex is whichever end is not v.
        const int w = a.From == v ? a.To : a.From;
        if (visited[static_cast<std::size_t>(w)]) continue;
        visited[static_cast<std::size_t>(w)] = 1;
        parent[static_cast<std::size_t>(w)] = v;
        queue.push_back(w);
      }
    }
    std::vector<int> path;
    // The search does not stop at the sink, so the marks cover all that the source reaches, which
    // the final cut relies on.
    if (!visited[static_cast<std::size_t>(Sink())]) return path;
    for (int v = Sink(); v != -1; v = parent[static_cast<std::size_t>(v)]) path.push_back(v);
    return path;  // from the sink to the source
  }
  // One unit along the path (sink first): each pair's first arc usable from the end nearer
  // the source loses a unit in that direction; the other direction is opened again.
  void Augment(const std::vector<int>& path) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const int d = path[i];
      const int e = path[i + 1];
      for (TArc& a : arcs_) {
        if (a.From == e && a.To == d && a.Forward > 0 && !a.BlockedForward) {
          // A fresh branch at 1 and 1 goes to 0 and 1: blocked this way, still open the other way.
          if (--a.Forward == 0) a.BlockedForward = true;
          // Only a count of 0 is raised, so using the same branch backward later opens this
          // direction again.
          if (a.Backward == 0) a.Backward = 1, a.BlockedBackward = false;
          break;
        }
        if (a.To == e && a.From == d && a.Backward > 0 && !a.BlockedBackward) {
          if (--a.Backward == 0) a.BlockedBackward = true;
          if (a.Forward == 0) a.Forward = 1, a.BlockedForward = false;
          break;
        }
      }
    }
  }
  std::vector<TArc>& Arcs() { return arcs_; }

 private:
  int n_;
  std::vector<TArc> arcs_;
  // Holds positions in arcs_, not pointers, so arcs_ may grow. It is out of date after AddArc or
  // Augment until RebuildUsable runs.
  std::vector<std::vector<int>> usable_;
};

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
  TCutGraph graph(n);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsClosed()) continue;
    const int from = b->GetFromBus()->GetTableIndex();
    const int to = b->GetToBus()->GetTableIndex();
    const TLabel lf = label[static_cast<std::size_t>(from)];
    const TLabel lt = label[static_cast<std::size_t>(to)];
    // A branch inside the external system or inside the facility cannot separate the two.
    if (lf == lt && (lf == TLabel::E || lf == TLabel::F)) continue;
    graph.AddArc(from, to, b, 1);
  }
  // Needed before the loop below, which asks each bus for its usable arcs to tell whether it is
  // connected.
  graph.RebuildUsable();
  for (int v = 1; v <= n; ++v) {
    const TLabel l = label[static_cast<std::size_t>(v)];
    if (l != TLabel::E && l != TLabel::F) continue;
    if (graph.UsableCount(v) == 0) continue;  // an unconnected bus takes no part
    graph.AddArc(v, l == TLabel::F ? graph.Sink() : graph.Source(), nullptr, 999);
  }
  graph.RebuildUsable();
  for (int v = 1; v <= n; ++v) {
    const TLabel l = label[static_cast<std::size_t>(v)];
    if (l == TLabel::E) result.ExternalCapacity += graph.UsableCount(v) - 1;
    if (l == TLabel::F) result.FacilityCapacity += graph.UsableCount(v) - 1;
  }
  // The counts are already filled here, so a caller can see which side is missing or that buses
  // are in conflict.
  if (result.ExternalCount == 0 || result.FacilityCount == 0 || result.ConflictCount > 0) {
    result.Status = "Graph structure incomplete";
    return result;
  }
  result.Ready = true;
  std::vector<std::vector<int>> paths;
  std::vector<std::uint8_t> visited;
  for (std::vector<int> path = graph.Search(visited); !path.empty(); path = graph.Search(visited)) {
    std::vector<int> numbers;
    // Leaves out the super nodes at both ends; the numbers run from the facility bus to the
    // external bus.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) numbers.push_back(ps.GetBus(path[i])->GetBusNum());
    result.Paths.push_back(numbers);
    paths.push_back(path);
    graph.Augment(path);
    graph.RebuildUsable();
  }
  // The last search left the source's side marked; a path that enters it stays in it.
  for (const std::vector<int>& path : paths) {
    bool inside = false;
    for (int v : path) {
      // Paths run from sink to source, so marks of 0, 0, 1, 0, 1 become 0, 0, 1, 1, 1.
      inside = inside || visited[static_cast<std::size_t>(v)];
      if (inside) visited[static_cast<std::size_t>(v)] = 1;
    }
  }
  for (const std::vector<int>& path : paths)
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const int d = path[i];
      const int e = path[i + 1];
      // Only a step from an unmarked vertex to a marked one crosses the cut.
      if (visited[static_cast<std::size_t>(d)] || !visited[static_cast<std::size_t>(e)]) continue;
      for (TArc& a : graph.Arcs())
        if (!a.Taken && a.Branch && ((a.From == d && a.To == e) || (a.From == e && a.To == d))) {
          // Keeps a circuit from being listed twice; a second path over the same two buses takes
          // the next parallel circuit.
          a.Taken = true;
          std::string circuit = a.Branch->GetCircuit();
          while (!circuit.empty() && circuit.back() == ' ') circuit.pop_back();
          result.Cut.push_back({a.Branch->GetFromBus()->GetBusNum(), a.Branch->GetToBus()->GetBusNum(), circuit});
          break;
        }
    }
  result.Status = result.Cut.empty() ? "No path exists" : "Min Cut Found";
  return result;
}

}  // namespace ky
