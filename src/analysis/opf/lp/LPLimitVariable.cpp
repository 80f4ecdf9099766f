// The slack variable of a constraint row: zero cost between the row's limits (or a
// deviation cost around a target), penalty segments outside them, so that the LP stays
// solvable when a limit cannot be held and the violation is priced.
//
// Without a limit-cost curve: an artificial segment below, Steps plain steps of StepWidth
// whose penalty grows by StepCostFactor, the range [Lower, Upper], the same steps above and
// an artificial segment above. With a curve of points (percent of the rating, cost), each
// point k sits at x_k = Rating x 0.01 x (percent_k - 100) beyond the limit and the cost
// from there on is the point's cost, on both sides.
#include "analysis/opf/lp/LPVariables.h"

namespace ky {

namespace {

// Tolerance of the placement of a new slack at a breakpoint.
constexpr double kLPLimitVariablePlacementTolerance = 0.0005;

}  // namespace

TLPVariable* TLPVariables::AddLimitVariable(std::unique_ptr<TLPVariable> variable, int rowNumber,
                                            double penalty, bool collapse, double lower,
                                            double upper, int steps, double stepWidth,
                                            double stepCostFactor, double rating,
                                            bool useLimitCosts, const TLimitCostList* limitCosts,
                                            double targetCost, double target) {
  TLPVariable* v = Add(std::move(variable));
  v->SetRowCoefficient(1.0F);
  v->SetBasisPosition(rowNumber);
  v->ClearSegments();
  const double inf = KyLPInfinity;

  if (useLimitCosts && limitCosts && !limitCosts->empty()) {
    const int k = static_cast<int>(limitCosts->size());
    std::vector<double> x(static_cast<std::size_t>(k));
    std::vector<double> c(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
      const TLimitCost& point = *(*limitCosts)[static_cast<std::size_t>(i)];
      x[static_cast<std::size_t>(i)] = rating * 0.01 * (static_cast<double>(point.GetPercent()) - 100.0);
      c[static_cast<std::size_t>(i)] = point.GetCost();
    }
    const auto X = [&x](int i) { return x[static_cast<std::size_t>(i)]; };
    const auto C = [&c](int i) { return c[static_cast<std::size_t>(i)]; };
    v->AddSegment(true, true, -C(k - 1), -inf, lower - X(k - 1));
    for (int i = k - 2; i >= 0; --i) v->AddSegment(true, true, -C(i), lower - X(i + 1), lower - X(i));
    v->AddSegment(false, false, 0.0, lower - X(0), upper + X(0));
    for (int i = 0; i <= k - 2; ++i) v->AddSegment(true, false, C(i), upper + X(i), upper + X(i + 1));
    v->AddSegment(true, false, C(k - 1), upper + X(k - 1), inf);
  } else {
    const int n = std::max(steps, 0);
    const double w = stepWidth;
    const double h = penalty;
    const double f = stepCostFactor;
    v->AddSegment(true, true, -h, -inf, lower - n * w);
    for (int i = 1; i <= n; ++i)
      v->AddSegment(false, false, -h * f * (n - i + 1), lower - (n - i + 1) * w, lower - (n - i) * w);
    double top = upper;
    if (collapse) {
      top = lower;
    } else if (targetCost > 0 && lower <= target && target <= upper) {
      v->AddSegment(false, false, -targetCost, lower, target);
      v->AddSegment(false, false, targetCost, target, upper);
    } else {
      v->AddSegment(false, false, 0.0, lower, upper);
    }
    for (int i = 1; i <= n; ++i)
      v->AddSegment(false, false, h * f * i, top + (i - 1) * w, top + i * w);
    v->AddSegment(true, false, h, top + n * w, inf);
  }

  const double placed = v->LocateBreakPoint(v->Value(), kLPLimitVariablePlacementTolerance);
  v->SetValue(placed);
  v->SetStartValue(static_cast<float>(placed));
  return v;
}

}  // namespace ky
