/*
 * Holds a graph that serves two separate jobs: spreading vertices over a box by simulated forces,
 * and finding and using up paths between two vertices for a minimum cut. The layout works on edges
 * and the path search on arcs, and adding either does not update the lists kept at the vertices.
 * BuildVertexEdges therefore has to run before a layout, and BuildVertexArcs before the first
 * FindPath and again after each AugmentPath. The path code uses a vertex's Number as its position
 * in the graph, so vertices must be added with numbers 0, 1, 2 and so on.
 */
#include "oneline/layout/SystemGraph.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "foundation/NumericHelpers.h"

namespace ky {

// Created on first use with the default seed 0, and shared by every graph that is given no
// sequence of its own.
TKyRandom& KySharedRandom() {
  static TKyRandom random;
  return random;
}

namespace {

// A difference too small to give a direction gets one. An exact zero counts as positive
// for the earlier vertex of the pair and negative for the later one, so that two vertices on
// one spot push apart instead of moving off together.
double Clamped(double d, bool earlier = true) {
  // With x and y both kept at least 1e-5 from zero, the squared distance of a pair never reaches
  // zero, so the force formulas can divide by it.
  if (std::fabs(d) >= 1e-5) return d;
  if (d == 0) return earlier ? 1e-5 : -1e-5;
  return d < 0 ? -1e-5 : 1e-5;
}

}  // namespace

TVertex::TVertex(std::int32_t number, TGraph* graph) : Number(number), Graph(graph) {}

// The random sequence is borrowed, not owned, and must live as long as vertices are added.
TGraph::TGraph(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax,
               TKyRandom* random)
    : XMin(xMin), XMax(xMax), YMin(yMin), YMax(yMax), ZMin(zMin), ZMax(zMax),
      random_(random ? random : &KySharedRandom()) {}

// X, Y and, in 3D, Z are drawn in that order, so for a given seed the order of AddVertex calls
// decides the starting places. The returned reference stays good as more vertices are added,
// because each one is allocated separately.
TVertex& TGraph::AddVertex(std::int32_t number) {
  auto vertex = std::make_unique<TVertex>(number, this);
  vertex->X = Random(RoundHalfEvenToInt32(GetWidth())) + XMin;
  vertex->Y = Random(RoundHalfEvenToInt32(GetHeight())) + YMin;
  if (Is3D()) vertex->Z = Random(RoundHalfEvenToInt32(GetDepth())) + ZMin;
  vertices_.push_back(std::move(vertex));
  return *vertices_.back();
}

TEdge& TGraph::AddEdge(TVertex& u, TVertex& v, float weight) {
  edges_.push_back(std::make_unique<TEdge>(TEdge{&u, &v, weight}));
  return *edges_.back();
}

// Arcs are only ever appended, so a caller can keep its own data in a list parallel to the arc
// indexes, as FindMinimumCut does with its branches.
TArc& TGraph::AddArc(std::int32_t fromIndex, std::int32_t toIndex, const std::string& name,
                     std::int32_t forwardCapacity, std::int32_t backwardCapacity) {
  auto arc = std::make_unique<TArc>();
  arc->FromIndex = fromIndex;
  arc->ToIndex = toIndex;
  arc->Name = name;
  arc->ForwardCapacity = forwardCapacity;
  arc->BackwardCapacity = backwardCapacity;
  arcs_.push_back(std::move(arc));
  return *arcs_.back();
}

void TGraph::BuildVertexEdges() {
  for (auto& v : vertices_) v->Edges.clear();
  for (auto& e : edges_) {
    if (e->U) e->U->Edges.push_back(e.get());
    // An edge from a vertex to itself is listed once, so it counts once in the vertex's degree.
    if (e->V && e->V != e->U) e->V->Edges.push_back(e.get());
  }
}

// Lists an arc at the end from which it can still be travelled: at its From vertex while forward
// capacity is left, at its To vertex while backward capacity is. Ends outside the graph are
// skipped. The lists are a snapshot and do not follow later capacity changes.
void TGraph::BuildVertexArcs() {
  for (auto& v : vertices_) v->Arcs.clear();
  const auto vertexAt = [&](std::int32_t i) -> TVertex* {
    return i >= 0 && i < VertexCount() ? vertices_[static_cast<std::size_t>(i)].get() : nullptr;
  };
  for (auto& a : arcs_) {
    if (a->ForwardCapacity > 0 && !a->ForwardSaturated)
      if (TVertex* from = vertexAt(a->FromIndex)) from->Arcs.push_back(a.get());
    if (a->BackwardCapacity > 0 && !a->BackwardSaturated)
      if (TVertex* to = vertexAt(a->ToIndex)) to->Arcs.push_back(a.get());
  }
}

void TGraph::ResetDisplacements() {
  for (auto& v : vertices_) v->DX = v->DY = v->DZ = 0;
}

void TGraph::Layout(IKyGraphProgress* progress) {
  if (progress) progress->Open("Layout Progress", "Laying out the system", 0, 100);
  // Closes the progress display on every way out, including an exception from the iterations.
  struct TCloser {
    IKyGraphProgress* Progress;
    ~TCloser() {
      if (Progress) Progress->Close();
    }
  } closer{progress};
  progressWindow_ = progress;
  RunForceIterations(100);
  // RunForceIterations fits the box itself except when it returns early, and this call covers that
  // case.
  FitIntoBox();
  progressWindow_ = nullptr;
}

void TGraph::RunForceIterations(int progressUnits) {
  const std::size_t n = vertices_.size();
  // Nothing to spread: the ideal distance would divide by the vertex count.
  if (n == 0) return;
  const bool threeD = Is3D();
  const double volume = static_cast<double>(GetWidth()) * GetHeight();
  // The ideal distance gives each vertex an equal share of the box: 4 vertices in a 100 by 100 box
  // give k = sqrt(10000 / 4) = 50.
  k_ = static_cast<float>(threeD ? std::cbrt(volume * GetDepth() / static_cast<double>(n))
                                 : std::sqrt(volume / static_cast<double>(n)));
  // A box without area leaves no room: the forces would divide by k = 0.
  if (!(k_ > 0) || !std::isfinite(k_)) return;
  const double k = k_;
  const double k2 = k * k;
  for (int i = 1; i <= 100; ++i) {
    if (progressWindow_) {
      const double unit = progressUnits / 100.0;
      // Steps are differences of rounded running totals, so they add up to exactly progressUnits.
      // With 50 units the first four steps are 0, 1, 1 and 0.
      progressWindow_->StepBy(RoundHalfEvenToInt32(unit * i) - RoundHalfEvenToInt32(unit * (i - 1)));
    }
    ResetDisplacements();
    // Each vertex is pushed away from all others by k² / distance. Positions stay put until all
    // forces are summed, so the result of a round does not depend on which vertex comes first.
    // With k = 50, two vertices 25 apart push each other with 100.
    for (std::size_t a = 0; a < n; ++a) {
      TVertex* v = vertices_[a].get();
      for (std::size_t b = 0; b < n; ++b) {
        if (a == b) continue;
        const TVertex* w = vertices_[b].get();
        const double dx = Clamped(v->X - w->X, a < b), dy = Clamped(v->Y - w->Y, a < b), dz = v->Z - w->Z;
        const double f = k2 / (dx * dx + dy * dy + dz * dz);
        v->DX = static_cast<float>(v->DX + dx * f);
        v->DY = static_cast<float>(v->DY + dy * f);
        v->DZ = static_cast<float>(v->DZ + dz * f);
        v->LastRepulsion = static_cast<float>(f);
      }
    }
    for (auto& e : edges_) {
      TVertex& u = *e->U;
      TVertex& v = *e->V;
      const double dx = Clamped(u.X - v.X), dy = Clamped(u.Y - v.Y), dz = u.Z - v.Z;
      // Distance in units of k. The plain pull c = r amounts to distance² / k, which at distance k
      // equals the repulsion, so a lone pair settles about k apart.
      const double r = std::sqrt(dx * dx + dy * dy + dz * dz) / k;
      double c = r;
      if (e->Weight == 0) {
        const double m = 0.05;
        // An edge of weight 0 pulls far harder: at r = 1 the factor is 0.9975 + 20, about 21
        // instead of 1. The first term grows as r shrinks.
        c = (1 - m * m) / (r * r) + r / m;
      } else {
        // The end with fewer edges decides. Degrees 1, 2 and 3 give m = 0.1, 0.2 and 0.5, so an
        // edge to a vertex with a single edge pulls hardest, about 11 times the plain pull at r =
        // 1. From 4 edges on the plain pull stays.
        const double count = static_cast<double>(std::min(u.Edges.size(), v.Edges.size()));
        if (count < 4) {
          const double m = 0.1 * count * count - 0.2 * count + 0.2;
          c = (1 - m * m) / (r * r) + r / m;
        }
      }
      u.DX = static_cast<float>(u.DX - dx * c);
      u.DY = static_cast<float>(u.DY - dy * c);
      u.DZ = static_cast<float>(u.DZ - dz * c);
      v.DX = static_cast<float>(v.DX + dx * c);
      v.DY = static_cast<float>(v.DY + dy * c);
      v.DZ = static_cast<float>(v.DZ + dz * c);
    }
    // No vertex moves more than k / 3 in one round, which keeps the huge forces of close pairs
    // from throwing it far away. With k = 50, a displacement of 100 is cut to about 16.7.
    const double t = k / 3;
    for (auto& v : vertices_) {
      // A fixed vertex still pushes and pulls the others; it just does not move itself.
      if (v->Fixed) continue;
      const double dz = threeD ? v->DZ : 0.0;
      const double len2 = static_cast<double>(v->DX) * v->DX + static_cast<double>(v->DY) * v->DY + dz * dz;
      const double scale = t * t >= len2 ? 1.0 : t / std::sqrt(len2);
      v->X += v->DX * scale;
      v->Y += v->DY * scale;
      if (threeD) v->Z += dz * scale;
    }
  }
  FitIntoBox();
}

// The bound is a circle round the box's centre with radius sqrt(width × height), not the box's
// edges. If the farthest vertex of a 100 by 100 box is 200 away, scale is sqrt(10000 / 40000) =
// 0.5 and it ends 100 away. All movable vertices shrink by the same factor, which keeps their
// arrangement; Z is untouched.
void TGraph::FitIntoBox() {
  const double cx = (XMin + XMax) / 2, cy = (YMin + YMax) / 2;
  const double limit = static_cast<double>(GetWidth()) * GetHeight();
  // Fixed vertices are never moved, so they neither count nor scale.
  double a = limit;
  for (auto& v : vertices_)
    if (!v->Fixed) a = std::max(a, (v->X - cx) * (v->X - cx) + (v->Y - cy) * (v->Y - cy));
  if (!(a > limit)) return;
  const double scale = std::sqrt(limit / a);
  for (auto& v : vertices_) {
    if (v->Fixed) continue;
    v->X = cx + (v->X - cx) * scale;
    v->Y = cy + (v->Y - cy) * scale;
  }
}

// Breadth-first search over the usable arcs, so the path found has the fewest arcs. It is returned
// sink first, and is empty when the sink cannot be reached. Visited marks are left standing: after
// a failed search they show everything reachable from the source, which FindMinimumCut relies on.
TVertexList TGraph::FindPath(std::int32_t source, std::int32_t sink) {
  TVertexList path;
  for (auto& v : vertices_) {
    v->Visited = false;
    v->Mark = 0;
  }
  if (source < 0 || source >= VertexCount() || sink < 0 || sink >= VertexCount()) return path;
  TVertex* start = vertices_[static_cast<std::size_t>(source)].get();
  TVertex* target = vertices_[static_cast<std::size_t>(sink)].get();
  start->Parent = SourceVertex;
  start->Visited = true;
  std::deque<TVertex*> queue{start};
  TVertex* current = start;
  while (current != target && !queue.empty()) {
    for (TArc* arc : current->Arcs) {
      const std::int32_t other = arc->FromIndex == current->Number ? arc->ToIndex : arc->FromIndex;
      if (other < 0 || other >= VertexCount()) continue;
      TVertex* next = vertices_[static_cast<std::size_t>(other)].get();
      if (next->Visited) continue;
      next->Visited = true;
      next->Parent = current->Number;
      queue.push_back(next);
    }
    queue.pop_front();
    // When the queue runs dry, current stays on the last vertex expanded, which is not the sink,
    // and the test below reports no path.
    if (!queue.empty()) current = queue.front();
  }
  if (current != target) return path;
  // Sink, its parent and so on back to the source; a broken parent chain gives no path.
  TVertex* v = target;
  path.push_back(v);
  while (v != start) {
    if (v->Parent < 0 || v->Parent >= VertexCount() || path.size() > vertices_.size()) return {};
    v = vertices_[static_cast<std::size_t>(v->Parent)].get();
    path.push_back(v);
  }
  return path;
}

// Uses up one unit of capacity on each hop. An arc of capacities 1 and 1 travelled forward ends at
// 0 and 1: the forward side saturates, and the backward side is left alone since it was not empty.
void TGraph::AugmentPath(const TVertexList& path) {
  // One unit through the arc in one direction: that side may saturate, and an empty
  // opposite side opens one unit back.
  const auto push = [](std::int32_t& capacity, bool& saturated, std::int32_t& opposite, bool& oppositeSaturated) {
    if (--capacity == 0) saturated = true;
    if (opposite == 0) {
      opposite = 1;
      oppositeSaturated = false;
    }
  };
  for (std::size_t i = 1; i < path.size(); ++i) {
    const std::int32_t b = path[i]->Number;      // nearer the source
    const std::int32_t c = path[i - 1]->Number;  // nearer the sink
    // Parallel arcs are tried in index order until one has capacity left in the direction of
    // travel, so a second path over the same hop takes the next circuit.
    for (int index = FindArc(0, b, c); index >= 0; index = FindArc(index + 1, b, c)) {
      TArc& arc = *arcs_[static_cast<std::size_t>(index)];
      if (arc.FromIndex == b && arc.ForwardCapacity > 0) {
        push(arc.ForwardCapacity, arc.ForwardSaturated, arc.BackwardCapacity, arc.BackwardSaturated);
        break;
      }
      if (arc.ToIndex == b && arc.BackwardCapacity > 0) {
        push(arc.BackwardCapacity, arc.BackwardSaturated, arc.ForwardCapacity, arc.ForwardSaturated);
        break;
      }
    }
  }
}

// Stores fresh vertices that carry only the numbers, so the record survives the mark resets of
// later searches. Live state such as Visited must be looked up in the graph by number.
const std::vector<std::unique_ptr<TVertex>>& TGraph::AddPath(const TVertexList& path) {
  std::vector<std::unique_ptr<TVertex>> copy;
  copy.reserve(path.size());
  for (const TVertex* v : path) copy.push_back(std::make_unique<TVertex>(v->Number, this));
  paths_.push_back(std::move(copy));
  return paths_.back();
}

// Matches an arc in either direction and ignores capacity and saturation, which callers check
// themselves. Calling again with the last index + 1 walks through parallel arcs until -1.
int TGraph::FindArc(int startIndex, std::int32_t a, std::int32_t b) const {
  for (int i = std::max(startIndex, 0); i < ArcCount(); ++i) {
    const TArc& arc = *arcs_[static_cast<std::size_t>(i)];
    if ((arc.FromIndex == a && arc.ToIndex == b) || (arc.FromIndex == b && arc.ToIndex == a)) return i;
  }
  return -1;
}

}  // namespace ky
