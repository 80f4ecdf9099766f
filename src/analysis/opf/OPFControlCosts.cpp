// The cost segments of the OPF controls.
//
// Every segment end is relative to the control's base value x0, the element's present
// quantity: the control starts at value 0. Beyond the element's limits the control runs on
// artificial segments priced at the limit penalty P = 4 S (S the violation cost scale), so
// that a unit outside its limits is pulled back in and a limit that cannot be held shows.
// Costs are per unit of the control in currency per MWh: the LP's objective times the MVA
// base is the hourly cost, and its duals are prices per MWh.

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/opf/OPFControl.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/branches/TRLine.h"
#include "network/dc/DCLine.h"
#include "network/groups/BusGroup.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "options/OPFOptions.h"

namespace ky {

namespace {

constexpr double kPlacementTolerance = 0.001;

struct TBidPoint {
  double MW;
  double Price;
};

std::vector<TBidPoint> BidPoints(const TGenBid* head) {
  std::vector<TBidPoint> points;
  for (const TGenBid* p = head; p; p = p->Next()) points.push_back({p->GetMW(), p->GetPrice(true)});
  return points;
}

// The number of points of the temporary curve of a cubic unit.
int CubicPointCount(const TGen& gen, int model) {
  if (model == 1) return std::max(1, TOPFOptions::getOPF_PtsPerCurve());
  // In single precision, as the limits are stored: 0.03 pu is then 3 MW exactly. Halves
  // round to even: 2 MW of 1 MW segments gives 2 points, 3 MW gives 4.
  const float perSegment = TOPFOptions::getOPF_MWPerSegment();
  const float width = (gen.GetMWMax() - gen.GetMWMin()) * GetSBase();
  if (!(perSegment > 0)) return 1;
  return std::max(1, static_cast<int>(std::nearbyint(width / perSegment + 0.5F)));
}

// Replaces the unit's bid curve by points of its cubic's marginal cost at the middle of each
// of N equal parts of its range; the unit's own curve is parked in slot 0.
void MakeTemporaryBids(TGen& gen, int n) {
  TGenBid::FreeGenBidList(gen.ParkedBidCurve(0));
  gen.ParkedBidCurve(0) = gen.BidCurve();
  gen.BidCurve() = nullptr;
  const double m = gen.GetMWMin();
  const double width = (static_cast<double>(gen.GetMWMax()) - m) / n;
  TGenBid* head = nullptr;
  for (int i = n - 1; i >= 0; --i) {
    const double price = gen.GetIncrementalCost(false, false, false, false, false, m + (i + 0.5) * width);
    head = new TGenBid(&gen, static_cast<float>(m + i * width), static_cast<float>(price), head);
  }
  gen.BidCurve() = head;
  gen.SetCostModel(KyGenCostPiecewiseLinear);
}

// Segments [a, b] (absolute) at costs, collected before they are shifted by -x0.
class TSegmentBuilder {
 public:
  explicit TSegmentBuilder(double x0) : x0_(x0) {}
  void Artificial(double a, double b, double cost, bool lowerSide) {
    segments_.push_back({a, b, cost, true, lowerSide});
  }
  void Real(double a, double b, double cost) { segments_.push_back({a, b, cost, false, false}); }
  std::size_t Count() const { return segments_.size(); }
  void Install(TLPVariable& control) const {
    control.ClearSegments();
    for (const TSeg& s : segments_) {
      const double a = s.A <= -KyLPInfinity ? -KyLPInfinity : s.A - x0_;
      const double b = s.B >= KyLPInfinity ? KyLPInfinity : s.B - x0_;
      control.AddSegment(s.IsArtificial, s.LowerSide, s.Cost, a, b);
    }
  }

 private:
  struct TSeg {
    double A, B, Cost;
    bool IsArtificial, LowerSide;
  };
  double x0_;
  std::vector<TSeg> segments_;
};

// The real segments of a bid curve between M and MX (absolute), priced at Sign x price.
void WalkBidCurve(TSegmentBuilder& out, const std::vector<TBidPoint>& points, double m,
                  double mx, double sign) {
  const std::size_t before = out.Count();
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (points[k].MW >= mx) {
      if (out.Count() == before) out.Real(m, mx, sign * points[k].Price);
      return;
    }
    const double start = k == 0 ? m : std::max(points[k].MW, m);
    const double end = k + 1 == points.size() ? mx : std::min(points[k + 1].MW, mx);
    if (end <= m) continue;
    out.Real(start, end, sign * points[k].Price);
    if (end >= mx) return;
  }
  // Nothing above the minimum (a fixed range): one segment at the price that applies there.
  if (out.Count() == before && !points.empty()) {
    std::size_t k = 0;
    while (k + 1 < points.size() && points[k + 1].MW <= m) ++k;
    out.Real(m, mx, sign * points[k].Price);
  }
}

// Places a generator, load or reserve control at 0; a snap to a breakpoint moves the element
// with it. Answers the distance moved.
double PlaceAtZero(TKyLPControl& control) {
  bool zeroWidth = false;
  double t = kPlacementTolerance;
  const double narrowest = control.MinSegmentWidth(true, zeroWidth);
  if (narrowest > 0 && narrowest / 3 < t) t = narrowest / 3;
  control.SetValue(0);
  const double q = control.LocateBreakPoint(0, t);
  if (q != 0) {
    control.Shift(-q);
    control.SetValue(0);
  }
  return q;
}

// Places a control whose segments were given as absolute values at its present quantity X
// and makes that point its zero.
void PlaceAtQuantity(TKyLPControl& control, double x, double tolerance) {
  control.SetValue(x);
  const double p = control.LocateBreakPoint(x, tolerance);
  control.Shift(-p);
  control.SetValue(0);
  control.SetBaseValue(p);
  control.SetOffset(static_cast<float>(p));
}

// Sets the unit's or load's MW (per unit) and tells the control array how the injection at its
// bus changed.
void MoveElement(TKyLPControl& control, TGen* gen, TBusLoad* load, double mw) {
  double change = 0;
  const TBus* bus = nullptr;
  if (gen) {
    const double before = gen->GetMW(false);
    gen->SetMW(static_cast<float>(mw));
    change = gen->IsOnline(false) ? gen->GetMW(false) - before : 0.0;
    bus = gen->GetBus();
  } else {
    const double before = load->GetMW(false);
    load->SetMW(true, mw * GetDisplaySBase());
    change = -(load->GetMW(false) - before);
    bus = load->GetBus();
  }
  if (auto* array = dynamic_cast<TKyLPControlArray*>(control.Owner()); array && change != 0)
    array->NotePlacementMove(bus, change);
}

void BuildDeviceSegments(TKyLPControl& control, TPowerSystem& /*ps*/,
                         const TKyOPFCostSettings& settings) {
  const double s = KyOPFViolationCostScale();
  const double penalty = 4 * s;
  auto* gen = dynamic_cast<TGen*>(control.Element());
  auto* load = dynamic_cast<TBusLoad*>(control.Element());
  if (!gen && !load) return;

  double m = 0;
  double mx = 0;
  double x0 = 0;
  double sign = 1;
  double price = 0;
  std::vector<TBidPoint> points;
  if (gen) {
    m = gen->GetMWMin();
    mx = gen->GetMWMax();
    x0 = gen->GetMW(false);
    if (gen->GetOPFFastStart() && m > 0) {
      const bool online = gen->IsOnline(false);
      if (settings.FastStartStage) {
        const bool commit = TOPFOptions::getOPFGenAllowCommitment();
        const bool decommit = TOPFOptions::getOPFGenAllowDecommitment();
        if ((commit && decommit) || (commit && !online) || (decommit && online)) m = 0;
      } else if (!online) {
        m = 0;
        mx = 0;
      }
    }
    if (gen->GetCostModel() == KyGenCostPiecewiseLinear) points = BidPoints(gen->GetBidCurve());
    price = gen->GetIncrementalCost(true, false, false, false, false, m);
  } else {
    m = load->GetMWMin();
    mx = load->GetMWMax();
    x0 = load->GetMW(false);
    sign = -1;
    if (load->GetBenefitModel() == KyLoadBenefitPiecewiseLinear)
      points = BidPoints(load->GetBenefitCurve());
    price = load->IncrementalBenefit(true, true, false, m);
  }

  // A quantity just below the minimum is taken onto it, and so is the element.
  if (x0 < m && m - x0 < kPlacementTolerance) {
    MoveElement(control, gen, load, m);
    x0 = m;
  }

  TSegmentBuilder out(x0);
  if (settings.Objective == KyOPFMinimumControlChange) {
    const double c = settings.ChangeCost;
    double d = x0 < m ? m - x0 : (x0 > mx ? mx - x0 : 0.0);
    if (x0 < 0 && -x0 > d) d = -x0;
    out.Artificial(-KyLPInfinity, m, -penalty, true);
    if (x0 > m || m < 0) out.Real(m, x0 + d, -c);
    if (x0 < mx) out.Real(x0 + d, mx, c);
    out.Artificial(mx, KyLPInfinity, penalty, false);
  } else {
    out.Artificial(-KyLPInfinity, m, -penalty, true);
    if (x0 > mx && x0 - mx < kPlacementTolerance) {
      x0 = mx;
      out = TSegmentBuilder(x0);
      out.Artificial(-KyLPInfinity, m, -penalty, true);
      MoveElement(control, gen, load, mx);
    }
    if (!points.empty())
      WalkBidCurve(out, points, m, mx, sign);
    else
      out.Real(m, mx, sign * price);
    out.Artificial(mx, KyLPInfinity, penalty, false);
  }
  out.Install(control);
  control.SetOffset(static_cast<float>(x0));

  const double q = PlaceAtZero(control);
  if (q != 0) MoveElement(control, gen, load, x0 + q);
  control.SetBaseValue(x0 + q);
}

void BuildPhaseShifterSegments(TKyLPControl& control, const TKyOPFCostSettings& settings,
                               double angle) {
  const double penalty = 4 * KyOPFViolationCostScale();
  const double lower = settings.PhaseLower;
  const double upper = settings.PhaseUpper;
  const double c = settings.PhaseCost;
  control.ClearSegments();
  control.AddSegment(true, true, -penalty, -KyLPInfinity, lower);
  if (lower < upper) {
    const double middle = (lower + upper) / 2;
    control.AddSegment(false, false, -c, lower, middle);
    control.AddSegment(false, false, c, middle, upper);
  }
  control.AddSegment(true, false, penalty, upper, KyLPInfinity);
  PlaceAtQuantity(control, angle, 1e-5);
}

// An area transaction between its MW limits: at its own charge (or its mirror's below 0)
// when the OPF prices it between two OPF groups, else along its bid curve.
void BuildTransactionSegments(TKyLPControl& control, const TStudyTrans& transaction) {
  const double s = KyOPFViolationCostScale();
  const double mn = transaction.GetMinMW();
  const double mx = transaction.GetMaxMW();
  const double c = transaction.GetExportCharge();
  const double cMirror = transaction.GetImportCharge();
  control.ClearSegments();
  control.AddSegment(true, true, -s, -KyLPInfinity, mn);
  if (transaction.BothAreasOnOPF() && transaction.GetOPFAutoPrice()) {
    if (mn >= 0) {
      if (mx > 0) control.AddSegment(false, false, c, mn, mx);
    } else if (mx > 0) {
      control.AddSegment(false, false, -cMirror, mn, 0);
      control.AddSegment(false, false, c, 0, mx);
    } else {
      control.AddSegment(false, false, -c, mn, mx);
    }
  } else {
    const std::vector<TBidPoint> all = BidPoints(transaction.GetBidCurve());
    // From the last point at or below the minimum up to the last point at or below the maximum.
    std::size_t first = 0;
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].MW <= mn) first = k;
    double w = mn;
    double r = first < all.size() ? all[first].Price : 0.0;
    double lastPrice = r;
    for (std::size_t k = first; k < all.size() && all[k].MW <= mx; ++k) {
      const double at = all[k].MW;
      if (k == first) r = all[k].Price;
      if (w < 0 && at > 0) {
        control.AddSegment(false, false, r - cMirror, w, 0);
        w = 0;
      }
      if (at > w) {
        control.AddSegment(false, false, w >= 0 ? r + c : r - cMirror, w, at);
        w = at;
      }
      r = all[k].Price;
      lastPrice = r;
    }
    if (w < mx) control.AddSegment(false, false, w >= 0 ? lastPrice + c : lastPrice - cMirror, w, mx);
  }
  control.AddSegment(true, false, s, mx, KyLPInfinity);
  PlaceAtQuantity(control, transaction.GetScheduledMW(), kPlacementTolerance);
}

// A DC line between its set-point limits at its transmission charge, in per unit of the
// line's control base.
void BuildDCLineSegments(TKyLPControl& control, const TDCLine& line) {
  const double penalty = 4 * KyOPFViolationCostScale();
  const double base = DCLineControlBase(line);
  const double m = line.GetMinSetpoint() / base;
  const double mx = line.GetMaxSetpoint() / base;
  const double c = line.GetTransmissionCharge();
  control.ClearSegments();
  control.AddSegment(true, true, -penalty, -KyLPInfinity, m);
  if (m >= 0 && mx > 0) {
    control.AddSegment(false, false, c, m, mx);
  } else if (m < 0 && mx > 0) {
    control.AddSegment(false, false, -c, m, 0);
    control.AddSegment(false, false, c, 0, mx);
  } else if (m < mx) {
    control.AddSegment(false, false, -c, m, mx);
  }
  control.AddSegment(true, false, penalty, mx, KyLPInfinity);
  PlaceAtQuantity(control, line.GetSignedSetpoint() / base, kPlacementTolerance);
}

// A generator's or load's reserve offer: cleared amount x0 between 0 and the offered maximum
// at the offer's price (a load at its benefit price at 0), with penalties beyond.
void BuildReserveSegments(TKyLPControl& control, const TKyOPFCostSettings& settings) {
  auto* device = dynamic_cast<TPSShuntObjectWithOPFReserve*>(control.Element());
  if (!device) return;
  auto* gen = dynamic_cast<TGen*>(device);
  auto* load = dynamic_cast<TBusLoad*>(device);
  const int offset = control.Kind() - (gen ? KyOPFControlGenRegUp : KyOPFControlLoadRegUp);
  const int kind = offset <= 1 ? KyReserveRegulating : offset - 1;
  double x0 = offset == 1 ? device->GetRegReserveMWDown() : device->GetReserveMW(kind);
  double mx = offset == 1 ? device->GetRegReserveMaxDown() : device->GetReserveMax(kind);
  double price = gen ? device->GetReservePrice(kind) : (load ? load->IncrementalBenefit(true, true, false, 0) : 0.0);
  const double sign = gen ? 1.0 : -1.0;
  // A unit that is off gives no spinning or supplemental reserve, unless it can start fast.
  if (gen && kind != KyReserveRegulating && !gen->IsOnline(false) && (settings.FastStartStage || !gen->GetOPFFastStart())) {
    x0 = 0;
    mx = 0;
    price = 0;
  }
  const double penalty = 0.75 * 4 * KyOPFViolationCostScale();
  control.ClearSegments();
  control.AddSegment(true, true, -penalty, -KyLPInfinity, -x0);
  control.AddSegment(false, false, sign * price, -x0, mx - x0);
  control.AddSegment(true, false, penalty, mx - x0, KyLPInfinity);
  control.SetOffset(static_cast<float>(x0));
  const double q = PlaceAtZero(control);
  if (q != 0) KyOPFSetReserveAmount(control, x0 + q);
  control.SetBaseValue(x0 + q);
}

// An area's or zone's reserve purchase: a benefit along the group's requirement curve (or at
// its price without one), placed at the present purchase.
void BuildPurchaseSegments(TKyLPControl& control) {
  auto* group = dynamic_cast<TBusGroup*>(control.Element());
  if (!group) return;
  const TOPFReserveMarketConstraint& r = group->ReserveConstraint();
  const int k = KyOPFPurchaseOffset(control);
  const double s = KyOPFViolationCostScale();
  const TGenBid* curve = k == 0 ? r.OperatingCurve : (k == 1 || k == 2 ? r.RegulatingCurve : (k == 3 ? r.ContingencyCurve : nullptr));
  const float prices[5] = {r.OperatingPrice, r.RegUpPrice, r.RegDownPrice, r.ContingencyPrice, r.SpinPercentPrice};
  double price = prices[k];
  double mx = 1e10;
  if (k == 4) {
    price = 1000;
    mx = r.SpinFraction * r.ContingencyRequirement;
  }
  control.ClearSegments();
  control.AddSegment(true, true, -0.5 * s, -KyLPInfinity, 0);
  std::vector<TBidPoint> points = k == 4 ? std::vector<TBidPoint>{} : BidPoints(curve);
  if (points.size() >= 2 && points.back().MW > 0) {
    // Between consecutive points at the first one's price; the last point only ends it.
    double from = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const double to = points[i + 1].MW;
      if (to <= from) continue;
      control.AddSegment(false, false, -points[i].Price, from, to);
      from = to;
    }
    mx = from;
  } else {
    control.AddSegment(false, false, -price, 0, mx);
  }
  control.AddSegment(true, false, 0.5 * s, mx, KyLPInfinity);
  bool zeroWidth = false;
  double t = kPlacementTolerance;
  const double narrowest = control.MinSegmentWidth(true, zeroWidth);
  if (narrowest > 0 && narrowest / 3 < t) t = narrowest / 3;
  PlaceAtQuantity(control, KyOPFPurchaseAmount(control), t);
}

}  // namespace

int KyOPFPurchaseOffset(const TLPVariable& control) {
  const int first = control.Kind() == KyOPFControlZonePurchase ? KyOPFSubtypeZoneOPR : KyOPFSubtypeAreaOPR;
  return std::clamp(static_cast<int>(control.ElementCode()) - first, 0, 4);
}

double KyOPFPurchaseAmount(const TLPVariable& control) {
  const auto* group = dynamic_cast<const TBusGroup*>(control.Element());
  if (!group) return 0;
  const TOPFReserveMarketConstraint& r = group->ReserveConstraint();
  const float amounts[5] = {r.OperatingRequirement, r.RegUpRequirement, r.RegDownRequirement,
                            r.ContingencyRequirement, r.SpinPercentRequirement};
  return amounts[KyOPFPurchaseOffset(control)];
}

void KyOPFSetPurchaseAmount(const TLPVariable& control, double value) {
  auto* group = dynamic_cast<TBusGroup*>(control.Element());
  if (!group) return;
  TOPFReserveMarketConstraint& r = group->ReserveConstraint();
  float* amounts[5] = {&r.OperatingRequirement, &r.RegUpRequirement, &r.RegDownRequirement,
                       &r.ContingencyRequirement, &r.SpinPercentRequirement};
  *amounts[KyOPFPurchaseOffset(control)] = static_cast<float>(value);
}

double KyOPFReserveAmount(const TLPVariable& control) {
  const auto* device = dynamic_cast<const TPSShuntObjectWithOPFReserve*>(control.Element());
  if (!device) return 0;
  const bool gen = dynamic_cast<const TGen*>(device) != nullptr;
  const int offset = control.Kind() - (gen ? KyOPFControlGenRegUp : KyOPFControlLoadRegUp);
  if (offset == 1) return device->GetRegReserveMWDown();
  return device->GetReserveMW(offset == 0 ? KyReserveRegulating : offset - 1);
}

void KyOPFSetReserveAmount(const TLPVariable& control, double value) {
  auto* device = dynamic_cast<TPSShuntObjectWithOPFReserve*>(control.Element());
  if (!device) return;
  const bool gen = dynamic_cast<const TGen*>(device) != nullptr;
  const int offset = control.Kind() - (gen ? KyOPFControlGenRegUp : KyOPFControlLoadRegUp);
  const auto amount = static_cast<float>(value);
  if (offset == 1) {
    device->SetRegReserveMWDown(amount);
    return;
  }
  device->SetReserveMW(offset == 0 ? KyReserveRegulating : offset - 1, amount);
  // One control serves regulation both ways.
  if (offset == 0 && TOPFOptions::getUseSameRRControlForUpDown()) device->SetRegReserveMWDown(amount);
}

double KyOPFViolationCostScale() {
  const float largest =
      2.0F * std::max(TOPFOptions::getOPF_LineMaxViolCost(), TOPFOptions::getOPF_IntMaxViolCost());
  return largest < 5000.0F ? 5000.0 : static_cast<double>(largest);
}

void TKyLPControl::BuildCostSegments(TKyLPControl& control, TPowerSystem& ps,
                                     const TKyOPFCostSettings& settings) {
  switch (control.Kind()) {
    case KyOPFControlGenMW: {
      auto* gen = dynamic_cast<TGen*>(control.Element());
      if (!gen) return;
      const int model = TOPFOptions::getOPF_GenCostModel();
      if (settings.Objective == KyOPFMinimumCost && gen->GetCostModel() == KyGenCostCubic &&
          (model == 1 || model == 2) && !control.temporaryBids_) {
        MakeTemporaryBids(*gen, CubicPointCount(*gen, model));
        control.temporaryBids_ = true;
      }
      BuildDeviceSegments(control, ps, settings);
      return;
    }
    case KyOPFControlLoadMW: BuildDeviceSegments(control, ps, settings); return;
    case KyOPFControlPhaseShifter: {
      const auto* branch = dynamic_cast<const TTRLine*>(control.Element());
      if (branch) BuildPhaseShifterSegments(control, settings, branch->GetPhase());
      return;
    }
    case KyOPFControlAreaPurchase:
      if (const auto* transaction = dynamic_cast<const TStudyTrans*>(control.Element()))
        BuildTransactionSegments(control, *transaction);
      else
        BuildPurchaseSegments(control);
      return;
    case KyOPFControlZonePurchase: BuildPurchaseSegments(control); return;
    case KyOPFControlGenRegUp:
    case KyOPFControlGenRegDown:
    case KyOPFControlGenSpin:
    case KyOPFControlGenSupp:
    case KyOPFControlLoadRegUp:
    case KyOPFControlLoadRegDown:
    case KyOPFControlLoadSpin:
    case KyOPFControlLoadSupp: BuildReserveSegments(control, settings); return;
    case KyOPFControlDCLine:
      if (const auto* line = dynamic_cast<const TDCLine*>(control.Element()))
        BuildDCLineSegments(control, *line);
      else
        control.ClearSegments();
      return;
    default: control.ClearSegments(); return;
  }
}

void TKyLPControl::RestoreGenBids(TKyLPControl& control) {
  if (control.Kind() != KyOPFControlGenMW || !control.temporaryBids_) return;
  control.temporaryBids_ = false;
  auto* gen = dynamic_cast<TGen*>(control.Element());
  if (!gen) return;
  TGenBid::FreeGenBidList(gen->BidCurve());
  gen->BidCurve() = gen->ParkedBidCurve(0);
  gen->ParkedBidCurve(0) = nullptr;
  gen->SetCostModel(KyGenCostCubic);
}

}  // namespace ky
