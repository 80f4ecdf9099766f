#include "foundation/MinimumDegreeOrdering.h"

#include <algorithm>
#include <cstddef>

namespace ky {

namespace {

using OrderingIndex = std::int32_t;
constexpr OrderingIndex kNone = -1;

inline std::size_t U(OrderingIndex i) { return static_cast<std::size_t>(i); }

// The state of one ordering run on the quotient graph. Every node's list lives in one pool:
// a variable's list holds its adjacent elements, then its adjacent variables; an element's
// list its variables. A variable's list never grows (each new element it joins replaces
// an element absorbed or the pivot it was adjacent to), so it is rewritten in place; the
// list of a new element goes to the end of the pool.
class TQuotientGraph {
 public:
  TQuotientGraph(const TSparseGraph& graph, const std::vector<std::uint8_t>* group, bool symmetric);
  std::vector<OrderingIndex> Run();

 private:
  enum TKind : std::uint8_t { Variable, Element, DeadElement, Merged };

  OrderingIndex* List(OrderingIndex i) { return pool_.data() + start_[U(i)]; }
  OrderingIndex ElementCount(OrderingIndex i) const { return ecount_[U(i)]; }
  OrderingIndex Length(OrderingIndex i) const { return length_[U(i)]; }

  // Degree lists, one family per group.
  void Insert(OrderingIndex i, OrderingIndex degree);
  void Remove(OrderingIndex i);
  OrderingIndex SelectPivot();

  void BuildElement(OrderingIndex me);
  void ComputeExternalSizes(OrderingIndex me);
  void UpdateDegrees(OrderingIndex me);
  void DetectSupervariables();
  void FinishDegrees(OrderingIndex me);
  void Kill(OrderingIndex e) {
    kind_[U(e)] = DeadElement;
    w_[U(e)] = 0;
    length_[U(e)] = 0;
  }

  // Appends the members of supervariable i to the order.
  void Emit(OrderingIndex i);
  void AdvanceFlag(std::int64_t by) { flag_ += by; }

  OrderingIndex n_;
  std::vector<OrderingIndex> pool_;
  std::vector<std::int64_t> start_;
  std::vector<OrderingIndex> ecount_;
  std::vector<OrderingIndex> length_;
  std::vector<TKind> kind_;
  std::vector<OrderingIndex> nv_;       // supervariable size; negative while in the new element
  std::vector<OrderingIndex> degree_;   // variable: degree bound; element: its size
  std::vector<std::int64_t> w_; // element: flag-relative external size; scratch marks
  std::int64_t flag_ = 2;
  std::vector<std::uint8_t> group_;
  std::vector<OrderingIndex> head_;  // group g, degree d at g * (n + 1) + d: first node
  std::vector<OrderingIndex> next_, prev_;
  std::vector<OrderingIndex> minDegree_;
  std::vector<OrderingIndex> memberNext_, memberTail_;
  std::vector<OrderingIndex> hashHead_, hashNext_;
  std::vector<OrderingIndex> usedHashes_;
  std::vector<OrderingIndex> lme_;
  std::vector<OrderingIndex> scratch_;
  OrderingIndex eliminated_ = 0;
  OrderingIndex degme_ = 0;
  OrderingIndex nvpiv_ = 0;
  OrderingIndex lemax_ = 0;
  std::vector<OrderingIndex> order_;
};

TQuotientGraph::TQuotientGraph(const TSparseGraph& graph, const std::vector<std::uint8_t>* group,
                               bool symmetric)
    : n_(graph.Nodes),
      start_(U(graph.Nodes), 0),
      ecount_(U(graph.Nodes), 0),
      length_(U(graph.Nodes), 0),
      kind_(U(graph.Nodes), Variable),
      nv_(U(graph.Nodes), 1),
      degree_(U(graph.Nodes), 0),
      w_(U(graph.Nodes), 1),
      group_(U(graph.Nodes), 0),
      head_(2 * (U(graph.Nodes) + 1), kNone),
      next_(U(graph.Nodes), kNone),
      prev_(U(graph.Nodes), kNone),
      minDegree_(2, 0),
      memberNext_(U(graph.Nodes), kNone),
      memberTail_(U(graph.Nodes)),
      hashHead_(U(graph.Nodes), kNone),
      hashNext_(U(graph.Nodes), kNone) {
  if (group && group->size() == U(n_))
    for (OrderingIndex i = 0; i < n_; ++i) group_[U(i)] = (*group)[U(i)] ? 1 : 0;
  // The lists given and their transposes, merged without repeats or self entries: every
  // neighbour relation holds both ways. (A symmetric graph's transposes add nothing to its
  // lists: they are not made.)
  const OrderingIndex n = n_;
  const OrderingIndex* adjacent = graph.Adjacent.data();
  const OrderingIndex* adjacentStart = graph.Start.data();
  std::vector<OrderingIndex> inStart;
  std::vector<OrderingIndex> in;
  if (!symmetric) {
    inStart.assign(U(n) + 1, 0);
    for (OrderingIndex i = 0; i < n; ++i)
      for (OrderingIndex k = adjacentStart[i]; k < adjacentStart[i + 1]; ++k)
        if (const OrderingIndex j = adjacent[k]; j >= 0 && j < n && j != i) ++inStart[U(j) + 1];
    for (OrderingIndex i = 0; i < n; ++i) inStart[U(i) + 1] += inStart[U(i)];
    in.resize(U(inStart[U(n)]));
    std::vector<OrderingIndex> at(inStart.begin(), inStart.end() - 1);
    for (OrderingIndex i = 0; i < n; ++i)
      for (OrderingIndex k = adjacentStart[i]; k < adjacentStart[i + 1]; ++k)
        if (const OrderingIndex j = adjacent[k]; j >= 0 && j < n && j != i) in[U(at[U(j)]++)] = i;
  }
  // The pool's first part: the lists, written through a cursor (the pool's later growth, the
  // new elements' lists, stays within the room reserved here).
  pool_.reserve(std::max(graph.Adjacent.size() * 3 + U(n), graph.Adjacent.size() + in.size()));
  pool_.resize(graph.Adjacent.size() + in.size());
  OrderingIndex* const pool = pool_.data();
  std::size_t used = 0;
  std::vector<OrderingIndex> mark(U(n), kNone);
  OrderingIndex* const marks = mark.data();
  auto add = [&](OrderingIndex i, OrderingIndex j) {
    if (j < 0 || j >= n || j == i || marks[j] == i) return;
    marks[j] = i;
    pool[used++] = j;
  };
  for (OrderingIndex i = 0; i < n; ++i) {
    memberTail_[U(i)] = i;
    const std::size_t first = used;
    start_[U(i)] = static_cast<std::int64_t>(first);
    for (OrderingIndex k = adjacentStart[i]; k < adjacentStart[i + 1]; ++k) add(i, adjacent[k]);
    if (!symmetric)
      for (OrderingIndex k = inStart[U(i)]; k < inStart[U(i) + 1]; ++k) add(i, in[U(k)]);
    length_[U(i)] = static_cast<OrderingIndex>(used - first);
  }
  pool_.resize(used);
  for (OrderingIndex i = 0; i < n; ++i) Insert(i, length_[U(i)]);
  order_.reserve(U(n_));
  lme_.reserve(64);
}

inline void TQuotientGraph::Insert(OrderingIndex i, OrderingIndex degree) {
  const std::uint8_t g = group_[U(i)];
  degree = std::clamp<OrderingIndex>(degree, 0, n_);
  OrderingIndex& h = head_[U(g) * (U(n_) + 1) + U(degree)];
  next_[U(i)] = h;
  prev_[U(i)] = kNone;
  if (h != kNone) prev_[U(h)] = i;
  h = i;
  degree_[U(i)] = degree;
  minDegree_[g] = std::min(minDegree_[g], degree);
}

inline void TQuotientGraph::Remove(OrderingIndex i) {
  const OrderingIndex p = prev_[U(i)];
  const OrderingIndex nx = next_[U(i)];
  if (nx != kNone) prev_[U(nx)] = p;
  if (p != kNone)
    next_[U(p)] = nx;
  else  // (a listed node keeps the degree it was listed under)
    head_[U(group_[U(i)]) * (U(n_) + 1) + U(degree_[U(i)])] = nx;
  next_[U(i)] = prev_[U(i)] = kNone;
}

OrderingIndex TQuotientGraph::SelectPivot() {
  for (std::uint8_t g = 0; g < 2; ++g) {
    const OrderingIndex* heads = head_.data() + U(g) * (U(n_) + 1);
    for (OrderingIndex d = minDegree_[g]; d <= n_; ++d) {
      const OrderingIndex i = heads[d];
      if (i != kNone) {
        minDegree_[g] = d;
        return i;
      }
    }
    minDegree_[g] = n_ + 1;
  }
  return kNone;
}

void TQuotientGraph::Emit(OrderingIndex i) {
  for (OrderingIndex m = i; m != kNone; m = memberNext_[U(m)]) order_.push_back(m);
}

// The new element me: the pivot's variables and the variables of its elements, which are
// absorbed into it.
void TQuotientGraph::BuildElement(OrderingIndex me) {
  lme_.clear();
  degme_ = 0;
  nv_[U(me)] = -nvpiv_;
  auto take = [this](OrderingIndex j) {
    if (kind_[U(j)] != Variable || nv_[U(j)] <= 0) return;
    degme_ += nv_[U(j)];
    nv_[U(j)] = -nv_[U(j)];
    lme_.push_back(j);
    Remove(j);
  };
  const OrderingIndex elements = ElementCount(me);
  const OrderingIndex* meList = List(me);
  const OrderingIndex meLength = Length(me);
  for (OrderingIndex k = elements; k < meLength; ++k) take(meList[k]);
  for (OrderingIndex k = 0; k < elements; ++k) {
    const OrderingIndex e = meList[k];
    if (kind_[U(e)] != Element) continue;
    const OrderingIndex* eList = List(e);
    const OrderingIndex eLength = Length(e);
    for (OrderingIndex q = 0; q < eLength; ++q) take(eList[q]);
    Kill(e);
  }
  kind_[U(me)] = Element;
  start_[U(me)] = static_cast<std::int64_t>(pool_.size());
  pool_.insert(pool_.end(), lme_.begin(), lme_.end());
  ecount_[U(me)] = 0;
  length_[U(me)] = static_cast<OrderingIndex>(lme_.size());
  degree_[U(me)] = degme_;
}

// For every element e next to the new element: w[e] - flag = |Le \ Lme| (by supervariable
// sizes).
void TQuotientGraph::ComputeExternalSizes(OrderingIndex me) {
  for (const OrderingIndex i : lme_) {
    const OrderingIndex nvi = -nv_[U(i)];
    const std::int64_t wnvi = flag_ - nvi;
    const OrderingIndex* list = List(i);
    const OrderingIndex elements = ElementCount(i);
    for (OrderingIndex k = 0; k < elements; ++k) {
      const OrderingIndex e = list[k];
      if (e == me || kind_[U(e)] != Element) continue;
      std::int64_t& we = w_[U(e)];
      if (we >= flag_)
        we -= nvi;
      else if (we != 0)
        we = degree_[U(e)] + wnvi;
    }
  }
}

void TQuotientGraph::UpdateDegrees(OrderingIndex me) {
  const std::uint8_t meGroup = group_[U(me)];
  for (const OrderingIndex i : lme_) {
    if (nv_[U(i)] >= 0) continue;
    OrderingIndex deg = 0;
    std::int64_t hash = 0;
    // The new list: the new element, the elements kept, the variables kept.
    scratch_.clear();
    scratch_.push_back(me);
    OrderingIndex* list = List(i);
    const OrderingIndex oldElements = ElementCount(i);
    const OrderingIndex oldLength = Length(i);
    for (OrderingIndex k = 0; k < oldElements; ++k) {
      const OrderingIndex e = list[k];
      if (e == me || kind_[U(e)] != Element) continue;
      const std::int64_t dext = w_[U(e)] - flag_;
      if (dext > 0) {
        deg += static_cast<OrderingIndex>(dext);
        scratch_.push_back(e);
        hash += e;
      } else {
        Kill(e);  // every variable of e lies in the new element: e is absorbed into it
      }
    }
    const auto elements = static_cast<OrderingIndex>(scratch_.size());
    for (OrderingIndex k = oldElements; k < oldLength; ++k) {
      const OrderingIndex j = list[k];
      if (kind_[U(j)] != Variable) continue;
      const OrderingIndex nvj = nv_[U(j)];
      if (nvj > 0) {  // a variable of the new element is reached through it now
        deg += nvj;
        scratch_.push_back(j);
        hash += j;
      }
    }
    if (static_cast<OrderingIndex>(scratch_.size()) > oldLength) {
      // (Cannot happen: the new element always replaces an entry. Kept safe all the same.)
      start_[U(i)] = static_cast<std::int64_t>(pool_.size());
      pool_.insert(pool_.end(), scratch_.begin(), scratch_.end());
    } else {
      std::copy(scratch_.begin(), scratch_.end(), list);
    }
    ecount_[U(i)] = elements;
    length_[U(i)] = static_cast<OrderingIndex>(scratch_.size());
    if (elements == 1 && Length(i) == 1 && group_[U(i)] == meGroup) {
      // Nothing but the new element is left: i is eliminated with the pivot.
      const OrderingIndex nvi = -nv_[U(i)];
      degme_ -= nvi;
      nvpiv_ += nvi;
      eliminated_ += nvi;
      nv_[U(i)] = 0;
      kind_[U(i)] = Merged;
      length_[U(i)] = 0;
      Emit(i);
      continue;
    }
    degree_[U(i)] = std::min(degree_[U(i)], deg);
    const auto bucket = static_cast<OrderingIndex>(hash % n_);
    if (hashHead_[U(bucket)] == kNone) usedHashes_.push_back(bucket);
    hashNext_[U(i)] = hashHead_[U(bucket)];
    hashHead_[U(bucket)] = i;
  }
  degree_[U(me)] = degme_;
  lemax_ = std::max(lemax_, degme_);
  AdvanceFlag(static_cast<std::int64_t>(lemax_) + 1);
}

// Variables of the new element with identical lists are merged into one supervariable.
void TQuotientGraph::DetectSupervariables() {
  // (A bucket's chain is walked once and the bucket emptied after it; a node's link is set
  // whenever it joins a chain, so links need no clearing.)
  for (const OrderingIndex bucket : usedHashes_) {
    const OrderingIndex chain = hashHead_[U(bucket)];
    hashHead_[U(bucket)] = kNone;
    for (OrderingIndex i = chain; i != kNone; i = hashNext_[U(i)]) {
      if (nv_[U(i)] >= 0 || kind_[U(i)] != Variable) continue;
      bool marked = false;
      for (OrderingIndex j = hashNext_[U(i)]; j != kNone; j = hashNext_[U(j)]) {
        if (nv_[U(j)] >= 0 || kind_[U(j)] != Variable || group_[U(j)] != group_[U(i)]) continue;
        if (Length(i) != Length(j) || ElementCount(i) != ElementCount(j)) continue;
        if (!marked) {
          for (OrderingIndex k = 0; k < Length(i); ++k) w_[U(List(i)[k])] = flag_;
          marked = true;
        }
        bool same = true;
        for (OrderingIndex k = 0; k < Length(j) && same; ++k) same = w_[U(List(j)[k])] == flag_;
        if (!same) continue;
        // j joins i.
        nv_[U(i)] += nv_[U(j)];
        nv_[U(j)] = 0;
        kind_[U(j)] = Merged;
        length_[U(j)] = 0;
        degree_[U(i)] = std::min(degree_[U(i)], degree_[U(j)]);
        memberNext_[U(memberTail_[U(i)])] = j;
        memberTail_[U(i)] = memberTail_[U(j)];
      }
      if (marked) AdvanceFlag(1);
    }
  }
  usedHashes_.clear();
}

void TQuotientGraph::FinishDegrees(OrderingIndex me) {
  OrderingIndex kept = 0;
  OrderingIndex* list = List(me);
  for (const OrderingIndex i : lme_) {
    if (kind_[U(i)] != Variable || nv_[U(i)] >= 0) continue;
    const OrderingIndex nvi = -nv_[U(i)];
    nv_[U(i)] = nvi;
    const OrderingIndex deg = std::min(degree_[U(i)] + degme_ - nvi, n_ - eliminated_ - nvi);
    Insert(i, std::max<OrderingIndex>(deg, 0));
    list[kept++] = i;
  }
  length_[U(me)] = kept;
  nv_[U(me)] = nvpiv_;
  degree_[U(me)] = degme_;
  if (kept == 0) Kill(me);
}

std::vector<OrderingIndex> TQuotientGraph::Run() {
  while (eliminated_ < n_) {
    const OrderingIndex me = SelectPivot();
    if (me == kNone) break;
    Remove(me);
    nvpiv_ = nv_[U(me)];
    eliminated_ += nvpiv_;
    Emit(me);
    BuildElement(me);
    ComputeExternalSizes(me);
    UpdateDegrees(me);
    DetectSupervariables();
    FinishDegrees(me);
  }
  return std::move(order_);
}

}  // namespace

std::vector<std::int32_t> ApproximateMinimumDegreeOrder(const TSparseGraph& graph,
                                                        const std::vector<std::uint8_t>* group, bool symmetric) {
  if (graph.Nodes <= 0) return {};
  TQuotientGraph q(graph, group, symmetric);
  return q.Run();
}

TSymbolicFactor SymbolicFactorPattern(const TSparseGraph& graph, const std::vector<std::int32_t>& order,
                                      bool symmetric) {
  const OrderingIndex n = graph.Nodes;
  TSymbolicFactor f;
  f.StepOf.assign(U(n), kNone);
  for (OrderingIndex k = 0; k < n; ++k) f.StepOf[U(order[U(k)])] = k;
  f.Parent.assign(U(n), kNone);

  // Column patterns of the lower factor, step by step: the later neighbours of the step
  // joined with the patterns of its children in the elimination tree.
  std::vector<OrderingIndex> colStart(U(n) + 1, 0);
  std::vector<OrderingIndex> cols;
  cols.reserve(graph.Adjacent.size() * 2);
  std::vector<OrderingIndex> mark(U(n), kNone);
  std::vector<OrderingIndex> childHead(U(n), kNone);
  std::vector<OrderingIndex> childNext(U(n), kNone);
  // The neighbours of a node through the graph's lists in both directions (a symmetric
  // graph's own lists hold them).
  std::vector<OrderingIndex> inStart;
  std::vector<OrderingIndex> in;
  if (!symmetric) {
    inStart.assign(U(n) + 1, 0);
    for (OrderingIndex i = 0; i < n; ++i)
      for (OrderingIndex k = graph.Start[U(i)]; k < graph.Start[U(i) + 1]; ++k) {
        const OrderingIndex j = graph.Adjacent[U(k)];
        if (j >= 0 && j < n && j != i) ++inStart[U(j) + 1];
      }
    for (OrderingIndex i = 0; i < n; ++i) inStart[U(i) + 1] += inStart[U(i)];
    in.resize(U(inStart[U(n)]));
    std::vector<OrderingIndex> at(inStart.begin(), inStart.end() - 1);
    for (OrderingIndex i = 0; i < n; ++i)
      for (OrderingIndex k = graph.Start[U(i)]; k < graph.Start[U(i) + 1]; ++k) {
        const OrderingIndex j = graph.Adjacent[U(k)];
        if (j >= 0 && j < n && j != i) in[U(at[U(j)]++)] = i;
      }
  }
  const OrderingIndex* stepOf = f.StepOf.data();
  const OrderingIndex* adjacent = graph.Adjacent.data();
  const OrderingIndex* adjacentStart = graph.Start.data();
  OrderingIndex* marks = mark.data();
  for (OrderingIndex s = 0; s < n; ++s) {
    colStart[U(s)] = static_cast<OrderingIndex>(cols.size());
    const OrderingIndex node = order[U(s)];
    marks[s] = s;
    // (The parent is the first later step of the column.)
    OrderingIndex parent = n;
    auto add = [&](OrderingIndex t) {
      if (t > s && marks[t] != s) {
        marks[t] = s;
        cols.push_back(t);
        parent = std::min(parent, t);
      }
    };
    for (OrderingIndex k = adjacentStart[node]; k < adjacentStart[node + 1]; ++k) {
      const OrderingIndex j = adjacent[k];
      if (j >= 0 && j < n) add(stepOf[j]);
    }
    if (!symmetric)
      for (OrderingIndex k = inStart[U(node)]; k < inStart[U(node) + 1]; ++k) add(stepOf[in[U(k)]]);
    for (OrderingIndex c = childHead[U(s)]; c != kNone; c = childNext[U(c)])
      for (OrderingIndex k = colStart[U(c)]; k < colStart[U(c) + 1]; ++k) add(cols[U(k)]);
    if (parent == n) parent = kNone;
    f.Parent[U(s)] = parent;
    if (parent != kNone) {
      childNext[U(s)] = childHead[U(parent)];
      childHead[U(parent)] = s;
    }
  }
  colStart[U(n)] = static_cast<OrderingIndex>(cols.size());

  // Rows of the lower factor by one transposition (ascending), then the upper rows (the
  // column patterns) ascending by a second one.
  f.LowerStart.assign(U(n) + 1, 0);
  for (const OrderingIndex t : cols) ++f.LowerStart[U(t) + 1];
  for (OrderingIndex s = 0; s < n; ++s) f.LowerStart[U(s) + 1] += f.LowerStart[U(s)];
  f.Lower.resize(cols.size());
  {
    std::vector<OrderingIndex> at(f.LowerStart.begin(), f.LowerStart.end() - 1);
    for (OrderingIndex s = 0; s < n; ++s)
      for (OrderingIndex k = colStart[U(s)]; k < colStart[U(s) + 1]; ++k) f.Lower[U(at[U(cols[U(k)])]++)] = s;
  }
  f.UpperStart.assign(U(n) + 1, 0);
  for (const OrderingIndex s : f.Lower) ++f.UpperStart[U(s) + 1];
  for (OrderingIndex s = 0; s < n; ++s) f.UpperStart[U(s) + 1] += f.UpperStart[U(s)];
  f.Upper.resize(f.Lower.size());
  {
    std::vector<OrderingIndex> at(f.UpperStart.begin(), f.UpperStart.end() - 1);
    for (OrderingIndex t = 0; t < n; ++t)
      for (OrderingIndex k = f.LowerStart[U(t)]; k < f.LowerStart[U(t) + 1]; ++k)
        f.Upper[U(at[U(f.Lower[U(k)])]++)] = t;
  }
  return f;
}

}  // namespace ky
