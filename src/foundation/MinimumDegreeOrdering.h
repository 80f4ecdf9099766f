// Elimination orders and fill patterns of large sparse systems with a symmetric pattern.
//
// ApproximateMinimumDegreeOrder works on the quotient graph: an eliminated node becomes an
// element that stands for the clique of its remaining neighbours, so the filled pattern is
// never built while ordering. Node degrees are upper bounds computed from the element sizes
// (approximate external degrees), nodes with identical neighbourhoods are merged into
// supervariables and eliminated together, and elements covered by a newer element are
// absorbed into it. The cost is close to linear in the size of the graph, where a minimum
// degree rule that builds the fill explicitly grows with the fill itself.
//
// SymbolicFactorPattern gives, for an order, the pattern of the factors: for every
// elimination step the steps of its lower (earlier) and upper (later) neighbours after
// fill-in, both sorted, and the elimination tree. Its cost is that of the factor pattern.
//
// Nodes are 0-based here; callers with 1-based rows shift.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

// An undirected graph: the neighbours of node i are Adjacent[Start[i] .. Start[i+1]).
// Repeated entries and entries of a node to itself are allowed and ignored.
struct TSparseGraph {
  std::int32_t Nodes = 0;
  std::vector<std::int32_t> Start;     // Nodes + 1 entries
  std::vector<std::int32_t> Adjacent;  // neighbour nodes
};

// The order (Order[k] = the node eliminated k-th) by approximate minimum degree. Nodes with
// Group[i] = 1 (when given, one entry per node) are kept until every node of group 0 is
// eliminated. With Symmetric the caller promises that every neighbour relation is listed both
// ways (the order is the same as without the promise).
std::vector<std::int32_t> ApproximateMinimumDegreeOrder(const TSparseGraph& graph,
                                                        const std::vector<std::uint8_t>* group = nullptr,
                                                        bool symmetric = false);

// The pattern of the factors of a system with the graph's pattern eliminated in Order.
struct TSymbolicFactor {
  // Steps are 0-based positions in the order.
  std::vector<std::int32_t> StepOf;      // node -> step
  std::vector<std::int32_t> Parent;      // step -> its parent step in the elimination tree, -1 at a root
  std::vector<std::int32_t> LowerStart;  // step -> first index into Lower (Nodes + 1 entries)
  std::vector<std::int32_t> Lower;       // earlier steps of the row, ascending
  std::vector<std::int32_t> UpperStart;  // step -> first index into Upper (Nodes + 1 entries)
  std::vector<std::int32_t> Upper;       // later steps of the row, ascending
};

// With Symmetric the caller promises that every neighbour relation is listed both ways.
TSymbolicFactor SymbolicFactorPattern(const TSparseGraph& graph, const std::vector<std::int32_t>& order,
                                      bool symmetric = false);

}  // namespace ky
