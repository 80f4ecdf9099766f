// The system graph: seeded start positions and repeatable layouts, the fit into the box,
// fixed vertices, coincident vertices, an empty graph, and unit-flow augmentations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "oneline/layout/SystemGraph.h"

namespace ky::graph_test {

namespace {

// Six buses in a ring with one spur; the ring closes through a zero-weight (transformer)
// edge. The layout box is 1000 × 500.
void BuildRing(TGraph& graph) {
  for (int i = 0; i < 7; ++i) graph.AddVertex(i);
  for (int i = 0; i < 6; ++i) graph.AddEdge(graph.Vertex(i), graph.Vertex((i + 1) % 6), i == 5 ? 0.0f : 50.0f);
  graph.AddEdge(graph.Vertex(2), graph.Vertex(6), 50.0f);
  graph.BuildVertexEdges();
}

std::vector<std::pair<double, double>> Positions(const TGraph& graph) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < graph.VertexCount(); ++i) out.emplace_back(graph.Vertex(i).X, graph.Vertex(i).Y);
  return out;
}

double DistanceFromCentre(const TGraph& graph, const TVertex& v) {
  return std::hypot(v.X - (graph.XMin + graph.XMax) / 2, v.Y - (graph.YMin + graph.YMax) / 2);
}

}  // namespace

TEST(SystemGraphTest, SeededLayoutsRepeatAndStayWithinTheBoxCircle) {
  TKyRandom random(8398923);
  TGraph first(0, 1000, 0, 500, 0, 0, &random);
  // The first vertex's start: the sequence advances before each draw.
  first.AddVertex(99);
  EXPECT_EQ(first.Vertex(0).X, 693);
  EXPECT_EQ(first.Vertex(0).Y, 55);
  EXPECT_EQ(first.Vertex(0).Z, 0);

  random.SetSeed(8398923);
  TGraph a(0, 1000, 0, 500, 0, 0, &random);
  BuildRing(a);
  a.Layout();
  random.SetSeed(8398923);
  TGraph b(0, 1000, 0, 500, 0, 0, &random);
  BuildRing(b);
  b.Layout();
  EXPECT_EQ(Positions(a), Positions(b));
  EXPECT_FLOAT_EQ(a.IdealDistance(), static_cast<float>(std::sqrt(1000.0 * 500 / 7)));

  random.SetSeed(1);
  TGraph other(0, 1000, 0, 500, 0, 0, &random);
  BuildRing(other);
  other.Layout();
  EXPECT_NE(Positions(a), Positions(other));

  const double limit = std::sqrt(1000.0 * 500);
  for (int i = 0; i < a.VertexCount(); ++i) {
    const TVertex& v = a.Vertex(i);
    EXPECT_TRUE(std::isfinite(v.X) && std::isfinite(v.Y)) << i;
    EXPECT_LE(DistanceFromCentre(a, v), limit + 1e-9) << i;
  }
  // The spur's bus ends nearer its neighbour than the ring's far side.
  const auto d = [&](int i, int j) { return std::hypot(a.Vertex(i).X - a.Vertex(j).X, a.Vertex(i).Y - a.Vertex(j).Y); };
  EXPECT_LT(d(6, 2), d(6, 5));
}

TEST(SystemGraphTest, FitIntoBoxPullsOnlyALayoutThatReachesPastTheCircle) {
  struct TCase {
    double X, Y;         // the outer vertex (the box is 0..100 × 0..100, centre 50, 50)
    double ExpectedX, ExpectedY;
  };
  // sqrt(100 × 100) = 100 from the centre is the limit; the inner vertex scales alike.
  for (const TCase c : {TCase{250, 50, 150, 50}, TCase{50, -350, 50, -50}, TCase{130, 110, 130, 110}}) {
    TKyRandom random(3);
    TGraph graph(0, 100, 0, 100, 0, 0, &random);
    TVertex& outer = graph.AddVertex(0);
    TVertex& inner = graph.AddVertex(1);
    outer.X = c.X, outer.Y = c.Y, outer.Z = 7;
    inner.X = 60, inner.Y = 50;
    // A fixed vertex far outside neither moves nor makes the others move.
    TVertex& pinned = graph.AddVertex(2);
    pinned.X = pinned.Y = 1000, pinned.Fixed = true;
    const double scale = (c.ExpectedX - 50 + c.ExpectedY - 50) / (c.X - 50 + c.Y - 50);
    graph.FitIntoBox();
    EXPECT_NEAR(outer.X, c.ExpectedX, 1e-9) << c.X << "," << c.Y;
    EXPECT_NEAR(outer.Y, c.ExpectedY, 1e-9) << c.X << "," << c.Y;
    EXPECT_NEAR(inner.X, 50 + 10 * scale, 1e-9);
    EXPECT_EQ(outer.Z, 7);
    EXPECT_EQ(pinned.X, 1000);
  }
}

TEST(SystemGraphTest, FixedAndCoincidentVerticesAndEmptyGraphs) {
  TKyRandom random(8398923);
  TGraph graph(0, 400, 0, 400, 0, 0, &random);
  TVertex& hub = graph.AddVertex(0);
  TVertex& left = graph.AddVertex(1);
  TVertex& right = graph.AddVertex(2);
  hub.X = 300, hub.Y = 100, hub.Fixed = true;
  // Two vertices on one spot still push each other apart.
  left.X = right.X = 50;
  left.Y = right.Y = 350;
  graph.AddEdge(hub, left, 20);
  graph.AddEdge(hub, right, 20);
  graph.BuildVertexEdges();
  const double before = std::hypot(left.X - hub.X, left.Y - hub.Y);
  graph.RunForceIterations(100);
  EXPECT_EQ(hub.X, 300);
  EXPECT_EQ(hub.Y, 100);
  EXPECT_GT(std::hypot(left.X - right.X, left.Y - right.Y), 1.0);
  EXPECT_LT(std::hypot(left.X - hub.X, left.Y - hub.Y), before);

  // Three dimensions: z is drawn at creation and moves.
  TGraph deep(0, 100, 0, 100, 0, 100, &random);
  EXPECT_TRUE(deep.Is3D());
  for (int i = 0; i < 4; ++i) deep.AddVertex(i);
  deep.BuildVertexEdges();
  deep.Layout();
  EXPECT_FLOAT_EQ(deep.IdealDistance(), static_cast<float>(std::cbrt(1e6 / 4)));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(deep.Vertex(i).Z)) << i;

  // No vertices: nothing divides by the count and the progress still opens and closes.
  struct TProgress : IKyGraphProgress {
    void Open(const std::string& t, const std::string& text, int, int max) override { log += t + "|" + text + "|" + std::to_string(max); }
    void StepBy(int n) override { steps += n; }
    void Close() override { log += "|closed"; }
    std::string log;
    int steps = 0;
  } progress;
  TGraph empty(0, 100, 0, 100, 0, 0, &random);
  empty.Layout(&progress);
  EXPECT_EQ(empty.IdealDistance(), 0);
  EXPECT_EQ(progress.log, "Layout Progress|Laying out the system|100|closed");
  // A box without area leaves its vertices where they are instead of making them NaN.
  TGraph flat(10, 10, 0, 100, 0, 0, &random);
  flat.AddVertex(0);
  flat.AddVertex(1);
  flat.AddEdge(flat.Vertex(0), flat.Vertex(1), 1);
  flat.BuildVertexEdges();
  flat.Layout();
  EXPECT_EQ(flat.Vertex(0).X, 10);
  EXPECT_TRUE(std::isfinite(flat.Vertex(0).Y) && std::isfinite(flat.Vertex(1).Y));
  // A graph with vertices steps the whole range.
  TProgress counted;
  graph.Layout(&counted);
  EXPECT_EQ(counted.steps, 100);
}

TEST(SystemGraphTest, UnitAugmentationsSaturateParallelRoutesUntilNoPathIsLeft) {
  // 0 = source, 3 = sink; the second route's first arc is stored against its direction
  // (2 -> 0 with only backward capacity), so that route pushes backward through it.
  TKyRandom random(5);
  TGraph graph(0, 10, 0, 10, 0, 0, &random);
  for (int i = 0; i < 4; ++i) graph.AddVertex(i);
  graph.AddArc(0, 1, "a", 1, 0);
  graph.AddArc(1, 3, "b", 1, 0);
  graph.AddArc(2, 0, "c", 0, 1);
  graph.AddArc(2, 3, "d", 1, 0);

  int augmentations = 0;
  std::vector<std::vector<int>> routes;
  for (;;) {
    graph.BuildVertexArcs();
    const TVertexList path = graph.FindPath(0, 3);
    if (path.empty()) break;
    std::vector<int> numbers;
    for (const TVertex* v : path) numbers.push_back(v->Number);
    routes.push_back(numbers);
    graph.AugmentPath(path);
    graph.AddPath(path);
    ASSERT_LT(++augmentations, 5);
  }
  EXPECT_EQ(augmentations, 2);
  EXPECT_EQ(routes, (std::vector<std::vector<int>>{{3, 1, 0}, {3, 2, 0}}));
  ASSERT_EQ(graph.PathCount(), 2);
  EXPECT_EQ(graph.Path(1)[1]->Number, 2);

  EXPECT_TRUE(graph.Arc(0).ForwardSaturated && graph.Arc(1).ForwardSaturated && graph.Arc(3).ForwardSaturated);
  EXPECT_EQ(graph.Arc(0).BackwardCapacity, 1);
  EXPECT_TRUE(graph.Arc(2).BackwardSaturated);
  EXPECT_EQ(graph.Arc(2).ForwardCapacity, 1);
  // The failed search leaves only the source visited: the cut lies right at it.
  EXPECT_TRUE(graph.Vertex(0).Visited);
  EXPECT_FALSE(graph.Vertex(1).Visited || graph.Vertex(2).Visited || graph.Vertex(3).Visited);

  EXPECT_EQ(graph.FindArc(0, 0, 2), 2);
  EXPECT_EQ(graph.FindArc(3, 0, 2), -1);
  EXPECT_TRUE(graph.FindPath(0, 9).empty());
  graph.AugmentPath({&graph.Vertex(0)});  // a single vertex changes nothing
  EXPECT_EQ(graph.Arc(0).ForwardCapacity, 0);
}

}  // namespace ky::graph_test
