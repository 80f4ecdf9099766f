#include "powerflow/BlockFactor.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>

#include "case/BusJacobianMatrix.h"
#include "foundation/IndexCast.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "powerflow/SolutionSupport.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// A block as four doubles in the order A, B, C, D of TJacobianBlock: [[A, C], [B, D]].
using TBlock = std::array<double, 4>;

inline TBlock Widen(const TJacobianBlock& b) { return {b.A, b.B, b.C, b.D}; }

inline void Narrow(const TBlock& w, TJacobianBlock& b) {
  b.A = static_cast<float>(w[0]);
  b.B = static_cast<float>(w[1]);
  b.C = static_cast<float>(w[2]);
  b.D = static_cast<float>(w[3]);
}

// The inverse of a pivot block; a determinant of exactly zero is replaced (and counted).
TBlock Inverse(const TJacobianBlock& d, double zeroDeterminant, TBusJacobianMatrix& jac, bool& zero) {
  const double a = d.A, b = d.B, c = d.C, dd = d.D;
  double det = a * dd - c * b;
  zero = det == 0;
  if (zero) {
    det = zeroDeterminant;
    jac.CountPatchedPivot();
  }
  return {dd / det, -b / det, -c / det, a / det};
}

// Two doubles side by side, one column of a block ((A, B) or (C, D)) or a (P, Q) pair:
// every operation on a pair is the operation on each of its two values, in the same order
// and precision as on the values one at a time, so the results are the same to the bit
// (the compiler does the two in one instruction where it can).
typedef double TPair __attribute__((vector_size(16), aligned(8)));

inline TPair Both(double a) { return TPair{a, a}; }
inline TPair Low(const TBlock& x) { return TPair{x[0], x[1]}; }
inline TPair High(const TBlock& x) { return TPair{x[2], x[3]}; }
inline TBlock Joined(TPair low, TPair high) { return {low[0], low[1], high[0], high[1]}; }
inline TPair LowOf(const TJacobianBlock& b) { return TPair{b.A, b.B}; }
inline TPair HighOf(const TJacobianBlock& b) { return TPair{b.C, b.D}; }
inline TPair Widened(const TBusPQ& x) { return TPair{x[0], x[1]}; }
inline TBusPQ Narrowed(TPair x) { return {static_cast<float>(x[0]), static_cast<float>(x[1])}; }

// X := X * Y.
inline TBlock Product(const TBlock& x, const TBlock& y) {
  const TPair l = Low(x);
  const TPair h = High(x);
  return Joined(l * y[0] + h * y[1], l * y[2] + h * y[3]);
}

// W -= L * U.
inline void SubtractProduct(TBlock& w, const TBlock& l, const TJacobianBlock& u) {
  const TPair ll = Low(l);
  const TPair lh = High(l);
  w = Joined(Low(w) - (ll * static_cast<double>(u.A) + lh * static_cast<double>(u.B)),
             High(w) - (ll * static_cast<double>(u.C) + lh * static_cast<double>(u.D)));
}

// (p, q) -= B * x.
inline void SubtractTimes(TPair& pq, const TJacobianBlock& b, const TBusPQ& x) {
  const TPair xx = Widened(x);
  pq -= LowOf(b) * xx[0] + HighOf(b) * xx[1];
}
inline void SubtractTimes(TPair& pq, const TBlock& b, const TBusPQ& x) {
  const TPair xx = Widened(x);
  pq -= Low(b) * xx[0] + High(b) * xx[1];
}

// Inverse times (p, q), narrowed.
inline TBusPQ Solved(const TBlock& inv, TPair pq) { return Narrowed(Low(inv) * pq[0] + High(inv) * pq[1]); }

void Prepare(TBlockWorkspace& work, int n) {
  if (work.Rows.size() < U(n) + 1) work.Rows.resize(U(n) + 1);
  if (work.PivotInverses.size() < U(n) + 1) work.PivotInverses.resize(U(n) + 1);
  if (work.ForwardMarks.size() < U(n) + 1) work.ForwardMarks.assign(U(n) + 1, 0);
  if (work.BackwardMarks.size() < U(n) + 1) work.BackwardMarks.assign(U(n) + 1, 0);
}

bool Factor(TBusJacobianMatrix& jac, TBlockWorkspace& work, std::vector<TBusPQ>* rhs) {
  if (!jac.StructureBuilt()) return false;
  const int n = jac.GetSize();
  Prepare(work, n);
  if (rhs && rhs->size() < U(n) + 1) rhs->resize(U(n) + 1);
  std::vector<TJacobianBlock>& blocks = jac.Blocks();
  auto* w = work.Rows.data();
  auto* inverse = work.PivotInverses.data();
  std::vector<TBusJacobianMatrix::TPivotInverse>& cache = jac.PivotInverses();
  if (cache.size() < U(n) + 1) cache.resize(U(n) + 1);
  auto* kepts = cache.data();
  for (int s = 1; s <= n; ++s) {
    const std::int32_t begin = jac.RowBegin(s);
    const std::int32_t end = jac.RowEnd(s);
    const std::int32_t diagonal = jac.DiagonalOfStep(s);
    for (std::int32_t k = begin; k < end; ++k) w[jac.ColumnStep(k)] = Widen(blocks[U(k)]);
    TPair pq = Both(0);
    TBusPQ* own = nullptr;
    if (rhs) {
      own = &(*rhs)[U(jac.BusOfStep(s))];
      pq = Widened(*own);
    }
    for (std::int32_t k = begin; k < diagonal; ++k) {
      const std::int32_t t = jac.ColumnStep(k);
      const TBlock l = Product(w[t], inverse[t]);
      w[t] = l;
      for (std::int32_t j = jac.DiagonalOfStep(t) + 1; j < jac.RowEnd(t); ++j)
        SubtractProduct(w[jac.ColumnStep(j)], l, blocks[U(j)]);
      if (rhs) SubtractTimes(pq, l, (*rhs)[U(jac.BusOfStep(t))]);
    }
    for (std::int32_t k = begin; k < end; ++k) Narrow(w[jac.ColumnStep(k)], blocks[U(k)]);
    bool zero = false;
    inverse[s] = Inverse(blocks[U(diagonal)], 5e-6, jac, zero);
    // Kept for the substitutions, which would work out the same inverse (only a patched
    // zero determinant differs between them).
    TBusJacobianMatrix::TPivotInverse& kept = kepts[s];
    kept.Of = blocks[U(diagonal)];
    kept.Inverse = inverse[s];
    kept.Valid = !zero;
    if (own) *own = Narrowed(pq);
  }
  jac.SetState(true, jac.IsTransposed(), jac.GetStateByte());
  return true;
}

// The factorisation path (elimination tree) of a step: the step, then the column step of
// the first upper block, and so on.
template <class F>
void WalkPath(const TBusJacobianMatrix& jac, int step, F visit) {
  while (step > 0) {
    if (!visit(step)) return;
    const std::int32_t first = jac.DiagonalOfStep(step) + 1;
    step = first < jac.RowEnd(step) ? jac.ColumnStep(first) : 0;
  }
}

// The pivot's inverse worked out at a substitution (a zero determinant replaced, counted
// and, with Log, logged). Apart, so that the row's sums stay in registers.
[[gnu::noinline]] TBlock SubstitutionInverse(TBusJacobianMatrix& jac, int s, const TJacobianBlock& pivot,
                                             double zeroDeterminant, bool log) {
  bool zero = false;
  const TBlock inv = Inverse(pivot, zeroDeterminant, jac, zero);
  if (zero && log)
    AddMessageToLog(UTF8ToWide("Zero determinant in back substitution in row " +
                               IntToStrWidth(jac.BusOfStep(jac.BusOfStep(s)), 5)),
                    false);
  return inv;
}

// The backward step at one row: x := D^-1 (x - U x).
[[gnu::always_inline]] inline void BackwardRow(TBusJacobianMatrix& jac, int s, std::vector<TBusPQ>& rhs,
                                               double zeroDeterminant, bool log) {
  const TJacobianBlock* blocks = jac.Blocks().data();
  TBusPQ* x = rhs.data();
  TBusPQ& own = x[jac.BusOfStep(s)];
  TPair pq = Widened(own);
  const std::int32_t diagonal = jac.DiagonalOfStep(s);
  const std::int32_t end = jac.RowEnd(s);
  for (std::int32_t j = diagonal + 1; j < end; ++j) SubtractTimes(pq, blocks[j], x[jac.ColumnBus(j)]);
  // The inverse the factorisation kept while the pivot block still holds what it was worked
  // out from (the same arithmetic, so the same values).
  const TJacobianBlock& pivot = blocks[diagonal];
  const std::vector<TBusJacobianMatrix::TPivotInverse>& cache = jac.PivotInverses();
  const TBusJacobianMatrix::TPivotInverse* kept = U(s) < cache.size() ? &cache[U(s)] : nullptr;
  const TBlock inv = kept && kept->Valid && std::memcmp(&kept->Of, &pivot, sizeof pivot) == 0
                         ? kept->Inverse
                         : SubstitutionInverse(jac, s, pivot, zeroDeterminant, log);
  own = Solved(inv, pq);
}

// The forward step at one row, over the lower blocks whose columns the filter accepts.
template <class F>
void ForwardRow(const TBusJacobianMatrix& jac, int s, std::vector<TBusPQ>& rhs, F accept) {
  const std::vector<TJacobianBlock>& blocks = jac.Blocks();
  TBusPQ& own = rhs[U(jac.BusOfStep(s))];
  TPair pq = Widened(own);
  for (std::int32_t k = jac.RowBegin(s); k < jac.DiagonalOfStep(s); ++k) {
    if (!accept(jac.ColumnStep(k))) continue;
    SubtractTimes(pq, blocks[U(k)], rhs[U(jac.ColumnBus(k))]);
  }
  own = Narrowed(pq);
}

// Marks the path of a step (stopping at a node marked before), zeroing each new node's
// pair; the new nodes are appended to Steps.
void MarkPath(const TBusJacobianMatrix& jac, int step, std::vector<std::uint8_t>& marks,
              std::vector<TBusPQ>& rhs, std::vector<std::int32_t>& steps) {
  WalkPath(jac, step, [&](int s) {
    if (marks[U(s)]) return false;
    marks[U(s)] = 1;
    rhs[U(jac.BusOfStep(s))] = {0, 0};
    steps.push_back(s);
    return true;
  });
}

}  // namespace

bool BlockLUFactor(TBusJacobianMatrix& jac, TBlockWorkspace& work) { return Factor(jac, work, nullptr); }

bool FactorIfPending(TBusJacobianMatrix& jac) {
  if (jac.FactorPending() && !jac.Factored()) BlockLUFactor(jac, SolutionWorkspace());
  return jac.Factored();
}

bool BlockLUFactorForward(TBusJacobianMatrix& jac, TBlockWorkspace& work, std::vector<TBusPQ>& rhs) {
  return Factor(jac, work, &rhs);
}

void BlockForward(const TBusJacobianMatrix& jac, std::vector<TBusPQ>& rhs) {
  if (!jac.StructureBuilt()) return;
  if (rhs.size() < U(jac.GetSize()) + 1) rhs.resize(U(jac.GetSize()) + 1);
  for (int s = 1; s <= jac.GetSize(); ++s) ForwardRow(jac, s, rhs, [](std::int32_t) { return true; });
}

void BlockBackward(TBusJacobianMatrix& jac, std::vector<TBusPQ>& rhs) {
  if (!jac.StructureBuilt()) return;
  if (rhs.size() < U(jac.GetSize()) + 1) rhs.resize(U(jac.GetSize()) + 1);
  for (int s = jac.GetSize(); s >= 1; --s) BackwardRow(jac, s, rhs, 5e-7, true);
}

double BlockInverseElement(TBusJacobianMatrix& jac, TBlockWorkspace& work, int row, int column,
                           std::vector<TBusPQ>& rhs) {
  const int n = jac.GetSize();
  const int si = jac.StepOfBus(row);
  const int sk = jac.StepOfBus(column);
  if (!jac.StructureBuilt() || si == 0 || sk == 0) return 0;
  Prepare(work, n);
  if (rhs.size() < U(n) + 1) rhs.resize(U(n) + 1);
  std::vector<std::uint8_t>& marks = work.ForwardMarks;
  std::vector<std::int32_t> pathI;
  std::vector<std::int32_t> pathK;
  MarkPath(jac, si, marks, rhs, pathI);
  MarkPath(jac, sk, marks, rhs, pathK);
  rhs[U(row)] = {1, 0};
  for (const std::int32_t s : pathI) ForwardRow(jac, s, rhs, [&](std::int32_t t) { return marks[U(t)] != 0; });
  for (auto it = pathI.rbegin(); it != pathI.rend(); ++it) BackwardRow(jac, *it, rhs, 2e-6, false);
  for (auto it = pathK.rbegin(); it != pathK.rend(); ++it) BackwardRow(jac, *it, rhs, 2e-6, false);
  const double result = rhs[U(column)][1];
  for (const std::int32_t s : pathI) marks[U(s)] = 0;
  for (const std::int32_t s : pathK) marks[U(s)] = 0;
  return result;
}

void BlockPathForwardFullBackward(TBusJacobianMatrix& jac, TBlockWorkspace& work, int bus,
                                  std::vector<TBusPQ>& rhs) {
  const int n = jac.GetSize();
  const int start = jac.StepOfBus(bus);
  if (!jac.StructureBuilt() || start == 0) return;
  Prepare(work, n);
  if (rhs.size() < U(n) + 1) rhs.resize(U(n) + 1);
  std::vector<std::uint8_t>& marks = work.ForwardMarks;
  std::vector<std::int32_t>& path = work.PathSteps;
  path.clear();
  WalkPath(jac, start, [&](int s) {
    marks[U(s)] = 1;
    path.push_back(s);
    return true;
  });
  for (const std::int32_t s : path) ForwardRow(jac, s, rhs, [&](std::int32_t t) { return marks[U(t)] != 0; });
  BlockBackward(jac, rhs);
  for (const std::int32_t s : path) marks[U(s)] = 0;
}

void BlockSparseSolve(TBusJacobianMatrix& jac, TBlockWorkspace& work,
                      std::vector<TSparseSolveItem>& forward, std::vector<TSparseSolveItem>& backward,
                      bool clear, std::vector<TBusPQ>& rhs) {
  const int n = jac.GetSize();
  if (!jac.StructureBuilt()) return;
  Prepare(work, n);
  if (rhs.size() < U(n) + 1) rhs.resize(U(n) + 1);
  auto byBus = [](const TSparseSolveItem& a, const TSparseSolveItem& b) { return a.Bus < b.Bus; };
  std::sort(forward.begin(), forward.end(), byBus);
  std::sort(backward.begin(), backward.end(), [&](const auto& a, const auto& b) { return byBus(b, a); });
  std::vector<std::int32_t> forwardSteps;
  std::vector<std::int32_t> backwardSteps;
  for (const TSparseSolveItem& item : forward)
    if (const int s = jac.StepOfBus(item.Bus)) MarkPath(jac, s, work.ForwardMarks, rhs, forwardSteps);
  for (const TSparseSolveItem& item : backward)
    if (const int s = jac.StepOfBus(item.Bus)) MarkPath(jac, s, work.BackwardMarks, rhs, backwardSteps);
  for (const TSparseSolveItem& item : forward)
    if (jac.StepOfBus(item.Bus)) rhs[U(item.Bus)] = {item.P, item.Q};
  std::sort(forwardSteps.begin(), forwardSteps.end());
  for (const std::int32_t s : forwardSteps)
    ForwardRow(jac, s, rhs, [&](std::int32_t t) { return work.ForwardMarks[U(t)] != 0; });
  std::sort(backwardSteps.begin(), backwardSteps.end(), std::greater<>());
  for (const std::int32_t s : backwardSteps) BackwardRow(jac, s, rhs, 2e-6, false);
  for (TSparseSolveItem& item : backward)
    if (jac.StepOfBus(item.Bus)) {
      item.P = rhs[U(item.Bus)][0];
      item.Q = rhs[U(item.Bus)][1];
    }
  for (const std::int32_t s : forwardSteps) {
    work.ForwardMarks[U(s)] = 0;
    if (clear) rhs[U(jac.BusOfStep(s))] = {0, 0};
  }
  for (const std::int32_t s : backwardSteps) {
    work.BackwardMarks[U(s)] = 0;
    if (clear) rhs[U(jac.BusOfStep(s))] = {0, 0};
  }
}

}  // namespace ky
