// Graphs of buses whose positions nobody drew: the buses near given buses are marked, and the
// marked buses with their connections become a graph for the force-directed layout. The
// marks live in a table of their own (one per bus of the case) while a graph is built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "oneline/layout/SystemGraph.h"

namespace ky {

class TBus;
class TPowerSystem;
class TKyForm;
class TGroup;
class TScreenObject;

// How far the graph around a selection reaches: the levels of neighbours followed, only
// toward lower voltages, and the buses a filter adds (mark 0) whatever their distance.
struct TKyBusLayoutOptions {
  int Levels = 6;
  bool OnlyLowerVoltages = true;
  std::function<bool(const TBus&)> Filter;
};
// The program's options for the graphs around a selection.
TKyBusLayoutOptions& KyBusLayoutOptions();

// Below -0.5: not in the graph; 0: in it, not expanded further; above 0: expanded with that
// many levels left. Each marked bus has the vertex it got.
class TKyBusLayoutMarks {
 public:
  // Every bus gets the mark and no vertex.
  void Reset(const TPowerSystem& ps, float value);
  float Mark(const TBus& bus) const;
  void SetMark(const TBus& bus, float value) { marks_[&bus] = value; }
  TVertex* Vertex(const TBus& bus) const;
  void SetVertex(const TBus& bus, TVertex* vertex) { vertices_[&bus] = vertex; }

 private:
  float reset_ = -1;
  std::unordered_map<const TBus*, float> marks_;
  std::unordered_map<const TBus*, TVertex*> vertices_;
};

// Marks the bus with the levels and follows its connections: a neighbour outside the kV
// range, or behind an open branch when OnlyClosed, gets mark 0; others are visited with one
// level less. A bus already reached with as many levels (or none left) gets mark 0.
void MarkBusNeighbourhood(TKyBusLayoutMarks& marks, TBus& bus, int levels, bool onlyClosed, double minimumKV,
                          double maximumKV);

// A vertex for every marked bus (table order), each connected pair of them joined once:
// transformers with length 0, other connections with the square root of the box's area over
// the vertex count (the cube root of its volume when it has depth).
void BuildBusGraph(const TPowerSystem& ps, TKyBusLayoutMarks& marks, TGraph& graph);

// The graph of the buses within the levels of the bus, in a box of the size centred on 0.
std::unique_ptr<TGraph> BuildGraphAroundBus(double width, double height, int levels, TBus& bus,
                                            const TPowerSystem& ps, TKyBusLayoutMarks& marks);

// The graph of the buses around the selection's bus and substation symbols, in the box of
// the two corners; the buses the window already draws are fixed vertices at their symbols'
// places, and each such vertex's Value is 1 (0 for the free ones).
struct TKyBusLayoutGraph {
  std::unique_ptr<TGraph> Graph;
  TKyBusLayoutMarks Marks;
  // The bus of each vertex and the symbol drawn for it (null for a free vertex).
  std::unordered_map<const TVertex*, TBus*> BusOf;
  std::unordered_map<const TVertex*, TScreenObject*> SymbolOf;
};
TKyBusLayoutGraph BuildGraphAroundSelection(TKyForm& window, const TGroup& selection, const TKyBusLayoutOptions& options,
                                            double x1, double y1, double x2, double y2);

}  // namespace ky
