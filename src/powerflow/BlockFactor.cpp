#include "powerflow/BlockFactor.h"

#include <algorithm>
#include <functional>
#include <type_traits>

#include "case/BusJacobianMatrix.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

inline std::size_t U(std::int32_t i) { return static_cast<std::size_t>(i); }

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

// X := X * Y.
inline TBlock Product(const TBlock& x, const TBlock& y) {
  return {x[0] * y[0] + x[2] * y[1], x[1] * y[0] + x[3] * y[1], x[0] * y[2] + x[2] * y[3],
          x[1] * y[2] + x[3] * y[3]};
}

// W -= L * U.
inline void SubtractProduct(TBlock& w, const TBlock& l, const TJacobianBlock& u) {
  w[0] -= l[0] * u.A + l[2] * u.B;
  w[1] -= l[1] * u.A + l[3] * u.B;
  w[2] -= l[0] * u.C + l[2] * u.D;
  w[3] -= l[1] * u.C + l[3] * u.D;
}

// (p, q) -= B * x.
template <class TMatrix>
inline void SubtractTimes(double& p, double& q, const TMatrix& b, double xp, double xq) {
  if constexpr (std::is_same_v<TMatrix, TJacobianBlock>) {
    p -= b.A * xp + b.C * xq;
    q -= b.B * xp + b.D * xq;
  } else {
    p -= b[0] * xp + b[2] * xq;
    q -= b[1] * xp + b[3] * xq;
  }
}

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
  for (int s = 1; s <= n; ++s) {
    const std::int32_t begin = jac.RowBegin(s);
    const std::int32_t end = jac.RowEnd(s);
    const std::int32_t diagonal = jac.DiagonalOfStep(s);
    for (std::int32_t k = begin; k < end; ++k) w[jac.ColumnStep(k)] = Widen(blocks[U(k)]);
    double p = 0;
    double q = 0;
    TBusPQ* own = nullptr;
    if (rhs) {
      own = &(*rhs)[U(jac.BusOfStep(s))];
      p = (*own)[0];
      q = (*own)[1];
    }
    for (std::int32_t k = begin; k < diagonal; ++k) {
      const std::int32_t t = jac.ColumnStep(k);
      const TBlock l = Product(w[t], inverse[t]);
      w[t] = l;
      for (std::int32_t j = jac.DiagonalOfStep(t) + 1; j < jac.RowEnd(t); ++j)
        SubtractProduct(w[jac.ColumnStep(j)], l, blocks[U(j)]);
      if (rhs) {
        const TBusPQ& x = (*rhs)[U(jac.BusOfStep(t))];
        SubtractTimes(p, q, l, x[0], x[1]);
      }
    }
    for (std::int32_t k = begin; k < end; ++k) Narrow(w[jac.ColumnStep(k)], blocks[U(k)]);
    bool zero = false;
    inverse[s] = Inverse(blocks[U(diagonal)], 5e-6, jac, zero);
    if (own) *own = {static_cast<float>(p), static_cast<float>(q)};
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

// The backward step at one row: x := D^-1 (x - U x).
void BackwardRow(TBusJacobianMatrix& jac, int s, std::vector<TBusPQ>& rhs, double zeroDeterminant, bool log) {
  const std::vector<TJacobianBlock>& blocks = jac.Blocks();
  TBusPQ& own = rhs[U(jac.BusOfStep(s))];
  double p = own[0];
  double q = own[1];
  const std::int32_t diagonal = jac.DiagonalOfStep(s);
  for (std::int32_t j = diagonal + 1; j < jac.RowEnd(s); ++j) {
    const TBusPQ& x = rhs[U(jac.ColumnBus(j))];
    SubtractTimes(p, q, blocks[U(j)], x[0], x[1]);
  }
  bool zero = false;
  const TBlock inv = Inverse(blocks[U(diagonal)], zeroDeterminant, jac, zero);
  if (zero && log)
    AddMessageToLog(UTF8ToWide("Zero determinant in back substitution in row " +
                               IntToStrWidth(jac.BusOfStep(jac.BusOfStep(s)), 5)),
                    false);
  own = {static_cast<float>(inv[0] * p + inv[2] * q), static_cast<float>(inv[1] * p + inv[3] * q)};
}

// The forward step at one row, over the lower blocks whose columns the filter accepts.
template <class F>
void ForwardRow(const TBusJacobianMatrix& jac, int s, std::vector<TBusPQ>& rhs, F accept) {
  const std::vector<TJacobianBlock>& blocks = jac.Blocks();
  TBusPQ& own = rhs[U(jac.BusOfStep(s))];
  double p = own[0];
  double q = own[1];
  for (std::int32_t k = jac.RowBegin(s); k < jac.DiagonalOfStep(s); ++k) {
    if (!accept(jac.ColumnStep(k))) continue;
    const TBusPQ& x = rhs[U(jac.ColumnBus(k))];
    SubtractTimes(p, q, blocks[U(k)], x[0], x[1]);
  }
  own = {static_cast<float>(p), static_cast<float>(q)};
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
