/*
 * Works out the outputs, derivatives and remembered values of the engine's control blocks. A
 * transfer function is built by a static factory, which loads its coefficients and normalises
 * them; after it has an integrator and a first state number, InitializeBlock sets its steady
 * state, and from then on BlockInput and the integrator's state vector give its output and
 * derivatives. The other blocks keep their own memory, so the order of calls matters to them: a
 * time-point history must be filled in time order, and a sample-and-hold must be started before it
 * samples.
 */
#include "stability/engine/Blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/NumericHelpers.h"
#include "stability/engine/Integrator.h"

namespace ky {

// Both vectors get BlockOrder + 1 entries and keep that equal length; the shifting and scaling
// below index them together and rely on it.
TTxPolyIntegrationObject::TTxPolyIntegrationObject(const std::string& name, const TTxIObject* owner, int order)
    : BlockName(name), BlockOwner(owner), BlockOrder(order < 0 ? 0 : order) {
  NumCoefs.assign(static_cast<std::size_t>(BlockOrder) + 1, 0.0);
  DenCoefs.assign(static_cast<std::size_t>(BlockOrder) + 1, 0.0);
  KeepCoefficients();
}

// These copies go stale when a coefficient or DenDegree changes, so any code that changes one must
// call this afterwards, or the inline output and derivative paths will use old numbers.
void TTxPolyIntegrationObject::KeepCoefficients() {
  outputNum_ = Num(DenDegree);
  firstN0_ = Num(0);
  firstN1_ = Num(1);
  firstD0_ = Den(0);
}

// Missing entries become zero and entries past BlockOrder are dropped, so the order has to cover
// the highest power with a nonzero coefficient.
void TTxPolyIntegrationObject::SetCoefficients(const std::vector<double>& num, const std::vector<double>& den) {
  for (std::size_t i = 0; i < NumCoefs.size(); ++i) {
    NumCoefs[i] = i < num.size() ? num[i] : 0.0;
    DenCoefs[i] = i < den.size() ? den[i] : 0.0;
  }
  KeepCoefficients();
}

double TTxPolyIntegrationObject::Num(int i) const {
  return i >= 0 && i < static_cast<int>(NumCoefs.size()) ? NumCoefs[static_cast<std::size_t>(i)] : 0.0;
}

double TTxPolyIntegrationObject::Den(int i) const {
  return i >= 0 && i < static_cast<int>(DenCoefs.size()) ? DenCoefs[static_cast<std::size_t>(i)] : 0.0;
}

// The coefficients are the expanded products of the factors. A zero time constant removes its
// factor: td = 0.5, 0.2, 0, 0 gives the denominator 1, 0.7, 0.1, 0, 0, which normalises to degree
// 2 whatever the order.
TTxPolyIntegrationObject TTxPolyIntegrationObject::CreateProduct(const std::string& name, const TTxIObject* owner,
                                                                 int order, double k, double tn1, double tn2,
                                                                 double tn3, double td1, double td2, double td3,
                                                                 double td4, bool& ok) {
  TTxPolyIntegrationObject b(name, owner, order);
  const double d2 = td1 * td2 + td1 * td3 + td1 * td4 + td2 * td3 + td2 * td4 + td3 * td4;
  const double d3 = td1 * td2 * td3 + td1 * td2 * td4 + td1 * td3 * td4 + td2 * td3 * td4;
  b.SetCoefficients({k, k * (tn1 + tn2 + tn3), k * (tn1 * tn2 + tn1 * tn3 + tn2 * tn3), k * tn1 * tn2 * tn3},
                    {1.0, td1 + td2 + td3 + td4, d2, d3, td1 * td2 * td3 * td4});
  ok = b.NormalizeBlock();
  return b;
}

TTxPolyIntegrationObject TTxPolyIntegrationObject::CreatePoly2(const std::string& name, const TTxIObject* owner,
                                                               int order, double n0, double n1, double n2, double d0,
                                                               double d1, double d2, bool& ok) {
  TTxPolyIntegrationObject b(name, owner, order);
  b.SetCoefficients({n0, n1, n2}, {d0, d1, d2});
  ok = b.NormalizeBlock();
  return b;
}

// Both arrays must hold at least count entries, lowest power first.
TTxPolyIntegrationObject TTxPolyIntegrationObject::CreateFromArrays(const std::string& name, const TTxIObject* owner,
                                                                    int order, const double* n, const double* d,
                                                                    int count, bool& ok) {
  TTxPolyIntegrationObject b(name, owner, order);
  b.SetCoefficients(std::vector<double>(n, n + count), std::vector<double>(d, d + count));
  ok = b.NormalizeBlock();
  return b;
}

TTxPolyIntegrationObject TTxPolyIntegrationObject::CreatePoly3(const std::string& name, const TTxIObject* owner,
                                                               int order, const double (&n)[4], const double (&d)[4],
                                                               bool& ok) {
  return CreateFromArrays(name, owner, order, n, d, 4, ok);
}

TTxPolyIntegrationObject TTxPolyIntegrationObject::CreatePoly4(const std::string& name, const TTxIObject* owner,
                                                               int order, const double (&n)[5], const double (&d)[5],
                                                               bool& ok) {
  return CreateFromArrays(name, owner, order, n, d, 5, ok);
}

TTxPolyIntegrationObject TTxPolyIntegrationObject::CreateFirstOrder(const std::string& name, const TTxIObject* owner,
                                                                    double k, double n0, double n1, double d0,
                                                                    double d1, bool& ok) {
  TTxPolyIntegrationObject b(name, owner, 1);
  b.SetCoefficients({k * n0, k * n1}, {d0, d1});
  ok = b.NormalizeBlock();
  return b;
}

// With n = 3 and m = 2 the numerator has degree 3 and the denominator degree 6, so the order must
// be at least 6. A degree outside 1 to 10 replaces that polynomial by the constant 1.
TTxPolyIntegrationObject TTxPolyIntegrationObject::CreateBinomial(const std::string& name, const TTxIObject* owner,
                                                                  int order, double tn, double td, std::int32_t m,
                                                                  std::int32_t n, bool& ok) {
  TTxPolyIntegrationObject b(name, owner, order);
  std::vector<double> num;
  std::vector<double> den;
  // M and N come from the record as they stand: their product is taken wide, so that one past
  // 32 bits is not read as a small order.
  const std::int64_t nm = static_cast<std::int64_t>(n) * m;
  if (n >= 1 && n <= 10)
    for (int i = 0; i <= n; ++i) num.push_back(BinomialTerm(n, i, tn));
  else
    num.push_back(1.0);
  if (nm >= 1 && nm <= 10)
    for (int j = 0; j <= nm; ++j) den.push_back(BinomialTerm(static_cast<int>(nm), j, td));
  else
    den.push_back(1.0);
  b.SetCoefficients(num, den);
  ok = b.NormalizeBlock();
  return b;
}

bool TTxPolyIntegrationObject::NormalizeBlock() {
  const bool ok = NormalizeCoefficients();
  // Needed on failure too, since the degree and the coefficients may have changed before the
  // refusal.
  KeepCoefficients();
  return ok;
}

bool TTxPolyIntegrationObject::NormalizeCoefficients() {
  // Index of the highest nonzero coefficient. A polynomial of zeros also gives 0, which is why the
  // leading coefficient is still tested before the division.
  auto degree = [](const std::vector<double>& c) {
    int d = 0;
    for (int i = static_cast<int>(c.size()) - 1; i >= 0; --i)
      if (c[static_cast<std::size_t>(i)] != 0.0) {
        d = i;
        break;
      }
    return d;
  };
  NumDegree = degree(NumCoefs);
  DenDegree = degree(DenCoefs);
  // Cancels a factor s common to both polynomials: K s / (s + T s^2) becomes K / (1 + T s), which
  // saves a pole at zero. The loop ends at the latest when DenDegree reaches 0; a numerator of
  // zeros can take NumDegree below 0.
  while (DenDegree > 0 && NumCoefs[0] == 0.0 && DenCoefs[0] == 0.0) {
    for (std::size_t i = 0; i + 1 < NumCoefs.size(); ++i) {
      NumCoefs[i] = NumCoefs[i + 1];
      DenCoefs[i] = DenCoefs[i + 1];
    }
    NumCoefs.back() = 0.0;
    DenCoefs.back() = 0.0;
    --DenDegree;
    --NumDegree;
  }
  // An improper function keeps its coefficients and has no dynamics: its output is b1 u.
  if (DenDegree < NumDegree) {
    DenDegree = 0;
    return false;
  }
  const double an = DenCoefs[static_cast<std::size_t>(DenDegree)];
  // A denominator of zeros has no gain to scale by; the block stays unnormalised.
  if (an == 0.0) return false;
  // Dividing both polynomials by the same number leaves the function unchanged: (1 + 0.5 s) / (1 +
  // 2 s) becomes (0.5 + 0.25 s) / (0.5 + s). The output and derivative formulas assume this
  // leading 1. At degree 0 the division folds the denominator into the gain.
  for (int i = 0; i <= DenDegree; ++i) {
    NumCoefs[static_cast<std::size_t>(i)] /= an;
    DenCoefs[static_cast<std::size_t>(i)] /= an;
  }
  return true;
}

// Solves for the states that make the derivatives zero at output y. For (0.5 + 0.25 s) / (0.5 + s)
// and y = 1, the derived input is 1 and the state is 1 - 0.25 = 0.75. BlockInput is not set here,
// so the caller has to carry u over to it.
void TTxPolyIntegrationObject::InitializeBlock(double& u, TKyDVector& x, bool deriveInput, double y) const {
  // With a zero numerator constant, as in a washout, the steady output says nothing about the
  // input, and u stays as passed in.
  if (deriveInput && Num(0) != 0.0) u = y * Den(0) / Num(0);
  const int n = DenDegree;
  if (n <= 0) {
    for (int k = 1; k <= BlockOrder; ++k) x.Put(FirstBlockState + k - 1, 0.0);
    return;
  }
  // State n carries the output less its direct feed. Spare states above the degree get the same
  // value and later a zero derivative, so they stay put.
  for (int k = n; k <= BlockOrder; ++k) x.Put(FirstBlockState + k - 1, y - Num(n) * u);
  for (int k = 1; k <= n - 1; ++k) x.Put(FirstBlockState + k - 1, Den(k) * y - Num(k) * u);
}

// k counts from 1 within the block, as the state vector does. Without an integrator or an assigned
// first state the result is 0.
double TTxPolyIntegrationObject::BlockState(int k) const {
  if (BlockIntegrator == nullptr || FirstBlockState <= 0) return 0.0;
  return BlockIntegrator->GetState(FirstBlockState + k - 1);
}

double TTxPolyIntegrationObject::CheckedBlockOutput() const {
  const int n = DenDegree;
  const double u = BlockInput;
  // A block of degree 0, or one whose states are not assigned, is only the direct gain Num(n).
  // BlockMin and BlockMax are applied in this branch alone; the output of a block with states is
  // returned unclamped.
  if (n <= 0 || FirstBlockState <= 0) {
    double y = Num(n < 0 ? 0 : n) * u;
    const bool ignore = BlockIntegrator != nullptr && BlockIntegrator->IgnoreLimits;
    if (BlockLimited && !ignore) {
      std::uint8_t kind = 0;
      y = ClampWithStatus(kind, y, BlockMin, BlockMax);
      if (kind != 0 && BlockIntegrator != nullptr && BlockIntegrator->LogLimitViolations)
        BlockIntegrator->AddLimitViolation(BlockOwner, BlockName, y, BlockMin, BlockMax, kind);
    }
    return y;
  }
  return Num(n) * u + BlockState(n);
}

// With y = N(n) u + x_n, the derivative of state k is N(k-1) u - D(k-1) y, plus state k-1 from the
// second on. At order 2 this gives dx1 = N0 u - D0 y and dx2 = N1 u - D1 y + x1. The two loops and
// the first-order shortcut in the header must keep the same formula.
void TTxPolyIntegrationObject::WriteAllDerivatives(TKyDVector& dx) const {
  const int n = DenDegree;
  if (FirstBlockState <= 0) return;
  const double u = BlockInput;
  // A dynamic block whose states and derivatives all lie within their vectors: the same
  // arithmetic over the coefficients and states in place, without the range checks of every
  // access (each model writes its blocks at every derivative evaluation).
  const int last = FirstBlockState + BlockOrder - 1;
  const auto order = static_cast<std::size_t>(BlockOrder);
  if (n >= 1 && BlockIntegrator != nullptr && last <= BlockIntegrator->States.Count() && last <= dx.Count() &&
      NumCoefs.size() > order && DenCoefs.size() > order) {
    const double* num = NumCoefs.data();
    const double* den = DenCoefs.data();
    const double* x = BlockIntegrator->States.Data() + (FirstBlockState - 1);
    double* d = dx.Data() + (FirstBlockState - 1);
    const double y = num[n] * u + x[n - 1];
    for (int k = 1; k <= BlockOrder; ++k) {
      double v = 0.0;
      // States above the degree left after normalisation get a zero derivative, so the
      // integrator's slots for them are still written.
      if (k <= n) {
        v = num[k - 1] * u - den[k - 1] * y;
        if (k >= 2) v += x[k - 2];
      }
      d[k - 1] = v;
    }
    return;
  }
  const double y = BlockOutput();
  for (int k = 1; k <= BlockOrder; ++k) {
    double d = 0.0;
    if (k <= n) {
      d = Num(k - 1) * u - Den(k - 1) * y;
      if (k >= 2) d += BlockState(k - 1);
    }
    dx.Put(FirstBlockState + k - 1, d);
  }
}

// The tolerance lets a limit engage just before it is reached, while release needs y not to lie
// past it: with max = 1 and u = -0.2, y = 1 gives 0 but y = 1.1 gives 1. When no limit is reached,
// target is still set, to min.
std::uint8_t BlockLimitStatus(double u, double y, double max, double min, double& target) {
  if (y - max <= -1e-9) {
    target = min;
    if (y - min < 1e-9) return u > 0.0 && y >= min ? 0 : 2;
    return 0;
  }
  target = max;
  return u < 0.0 && y <= max ? 0 : 1;
}

void TTxTimePointLL::AddTimePoint(const TTxTime& time, double value) {
  // Equal times are accepted, so a step can be stored as two points at one instant; lookups at
  // that instant take the later one.
  if (!points_.empty() && time < points_.back().Time) return;
  points_.push_back(TTxTimePoint{time, value});
}

int TTxTimePointLL::PurgeBefore(const TTxTime& time) {
  int removed = 0;
  while (points_.size() > 1 && points_.front().Time < time) {
    points_.pop_front();
    ++removed;
  }
  return removed;
}

// The scan stops at the first later point, so it depends on the time order that AddTimePoint
// keeps.
int TTxTimePointLL::LastAtOrBefore(const TTxTime& time) const {
  int p = -1;
  for (std::size_t i = 0; i < points_.size() && points_[i].Time <= time; ++i) p = static_cast<int>(i);
  return p;
}

// Interpolates between neighbours: points 1 at 0 s and 3 at 2 s give 1.5 at 0.5 s. Before the
// first point or after the last it returns false and leaves value alone.
bool TTxTimePointLL::ValueAtTime(const TTxTime& time, bool purge, double& value) {
  const int p = LastAtOrBefore(time);
  const int q = p + 1 < PointCount() ? p + 1 : -1;
  bool found = false;
  if (p >= 0 && q >= 0 && !(points_[static_cast<std::size_t>(p)].Time == time)) {
    const TTxTimePoint& a = points_[static_cast<std::size_t>(p)];
    const TTxTimePoint& b = points_[static_cast<std::size_t>(q)];
    const double span = TimeDiffSeconds(b.Time, a.Time);
    value = span > 0.0 ? a.Value + (b.Value - a.Value) * TimeDiffSeconds(time, a.Time) / span : b.Value;
    found = true;
  } else if (p >= 0 && points_[static_cast<std::size_t>(p)].Time == time) {
    value = points_[static_cast<std::size_t>(p)].Value;
    found = true;
  }
  // Purging up to the point found, not up to the requested time, keeps the left end of the
  // interval for the next lookup.
  if (purge && p >= 0) PurgeBefore(points_[static_cast<std::size_t>(p)].Time);
  return found;
}

// The integrator receives a pointer to this block, so the block must neither move nor be destroyed
// while it is listed there. The initial point is only accepted if the history holds no later one.
void TTxDelayBlock::InitializeDelay(TTxIntegrationObject& integrator, double value) {
  AddTimePoint(TTxTime{}, value);
  integrator.DelayBlocks.push_back(this);
}

// Unlike ValueAtTime, holds the first or last value outside the history and gives 0 for an empty
// one. DelayInput is used only for a zero delay; it is not added to the history here.
double TTxDelayBlock::DelayedValue(const TTxTime& now, std::int32_t keepMicros) {
  const TTxTime t = TimeSubtractMicros(now, DelayMicros);
  const TTxTime purgeTime = TimeSubtractMicros(t, keepMicros);
  double value = 0.0;
  if (DelayMicros == 0) {
    value = DelayInput;
  } else {
    const int p = LastAtOrBefore(t);
    const int q = p + 1 < PointCount() ? p + 1 : -1;
    if (p >= 0 && q >= 0 && !(points_[static_cast<std::size_t>(p)].Time == t)) {
      const TTxTimePoint& a = points_[static_cast<std::size_t>(p)];
      const TTxTimePoint& b = points_[static_cast<std::size_t>(q)];
      const double span = TimeDiffSeconds(b.Time, a.Time);
      value = span > 0.0 ? a.Value + (b.Value - a.Value) * TimeDiffSeconds(t, a.Time) / span : b.Value;
    } else if (p >= 0) {
      value = points_[static_cast<std::size_t>(p)].Value;
    } else if (q >= 0 || !points_.empty()) {
      value = points_.front().Value;
    }
  }
  // Comes after the lookup, so this call still sees the older points; keepMicros sets how far
  // behind the delayed time points are retained.
  PurgeBefore(purgeTime);
  return value;
}

// The first time recorded stays until a call with force replaces it.
void TTxEventTimeObject::SetEventTime(const TTxTime& time, bool force) {
  if (!EventTimeSet || force) {
    EventTimeSet = true;
    EventTime = time;
  }
}

TTxSampleHold::TTxSampleHold(double periodSeconds) { SecondsToMinuteMicros(period_, periodSeconds); }

void TTxSampleHold::StartSampling(double value) {
  counter_ = 0;
  next_ = TimeAdd(start_, period_);
  held_ = value;
}

// The start must be stored first, because the other overload computes the next sample time from
// it.
void TTxSampleHold::StartSampling(const TTxTime& start, double value) {
  start_ = start;
  StartSampling(value);
}

void TTxSampleHold::Sample(const TTxTime& time, double value) {
  if (TimeIsZero(period_)) {
    held_ = value;
    return;
  }
  if (time < next_) return;
  held_ = value;
  // Counts the periods skipped when calls come late, so sampling stays on the grid of start plus
  // whole periods. With start 0 and period 0.1 s, a call at 0.35 s finds n = 2, sets the counter
  // to 3 and makes 0.4 s the next sample time.
  const std::int32_t n = TimeWholePeriods(TimeSub(time, next_), period_);
  counter_ = static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(counter_) + n + 1, std::numeric_limits<std::int32_t>::max() - 1));
  const std::int64_t periodMicros = static_cast<std::int64_t>(period_.Minutes) * TxMicrosPerMinute + period_.Micros;
  constexpr std::int64_t longest = std::numeric_limits<std::int32_t>::max() * TxMicrosPerMinute;
  std::int64_t total = 0;
  // The product is capped so that its whole minutes still fit the 32-bit field filled below.
  if (__builtin_mul_overflow(static_cast<std::int64_t>(counter_) + 1, periodMicros, &total) || total > longest)
    total = longest;
  TTxTime span{0, 0};
  span.Minutes = static_cast<std::int32_t>(total / TxMicrosPerMinute);
  span.Micros = static_cast<std::int32_t>(total % TxMicrosPerMinute);
  next_ = TimeAdd(start_, span);
}

TTxBackLash::TTxBackLash(double initialOutput, double width) : output_(initialOutput) {
  const double h = width / 2.0;
  // A negative or NaN width becomes zero, and the output then simply follows the input.
  halfWidth_ = (std::isnan(h) || h < 0.0) ? 0.0 : h;
}

// The output moves only when the input pushes against an edge of the gap. With width 0.2 and
// output 1, an input of 1.05 leaves 1, 1.3 pulls it to 1.2, and going back to 1.15 leaves 1.2. A
// NaN input fails both tests and keeps the old output.
double TTxBackLash::ApplyBacklash(double x) {
  if (x < output_ - halfWidth_)
    output_ = x + halfWidth_;
  else if (x > output_ + halfWidth_)
    output_ = x - halfWidth_;
  return output_;
}

}  // namespace ky
