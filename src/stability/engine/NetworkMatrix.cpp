/*
 * Factorises a sparse matrix as L times U, with unit pivots in L, and solves with the factors by
 * forward and backward substitution. Callers run Analyse first, write entries through the slots it
 * lays out, factorise, then solve. Factorisation overwrites the entries with the factors and also
 * leaves pivot inverses and, for blocks, a single-precision copy that the substitutions read while
 * inverseKept_ holds. Vectors arrive indexed by row but are worked on in elimination steps, with
 * order_ and StepOf translating between the two. The solves share stepRhs_ as scratch, while
 * DiagonalOfInverse uses an array from its caller.
 */
#include "stability/engine/NetworkMatrix.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ky {

#if defined(__SSE2__)
namespace {

// A 2 x 2 block as its two columns, each (row 1, row 2) in one register.
inline void BlockColumns(const TTxBlock2F& a, __m128d& c1, __m128d& c2) {
  // Loads four floats from A11 on, so the members must stay adjacent in the order A11, A21, A12,
  // A22. The low pair is then column 1 and the high pair column 2; the unaligned load asks nothing
  // of the address.
  const __m128 f = _mm_loadu_ps(&a.A11);
  c1 = _mm_cvtps_pd(f);
  c2 = _mm_cvtps_pd(_mm_movehl_ps(f, f));
}
inline void BlockColumns(const TTxBlock2& a, __m128d& c1, __m128d& c2) {
  c1 = _mm_loadu_pd(&a.A11);
  c2 = _mm_loadu_pd(&a.A12);
}

// The block times x = (re, im) with both rows at once: (A11 re + A12 im, A21 re + A22 im),
// each row's two products and their sum as the scalar form takes them.
template <class B>
inline __m128d ApplyBlock(const B& a, __m128d x) {
  __m128d c1;
  __m128d c2;
  BlockColumns(a, c1, c2);
  // Unpacking x with itself gives (re, re) and (im, im). For the block of 1 + 2j, columns (1, 2)
  // and (-2, 1), and x = (3, 4), this is (3, 6) + (-8, 4) = (-5, 10), which is the complex
  // product.
  return _mm_add_pd(_mm_mul_pd(c1, _mm_unpacklo_pd(x, x)), _mm_mul_pd(c2, _mm_unpackhi_pd(x, x)));
}

}  // namespace
#endif

// A given order is copied and must list every row once. Calling this again renumbers the slots, so
// slots obtained earlier no longer apply.
template <class Ops>
void TTxSparseLU<Ops>::Analyse(const TSparseGraph& pattern, const std::vector<std::int32_t>* order) {
  n_ = pattern.Nodes;
  order_ = order != nullptr ? *order : ApproximateMinimumDegreeOrder(pattern);
  sym_ = SymbolicFactorPattern(pattern, order_);
  lowerBase_ = n_;
  // With 3 rows, 2 lower and 2 upper entries, diagonals take slots 0 to 2, the lower part 3 and 4,
  // the upper part 5 and 6, and values_ has 7 elements.
  upperBase_ = n_ + static_cast<std::int32_t>(sym_.Lower.size());
  values_.assign(static_cast<std::size_t>(upperBase_) + sym_.Upper.size(), Ops::Zero());
  inverseKept_ = false;
  // FactorRows relies on this array being zero when it starts a row, and restores that state after
  // it.
  work_.assign(static_cast<std::size_t>(n_), Ops::Zero());
  analysed_ = true;
  factorized_ = false;
  floored_.clear();
}

// Compares steps, not bus positions: an entry whose column is eliminated before its row is in L,
// otherwise in U. The binary search needs the steps of a row to ascend. Value does not check its
// index, so a caller must test for -1 first.
template <class Ops>
std::int32_t TTxSparseLU<Ops>::Slot(std::int32_t row, std::int32_t column) const {
  if (!analysed_ || row < 0 || column < 0 || row >= n_ || column >= n_) return -1;
  const std::int32_t r = sym_.StepOf[static_cast<std::size_t>(row)];
  const std::int32_t c = sym_.StepOf[static_cast<std::size_t>(column)];
  if (r == c) return r;
  const bool lower = c < r;
  const auto& start = lower ? sym_.LowerStart : sym_.UpperStart;
  const auto& steps = lower ? sym_.Lower : sym_.Upper;
  const auto first = steps.begin() + start[static_cast<std::size_t>(r)];
  const auto last = steps.begin() + start[static_cast<std::size_t>(r) + 1];
  const auto it = std::lower_bound(first, last, c);
  if (it == last || *it != c) return -1;
  return (lower ? lowerBase_ : upperBase_) + static_cast<std::int32_t>(it - steps.begin());
}

// Keeps the pattern and slots, so a matrix of the same structure can be filled in again; this is
// needed before refactorising, since the old entries have been replaced by factors.
template <class Ops>
void TTxSparseLU<Ops>::ZeroValues() {
  std::fill(values_.begin(), values_.end(), Ops::Zero());
  factorized_ = false;
  inverseKept_ = false;
}

template <class Ops>
bool TTxSparseLU<Ops>::Factorize(double pivotFloor, double zeroDeterminant) {
  return FactorRows(pivotFloor, zeroDeterminant, nullptr);
}

template <class Ops>
bool TTxSparseLU<Ops>::FactorizeForward(double pivotFloor, double zeroDeterminant, std::vector<TComplex>& rhs) {
  return FactorRows(pivotFloor, zeroDeterminant, &rhs);
}

template <class Ops>
bool TTxSparseLU<Ops>::FactorRows(double pivotFloor, double zeroDeterminant, std::vector<TComplex>* rhs) {
  floored_.clear();
  inverseKept_ = false;
  if (!analysed_) return false;
  // No clearing is needed, because row k reads the inverses of earlier steps, which this same pass
  // has already written.
  inverse_.resize(static_cast<std::size_t>(n_));
  if constexpr (kPacked) packed_.resize(values_.size());
  inverseZeroDeterminant_ = zeroDeterminant;
  inverseTookZeroDeterminant_ = false;
  const auto* lowerStart = sym_.LowerStart.data();
  const auto* upperStart = sym_.UpperStart.data();
  for (std::int32_t k = 0; k < n_; ++k) {
    // Scatter the row.
    for (std::int32_t p = lowerStart[k]; p < lowerStart[k + 1]; ++p)
      work_[static_cast<std::size_t>(sym_.Lower[static_cast<std::size_t>(p)])] = values_[static_cast<std::size_t>(lowerBase_ + p)];
    work_[static_cast<std::size_t>(k)] = values_[static_cast<std::size_t>(k)];
    for (std::int32_t p = upperStart[k]; p < upperStart[k + 1]; ++p)
      work_[static_cast<std::size_t>(sym_.Upper[static_cast<std::size_t>(p)])] = values_[static_cast<std::size_t>(upperBase_ + p)];
    // The right-hand side stays indexed by row, so step k finds its entry through order_.
    TComplex* b = rhs != nullptr ? &(*rhs)[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])] : nullptr;
    // Eliminate with the earlier rows, in ascending order.
    for (std::int32_t p = lowerStart[k]; p < lowerStart[k + 1]; ++p) {
      const std::int32_t q = sym_.Lower[static_cast<std::size_t>(p)];
      // The pivot inverse multiplies from the right, which matters for blocks because their
      // product does not commute.
      const T l = Ops::Mul(work_[static_cast<std::size_t>(q)], inverse_[static_cast<std::size_t>(q)]);
      work_[static_cast<std::size_t>(q)] = l;
      // Subtracts l times row q of U. The targets must lie in the pattern of row k, fill included,
      // as the gather below clears just that pattern and a stray value would leak into a later
      // row.
      for (std::int32_t u = upperStart[q]; u < upperStart[q + 1]; ++u)
        Ops::SubMul(work_[static_cast<std::size_t>(sym_.Upper[static_cast<std::size_t>(u)])], l,
                    values_[static_cast<std::size_t>(upperBase_ + u)]);
      if (b != nullptr) {
        // Step q precedes k, so its entry is already final. The stored form of l is applied
        // because Forward reads that form from the slots; the elimination above uses l unrounded.
        const TComplex bq = (*rhs)[static_cast<std::size_t>(order_[static_cast<std::size_t>(q)])];
        const TComplex d = Ops::Apply(Ops::Stored(l), bq);
        b->Re -= d.Re;
        b->Im -= d.Im;
      }
    }
    // Gather it back (the Jacobian's factors are kept in single precision).
    for (std::int32_t p = lowerStart[k]; p < lowerStart[k + 1]; ++p) {
      T& w = work_[static_cast<std::size_t>(sym_.Lower[static_cast<std::size_t>(p)])];
      const auto slot = static_cast<std::size_t>(lowerBase_ + p);
      values_[slot] = Ops::Stored(w);
      if constexpr (kPacked) packed_[slot] = Ops::Pack(values_[slot]);
      w = Ops::Zero();
    }
    // Rounding comes before the size test and the inversion, so the inverse belongs to the pivot
    // kept in values_ and can be recomputed from it later.
    T pivot = Ops::Stored(work_[static_cast<std::size_t>(k)]);
    work_[static_cast<std::size_t>(k)] = Ops::Zero();
    // A floor of zero or less turns this off. With a floor of 1e-6, a complex pivot of size 1e-9
    // becomes 1e-6 + 0j, its row is recorded and elimination carries on.
    if (pivotFloor > 0.0 && Ops::Size(pivot) < pivotFloor) {
      pivot = Ops::Floor(pivotFloor);
      floored_.push_back(order_[static_cast<std::size_t>(k)]);
    }
    values_[static_cast<std::size_t>(k)] = pivot;
    inverse_[static_cast<std::size_t>(k)] = Ops::Inverse(pivot, zeroDeterminant);
    if (Ops::TakesZeroDeterminant(pivot)) inverseTookZeroDeterminant_ = true;
    for (std::int32_t p = upperStart[k]; p < upperStart[k + 1]; ++p) {
      T& w = work_[static_cast<std::size_t>(sym_.Upper[static_cast<std::size_t>(p)])];
      const auto slot = static_cast<std::size_t>(upperBase_ + p);
      values_[slot] = Ops::Stored(w);
      if constexpr (kPacked) packed_[slot] = Ops::Pack(values_[slot]);
      w = Ops::Zero();
    }
  }
  factorized_ = true;
  inverseKept_ = true;
  // False after a full pass means that some pivot was floored; the factors exist and factorized_
  // is true. Without Analyse the result is also false, but nothing was computed.
  return floored_.empty();
}

// With order_ = {2, 0, 1}, x[0] takes rhs[2], x[1] takes rhs[0] and x[2] takes rhs[1].
template <class Ops>
TComplex* TTxSparseLU<Ops>::GatherSteps(const std::vector<TComplex>& rhs) {
  stepRhs_.resize(static_cast<std::size_t>(n_));
  const std::int32_t* order = order_.data();
  TComplex* x = stepRhs_.data();
  for (std::int32_t k = 0; k < n_; ++k) x[k] = rhs[static_cast<std::size_t>(order[k])];
  return x;
}

template <class Ops>
void TTxSparseLU<Ops>::ScatterSteps(std::vector<TComplex>& rhs) const {
  const std::int32_t* order = order_.data();
  const TComplex* x = stepRhs_.data();
  for (std::int32_t k = 0; k < n_; ++k) rhs[static_cast<std::size_t>(order[k])] = x[k];
}

// Steps run upwards because row k needs the finished x of its lower entries, all from earlier
// steps. L has an implied unit diagonal, so there is no division. When byRow is given, x may hold
// anything on entry.
template <class Ops>
template <class E>
void TTxSparseLU<Ops>::ForwardOver(const E* values, TComplex* x, const TComplex* byRow) const {
  const std::int32_t* start = sym_.LowerStart.data();
  const std::int32_t* order = order_.data();
  const std::int32_t* step = sym_.Lower.data();
  const E* lower = values + lowerBase_;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Ops, TTxBlockOps>) {
    for (std::int32_t k = 0; k < n_; ++k) {
      __m128d b = _mm_loadu_pd(byRow != nullptr ? &byRow[order[k]].Re : &x[k].Re);
      for (std::int32_t p = start[k]; p < start[k + 1]; ++p)
        b = _mm_sub_pd(b, ApplyBlock(lower[p], _mm_loadu_pd(&x[step[p]].Re)));
      _mm_storeu_pd(&x[k].Re, b);
    }
    return;
  }
#endif
  for (std::int32_t k = 0; k < n_; ++k) {
    TComplex b = byRow != nullptr ? byRow[order[k]] : x[k];
    for (std::int32_t p = start[k]; p < start[k + 1]; ++p) {
      const TComplex d = Ops::Apply(lower[p], x[step[p]]);
      b.Re -= d.Re;
      b.Im -= d.Im;
    }
    x[k] = b;
  }
}

// Steps run downwards, since the upper entries of row k refer to later steps, which must be solved
// first.
template <class Ops>
template <class E>
void TTxSparseLU<Ops>::BackwardOver(const E* values, TComplex* x, double zeroDeterminant, TComplex* byRow) const {
  const std::int32_t* start = sym_.UpperStart.data();
  const std::int32_t* order = order_.data();
  const std::int32_t* step = sym_.Upper.data();
  const E* upper = values + upperBase_;
  // The pivots' inverses as the factorisation took them, unless one of them needed the
  // stand-in determinant and this solve asks for another.
  const bool kept = inverseKept_ && (!inverseTookZeroDeterminant_ || zeroDeterminant == inverseZeroDeterminant_);
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Ops, TTxBlockOps>) {
    for (std::int32_t k = n_ - 1; k >= 0; --k) {
      __m128d b = _mm_loadu_pd(&x[k].Re);
      for (std::int32_t p = start[k]; p < start[k + 1]; ++p)
        b = _mm_sub_pd(b, ApplyBlock(upper[p], _mm_loadu_pd(&x[step[p]].Re)));
      // The pivot comes from inverse_ or values_, not from the array passed in: the packed copy
      // has its diagonal slots left unfilled.
      const std::size_t s = static_cast<std::size_t>(k);
      const __m128d solved = kept ? ApplyBlock(inverse_[s], b) : ApplyBlock(Ops::Inverse(values_[s], zeroDeterminant), b);
      _mm_storeu_pd(&x[k].Re, solved);
      if (byRow != nullptr) _mm_storeu_pd(&byRow[order[k]].Re, solved);
    }
    return;
  }
#endif
  for (std::int32_t k = n_ - 1; k >= 0; --k) {
    TComplex b = x[k];
    for (std::int32_t p = start[k]; p < start[k + 1]; ++p) {
      const TComplex d = Ops::Apply(upper[p], x[step[p]]);
      b.Re -= d.Re;
      b.Im -= d.Im;
    }
    const std::size_t s = static_cast<std::size_t>(k);
    x[k] = Ops::Apply(kept ? inverse_[s] : Ops::Inverse(values_[s], zeroDeterminant), b);
    if (byRow != nullptr) byRow[order[k]] = x[k];
  }
}

// The packed factors are written with the inverses, so they are current exactly when those are.
template <class Ops>
void TTxSparseLU<Ops>::ForwardSteps(TComplex* x, const TComplex* byRow) const {
  // Once inverseKept_ is dropped, the packed copy may be out of date and values_ is read instead.
  // The complex kind has no separate copy and takes values_ here too.
  if (kPacked && inverseKept_)
    ForwardOver(packed_.data(), x, byRow);
  else
    ForwardOver(values_.data(), x, byRow);
}

template <class Ops>
void TTxSparseLU<Ops>::BackwardSteps(TComplex* x, double zeroDeterminant, TComplex* byRow) const {
  if (kPacked && inverseKept_)
    BackwardOver(packed_.data(), x, zeroDeterminant, byRow);
  else
    BackwardOver(values_.data(), x, zeroDeterminant, byRow);
}

// The contents are left over from earlier use; callers must write an element before reading it.
template <class Ops>
TComplex* TTxSparseLU<Ops>::StepArray() {
  stepRhs_.resize(static_cast<std::size_t>(n_));
  return stepRhs_.data();
}

// The forward substitution takes each row's right-hand side from rhs as it comes to it, and
// the backward one writes each solved value back to rhs as it is found.
template <class Ops>
void TTxSparseLU<Ops>::Forward(std::vector<TComplex>& rhs) {
  ForwardSteps(StepArray(), rhs.data());
  ScatterSteps(rhs);
}

// Expects rhs as Forward or FactorizeForward leaves it, by row.
template <class Ops>
void TTxSparseLU<Ops>::Backward(std::vector<TComplex>& rhs, double zeroDeterminant) {
  BackwardSteps(GatherSteps(rhs), zeroDeterminant, rhs.data());
}

// The intermediate result stays in step order in x, which saves the scatter and gather between
// separate Forward and Backward calls.
template <class Ops>
void TTxSparseLU<Ops>::Solve(std::vector<TComplex>& rhs, double zeroDeterminant) {
  TComplex* x = StepArray();
  ForwardSteps(x, rhs.data());
  BackwardSteps(x, zeroDeterminant, rhs.data());
}

// Solves for a unit vector and returns the component at the same row. For blocks the unit vector
// is (1, 0), so the result is the first column of the diagonal block of the inverse.
template <class Ops>
TComplex TTxSparseLU<Ops>::DiagonalOfInverse(std::int32_t row, std::vector<TComplex>& work,
                                             double zeroDeterminant) const {
  if (!factorized_ || row < 0 || row >= n_) return {};
  if (work.size() < static_cast<std::size_t>(n_)) work.resize(static_cast<std::size_t>(n_));
  // The path runs up the elimination tree, so its steps ascend; L^-1 e reaches only them,
  // and each row of U on the path refers only to steps further up.
  std::vector<std::int32_t> path;
  // A negative parent marks a root. If step 1 has parent 3, and 3 has parent 4, a root, the path
  // is {1, 3, 4}.
  for (std::int32_t k = sym_.StepOf[static_cast<std::size_t>(row)]; k >= 0; k = sym_.Parent[static_cast<std::size_t>(k)])
    path.push_back(k);
  // work[k] less the row's entries (lower or upper) times the values of their steps.
  auto reduced = [&](std::int32_t k, const std::vector<std::int32_t>& start, const std::vector<std::int32_t>& steps,
                     std::int32_t base) {
    TComplex b = work[static_cast<std::size_t>(k)];
    for (std::int32_t p = start[static_cast<std::size_t>(k)]; p < start[static_cast<std::size_t>(k) + 1]; ++p) {
      const TComplex d = Ops::Apply(values_[static_cast<std::size_t>(base + p)],
                                    work[static_cast<std::size_t>(steps[static_cast<std::size_t>(p)])]);
      b.Re -= d.Re;
      b.Im -= d.Im;
    }
    return b;
  };
  work[static_cast<std::size_t>(path.front())] = {1.0, 0.0};
  // Entries of these rows that refer to steps off the path read zero from work, hence the demand
  // for a zeroed array.
  for (std::int32_t k : path) work[static_cast<std::size_t>(k)] = reduced(k, sym_.LowerStart, sym_.Lower, lowerBase_);
  // Each element still holds its forward result until it is overwritten here by the solved value.
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    work[static_cast<std::size_t>(*it)] =
        Ops::Apply(Ops::Inverse(values_[static_cast<std::size_t>(*it)], zeroDeterminant),
                   reduced(*it, sym_.UpperStart, sym_.Upper, upperBase_));
  const TComplex z = work[static_cast<std::size_t>(path.front())];
  // Clearing the path alone restores the zeroed state, without a sweep over all n_ steps.
  for (std::int32_t k : path) work[static_cast<std::size_t>(k)] = {};
  return z;
}

// The member bodies are in this source file and the header declares these instantiations extern,
// so another Ops type needs its own line here.
template class TTxSparseLU<TTxComplexOps>;
template class TTxSparseLU<TTxBlockOps>;

}  // namespace ky
