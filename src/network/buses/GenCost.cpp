// The generator's operating cost: cost, incremental and marginal cost, profit, economic
// dispatch at a lambda, the checks and corrections of cost curves, the cubic-to-bid-curve
// conversion, unit commitment values and start-up cost, and the fuel and unit type tables.
//
// MW arguments are per unit of the system MVA base; P below is the MW in megawatts and F
// the fuel cost plus the extra fuel cost.

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The area's control type: its super area's AGC status while that controls, else its own.
int EffectiveAGCStatus(const TArea& area) {
  const int superStatus = area.GetSuperAreaAGCStatus();
  return superStatus != 0 ? superStatus : area.GetAGCStatus();
}

// The position in the table is the stored type code, and FuelTypeFromText returns the same
// numbers, so entries cannot be reordered or inserted without changing both.
const char* const kFuelTypes[] = {
    "Unknown", "Coal", "Distillate Fuel Oil (Diesel,FO1,FO2,FO4)", "Geothermal", "Hydro",
    "Hydro Pumped Storage", "Jet Fuel", "Natural Gas", "Nuclear",
    "Residual Fuel Oil (FO5, FO6)", "Solar", "Waste Heat", "Wind", "Wood or Wood Waste",
    "Other"};

// Ordered by type code like the fuel table. The leading two letters are what UnitTypeFromText
// recognizes, so each text reads back to its own code.
const char* const kUnitTypes[] = {
    "UN (Unknown)",
    "CA (Combined Cycle Steam Part)",
    "CC (Combined Cycle Generic)",
    "CE (Compressed Air Storage)",
    "CS (Combined Cycle Single Shaft)",
    "CT (Combined Cycle Combustion Turbine Part)",
    "FC (Fuel Cell)",
    "GT (Gas Turbine)",
    "HY (Hydro)",
    "IC (Internal Combustion)",
    "JE (Jet Engine)",
    "NB (ST - Boiling Water Nuclear Reactor)",
    "NG (ST - Graphite Nuclear Reactor)",
    "NH (ST - High Temperature Gas Nuclear Reactor)",
    "NP (ST - Pressurized Water Nuclear Reactor)",
    "OT (Other)",
    "PS (Hydro Pumped Storage)",
    "PV (Photovoltaic)",
    "ST (Steam Turbine)",
    "WT (Wind Turbine)"};

// These must equal the lengths of the two tables: they guard the index in the text lookups and set
// where the Next functions wrap.
constexpr int kFuelTypeCount = 15;
constexpr int kUnitTypeCount = 20;

std::string UpperTrimmed(std::string_view text) {
  return AsciiUpperText(std::string(TrimBlankView(text)));
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The message is stored in three pieces, keys ":1" to ":3", with the unit's ID and its bus number
// placed between them.
void LogGenLine(std::string_view key, const TGen& gen) {
  if (!GetKyLogSink()) return;
  const std::string k(key);
  WideString text = GetLogText("Globals", k + ":1");
  text += UTF8ToWide(std::string(TrimBlankView(gen.GetID())));
  text += GetLogText("Globals", k + ":2");
  text += UTF8ToWide(std::to_string(gen.GetBusNumber()));
  text += GetLogText("Globals", k + ":3");
  AddMessageToLog(text, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cost model

std::uint8_t TGen::NextCostModel(std::uint8_t model) {
  // Steps none, cubic, piecewise linear and back to none; an unknown model also goes to none.
  switch (model) {
    case KyGenCostNone: return KyGenCostCubic;
    case KyGenCostCubic: return KyGenCostPiecewiseLinear;
    default: return KyGenCostNone;
  }
}

std::string TGen::CostModelText(std::uint8_t model) {
  switch (model) {
    case KyGenCostCubic: return "Cubic";
    case KyGenCostPiecewiseLinear: return "Piecewise Linear";
    default: return "None";
  }
}

// The parked curves count as well, so the answer can be true while bid_ is empty.
bool TGen::HasBidCurves() const { return bid_ || parked_[0] || parked_[1]; }

// The part of the cost that does not depend on MW, shared by the cubic and the piecewise linear
// model.
double TGen::GetTotalFixedCosts() const {
  return (static_cast<double>(fuelCost_) + extraFuelCost_) * io_[0] + fixedCost_;
}

double TGen::GetCost(bool withExtras, bool ignoreStatus, double mw) const {
  if (!ignoreStatus && !IsOnline(false)) return 0;
  const double base = GetTotalFixedCosts();
  if (costModel_ == KyGenCostCubic) {
    const double f = static_cast<double>(fuelCost_) + extraFuelCost_;
    const double p = mw * GetSBase();
    // With fuel cost 2, coefficients 100, 8, 0.01 and 0, and variable O&M 1, 50 MW costs 200 + 2 x
    // (400 + 25) + 50 = 1100. Extra O&M of 2 and a multiplier of 1.5 make that (1100 + 100) x 1.5
    // = 1800.
    const double cost =
        base + f * (io_[1] * p + io_[2] * p * p + io_[3] * p * p * p) + variableOM_ * p;
    return withExtras ? (cost + extraOMCost_ * p) * costMultiplier_ : cost;
  }
  // The extras enter through the scaled prices inside the integral, so the fixed costs are added
  // unscaled and variableOM_ plays no part.
  if (costModel_ == KyGenCostPiecewiseLinear)
    return base + TGenBid::CostIntegral(withExtras, bid_, mw);
  return 0;
}

double TGen::GetCostOf(int kind, bool withExtras) const {
  const double present = GetCost(withExtras, false, GetMW(false));
  // The base case keeps both costs: index 1 with the extras, index 0 without.
  return OfKind(kind, present, baseCase_ ? baseCase_->Cost[withExtras ? 1 : 0] : 0);
}

double TGen::GetIncrementalCost(bool withExtras, bool bidFlag, bool requireOnline,
                                bool useBusPrice, bool snapFlag, double mw) const {
  if (requireOnline && !IsOnline(false)) return 0;
  if (costModel_ == KyGenCostCubic && !useBusPrice) {
    const double f = static_cast<double>(fuelCost_) + extraFuelCost_;
    const double p = mw * GetSBase();
    // The derivative of GetCost's cubic by MW; a change to one formula needs the same change in
    // the other. The example there gives 2 x (8 + 2 x 0.01 x 50) + 1 = 19 at 50 MW, or (19 + 2) x
    // 1.5 = 31.5 with the extras.
    const double ic = f * (io_[1] + 2 * io_[2] * p + 3 * io_[3] * p * p) + variableOM_;
    return withExtras ? (ic + extraOMCost_) * costMultiplier_ : ic;
  }
  // With useBusPrice the bid chain is read whatever the cost model is.
  if (costModel_ != KyGenCostPiecewiseLinear && !useBusPrice) return 0;
  const TBus* bus = GetBus();
  // -1e10 is a reference that cannot lie between two real prices, so PriceAtMW falls through to
  // the area's lambda.
  const double low = useBusPrice && bus ? bus->GetMCMW() : -1e10;
  const TArea* area = ControlArea();
  // Lambda is held multiplied by the MVA base; the division brings it to the price per MWh of the
  // bid points.
  const double high = area ? area->GetLambda() / GetSBase() : 0.0;
  // bidFlag turns on the two references at a breakpoint. snapFlag, which prefers the next price,
  // counts only while bidFlag is off.
  return TGenBid::PriceAtMW(withExtras, bid_, low, high, bidFlag, snapFlag, mw);
}

// The slope of the incremental cost, of which callers use the sign. It is linear in MW, so it
// changes sign at most once: coefficients 0.02 and -0.0001 with a positive fuel cost are convex
// below 66.7 MW and concave above.
double TGen::GetSecondDerivative(double mw) const {
  const double p = mw * GetSBase();
  return (6 * static_cast<double>(io_[3]) * p + 2 * static_cast<double>(io_[2])) * fuelCost_;
}

double TGen::GetMarginalCostOf(int kind) const {
  const TArea* area = ControlArea();
  const bool economic = area && EffectiveAGCStatus(*area) == KyAGCED;
  double present = GetIncrementalCost(true, false, true, false, false, GetMW(false));
  // Under economic dispatch the cost is raised to what it is worth after losses: 30 at a
  // sensitivity of 0.05 becomes 30 / 0.95 = 31.58. A sensitivity of exactly 1 is passed over, as
  // it would divide by zero.
  if (economic && lossSensitivity_ != 1) present /= (1 - static_cast<double>(lossSensitivity_));
  double base = 0;
  if (baseCase_) {
    base = baseCase_->IncrementalCost;
    if (baseCase_->LossSensitivity != 1) base /= (1 - baseCase_->LossSensitivity);
  }
  return OfKind(kind, present, base);
}

double TGen::GetAverageHeatRate(double mw) const {
  if (!IsOnline(false)) return 0;
  // Near zero output, or without a fuel cost, the quotient below would blow up, so a fixed 200 is
  // answered. The bound is per unit: 1 MW on a base of 100.
  if (mw <= 0.01 || fuelCost_ == 0) return 200;
  return GetCost(false, false, mw) / (mw * GetSBase() * fuelCost_);
}

double TGen::GetProfit(bool withExtras, bool ignoreStatus, double price, double mw) const {
  if (!ignoreStatus && !IsOnline(false)) return 0;
  // ignoreStatus is passed on; otherwise an offline unit would earn revenue here at a cost of 0.
  return GetSBase() * mw * price - GetCost(withExtras, ignoreStatus, mw);
}

// ---------------------------------------------------------------------------------------
// Economic dispatch

void TGen::DispatchAtLambda(bool withExtras, bool applyLossPenalty, bool /*bidFlag*/,
                            double lambda, bool clamp, TGenDispatch& result) const {
  const double sBase = GetSBase();
  // Lambda arrives multiplied by the MVA base, as UCProfitAtPrice passes it; from here on it is a
  // price per MWh.
  const double lam = lambda / sBase;
  double d = 1;
  // The loss penalty factor. A sensitivity of 1 gets a huge finite factor in place of a division
  // by zero.
  if (applyLossPenalty) d = lossSensitivity_ == 1 ? 1e10 : 1 / (1 - static_cast<double>(lossSensitivity_));
  // AtMinimum and AtMaximum are only cleared in this method, not set. The caller presets them, and
  // a result passed over several units keeps a flag only if no unit cleared it.
  result.BothRoots = false;
  // A unit with practically no fuel cost runs at its maximum whatever the lambda or the cost
  // model.
  if (std::fabs(fuelCost_) < 0.0001F) {
    result.LowMW = result.HighMW = mwMax_;
    return;
  }
  if (costModel_ == KyGenCostPiecewiseLinear) {
    // The penalty is moved to the price side, since penalty x price = lambda. A lambda equal to a
    // block's price is met over the whole block, hence a low and a high MW.
    const TGenBidMWRange range =
        TGenBid::MWRangeAtPrice(withExtras, bid_, IsOnline(false), lam / d, mwMax_, mwMin_);
    result.LowMW = range.LowMW;
    result.HighMW = range.HighMW;
    if (!range.AtMinimum) result.AtMinimum = false;
    if (!range.AtMaximum) result.AtMaximum = false;
    return;
  }
  // Without a cost model the MW values in the result stay as the caller left them.
  if (costModel_ != KyGenCostCubic) return;
  const double f = static_cast<double>(fuelCost_) + extraFuelCost_;
  double g = variableOM_;
  if (withExtras) {
    g += extraOMCost_;
    // The multiplier scales the whole incremental cost, as the loss penalty does, so both go into
    // one factor.
    d *= costMultiplier_;
  }
  if (io_[2] == 0 && io_[3] == 0) {
    // A straight-line cost has one incremental cost for every MW, so no single output solves for
    // lambda. At a cost of 20, lambda 25 sends the unit to its maximum and 15 to its minimum,
    // while 20 leaves the whole range open.
    const double k = d * (f * io_[1] + g);
    if (k < lam) {
      result.AtMinimum = false;
      result.LowMW = result.HighMW = mwMax_;
    } else if (k > lam) {
      result.AtMaximum = false;
      result.LowMW = result.HighMW = mwMin_;
    } else {
      result.AtMinimum = result.AtMaximum = false;
      result.LowMW = mwMin_;
      result.HighMW = mwMax_;
    }
    return;
  }
  // The terms of a x² + b x + c = 0, with x the per-unit MW, from setting penalty x incremental
  // cost equal to lambda and dividing by d x f. The powers of sBase convert the coefficients,
  // which are per MW.
  const double a = 3 * static_cast<double>(io_[3]) * sBase * sBase;
  const double b = 2 * static_cast<double>(io_[2]) * sBase;
  const double c = io_[1] + g / f - lam / (d * f);
  double answer = 0;
  if (io_[3] != 0) {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      const double r1 = (-b + std::sqrt(disc)) / (2 * a);
      const double r2 = (-b - std::sqrt(disc)) / (2 * a);
      auto within = [&](double r) { return r >= mwMin_ && r <= mwMax_; };
      // Tells the caller that lambda is met at two outputs within the limits, of which the answer
      // holds one.
      result.BothRoots = within(r1) && within(r2);
      answer = within(r2) ? r2 : r1;
    } else {
      // No output meets this lambda. The vertex of the parabola is where the incremental cost
      // comes nearest to it.
      answer = -static_cast<double>(io_[2]) / (3 * static_cast<double>(io_[3]) * sBase);
    }
  } else {
    // With coefficients 8 and 0.01, fuel cost 2, O&M 1, lambda 21, no penalty and a base of 100, b
    // is 2 and c is 8 + 0.5 - 10.5 = -2. The answer is 1 per unit, or 100 MW.
    answer = -c / b;
  }
  // A flag survives only where the answer was cut to that limit. When neither the caller nor the
  // unit asks for limits, the answer may lie outside the MW range and the flags stay as they were.
  if (clamp || enforceMWLimits_) {
    if (answer > mwMax_)
      answer = mwMax_;
    else
      result.AtMaximum = false;
    if (answer < mwMin_)
      answer = mwMin_;
    else
      result.AtMinimum = false;
  }
  result.LowMW = result.HighMW = answer;
}

bool TGen::IsMWRangeDegenerate() const { return std::fabs(mwMax_ - mwMin_) < 0.0001F; }

// A quick sufficient test: with a positive fuel cost, such a curve has no negative or falling
// incremental cost at any MW from 0 up. io_[0] is left out because it does not affect the
// incremental cost.
bool TGen::HasNonNegativeCoefficients() const {
  return io_[1] >= 0 && io_[2] >= 0 && io_[3] >= 0 && variableOM_ >= 0;
}

// The bid curve is judged as a whole, the cubic at the present MW alone. A straight-line cubic has
// a second derivative of 0 and counts as not convex.
bool TGen::IsConvexAtMW() const {
  if (costModel_ == KyGenCostPiecewiseLinear) return IsBidCurveConvex();
  if (costModel_ == KyGenCostCubic) return GetSecondDerivative(GetMW(false)) > 0;
  return false;
}

// ---------------------------------------------------------------------------------------
// Bid curve tests

bool TGen::AllPricesNonPositive() const {
  // An empty curve answers false, so CorrectBidCurve does not report it as beyond correction.
  if (!bid_) return false;
  for (const TGenBid* p = bid_; p; p = p->Next())
    if (p->GetStoredPrice() > 0) return false;
  return true;
}

bool TGen::HasNonPositivePrice() const {
  for (const TGenBid* p = bid_; p; p = p->Next())
    if (p->GetStoredPrice() <= 0) return true;
  return false;
}

bool TGen::HasNonIncreasingPrice() const {
  // Equal neighbours count as non-increasing.
  for (const TGenBid* p = bid_; p && p->Next(); p = p->Next())
    if (!(p->Next()->GetStoredPrice() > p->GetStoredPrice())) return true;
  return false;
}

// Stricter than CorrectBidCurve, which keeps equal neighbouring prices: a corrected curve can
// still fail here. An empty curve passes.
bool TGen::IsBidCurveConvex() const {
  return !AllPricesNonPositive() && !HasNonPositivePrice() && !HasNonIncreasingPrice();
}

TGenBid* TGen::FirstPositivePricePoint() const {
  for (TGenBid* p = bid_; p; p = p->Next())
    if (p->GetStoredPrice() > 0) return p;
  return nullptr;
}

bool TGen::RemoveBidPoint(TGenBid* point) { return TGenBid::RemovePoint(bid_, point); }

// Adds at the end whatever the MW, so callers append in ascending order or sort afterwards. The
// chain owns the new point.
void TGen::AppendBidPoint(float mw, float price) {
  auto* point = new TGenBid(this, mw, price, nullptr);
  if (!bid_) {
    bid_ = point;
    return;
  }
  TGenBid* last = bid_;
  while (last->Next()) last = last->Next();
  last->SetNext(point);
}

// ---------------------------------------------------------------------------------------
// Checks and corrections of cost curves

void TGen::CheckCostCurveForAGC() {
  const TArea* area = ControlArea();
  // Only units that economic dispatch would move are checked, and a cubic without negative
  // coefficients needs no closer look.
  if (!IsOnline(false) || !agc_ || !area || EffectiveAGCStatus(*area) != KyAGCED ||
      costModel_ != KyGenCostCubic || HasNonNegativeCoefficients())
    return;
  const bool enforce = TTesSolutionOptions::getEnforceConvex();
  // A negative incremental cost is reported first and convexity is tested only otherwise, so a
  // unit gets one kind of warning. It loses AGC only when the option to enforce convex curves is
  // on.
  if (GetIncrementalCost(false, false, true, false, false, GetMW(false)) < 0) {
    LogGenLine("KYS_Log_WarningGenatbushasnegativeincrementalcost", *this);
    if (enforce) {
      LogGenLine("KYS_Log_GenatbussetoffAGCbecauseinccostis", *this);
      SetAGC(false);
    }
  } else if (!IsConvexAtMW()) {
    LogGenLine("KYS_Log_WarningCostcurveforgenatbusisnotconvex", *this);
    if (enforce) {
      LogGenLine("KYS_Log_GenatbussetoffAGCbecausecostcurveisnotconvex", *this);
      SetAGC(false);
    }
  }
}

void TGen::LogCurveNotCorrected() const {
  if (!GetKyLogSink()) return;
  const std::string key = "KYS_Log_CurvecouldnotbecorrectedGenatbus";
  WideString text = GetLogText("Globals", key + ":1");
  text += UTF8ToWide(std::string(TrimBlankView(GetID())));
  text += GetLogText("Globals", key + ":2");
  text += UTF8ToWide((GetBus() ? GetBus()->GetName() : std::string()) + ".");
  AddMessageToLog(text, false);
}

// Answers 1 when the correction had to alter points or bridge part of the MW range, 0 when it did
// not, and -1 when the curve cannot be corrected.
int TGen::CorrectCostCurve() {
  return costModel_ == KyGenCostPiecewiseLinear ? CorrectBidCurve() : CorrectCubicCurve();
}

int TGen::CorrectBidCurve() {
  if (AllPricesNonPositive()) {
    LogCurveNotCorrected();
    return -1;
  }
  int answer = 0;
  bool leadingGap = false;
  const TGenBid* accepted = nullptr;
  // Keeps a rising sequence: the first kept price must be positive, and each later one at least
  // the last kept. Prices -5, 10, 8, 12 leave 10 and 12, and the loss of -5 marks a gap at the
  // start.
  for (TGenBid* p = bid_; p;) {
    // Read before RemovePoint frees the point.
    TGenBid* next = p->Next();
    const bool ok = accepted ? p->GetStoredPrice() >= accepted->GetStoredPrice()
                             : p->GetStoredPrice() > 0;
    if (ok) {
      accepted = p;
    } else {
      if (!accepted) leadingGap = true;
      TGenBid::RemovePoint(bid_, p);
      answer = 1;
    }
    p = next;
  }
  if (leadingGap) {
    TGenBid::SortChain(bid_, true);
    if (const TGenBid* first = FirstPositivePricePoint()) {
      // Extends the curve down to the minimum MW, with the price falling 0.1 per unit of MW: a
      // first point of 10 at 0.5 and a minimum of 0.2 give 9.97. The next line keeps the new price
      // positive.
      double price0 = first->GetStoredPrice() - (first->GetMW() - mwMin_) * 0.1;
      if (!(price0 > 0)) price0 = 0.01;
      // The point is appended with price 0, below all kept prices, so the sort puts it ahead of a
      // kept point at the same MW. With no kept point below the minimum MW it becomes the head,
      // and the real price can be set through bid_. Setting the price before the sort could lose
      // that place.
      TGenBid::InsertAtMW(this, bid_, true, mwMin_);
      TGenBid::SortChain(bid_, true);
      bid_->SetPrice(static_cast<float>(price0));
    }
  }
  TGenBid::SortChain(bid_, true);
  return answer;
}

int TGen::CorrectCubicCurve() {
  // No MW range is left to search or to split into blocks, so the unit just leaves AGC.
  if (IsMWRangeDegenerate()) {
    SetAGC(false);
    return 0;
  }
  if (HasNonNegativeCoefficients()) return 0;
  // The search below narrows the limit fields for the conversion; these copies restore them
  // afterwards.
  const float m0 = mwMin_;
  const float bigM0 = mwMax_;
  // Leaves out the extras and the status test, so an offline unit can be corrected too.
  auto ic = [this](double mw) { return GetIncrementalCost(false, false, false, false, false, mw); };
  auto fail = [this] {
    SetAGC(false);
    LogCurveNotCorrected();
    return -1;
  };
  double icMin = ic(mwMin_);
  double icMax = ic(mwMax_);
  double d2Min = GetSecondDerivative(mwMin_);
  double d2Max = GetSecondDerivative(mwMax_);
  // Beyond repair: the incremental cost is negative at both ends, neither end is convex, or the
  // cost falls from positive to negative from a concave start. The second derivative is linear, so
  // its signs at the two ends describe the whole range.
  if ((icMin < 0 && icMax < 0) || (!(d2Min > 0) && !(d2Max > 0)) ||
      (icMin > 0 && icMax < 0 && d2Min < 0))
    return fail();
  const double step = (static_cast<double>(bigM0) - m0) / 20;
  bool minMoved = false;
  bool maxMoved = false;
  // Moves the minimum up in twentieths of the range until the incremental cost is positive. Over
  // 0.2 to 1.2 the step is 0.05, so a cost that turns positive at 0.43 gives a new minimum of
  // 0.45.
  if (icMin < 0 && icMax > 0) {
    double mw = m0;
    double value = ic(mw);
    while (!(value > 0) && mw < bigM0) {
      if (value <= 0.01) mw = std::min<double>(mw + step, bigM0);
      value = ic(mw);
    }
    if (value <= 0) return fail();
    mwMin_ = static_cast<float>(mw);
    minMoved = true;
    icMin = value;
    // Taken again at the new minimum, because the concavity test further down must judge the
    // narrowed range.
    d2Min = GetSecondDerivative(mwMin_);
  }
  // The mirror case: the cost turns negative towards the top, so the maximum moves down.
  if (icMin > 0 && icMax < 0 && d2Min > 0) {
    double mw = bigM0;
    double value = ic(mw);
    while (!(value > 0) && mw > mwMin_) {
      if (value <= 0.01) mw = std::max<double>(mw - step, mwMin_);
      value = ic(mw);
    }
    if (value <= 0) return fail();
    mwMax_ = static_cast<float>(mw);
    maxMoved = true;
    icMax = value;
    d2Max = GetSecondDerivative(mwMax_);
  }
  // Both ends now have a positive cost; what remains is to cut off a concave stretch at either
  // end.
  if (d2Min < 0 && d2Max > 0) {
    double mw = mwMin_;
    double value = GetSecondDerivative(mw);
    while (!(value > 0) && mw < mwMax_) {
      mw = std::min<double>(mw + step, mwMax_);
      value = GetSecondDerivative(mw);
    }
    if (!(value > 0)) return fail();
    mwMin_ = static_cast<float>(mw);
    icMin = ic(mwMin_);
    minMoved = true;
  } else if (d2Min > 0 && d2Max < 0) {
    double mw = mwMax_;
    double value = GetSecondDerivative(mw);
    while (!(value > 0) && mw > mwMin_) {
      mw = std::max<double>(mw - step, mwMin_);
      value = GetSecondDerivative(mw);
    }
    if (!(value > 0)) return fail();
    mwMax_ = static_cast<float>(mw);
    icMax = ic(mwMax_);
    maxMoved = true;
  }
  // Samples the narrowed range, so it must run before the limits are restored below.
  BuildBidCurveFromCubic(5);
  if (minMoved) {
    // Covers the stretch cut off at the bottom with a price just under the cost at the narrowed
    // minimum, so the curve still rises: from 0.2 to 0.45 at a cost of 12 gives 11.999975. It
    // needs the narrowed mwMin_, so the old limit is restored after it.
    AppendBidPoint(m0, static_cast<float>(icMin - (mwMin_ - m0) * 0.0001));
    mwMin_ = m0;
    TGenBid::SortChain(bid_, true);
  }
  if (maxMoved) {
    // The difference is negative here, so the price ends just above icMax: a maximum cut from 1.2
    // to 1.0 at a cost of 20 gives 20.00002.
    AppendBidPoint(bigM0, static_cast<float>(icMax - (mwMax_ - bigM0) * 0.0001));
    mwMax_ = bigM0;
    TGenBid::SortChain(bid_, true);
  }
  // 0 here still means that a bid curve has replaced the cubic; only the MW range needed no
  // narrowing.
  return (minMoved || maxMoved) ? 1 : 0;
}

void TGen::BuildBidCurveFromCubic(int n) {
  // Leaves the present curve and model untouched when there is nothing to divide.
  if (n <= 0 || !(mwMax_ - mwMin_ > 0)) return;
  TGenBid::FreeGenBidList(bid_);
  // GetIncrementalCost reads the cubic only under this model, so the switch to piecewise linear
  // waits until the sampling is done.
  costModel_ = KyGenCostCubic;
  const double s = (static_cast<double>(mwMax_) - mwMin_) / n;
  // Each point starts a block and carries the cost at the block's middle. A range of 0 to 1 in 5
  // blocks gives points at 0, 0.2 and so on, priced at 0.1, 0.3 and so on. For a quadratic cost
  // this keeps the cost of each block exact.
  for (int i = 0; i < n; ++i)
    AppendBidPoint(static_cast<float>(mwMin_ + i * s),
                   static_cast<float>(GetIncrementalCost(false, false, false, false, false,
                                                         mwMin_ + (i + 0.5) * s)));
  costModel_ = KyGenCostPiecewiseLinear;
}

// Builds a curve priced d below the MW e and c from there on, then n steps up to the price a,
// starting at bPercent of the maximum MW. A percentage not strictly between 0 and 100 gives no
// steps.
void TGen::BuildBidCurveFromParameters(bool setModel, int n, double a, double bPercent,
                                       double c, double d, double e) {
  TGenBid::FreeGenBidList(bid_);
  const double h = bPercent / 100;
  const bool fraction = h > 0 && h < 1;
  const double t = n > 0 ? (1 - h) / n : 0;
  auto lastPoint = [this] {
    TGenBid* p = bid_;
    while (p && p->Next()) p = p->Next();
    return p;
  };
  auto appendSteps = [&] {
    // With a maximum of 1.0, 50 percent, 4 steps, c = 20 and a = 40, the points lie at 0.5, 0.625,
    // 0.75 and 0.875 with prices 25, 30, 35 and 40.
    for (int w = 0; w < n; ++w)
      AppendBidPoint(static_cast<float>(mwMax_ * (h + t * w)),
                     static_cast<float>(c + (a - c) * (w + 1) / n));
  };
  // The unit's range starts at or above e, so the block priced d falls away. If it even starts
  // above the steps, the whole range gets the price a.
  if (mwMin_ >= e) {
    AppendBidPoint(mwMin_, static_cast<float>(c));
    if (fraction) {
      if (mwMin_ <= h * mwMax_)
        appendSteps();
      else
        bid_->SetPrice(static_cast<float>(a));
    }
  } else {
    AppendBidPoint(mwMin_, static_cast<float>(d));
    if (fraction) {
      // The point at e is left out when the steps begin at or before it, as it would break the MW
      // order.
      if (!(e >= h * mwMax_)) AppendBidPoint(static_cast<float>(e), static_cast<float>(c));
      if (h * mwMax_ < mwMin_)
        lastPoint()->SetPrice(static_cast<float>(a));
      else
        appendSteps();
    } else if (e < mwMax_) {
      AppendBidPoint(static_cast<float>(e), static_cast<float>(c));
    }
  }
  if (setModel) costModel_ = KyGenCostPiecewiseLinear;
}

void TGen::ShiftCostCurve(double x) {
  // Gives the curve F(P - x), moved by x MW to the right. The old values are copied first because
  // each new coefficient uses several of them; the cubic one does not change. 100, 8, 0.01 and x =
  // 10 give 21, 7.8, 0.01, which at 10 MW costs 21 + 78 + 1 = 100, as the old curve did at 0.
  const double a = io_[0];
  const double b = io_[1];
  const double c = io_[2];
  const double d = io_[3];
  io_[2] = static_cast<float>(c - 3 * x * d);
  io_[1] = static_cast<float>(b - 2 * x * c + 3 * x * x * d);
  io_[0] = static_cast<float>(a - x * x * x * d + x * x * c - x * b);
}

// ---------------------------------------------------------------------------------------
// Unit commitment

double TGen::GetUCValue(int which) const {
  // A unit without commitment data reads as all zeros. The numbering is shared with SetUCValue and
  // the array in GetUCValueOf, and the three must agree.
  if (!uc_) return 0;
  switch (which) {
    case 0: return uc_->ColdStartTime;
    case 1: return uc_->MinDownTime;
    case 2: return uc_->MinUpTime;
    case 3: return uc_->StartUpCostCold;
    case 4: return uc_->StartUpCostWarm;
    case 5: return uc_->ShutDownCost;
    default: return 0;
  }
}

void TGen::SetUCValue(int which, double value) {
  // Writing 0 to a unit without a record would change nothing that can be read, so no record is
  // made.
  if (!uc_ && value == 0) return;
  TGenUC& uc = EnsureUC();
  const auto v = static_cast<float>(value);
  switch (which) {
    case 0: uc.ColdStartTime = v; break;
    case 1: uc.MinDownTime = v; break;
    case 2: uc.MinUpTime = v; break;
    case 3: uc.StartUpCostCold = v; break;
    case 4: uc.StartUpCostWarm = v; break;
    case 5: uc.ShutDownCost = v; break;
    default: break;
  }
}

double TGen::GetUCValueOf(int which, int valueKind) const {
  const double present = GetUCValue(which);
  if (!baseCase_ || (valueKind != 1 && valueKind != 2)) return present;
  const TBCGenUC* uc = baseCase_->UC.get();
  double base = 0;
  // A base case without commitment data counts as 0, so kind 2 then gives the full present value.
  if (uc) {
    const std::array<float, 6> values = {uc->ColdStartTime,   uc->MinDownTime,
                                         uc->MinUpTime,       uc->StartUpCostCold,
                                         uc->StartUpCostWarm, uc->ShutDownCost};
    base = which >= 0 && which < 6 ? values[static_cast<std::size_t>(which)] : 0.0;
  }
  return valueKind == 1 ? base : present - base;
}

bool TGen::GetUCFlagOf(int bit, int valueKind) const {
  // Flags have no difference, so every kind but 1 gives the present flag.
  if (valueKind != 1 || !baseCase_) return GetUCFlag(bit);
  const TBCGenUC* uc = baseCase_->UC.get();
  return uc && bit >= 1 && bit <= 16 && ((uc->Flags >> (bit - 1)) & 1U) != 0;
}

bool TGen::GetUCFlag(int bit) const {
  // Bits are numbered from 1: flag 3 is mask 4.
  return uc_ && bit >= 1 && bit <= 16 && ((uc_->Flags >> (bit - 1)) & 1U) != 0;
}

void TGen::SetUCFlag(int bit, bool on) {
  if (bit < 1 || bit > 16 || (!uc_ && !on)) return;
  TGenUC& uc = EnsureUC();
  const auto mask = static_cast<std::uint16_t>(1U << (bit - 1));
  uc.Flags = static_cast<std::uint16_t>(on ? (uc.Flags | mask) : (uc.Flags & ~mask));
}

double TGen::GetStartUpCost(double timeOffLine) const {
  const double cold = GetUCValue(3);
  const double warm = GetUCValue(4);
  const double minDown = GetUCValue(1);
  const double coldStart = GetUCValue(0);
  // Also keeps the division below from a zero or negative interval.
  if (cold == warm || minDown >= coldStart || minDown >= timeOffLine) return warm;
  // Rises in a straight line from warm to cold between the minimum down time and the cold start
  // time. Warm 400, cold 1000, times 4 and 12, and 8 off line give 400 + 4 / 8 x 600 = 700.
  if (timeOffLine < coldStart)
    return warm + (timeOffLine - minDown) / (coldStart - minDown) * (cold - warm);
  return cold;
}

std::array<int, 3> TGen::UCStepCounts(int stepCount, double stepMinutes) const {
  auto count = [&](double time) {
    if (!(stepMinutes > 0)) return 1;
    // The 0.01 absorbs rounding just below a step boundary: with a step of 60, both 120 and
    // 119.995 give 3, while 90 gives 2. The cap is applied before the cast, so a very long time
    // cannot overflow the int.
    const double steps = std::trunc((time + 0.01) / stepMinutes) + 1;
    return static_cast<int>(std::min(steps, static_cast<double>(stepCount)));
  };
  // The order is minimum up time, minimum down time, cold start time.
  return {count(GetUCValue(2)), count(GetUCValue(1)), count(GetUCValue(0))};
}

TPSElement* TGen::GetControllingGroup() const {
  const TArea* area = ControlArea();
  return area ? area->GetControllingGroup() : nullptr;
}

bool TGen::IsUCCandidate(bool ignoreFixedStates) const {
  const TArea* area = ControlArea();
  const TBus* bus = GetBus();
  // Flag 3 admits the unit to commitment. Flags 1 and 2 then rule it out below, unless the caller
  // ignores fixed states.
  if (!GetUCFlag(3) || !area || !area->GetControllingUCInclude() || !bus || !bus->IsConnected())
    return false;
  if (!area->IsOnControl()) return false;
  return ignoreFixedStates || (!GetUCFlag(1) && !GetUCFlag(2));
}

double TGen::UCProfitAtPrice(bool withExtras, double price) const {
  TGenDispatch dispatch;
  // Multiplied by the base because DispatchAtLambda divides by it. Limits are applied even if the
  // unit does not enforce its own.
  DispatchAtLambda(withExtras, false, false, price * GetSBase(), true, dispatch);
  // Where the price equals a block's price the profit is the same all along the block, so the
  // middle of the range serves as well as either end.
  return GetProfit(withExtras, true, price, (dispatch.LowMW + dispatch.HighMW) / 2);
}

// ---------------------------------------------------------------------------------------
// Fuel and unit types

std::string TGen::FuelTypeText(std::uint8_t type) {
  return type < kFuelTypeCount ? kFuelTypes[type] : kFuelTypes[0];
}

std::uint8_t TGen::FuelTypeFromText(std::string_view text) {
  const std::string t = UpperTrimmed(text);
  if (t.empty()) return 0;
  // The first letter decides, with a prefix test where types share it; case and outer blanks do
  // not matter. Each text of the fuel table reads back to its own code, and an unrecognized letter
  // gives 0.
  switch (t[0]) {
    case 'C': return 1;
    case 'D':
    case 'P': return 2;
    case 'G': return StartsWith(t, "GE") ? 3 : 7;
    // Both spellings are tested before plain hydro, which would otherwise take pumped storage as
    // well.
    case 'H': return StartsWith(t, "HYDROP") || StartsWith(t, "HYDRO P") ? 5 : 4;
    case 'J': return 6;
    case 'N': return StartsWith(t, "NU") ? 8 : 7;
    case 'O': return 14;
    case 'R': return 9;
    case 'S': return 10;
    case 'W': return StartsWith(t, "WA") ? 11 : (StartsWith(t, "WO") ? 13 : 12);
    default: return 0;
  }
}

std::uint8_t TGen::NextFuelType(std::uint8_t type) {
  // The sum is an int, so a type of 255 goes to 0 by the comparison and not by wrapping.
  return static_cast<std::uint8_t>(type + 1 >= kFuelTypeCount ? 0 : type + 1);
}

std::vector<std::string> TGen::FuelTypeList() {
  return {std::begin(kFuelTypes), std::end(kFuelTypes)};
}

std::string TGen::UnitTypeText(std::uint8_t type) {
  // An unknown code gives an empty text here, whereas FuelTypeText answers its "Unknown" entry.
  return type < kUnitTypeCount ? kUnitTypes[type] : std::string();
}

std::uint8_t TGen::UnitTypeFromText(std::string_view text) {
  const std::string t = UpperTrimmed(text);
  if (t.empty()) return 0;
  switch (t[0]) {
    case 'C':
      if (StartsWith(t, "CA")) return 1;
      if (StartsWith(t, "CE")) return 3;
      if (StartsWith(t, "CS")) return 4;
      if (StartsWith(t, "CT")) return 5;
      // Any other text with C, including "CC", reads as the generic combined cycle; likewise other
      // texts with N below give 14.
      return 2;
    case 'F': return 6;
    case 'G': return 7;
    case 'H': return 8;
    case 'I': return 9;
    case 'J': return 10;
    case 'N':
      if (StartsWith(t, "NB")) return 11;
      if (StartsWith(t, "NG")) return 12;
      if (StartsWith(t, "NH")) return 13;
      return 14;
    case 'O': return 15;
    case 'P': return StartsWith(t, "PV") ? 17 : 16;
    case 'S': return 18;
    case 'W': return 19;
    default: return 0;
  }
}

std::uint8_t TGen::NextUnitType(std::uint8_t type) {
  return static_cast<std::uint8_t>(type + 1 >= kUnitTypeCount ? 0 : type + 1);
}

std::vector<std::string> TGen::UnitTypeList() {
  return {std::begin(kUnitTypes), std::end(kUnitTypes)};
}

}  // namespace ky
