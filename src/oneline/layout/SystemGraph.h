// TGraph: a small graph of the power system for two jobs.
//
// Automatic layout: buses become vertices and branches weighted edges; a force-directed
// iteration spreads the vertices in the layout box so that connected buses sit near each
// other and unconnected ones apart (zero-weight edges pull hardest; buses with few
// connections rest closer). A depth above 1e-5 makes the layout three-dimensional.
//
// Minimum cuts: vertices are numbered by their index; arcs carry integer capacities both
// ways. FindPath searches the residual arcs breadth first, AugmentPath pushes one unit along
// a found path; after a failed search the visited flags mark what the source still reaches.
//
// The graph owns its vertices, edges, arcs and stored paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/layout/SharedRandom.h"

namespace ky {

class TGraph;
struct TEdge;
struct TArc;

struct TVertex {
  TVertex(std::int32_t number, TGraph* graph);
  double X = 0, Y = 0, Z = 0;
  float DX = 0, DY = 0, DZ = 0;
  // The repulsion factor of the last pair this vertex was pushed by.
  float LastRepulsion = 0;
  std::vector<TEdge*> Edges;  // not owned
  std::vector<TArc*> Arcs;    // residual arcs, not owned
  std::int32_t Parent = -999;
  std::uint8_t Mark = 0;
  std::int32_t Number = 0;
  std::string Name;
  bool Visited = false;
  TGraph* Graph = nullptr;
  // Never moved by the layout.
  bool Fixed = false;
  std::int32_t Value = 0;
};

struct TEdge {
  TVertex* U = nullptr;
  TVertex* V = nullptr;
  float Weight = 0;
};

struct TArc {
  std::int32_t FromIndex = 0;
  std::int32_t ToIndex = 0;
  std::int32_t ForwardCapacity = 0;   // from -> to
  std::int32_t BackwardCapacity = 0;  // to -> from
  std::string Name;
  bool ForwardSaturated = false;
  bool BackwardSaturated = false;
};

// What the layout reports while it runs (a progress window of the front end).
class IKyGraphProgress {
 public:
  virtual ~IKyGraphProgress() = default;
  virtual void Open(const std::string& title, const std::string& text, int minimum, int maximum) = 0;
  virtual void StepBy(int amount) = 0;
  virtual void Close() = 0;
};

using TVertexList = std::vector<TVertex*>;

class TGraph {
 public:
  // ZMin = ZMax gives a flat layout. New vertices draw their start positions from Random
  // (the program's shared sequence when none is given).
  TGraph(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax,
         TKyRandom* random = nullptr);

  // A vertex at a random place in the box.
  TVertex& AddVertex(std::int32_t number);
  TEdge& AddEdge(TVertex& u, TVertex& v, float weight);
  TArc& AddArc(std::int32_t fromIndex, std::int32_t toIndex, const std::string& name,
               std::int32_t forwardCapacity, std::int32_t backwardCapacity);

  // Every vertex's edges, in edge order. Call after adding the edges, before a layout.
  void BuildVertexEdges();
  // Every vertex's residual arcs: an arc with forward capacity left goes to its from-vertex,
  // one with backward capacity left to its to-vertex.
  void BuildVertexArcs();

  // The force iterations and the fit into the box; with a progress it shows "Layout
  // Progress" from 0 to 100 meanwhile. An empty graph, or a box without area, is left as
  // it is.
  void Layout(IKyGraphProgress* progress = nullptr);
  // 100 iterations (advancing the progress by ProgressUnits in all), then FitIntoBox.
  void RunForceIterations(int progressUnits);
  // Pulls the vertices towards the box centre until none lies farther than
  // sqrt(width × height) from it (x and y; z is kept). Fixed vertices stay and do not count.
  void FitIntoBox();
  void ResetDisplacements();

  // The path from Sink back to Source over the residual arcs; empty when the sink cannot be
  // reached (or a number is not a vertex). The visited flags stay set.
  TVertexList FindPath(std::int32_t source, std::int32_t sink);
  // One unit of flow along a path of FindPath.
  void AugmentPath(const TVertexList& path);
  // Stores a copy of the path (new vertices carrying the numbers, same order).
  const std::vector<std::unique_ptr<TVertex>>& AddPath(const TVertexList& path);
  // The first arc at or after StartIndex joining A and B either way, -1 when none.
  int FindArc(int startIndex, std::int32_t a, std::int32_t b) const;

  float GetWidth() const { return static_cast<float>(XMax - XMin); }
  float GetHeight() const { return static_cast<float>(YMax - YMin); }
  float GetDepth() const { return static_cast<float>(ZMax - ZMin); }
  bool Is3D() const { return GetDepth() > 1e-5f; }
  float IdealDistance() const { return k_; }

  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  TVertex& Vertex(int i) const { return *vertices_[static_cast<std::size_t>(i)]; }
  int EdgeCount() const { return static_cast<int>(edges_.size()); }
  TEdge& Edge(int i) const { return *edges_[static_cast<std::size_t>(i)]; }
  int ArcCount() const { return static_cast<int>(arcs_.size()); }
  TArc& Arc(int i) const { return *arcs_[static_cast<std::size_t>(i)]; }
  int PathCount() const { return static_cast<int>(paths_.size()); }
  const std::vector<std::unique_ptr<TVertex>>& Path(int i) const { return paths_[static_cast<std::size_t>(i)]; }

  double XMin, XMax, YMin, YMax, ZMin, ZMax;
  // Kept for the minimum-cut caller.
  std::int32_t SinkVertex = 0;
  std::int32_t SourceVertex = 0;
  std::int32_t Counter1 = 0;
  std::int32_t Counter2 = 0;

 private:
  friend struct TVertex;
  std::int32_t Random(std::int32_t n) { return random_->Next(n); }

  TKyRandom* random_;
  IKyGraphProgress* progressWindow_ = nullptr;
  float k_ = 0;
  std::vector<std::unique_ptr<TVertex>> vertices_;
  std::vector<std::unique_ptr<TEdge>> edges_;
  std::vector<std::unique_ptr<TArc>> arcs_;
  std::vector<std::vector<std::unique_ptr<TVertex>>> paths_;
};

}  // namespace ky
