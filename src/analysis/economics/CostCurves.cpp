/*
 * Samples generator cost functions and limits into lines of points, picks axis ranges to draw them
 * in, and supplies the column tables and bulk edits for cost models. Powers are handled in per
 * unit and multiplied by the display factor only when a point or axis is stored, so a stored point
 * must not be scaled again. The reactive y axis is measured from the reactive lines themselves,
 * while the cost axes evaluate the generator directly. The composite curve works backwards: it
 * steps through total output and asks the area or super area for the matching price.
 */
#include "analysis/economics/CostCurves.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Per unit, like the limits it is compared with: the smallest reactive limit drawn in wind modes 1
// and 2. With a base of 100 MVA it is 0.2 Mvar.
constexpr double kMinimumMvar = 0.002;

double Display() { return GetDisplaySBase(); }

double Cost(const TGen& gen, double mw) { return gen.GetCost(true, true, mw); }
double Incremental(const TGen& gen, bool bidFlag, double mw) {
  return gen.GetIncrementalCost(true, bidFlag, false, false, false, mw);
}

// The range from 0 (or Low) to V widened to a round value, with its divisions.
TKyAxisRange RoundRange(double low, double high) {
  TKyAxisRange r;
  float lo = static_cast<float>(low);
  float hi = static_cast<float>(high);
  NiceAxisRange(4, lo, hi, static_cast<float>(low), static_cast<float>(high));
  r.Min = lo;
  r.Max = hi;
  r.Divisions = 4;
  return r;
}

// The round value above V and its divisions (1.2, 1.5, 2, 2.5, 3, 4, 5 ... x 10^n).
TKyAxisRange RoundAbove(double v) {
  TKyAxisRange r;
  int ticks = 4;
  // NiceStepAbove also updates the tick count, which is kept at 1 or more. A zero or negative
  // value has no round value above it here and gives 100 with 4 divisions.
  r.Max = v > 0 ? NiceStepAbove(7, ticks, v) : 100.0;
  r.Divisions = std::max(1, ticks);
  return r;
}

// Mode 1 gives a band symmetric about zero, mode 2 a single limit whose sign follows the power
// factor, and other modes the capability curve or, without one, the fixed limits. Mode 3 goes
// through that last path but leaves out the upper limit.
void Reactive(const TGen& gen, TKyGenCurves& out) {
  const double pmin = gen.GetMWMin();
  const double pmax = gen.GetMWMax();
  const int mode = gen.GetWindControlMode();
  const double pf = gen.GetWindPowerFactor();
  auto add = [](TKyCurveLine& line, double p, double q) { line.push_back({p * Display(), q * Display()}); };
  if (mode == 1) {
    // The ratio of reactive to real power at this power factor: 0.8 gives 0.75. The magnitude is
    // capped at 1 because acos has no value above it.
    const double t = std::tan(std::acos(std::min(1.0, std::abs(pf))));
    const double m = std::max(std::abs(t * pmin), kMinimumMvar);
    add(out.First, pmin, m);
    // These two points are the corners where the sloped limit meets the flat minimum. With ratio
    // 0.75 and limits 0 to 1, the line runs (0, 0.002), (0.00267, 0.002), (1, 0.75) before
    // scaling. A negative minimum output adds the left corner too. At power factor 1 the ratio is
    // 0, so the test also prevents a division by zero.
    if (t > 0 && t * pmin < -kMinimumMvar) add(out.First, -kMinimumMvar / t, kMinimumMvar);
    if (t > 0 && t * pmin < kMinimumMvar) add(out.First, kMinimumMvar / t, kMinimumMvar);
    add(out.First, pmax, t * pmax);
    // The points of First are already in display units, so they are mirrored directly and not
    // passed through add, which would scale them twice.
    for (const TKyCurvePoint& p : out.First) out.Second.push_back({p.X, -p.Y});
    return;
  }
  if (mode == 2) {
    // Unlike mode 1, a magnitude above 1 is not capped: it gives no lines at all, as does a power
    // factor of 0.
    if (pf == 0 || std::abs(pf) > 1) return;
    const double sign = pf > 0 ? 1.0 : -1.0;
    const double t = std::tan(std::acos(std::abs(pf)));  // magnitude; the sign is applied below
    const double tp = t * pmin;
    auto addS = [&](TKyCurveLine& line, double p, double q) { add(line, p, sign * q); };
    // Second covers output from zero up and First the negative part, where the reactive power
    // changes sign. For power factor 0.8 and limits -0.1 to 1, Second is (0, 0.002), (0.00267,
    // 0.002), (1, 0.75) and First is (-0.1, -0.075), (-0.00267, -0.002), (0, -0.002). A power
    // factor of -0.8 flips every y.
    if (tp >= kMinimumMvar) {
      addS(out.Second, pmin, tp);
    } else {
      if (tp >= 0)
        addS(out.Second, pmin, kMinimumMvar);
      else
        addS(out.Second, 0, kMinimumMvar);
      if (t > 0) addS(out.Second, kMinimumMvar / t, kMinimumMvar);
    }
    addS(out.Second, pmax, t * pmax);
    if (tp < 0) {
      if (tp < -kMinimumMvar) {
        addS(out.First, pmin, tp);
        if (t > 0) addS(out.First, -kMinimumMvar / t, -kMinimumMvar);
      } else {
        addS(out.First, pmin, -kMinimumMvar);
      }
      addS(out.First, 0, -kMinimumMvar);
    }
    return;
  }
  const TGenVarLimList* curve = gen.GetCapabilityCurve();
  if (curve && curve->Count() > 0) {
    for (int i = 0; i < curve->Count(); ++i) {
      const TGenVarLim* point = curve->GetItem(i);
      if (mode != 3) add(out.First, point->GetMW(), point->GetMvarMax());
      add(out.Second, point->GetMW(), point->GetMvarMin());
    }
    return;
  }
  // One continuous line traces the limits: along the bottom to the maximum output, up, and back
  // along the top. The lower limit is therefore in First here, whereas the capability curve puts
  // it in Second.
  add(out.First, pmin, gen.GetMvarMin());
  add(out.First, pmax, gen.GetMvarMin());
  if (mode != 3) {
    add(out.First, pmax, gen.GetMvarMax());
    add(out.First, pmin, gen.GetMvarMax());
  }
}

}  // namespace

TKyGenCurves KyGenCostCurves(const TGen& gen, int kind, bool bidFlag) {
  TKyGenCurves out;
  if (kind == KyCurveReactive) {
    Reactive(gen, out);
    return out;
  }
  const double pmin = gen.GetMWMin();
  const double pmax = gen.GetMWMax();
  const double step = (pmax - pmin) / 100;
  const double fuel = gen.GetFuelCost();
  const double frequency = static_cast<double>(TTesSimulationOptions::getFreqModel());
  for (int i = 0; i <= 100; ++i) {
    const double p = pmin + i * step;
    double y = 0;
    switch (kind) {
      case KyCurveInputOutput: y = fuel != 0 ? Cost(gen, p) / fuel : 0; break;
      case KyCurveFuelCost: y = Cost(gen, p); break;
      case KyCurveIncrementalCost: y = Incremental(gen, bidFlag, p); break;
      case KyCurveHeatRate:
        // The continue belongs to the sample loop, so the point is left out rather than drawn at
        // zero. A unit whose maximum is 0.05 or less gets an empty line.
        if (!(p > 0.05)) continue;
        y = gen.GetAverageHeatRate(p);
        break;
      case KyCurveFrequency: y = frequency; break;
      default: return out;
    }
    out.First.push_back({p * Display(), y});
  }
  return out;
}

TKyAxisRange KyGenCurveXAxis(const TGen& gen) {
  TKyAxisRange r;
  r.Min = gen.GetMWMin() < 0 ? gen.GetMWMin() * Display() : 0.0;
  // A maximum of exactly 0 would leave an axis without width, so 100 display units stand in for
  // it.
  r.Max = gen.GetMWMax() != 0 ? gen.GetMWMax() * Display() : 100.0;
  return r;
}

TKyAxisRange KyGenCurveYAxis(const TGen& gen, int kind, bool bidFlag) {
  const double pmax = gen.GetMWMax();
  const double pmin = gen.GetMWMin();
  const double fuel = gen.GetFuelCost();
  switch (kind) {
    case KyCurveInputOutput: {
      // With a maximum of 0 the cost is taken at 1.0 per unit instead.
      const double at = pmax != 0 ? pmax : 1.0;
      return RoundRange(0, fuel != 0 ? Cost(gen, at) / fuel : 0);
    }
    case KyCurveFuelCost: return RoundRange(0, Cost(gen, pmax));
    case KyCurveIncrementalCost: return RoundRange(0, Incremental(gen, bidFlag, pmax));
    case KyCurveHeatRate: {
      TKyAxisRange r;
      r.Min = 5;
      r.Max = 1.2 * gen.GetAverageHeatRate(pmin > 0 ? pmin : 1.0);
      return r;
    }
    case KyCurveFrequency: {
      const double f = static_cast<double>(TTesSimulationOptions::getFreqModel());
      TKyAxisRange r;
      // Two units either side of the model frequency, rounded: 60 gives 58 to 62.
      r.Min = std::round(f - 2);
      r.Max = std::round(f + 2);
      return r;
    }
    default: {
      const TKyGenCurves c = KyGenCostCurves(gen, KyCurveReactive, bidFlag);
      TKyAxisRange r;
      bool any = false;
      for (const TKyCurveLine* line : {&c.First, &c.Second})
        for (const TKyCurvePoint& p : *line) {
          // The first point sets both ends, so the range is not forced to include zero: values
          // from 10 to 40 give exactly 10 to 40.
          r.Min = any ? std::min(r.Min, p.Y) : p.Y;
          r.Max = any ? std::max(r.Max, p.Y) : p.Y;
          any = true;
        }
      // This also covers the case of no points, which gives 0 to 100.
      if (r.Max == 0) r.Max = 100;
      return r;
    }
  }
}

// ---------------------------------------------------------------------------------------

TKyCompositeCurve KyCompositeCostCurve(TArea* area, TSuperArea* superArea) {
  TKyCompositeCurve out;
  if (!area && !superArea) return out;
  const double gmin = area ? area->GetGenMWLimitTotal(false, false, false, true)
                           : superArea->GetGenLimitSum(false, false, true);
  const double gmax = area ? area->GetGenMWLimitTotal(true, false, false, true)
                           : superArea->GetGenLimitSum(true, false, true);
  const double base = GetSBase();
  const double tolerance = 0.01;
  // Sampling stays just inside the limits. Totals of 1 and 5 per unit give samples from 1.001 to
  // 4.995 in steps of 0.01997.
  const double start = 1.001 * gmin;
  const double step = (0.999 * gmax - start) / 200;
  double lastLambda = 0;
  for (int i = 0; i <= 200; ++i) {
    const double g = start + i * step;
    double lambda = 0;
    double low = 0;
    double high = 0;
    if (area) {
      // First the price for this output is found, then the output just below and just above that
      // price, which should enclose it. The two dispatch calls take their prices in opposite
      // order: lower first for an area, higher first for a super area.
      lambda = area->GetIncrementalCostAt(true, false, tolerance, g);
      const TArea::TPriceDispatch d =
          area->GetGenMWAtPrices(false, true, false, lambda - tolerance, lambda + tolerance);
      low = d.MW1;
      high = d.MW2;
    } else {
      lambda = superArea->FindLambda(false, true, false, tolerance, g);
      const TSuperArea::TLambdaDispatch d =
          superArea->DispatchAtLambda(lambda + tolerance, lambda - tolerance, true, false, false);
      low = d.GenLow;
      high = d.GenHigh;
    }
    // Set before the test below, so the y axis follows the price of the last sample even when that
    // sample is left out. Dividing by the MVA base, not the display factor, keeps prices the same
    // when power is shown in kW.
    lastLambda = lambda / base;
    // Left out where the units cannot meet the output (all at their maximum or minimum).
    const double eps = 1e-6;
    if (high < g - eps || low > g + eps) continue;
    out.Curve.push_back({g * Display(), lambda / base});
  }
  out.PresentGeneration = area ? area->GetTotalGen(1, true) : superArea->GetTotalGen(1);
  out.XAxis = RoundAbove(gmax * Display());
  out.XAxis.Min = 0;
  out.YAxis = RoundAbove(lastLambda);
  out.YAxis.Min = 0;
  return out;
}

std::string KyCompositeCurveClipboardText(const TKyCurveLine& curve) {
  std::string text;
  for (const TKyCurvePoint& p : curve)
    text += FormatRealStr(8, 1, p.X) + "\t" + FormatRealStr(10, 5, p.Y) + "\r\n";
  return text;
}

std::vector<TKyCurveLine> KyGeneratorIncrementalCurves(const std::vector<TGen*>& gens, bool bidFlag) {
  // Sized up front so that line k always belongs to gens[k]; null and offline entries keep an
  // empty line instead of shifting the rest.
  std::vector<TKyCurveLine> lines(gens.size());
  for (std::size_t k = 0; k < gens.size(); ++k) {
    const TGen* gen = gens[k];
    if (!gen || !gen->IsOnline(false)) continue;
    const double pmin = gen->GetMWMin();
    const double pmax = gen->GetMWMax();
    for (int i = 0; i <= 200; ++i) {
      const double p = pmin + i * (pmax - pmin) / 200;
      lines[k].push_back({p * Display(), Incremental(*gen, bidFlag, p)});
    }
  }
  return lines;
}

// ---------------------------------------------------------------------------------------

std::vector<TGen*> KyGensWithCostModel(TPowerSystem& ps, int model) {
  std::vector<TGen*> gens;
  for (TGen* gen : ps.Gens())
    if (gen && (model < 0 || gen->GetCostModel() == model)) gens.push_back(gen);
  return gens;
}

const std::vector<TKyCostGridColumn>& KyCostGridColumns(int model) {
  // The tables are built once, on the first call, and the returned reference stays valid
  // afterwards. This one must stay first, since the others start as copies of it. Values left out
  // of an entry take the struct's defaults: location 0, width 75, 2 decimals.
  static const std::vector<TKyCostGridColumn> head{
      {"BusNum"}, {"BusName"}, {"AreaName"}, {"GenID", 0, 55}, {"GenStatus", 0, 60}, {"GenAGCAble", 0, 45, 0}, {"GenMW"}};
  static const std::vector<TKyCostGridColumn> cubic = [] {
    std::vector<TKyCostGridColumn> c = head;
    const std::vector<TKyCostGridColumn> rest{
        {"GenFixedCost"},     {"GenIOA", 0, 75, 2},  {"GenIOB", 0, 75, 3},   {"GenIOC", 0, 75, 4},
        {"GenIOD", 0, 75, 5}, {"GenFuelCost", 0, 75, 3}, {"GenVariableOM", 0, 75, 3}, {"GenFuelType"},
        {"GenUnitType"},      {"GenExtraOMCost", 0, 75, 3}, {"GenCostMultiplier", 0, 75, 3},
        {"Convex", 0, 55, 0}, {"GenMWMin"}, {"GenMWMax"}, {"GenProdCost"}, {"GenICost"},
        {"BusLossSensMW", 0, 75, 4}, {"GenMCost"}};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
  }();
  static const std::vector<TKyCostGridColumn> linear = [] {
    std::vector<TKyCostGridColumn> c = head;
    const std::vector<TKyCostGridColumn> rest{
        {"GenMWMin"}, {"GenMWMax"}, {"GenFuelCost", 0, 75, 3}, {"GenFuelType"}, {"GenUnitType"},
        {"GenExtraOMCost", 0, 75, 3}, {"GenCostMultiplier", 0, 75, 3}, {"GenFixedCost"}, {"GenIOA"}};
    c.insert(c.end(), rest.begin(), rest.end());
    // Each bid point adds its MW and price columns side by side, at locations 0 to 19, for 40
    // columns.
    for (int i = 0; i < 20; ++i) {
      c.push_back({"GenBidMW", i});
      c.push_back({"GenBidMWHR", i});
    }
    return c;
  }();
  static const std::vector<TKyCostGridColumn> all = [] {
    std::vector<TKyCostGridColumn> c = head;
    const std::vector<TKyCostGridColumn> rest{
        {"GenMWMin"}, {"GenMWMax"}, {"GenCostModel"}, {"GenFixedCost"}, {"GenIOA", 0, 75, 2},
        {"GenIOB", 0, 75, 3}, {"GenIOC", 0, 75, 4}, {"GenIOD", 0, 75, 5}, {"GenFuelCost", 0, 75, 3},
        {"GenVariableOM", 0, 75, 3}, {"GenFuelType"}, {"GenUnitType"}, {"GenExtraOMCost", 0, 75, 3},
        {"GenCostMultiplier", 0, 75, 3}};
    c.insert(c.end(), rest.begin(), rest.end());
    for (int i = 0; i < 20; ++i) {
      c.push_back({"GenBidMW", i});
      c.push_back({"GenBidMWHR", i});
    }
    return c;
  }();
  return model == 0 ? cubic : model == 1 ? linear : all;
}

TKyApproximationCounts KyApproximateNonConvexCurves(TPowerSystem& ps,
                                                    const std::function<bool(const TGen&)>& filter) {
  TKyApproximationCounts counts;
  for (TGen* gen : ps.Gens()) {
    // An empty filter is tested before use because calling an empty std::function throws. Units
    // that fail are set off AGC, so another run skips them and its counts differ.
    if (!gen || !gen->GetAGC() || (filter && !filter(*gen))) continue;
    const int outcome = gen->CorrectCostCurve();
    if (outcome > 0)
      ++counts.Modified;
    else if (outcome < 0)
      ++counts.Failed;  // the unit is set off AGC
    else
      ++counts.Unchanged;
  }
  return counts;
}

std::string KyApproximationReport(const TKyApproximationCounts& c) {
  std::string text = "Approximation of non-convex cost curves:\r\n";
  // Lines with a zero count are left out. Counts of 3 unchanged, 1 modified and 0 failed report 4
  // curves analyzed, 3 curves needing no modification and 1 curve modified.
  const int total = c.Unchanged + c.Modified + c.Failed;
  if (total == 0) return text + "   No curves were analyzed.\r\n";
  text += "   " + std::to_string(total) + (total == 1 ? " curve was " : " curves were ") + "analyzed.\r\n";
  if (c.Unchanged > 0)
    text += "   " + std::to_string(c.Unchanged) + (c.Unchanged == 1 ? " curve " : " curves ") +
            "required no modification.\r\n";
  if (c.Modified > 0)
    text += "   " + std::to_string(c.Modified) + (c.Modified == 1 ? " curve was " : " curves were ") +
            "successfully modified.\r\n";
  if (c.Failed > 0) {
    text += "   " + std::to_string(c.Failed) + (c.Failed == 1 ? " curve " : " curves ") +
            "could not be corrected.\r\n";
    text += std::string("      ") + (c.Failed == 1 ? "It has " : "These have ") + "been set off AGC.\r\n";
  }
  return text;
}

void KyClearLinearCostCurve(TGen& gen) {
  // A reference to the unit's own head pointer, so the truncation works on its list and not on a
  // copy. A unit without a bid curve is left without one.
  TGenBid*& head = gen.BidCurve();
  if (!head) return;
  TGenBid::Truncate(head, 1);
  head->SetMW(0);
  head->SetPrice(0);
}

}  // namespace ky
