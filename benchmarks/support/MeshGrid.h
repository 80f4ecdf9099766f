// The meshed test network of the sparse-matrix and power-flow benchmarks: a rectangular
// lattice thinned to the density of a transmission network (a random spanning tree of the
// lattice plus 40 % of its other edges, about 1.4 branches per node) with Nodes/1000 random
// chords between distant nodes. The same seed gives the same network everywhere.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace ky::bench {

struct TGrid {
  int Nodes = 0;
  std::vector<std::pair<int, int>> Branches;  // 1-based nodes
};

// A lattice of Nodes nodes (as square as the count allows), thinned, plus Nodes/1000
// random chords.
inline TGrid MakeGrid(int nodes) {
  int cols = static_cast<int>(std::sqrt(static_cast<double>(nodes)));
  while (nodes % cols != 0) --cols;
  const int rows = nodes / cols;
  auto id = [cols](int r, int c) { return r * cols + c + 1; };
  std::vector<std::pair<int, int>> lattice;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) lattice.emplace_back(id(r, c), id(r, c + 1));
      if (r + 1 < rows) lattice.emplace_back(id(r, c), id(r + 1, c));
    }
  std::mt19937 rng(12345);
  std::shuffle(lattice.begin(), lattice.end(), rng);
  std::vector<int> root(static_cast<size_t>(nodes) + 1);
  for (int k = 0; k <= nodes; ++k) root[static_cast<size_t>(k)] = k;
  auto find = [&](int x) {
    while (root[static_cast<size_t>(x)] != x) x = root[static_cast<size_t>(x)] = root[static_cast<size_t>(root[static_cast<size_t>(x)])];
    return x;
  };
  TGrid g;
  g.Nodes = nodes;
  std::bernoulli_distribution keep(0.4);
  for (const auto& [a, b] : lattice) {
    const int ra = find(a), rb = find(b);
    if (ra != rb) {
      root[static_cast<size_t>(ra)] = rb;
      g.Branches.emplace_back(a, b);
    } else if (keep(rng)) {
      g.Branches.emplace_back(a, b);
    }
  }
  std::uniform_int_distribution<int> pick(1, nodes);
  for (int k = 0; k < nodes / 1000; ++k) {
    const int a = pick(rng), b = pick(rng);
    if (a != b) g.Branches.emplace_back(a, b);
  }
  return g;
}


}  // namespace ky::bench
