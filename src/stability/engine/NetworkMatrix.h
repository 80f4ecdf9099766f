// The sparse LU factorisation behind the engine's network solutions: the admittance matrix
// (complex entries) and the Newton Jacobian (2 x 2 real blocks that map a voltage change
// (re, im) to a current change) share one kernel. The elimination order and the pattern of
// the factors come from the shared minimum-degree ordering (foundation), once per structure;
// values are then set through slots, factorised in place row by row in elimination order
// without pivoting, and solved any number of times.
//
// Rows and columns are 0-based bus positions here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "foundation/Complex.h"
#include "foundation/MinimumDegreeOrdering.h"

namespace ky {

// A 2 x 2 real block: (x_re, x_im) -> (A11 x_re + A12 x_im, A21 x_re + A22 x_im).
struct TTxBlock2 {
  double A11 = 0.0, A21 = 0.0, A12 = 0.0, A22 = 0.0;
};

// A block as the Jacobian's factors keep it (their values are single precision).
struct TTxBlock2F {
  float A11 = 0.0F, A21 = 0.0F, A12 = 0.0F, A22 = 0.0F;
};

// The block of a complex admittance: G + jB as (G, B, -B, G).
inline TTxBlock2 BlockOfComplex(const TComplex& y) { return {y.Re, y.Im, -y.Im, y.Re}; }

// Element operations of the two kinds the kernel factorises.
struct TTxComplexOps {
  using T = TComplex;
  // The substitutions' copy of the factors (the same values).
  using Packed = TComplex;
  static Packed Pack(const T& a) { return a; }
  static T Zero() { return {}; }
  static T Mul(const T& a, const T& b) { return ComplexMul(a, b); }
  static TComplex Apply(const T& a, const TComplex& x) { return ComplexMul(a, x); }
  static void SubMul(T& target, const T& a, const T& b) { target = ComplexSub(target, ComplexMul(a, b)); }
  static double Size(const T& a) { return ComplexAbs(a); }
  static T Floor(double value) { return {value, 0.0}; }
  static T Inverse(const T& a, double) { return ComplexInvert(a); }
  static bool TakesZeroDeterminant(const T&) { return false; }
  static T Stored(const T& a) { return a; }
};

struct TTxBlockOps {
  using T = TTxBlock2;
  using Packed = TTxBlock2F;
  // Exact for a stored block (see Stored): the products below then give the same bits.
  static Packed Pack(const T& a) {
    return {static_cast<float>(a.A11), static_cast<float>(a.A21), static_cast<float>(a.A12), static_cast<float>(a.A22)};
  }
  static TComplex Apply(const Packed& a, const TComplex& x) {
    const double a11 = a.A11, a21 = a.A21, a12 = a.A12, a22 = a.A22;
    return {a11 * x.Re + a12 * x.Im, a21 * x.Re + a22 * x.Im};
  }
  static T Zero() { return {}; }
  static T Mul(const T& a, const T& b) {
    return {a.A11 * b.A11 + a.A12 * b.A21, a.A21 * b.A11 + a.A22 * b.A21, a.A11 * b.A12 + a.A12 * b.A22,
            a.A21 * b.A12 + a.A22 * b.A22};
  }
  static TComplex Apply(const T& a, const TComplex& x) {
    return {a.A11 * x.Re + a.A12 * x.Im, a.A21 * x.Re + a.A22 * x.Im};
  }
  static void SubMul(T& target, const T& a, const T& b) {
    const T p = Mul(a, b);
    target.A11 -= p.A11;
    target.A21 -= p.A21;
    target.A12 -= p.A12;
    target.A22 -= p.A22;
  }
  static double Size(const T& a) {
    double m = std::abs(a.A11);
    for (double v : {a.A21, a.A12, a.A22}) m = std::max(m, std::abs(v));
    return m;
  }
  // A block is never floored by size; a zero determinant is replaced instead.
  static T Floor(double value) { return {value, 0.0, 0.0, value}; }
  static T Inverse(const T& a, double zeroDeterminant) {
    double det = a.A11 * a.A22 - a.A12 * a.A21;
    if (det == 0.0) det = zeroDeterminant;
    return {a.A22 / det, -a.A21 / det, -a.A12 / det, a.A11 / det};
  }
  // Whether the inverse of a depends on the stand-in for a zero determinant.
  static bool TakesZeroDeterminant(const T& a) { return a.A11 * a.A22 - a.A12 * a.A21 == 0.0; }
  // The Jacobian keeps its factors in single precision (eliminations run in double).
  static T Stored(const T& a) {
    return {static_cast<float>(a.A11), static_cast<float>(a.A21), static_cast<float>(a.A12),
            static_cast<float>(a.A22)};
  }
};

template <class Ops>
class TTxSparseLU {
 public:
  using T = typename Ops::T;

  // Orders the pattern (the diagonal is implied) and lays out the factors' structure; an
  // order given (step -> row) is used as it stands.
  void Analyse(const TSparseGraph& pattern, const std::vector<std::int32_t>* order = nullptr);
  const std::vector<std::int32_t>& Order() const { return order_; }
  int Dimension() const { return n_; }
  bool Analysed() const { return analysed_; }
  // Slot of entry (row, column), -1 when the factors' pattern has none.
  std::int32_t Slot(std::int32_t row, std::int32_t column) const;
  T& Value(std::int32_t slot) { return values_[static_cast<std::size_t>(slot)]; }
  const T& Value(std::int32_t slot) const { return values_[static_cast<std::size_t>(slot)]; }
  void ZeroValues();
  std::int64_t StoredEntries() const { return static_cast<std::int64_t>(values_.size()); }
  std::int32_t StepOf(std::int32_t row) const { return sym_.StepOf[static_cast<std::size_t>(row)]; }

  // Factorises the values in place. With a pivot floor > 0, a pivot whose size is below it
  // is replaced by the floor and its row is listed in FlooredRows (the result is then
  // false); zeroDeterminant stands for a zero block determinant.
  bool Factorize(double pivotFloor, double zeroDeterminant);
  // The forward substitution fused with the factorisation, for one right-hand side.
  bool FactorizeForward(double pivotFloor, double zeroDeterminant, std::vector<TComplex>& rhs);
  bool Factorized() const { return factorized_; }
  void ClearFactorized() {
    factorized_ = false;
    inverseKept_ = false;
  }
  const std::vector<std::int32_t>& FlooredRows() const { return floored_; }

  // rhs (by row) := L^-1 rhs, then U^-1 rhs.
  // They work on a copy of rhs in step order (held by the factors).
  void Forward(std::vector<TComplex>& rhs);
  void Backward(std::vector<TComplex>& rhs, double zeroDeterminant);
  void Solve(std::vector<TComplex>& rhs, double zeroDeterminant);
  // Entry (row, row) of the inverse from the factors, computed only along the row's path
  // in the elimination tree (the steps the unit vector of the row reaches). work holds one
  // value per step, zero on entry and again on return; 0 without factors.
  TComplex DiagonalOfInverse(std::int32_t row, std::vector<TComplex>& work, double zeroDeterminant) const;

 private:
  bool FactorRows(double pivotFloor, double zeroDeterminant, std::vector<TComplex>* rhs);
  // The substitutions on a right-hand side in step order, over the factors as E (T, or
  // the packed copy); the forward one takes each row's value from byRow (by row) when given,
  // the backward one also writes each solved value to byRow when given.
  void ForwardSteps(TComplex* x, const TComplex* byRow = nullptr) const;
  void BackwardSteps(TComplex* x, double zeroDeterminant, TComplex* byRow = nullptr) const;
  template <class E>
  void ForwardOver(const E* values, TComplex* x, const TComplex* byRow) const;
  template <class E>
  void BackwardOver(const E* values, TComplex* x, double zeroDeterminant, TComplex* byRow) const;
  // The step-ordered work array, at the dimension.
  TComplex* StepArray();
  // Whether the factors have a packed copy of another type.
  static constexpr bool kPacked = !std::is_same_v<typename Ops::Packed, T>;
  // The right-hand side by row to step order in stepRhs_, and back.
  TComplex* GatherSteps(const std::vector<TComplex>& rhs);
  void ScatterSteps(std::vector<TComplex>& rhs) const;

  std::int32_t n_ = 0;
  bool analysed_ = false;
  bool factorized_ = false;
  TSymbolicFactor sym_;
  std::vector<std::int32_t> order_;  // step -> row
  // Slots: 0..n-1 diagonals by step, then the lower entries of every step, then the upper.
  std::vector<T> values_;
  std::int32_t lowerBase_ = 0;
  std::int32_t upperBase_ = 0;
  std::vector<T> work_;
  std::vector<std::int32_t> floored_;
  // The inverse of every pivot as the factorisation took it, with the stand-in determinant it
  // was taken with and whether any pivot needed that stand-in; valid while inverseKept_.
  std::vector<T> inverse_;
  double inverseZeroDeterminant_ = 0.0;
  bool inverseTookZeroDeterminant_ = false;
  bool inverseKept_ = false;
  std::vector<TComplex> stepRhs_;
  // The lower and upper factors packed (at the slots of values_), kept with the inverses.
  std::vector<typename Ops::Packed> packed_;
};

using TTxComplexLU = TTxSparseLU<TTxComplexOps>;
using TTxBlockLU = TTxSparseLU<TTxBlockOps>;

extern template class TTxSparseLU<TTxComplexOps>;
extern template class TTxSparseLU<TTxBlockOps>;

}  // namespace ky
