#include "foundation/MinimumDegreeOrdering.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace ky {

namespace {

using OrderingIndex = std::int32_t;
constexpr OrderingIndex kNone = -1;

inline std::size_t U(OrderingIndex i) { return static_cast<std::size_t>(i); }

// The state of one ordering run on the quotient graph. Every node's list lives in one pool:
// a variable's list holds its adjacent elements, then its adjacent variables; an element's
// list its variables. A variable's list never grows (each new element it joins replaces
// an element absorbed or the pivot it was adjacent to), so it is rewritten in place; the
// list of a new element is written at the end of the pool, which is grown (keeping its
// contents) before an element is built when it could not hold the longest list possible.
//
// The per-node arrays are held as raw pointers: each step reads them through pointers the
// compiler keeps in registers, since no store into them can change where they point.
class TQuotientGraph {
 public:
  TQuotientGraph(const TSparseGraph& graph, const std::vector<std::uint8_t>* group, bool symmetric);
  std::vector<OrderingIndex> Run();

 private:
  enum TKind : OrderingIndex { Variable, Element, DeadElement, Merged };

  OrderingIndex* List(OrderingIndex i) const { return pool_ + start_[i]; }

  // Degree lists, one family per group.
  void Insert(OrderingIndex i, OrderingIndex degree);
  void Remove(OrderingIndex i);
  OrderingIndex SelectPivot();

  // Room for Extra more entries at the pool's end.
  void ReservePool(std::int64_t extra);
  void BuildElement(OrderingIndex me);
  void ComputeExternalSizes(OrderingIndex me);
  void UpdateDegrees(OrderingIndex me);
  void DetectSupervariables();
  void FinishDegrees(OrderingIndex me);
  void Kill(OrderingIndex e) {
    kind_[e] = DeadElement;
    w_[e] = 0;
    length_[e] = 0;
  }

  // Appends the members of supervariable i to the order.
  void Emit(OrderingIndex i) {
    for (OrderingIndex m = i; m != kNone; m = memberNext_[m]) order_[orderCount_++] = m;
  }

  OrderingIndex n_;
  std::unique_ptr<OrderingIndex[]> poolBlock_;
  OrderingIndex* pool_ = nullptr;
  std::int64_t poolUsed_ = 0;
  std::int64_t poolCapacity_ = 0;
  std::unique_ptr<std::int64_t[]> startStore_, wStore_;
  std::int64_t* start_ = nullptr;
  std::int64_t* w_ = nullptr;  // element: flag-relative external size; scratch marks
  std::int64_t flag_ = 2;
  // (Each array an allocation of its own, as large as the node count: freed, its memory
  // serves the allocations that follow, where one block of them all would be mapped and
  // unmapped apart from the heap.)
  std::unique_ptr<OrderingIndex[]> arrayStore_[16];
  OrderingIndex* ecount_ = nullptr;
  OrderingIndex* length_ = nullptr;
  OrderingIndex* kind_ = nullptr;
  OrderingIndex* nv_ = nullptr;      // supervariable size; negative while in the new element
  OrderingIndex* degree_ = nullptr;  // variable: degree bound; element: its size
  OrderingIndex* group_ = nullptr;
  OrderingIndex* head_ = nullptr;  // group g, degree d at g * (n + 1) + d: first node
  OrderingIndex* groupHead_[2] = {nullptr, nullptr};  // head_ + g * (n + 1)
  OrderingIndex* next_ = nullptr;
  OrderingIndex* prev_ = nullptr;
  OrderingIndex* memberNext_ = nullptr;
  OrderingIndex* memberTail_ = nullptr;
  OrderingIndex* hashHead_ = nullptr;
  OrderingIndex* hashNext_ = nullptr;
  OrderingIndex* usedHashes_ = nullptr;
  OrderingIndex usedHashCount_ = 0;
  OrderingIndex* scratch_ = nullptr;  // n + 1 entries
  OrderingIndex minDegree_[2] = {0, 0};
  // The new element's variables: its list at the pool's end.
  std::int64_t lmeStart_ = 0;
  OrderingIndex lmeCount_ = 0;
  OrderingIndex eliminated_ = 0;
  OrderingIndex degme_ = 0;
  OrderingIndex nvpiv_ = 0;
  OrderingIndex lemax_ = 0;
  std::vector<OrderingIndex> order_;
  OrderingIndex orderCount_ = 0;
};

TQuotientGraph::TQuotientGraph(const TSparseGraph& graph, const std::vector<std::uint8_t>* group,
                               bool symmetric)
    : n_(graph.Nodes), order_(U(graph.Nodes)) {
  const OrderingIndex n = n_;
  const std::size_t un = U(n);
  startStore_ = std::make_unique_for_overwrite<std::int64_t[]>(un);
  wStore_ = std::make_unique_for_overwrite<std::int64_t[]>(un);
  start_ = startStore_.get();
  w_ = wStore_.get();
  std::fill(w_, w_ + un, 1);
  std::size_t stored = 0;
  auto take = [this, &stored](std::size_t count) {
    arrayStore_[stored] = std::make_unique_for_overwrite<OrderingIndex[]>(count);
    return arrayStore_[stored++].get();
  };
  for (OrderingIndex** view : {&ecount_, &length_, &kind_, &nv_, &degree_, &group_, &next_, &prev_, &memberNext_,
                                &memberTail_, &hashHead_, &hashNext_, &usedHashes_})
    *view = take(un);
  scratch_ = take(un + 1);
  head_ = take(2 * (un + 1));
  groupHead_[0] = head_;
  groupHead_[1] = head_ + un + 1;
  // (Each array is written before it is read: the lengths, member tails and the scratch
  // arrays by the steps that use them.)
  std::fill(ecount_, ecount_ + un, 0);
  std::fill(kind_, kind_ + un, Variable);
  std::fill(nv_, nv_ + un, 1);
  std::fill(degree_, degree_ + un, 0);
  std::fill(group_, group_ + un, 0);
  for (OrderingIndex* links : {next_, prev_, memberNext_, hashHead_, hashNext_}) std::fill(links, links + un, kNone);
  std::fill(head_, head_ + 2 * (un + 1), kNone);
  if (group && group->size() == un)
    for (OrderingIndex i = 0; i < n; ++i) group_[i] = (*group)[U(i)] ? 1 : 0;
  // The lists given and their transposes, merged without repeats or self entries: every
  // neighbour relation holds both ways. (A symmetric graph's transposes add nothing to its
  // lists: they are not made.)
  const OrderingIndex* adjacent = graph.Adjacent.data();
  const OrderingIndex* adjacentStart = graph.Start.data();
  std::vector<OrderingIndex> inStart;
  std::vector<OrderingIndex> in;
  if (!symmetric) {
    inStart.assign(un + 1, 0);
    for (OrderingIndex i = 0; i < n; ++i)
      for (OrderingIndex k = adjacentStart[i]; k < adjacentStart[i + 1]; ++k)
        if (const OrderingIndex j = adjacent[k]; j >= 0 && j < n && j != i) ++inStart[U(j) + 1];
    for (OrderingIndex i = 0; i < n; ++i) inStart[U(i) + 1] += inStart[U(i)];
    in.resize(U(inStart[un]));
    std::vector<OrderingIndex> at2(inStart.begin(), inStart.end() - 1);
    for (OrderingIndex i = 0; i < n; ++i)
      for (OrderingIndex k = adjacentStart[i]; k < adjacentStart[i + 1]; ++k)
        if (const OrderingIndex j = adjacent[k]; j >= 0 && j < n && j != i) in[U(at2[U(j)]++)] = i;
  }
  // The pool's first part: the lists; the room after them holds the new elements' lists.
  const std::size_t given = graph.Adjacent.size() + in.size();
  poolCapacity_ = static_cast<std::int64_t>(std::max(graph.Adjacent.size() * 3 + un, given) + un);
  poolBlock_ = std::make_unique_for_overwrite<OrderingIndex[]>(static_cast<std::size_t>(poolCapacity_));
  pool_ = poolBlock_.get();
  OrderingIndex* const pool = pool_;
  std::size_t used = 0;
  // (The hash chains' links serve as the marks here: they are set to none again below.)
  OrderingIndex* const marks = hashNext_;
  for (OrderingIndex i = 0; i < n; ++i) {
    memberTail_[i] = i;
    const std::size_t first = used;
    start_[i] = static_cast<std::int64_t>(first);
    for (OrderingIndex k = adjacentStart[i]; k < adjacentStart[i + 1]; ++k)
      if (const OrderingIndex j = adjacent[k]; j >= 0 && j < n && j != i && marks[j] != i) {
        marks[j] = i;
        pool[used++] = j;
      }
    if (!symmetric)
      for (OrderingIndex k = inStart[U(i)]; k < inStart[U(i) + 1]; ++k)
        if (const OrderingIndex j = in[U(k)]; marks[j] != i) {
          marks[j] = i;
          pool[used++] = j;
        }
    length_[i] = static_cast<OrderingIndex>(used - first);
  }
  std::fill(marks, marks + un, kNone);
  poolUsed_ = static_cast<std::int64_t>(used);
  for (OrderingIndex i = 0; i < n; ++i) Insert(i, length_[i]);
}

inline void TQuotientGraph::Insert(OrderingIndex i, OrderingIndex degree) {
  const OrderingIndex g = group_[i];
  degree = std::clamp<OrderingIndex>(degree, 0, n_);
  OrderingIndex& h = groupHead_[g][degree];
  next_[i] = h;
  prev_[i] = kNone;
  if (h != kNone) prev_[h] = i;
  h = i;
  degree_[i] = degree;
  minDegree_[g] = std::min(minDegree_[g], degree);
}

inline void TQuotientGraph::Remove(OrderingIndex i) {
  const OrderingIndex p = prev_[i];
  const OrderingIndex nx = next_[i];
  if (nx != kNone) prev_[nx] = p;
  if (p != kNone)
    next_[p] = nx;
  else  // (a listed node keeps the degree it was listed under)
    groupHead_[group_[i]][degree_[i]] = nx;
  next_[i] = prev_[i] = kNone;
}

OrderingIndex TQuotientGraph::SelectPivot() {
  for (OrderingIndex g = 0; g < 2; ++g) {
    const OrderingIndex* heads = groupHead_[g];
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

void TQuotientGraph::ReservePool(std::int64_t extra) {
  if (poolUsed_ + extra <= poolCapacity_) return;
  const std::int64_t capacity = std::max(2 * poolCapacity_, poolUsed_ + extra);
  auto grown = std::make_unique_for_overwrite<OrderingIndex[]>(static_cast<std::size_t>(capacity));
  std::copy(pool_, pool_ + poolUsed_, grown.get());
  poolBlock_ = std::move(grown);
  pool_ = poolBlock_.get();
  poolCapacity_ = capacity;
}

// The new element me: the pivot's variables and the variables of its elements, which are
// absorbed into it.
void TQuotientGraph::BuildElement(OrderingIndex me) {
  // (Its list holds each variable not yet eliminated at most once.)
  ReservePool(n_ - eliminated_ + 1);
  OrderingIndex* const kind = kind_;
  OrderingIndex* const nv = nv_;
  OrderingIndex* const lme = pool_ + poolUsed_;
  OrderingIndex count = 0;
  OrderingIndex degme = 0;
  nv[me] = -nvpiv_;
  auto take = [&](OrderingIndex j) {
    const OrderingIndex nvj = nv[j];
    if (kind[j] != Variable || nvj <= 0) return;
    degme += nvj;
    nv[j] = -nvj;
    lme[count++] = j;
    Remove(j);
  };
  const OrderingIndex elements = ecount_[me];
  const OrderingIndex* meList = List(me);
  const OrderingIndex meLength = length_[me];
  for (OrderingIndex k = elements; k < meLength; ++k) take(meList[k]);
  for (OrderingIndex k = 0; k < elements; ++k) {
    const OrderingIndex e = meList[k];
    if (kind[e] != Element) continue;
    const OrderingIndex* eList = List(e);
    const OrderingIndex eLength = length_[e];
    for (OrderingIndex q = 0; q < eLength; ++q) take(eList[q]);
    Kill(e);
  }
  kind[me] = Element;
  start_[me] = poolUsed_;
  lmeStart_ = poolUsed_;
  lmeCount_ = count;
  poolUsed_ += count;
  ecount_[me] = 0;
  length_[me] = count;
  degree_[me] = degme;
  degme_ = degme;
}

// For every element e next to the new element: w[e] - flag = |Le \ Lme| (by supervariable
// sizes).
void TQuotientGraph::ComputeExternalSizes(OrderingIndex me) {
  const OrderingIndex* const lme = pool_ + lmeStart_;
  const OrderingIndex* const kind = kind_;
  const OrderingIndex* const degree = degree_;
  std::int64_t* const w = w_;
  const std::int64_t flag = flag_;
  for (OrderingIndex q = 0; q < lmeCount_; ++q) {
    const OrderingIndex i = lme[q];
    const OrderingIndex nvi = -nv_[i];
    const std::int64_t wnvi = flag - nvi;
    const OrderingIndex* list = List(i);
    const OrderingIndex elements = ecount_[i];
    for (OrderingIndex k = 0; k < elements; ++k) {
      const OrderingIndex e = list[k];
      if (e == me || kind[e] != Element) continue;
      std::int64_t& we = w[e];
      if (we >= flag)
        we -= nvi;
      else if (we != 0)
        we = degree[e] + wnvi;
    }
  }
}

void TQuotientGraph::UpdateDegrees(OrderingIndex me) {
  const OrderingIndex meGroup = group_[me];
  OrderingIndex* const kind = kind_;
  OrderingIndex* const nv = nv_;
  OrderingIndex* const scratch = scratch_;
  const std::int64_t* const w = w_;
  const std::int64_t flag = flag_;
  for (OrderingIndex q = 0; q < lmeCount_; ++q) {
    const OrderingIndex i = pool_[lmeStart_ + q];
    if (nv[i] >= 0) continue;
    OrderingIndex deg = 0;
    std::int64_t hash = 0;
    // The new list: the new element, the elements kept, the variables kept.
    OrderingIndex size = 0;
    scratch[size++] = me;
    OrderingIndex* list = List(i);
    const OrderingIndex oldElements = ecount_[i];
    const OrderingIndex oldLength = length_[i];
    for (OrderingIndex k = 0; k < oldElements; ++k) {
      const OrderingIndex e = list[k];
      if (e == me || kind[e] != Element) continue;
      const std::int64_t dext = w[e] - flag;
      if (dext > 0) {
        deg += static_cast<OrderingIndex>(dext);
        scratch[size++] = e;
        hash += e;
      } else {
        Kill(e);  // every variable of e lies in the new element: e is absorbed into it
      }
    }
    const OrderingIndex elements = size;
    for (OrderingIndex k = oldElements; k < oldLength; ++k) {
      const OrderingIndex j = list[k];
      if (kind[j] != Variable) continue;
      const OrderingIndex nvj = nv[j];
      if (nvj > 0) {  // a variable of the new element is reached through it now
        deg += nvj;
        scratch[size++] = j;
        hash += j;
      }
    }
    if (size > oldLength) {
      // (Cannot happen: the new element always replaces an entry. Kept safe all the same.)
      ReservePool(size);
      start_[i] = poolUsed_;
      poolUsed_ += size;
      list = List(i);
    }
    std::copy(scratch, scratch + size, list);
    ecount_[i] = elements;
    length_[i] = size;
    if (elements == 1 && size == 1 && group_[i] == meGroup) {
      // Nothing but the new element is left: i is eliminated with the pivot.
      const OrderingIndex nvi = -nv[i];
      degme_ -= nvi;
      nvpiv_ += nvi;
      eliminated_ += nvi;
      nv[i] = 0;
      kind[i] = Merged;
      length_[i] = 0;
      Emit(i);
      continue;
    }
    degree_[i] = std::min(degree_[i], deg);
    // (The same bucket by a 32-bit division while the sum fits one.)
    const auto bucket = static_cast<OrderingIndex>(
        hash <= 0xffffffffLL ? static_cast<std::uint32_t>(hash) % static_cast<std::uint32_t>(n_) : hash % n_);
    if (hashHead_[bucket] == kNone) usedHashes_[usedHashCount_++] = bucket;
    hashNext_[i] = hashHead_[bucket];
    hashHead_[bucket] = i;
  }
  degree_[me] = degme_;
  lemax_ = std::max(lemax_, degme_);
  flag_ += static_cast<std::int64_t>(lemax_) + 1;
}

// Variables of the new element with identical lists are merged into one supervariable.
void TQuotientGraph::DetectSupervariables() {
  OrderingIndex* const kind = kind_;
  OrderingIndex* const nv = nv_;
  OrderingIndex* const hashNext = hashNext_;
  const OrderingIndex* const group = group_;
  std::int64_t* const w = w_;
  // (A bucket's chain is walked once and the bucket emptied after it; a node's link is set
  // whenever it joins a chain, so links need no clearing.)
  for (OrderingIndex b = 0; b < usedHashCount_; ++b) {
    const OrderingIndex bucket = usedHashes_[b];
    const OrderingIndex chain = hashHead_[bucket];
    hashHead_[bucket] = kNone;
    for (OrderingIndex i = chain; i != kNone; i = hashNext[i]) {
      if (nv[i] >= 0 || kind[i] != Variable) continue;
      bool marked = false;
      const OrderingIndex* const iList = List(i);
      const OrderingIndex iLength = length_[i];
      for (OrderingIndex j = hashNext[i]; j != kNone; j = hashNext[j]) {
        if (nv[j] >= 0 || kind[j] != Variable || group[j] != group[i]) continue;
        if (iLength != length_[j] || ecount_[i] != ecount_[j]) continue;
        const std::int64_t flag = flag_;
        if (!marked) {
          for (OrderingIndex k = 0; k < iLength; ++k) w[iList[k]] = flag;
          marked = true;
        }
        const OrderingIndex* const jList = List(j);
        bool same = true;
        for (OrderingIndex k = 0; k < iLength && same; ++k) same = w[jList[k]] == flag;
        if (!same) continue;
        // j joins i.
        nv[i] += nv[j];
        nv[j] = 0;
        kind[j] = Merged;
        length_[j] = 0;
        degree_[i] = std::min(degree_[i], degree_[j]);
        memberNext_[memberTail_[i]] = j;
        memberTail_[i] = memberTail_[j];
      }
      if (marked) ++flag_;
    }
  }
  usedHashCount_ = 0;
}

void TQuotientGraph::FinishDegrees(OrderingIndex me) {
  OrderingIndex kept = 0;
  // (The list is the new element's own: kept entries move towards its front.)
  OrderingIndex* const list = pool_ + lmeStart_;
  const OrderingIndex* const kind = kind_;
  OrderingIndex* const nv = nv_;
  const OrderingIndex left = n_ - eliminated_;
  const OrderingIndex degme = degme_;
  for (OrderingIndex q = 0; q < lmeCount_; ++q) {
    const OrderingIndex i = list[q];
    if (kind[i] != Variable || nv[i] >= 0) continue;
    const OrderingIndex nvi = -nv[i];
    nv[i] = nvi;
    const OrderingIndex deg = std::min(degree_[i] + degme - nvi, left - nvi);
    Insert(i, std::max<OrderingIndex>(deg, 0));
    list[kept++] = i;
  }
  length_[me] = kept;
  nv[me] = nvpiv_;
  degree_[me] = degme;
  if (kept == 0) Kill(me);
}

std::vector<OrderingIndex> TQuotientGraph::Run() {
  while (eliminated_ < n_) {
    const OrderingIndex me = SelectPivot();
    if (me == kNone) break;
    Remove(me);
    nvpiv_ = nv_[me];
    eliminated_ += nvpiv_;
    Emit(me);
    BuildElement(me);
    ComputeExternalSizes(me);
    UpdateDegrees(me);
    DetectSupervariables();
    FinishDegrees(me);
  }
  order_.resize(U(orderCount_));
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
    // (Kept inline: a call for each entry of the pattern costs as much as the entry.)
    auto add = [&](OrderingIndex t) __attribute__((always_inline)) {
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
