// Small questions of branches, buses and generators that the Y-bus builder, the chain walks
// of the case, the diagrams, the generator fields and the cost-curve readers ask.
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Branches

namespace {

// A bus without a representative stands for itself, so the answer is null only for a null bus.
TBus* Primary(TBus* bus) {
  if (!bus) return nullptr;
  TBus* representative = bus->GetRepresentativeBus();
  return representative ? representative : bus;
}

// Null entries are skipped and an empty list answers false, so an end without step-up generators
// counts as not open.
bool AnyOpen(const std::vector<TGen*>& gens) {
  for (const TGen* gen : gens)
    if (gen && !gen->GetStatus()) return true;
  return false;
}

}  // namespace

TBus* TTRLine::GetFromPrimaryBus() const { return Primary(fromBus_); }
TBus* TTRLine::GetToPrimaryBus() const { return Primary(toBus_); }

bool TTRLine::HasOpenFromStepUpGen() const { return AnyOpen(StepUpGenerators(0)); }
bool TTRLine::HasOpenToStepUpGen() const { return AnyOpen(StepUpGenerators(1)); }

// A branch that is itself not closed keeps its own status byte. Otherwise the answer is 1 with no
// open step-up unit, 2 when only the to end has one, 3 when only the from end has one and 0 when
// both do.
std::uint8_t TTRLine::GetStepUpStatus() const {
  if (!IsClosed()) return GetStatusByte();
  const bool from = HasOpenFromStepUpGen();
  const bool to = HasOpenToStepUpGen();
  if (from && to) return 0;
  if (from) return 3;
  if (to) return 2;
  return 1;
}

// Sums over the units of both ends whatever their status: X values of 0.02 and 0.03 give 0.05, and
// without units both results are 0.
void TTRLine::GetStepUpImpedance(double& r, double& x) const {
  r = 0;
  x = 0;
  for (int end = 0; end < 2; ++end)
    for (const TGen* gen : StepUpGenerators(end)) {
      if (!gen) continue;
      r += gen->GetImpedanceValue(2);  // GenStepR
      x += gen->GetImpedanceValue(3);  // GenStepX
    }
}

// ---------------------------------------------------------------------------------------
// Buses

bool TBus::IsIsolatedStub() const {
  // The lists are only tested for being empty, so a device that is switched off still keeps the
  // bus from being a stub.
  if (!generators_.empty() || !loads_.empty() || !switchedShunts_.empty()) return false;
  if (connections_.size() != 1) return false;
  const TTRLine* branch = connections_.front().GetBranch();
  return connections_.front().Kind == KyConnectionACBranch && branch && !branch->GetStatus();
}

bool TBus::IsNeighbourOf(const TKyObject* object) const {
  // The own substation is refused first; otherwise a second bus in it would make it a neighbour of
  // its own bus.
  if (!object || object == this || (substation_ && object == substation_)) return false;
  for (const TConnection& connection : connections_) {
    const TBus* far = connection.FarBus;
    if (!far) continue;
    if (far == object || (far->GetSubstation() && object == far->GetSubstation())) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Generators

bool TGen::HasFixedMW() const { return std::fabs(mwMax_ - mwMin_) < 0.0001F; }

namespace {

// Holds a reference, so it must not outlive the generator. The mw arguments are per unit, as
// mwMin_ and mwMax_ are.
struct TCostShape {
  const TGen& Gen;
  double Cost(double mw) const { return Gen.GetCost(false, true, mw); }
  double Incremental(double mw) const {
    return Gen.GetIncrementalCost(false, false, false, false, false, mw);
  }
  double Slope(double mw) const { return Gen.GetSecondDerivative(mw); }
};

bool AllCoefficientsNonNegative(const TGen& gen) {
  for (int k = 0; k < 4; ++k)
    if (gen.GetIOCoefficient(k) < 0) return false;
  return true;
}

}  // namespace

bool TGen::IsCostCurveConvex() const {
  if (costModel_ == KyGenCostPiecewiseLinear || HasFixedMW() || AllCoefficientsNonNegative(*this))
    return true;
  // With a cubic cost the second derivative is linear in MW, so a value that is not negative at
  // both limits is not negative between them either.
  const TCostShape shape{*this};
  return shape.Cost(mwMin_) >= 0 && shape.Incremental(mwMin_) >= 0 && shape.Slope(mwMin_) >= 0 &&
         shape.Incremental(mwMax_) >= 0 && shape.Slope(mwMax_) >= 0;
}

// The answer is the reverse of IsCostCurveConvex: true means the curve failed the test and a
// message was sent.
bool TGen::LogIfCostCurveNotConvex() const {
  if (IsCostCurveConvex()) return false;
  const std::string key = "KYS_Log_BadCostCurveNameNumID";
  const auto piece = [&key](const char* part) { return GetLogText("PwrSys", key + part); };
  const TBus* bus = GetBus();
  AddMessageToLog(piece(":1") + UTF8ToWide(LeftJustifyText(bus ? bus->GetName() : std::string(), 10)) + piece(":2") +
                      UTF8ToWide(IntToStrWidth(bus ? bus->GetBusNum() : 0, 5)) + piece(":3") + UTF8ToWide(GetID()),
                  false);
  return true;
}

// The search runs per unit and so does the returned width, while lowMW and highMW are in MW:
// limits 0.2 and 1.0 on a base of 100 give 20, 100 and 0.8. When no range is accepted, all three
// are 0.
double TGen::GetPositiveCostRange(double& lowMW, double& highMW) {
  lowMW = highMW = 0;
  double lo = mwMin_;
  double hi = mwMax_;
  const TCostShape shape{*this};
  const auto accept = [&] {
    lowMW = lo * GetSBase();
    highMW = hi * GetSBase();
    return hi - lo;
  };
  if (AllCoefficientsNonNegative(*this)) return accept();
  // These shapes are turned down from the end values alone, without a search, and the AGC flag
  // stays as it was.
  if ((shape.Slope(lo) <= 0 && shape.Slope(hi) <= 0) ||
      (shape.Incremental(lo) < 0 && shape.Incremental(hi) < 0) ||
      (shape.Incremental(lo) > 0 && shape.Incremental(hi) < 0 && shape.Slope(lo) < 0))
    return 0;
  const double step = (hi - lo) / 20;
  const auto refuse = [&] {
    SetAGC(false);
    return 0.0;
  };
  // The negated test also catches a maximum below the minimum and a NaN limit.
  if (!(step > 0)) return refuse();  // no range to search
  // Up from the minimum (down from the maximum) while the incremental cost is not positive,
  // over points whose cost is still about 0.
  if (shape.Incremental(lo) < 0 && shape.Incremental(hi) > 0) {
    double x = lo;
    while (shape.Incremental(x) <= 0 && x < hi && shape.Cost(x) <= 0.01) x += step;
    if (!(x < hi) && shape.Incremental(x) <= 0) return refuse();
    lo = x;
  }
  // This case and the one above need opposite signs at hi, so at most one of them runs. The slope
  // tests below then work on the narrowed range.
  if (shape.Incremental(lo) > 0 && shape.Incremental(hi) < 0 && shape.Slope(lo) > 0) {
    double x = hi;
    while (shape.Incremental(x) <= 0 && x > lo && shape.Cost(x) <= 0.01) x -= step;
    if (!(x > lo) && shape.Incremental(x) <= 0) return refuse();
    hi = x;
  }
  if (shape.Slope(lo) < 0 && shape.Slope(hi) > 0) {
    // The new end is a grid point, not the exact turning point. From 0.2 to 1.0 the step is 0.04;
    // if the slope turns positive just above 0.5, x stops at 0.52 and the width becomes 0.48.
    double x = lo;
    while (shape.Slope(x) <= 0 && x < hi) x += step;
    if (shape.Slope(x) <= 0) return refuse();
    lo = x;
  }
  if (shape.Slope(lo) > 0 && shape.Slope(hi) < 0) {
    double x = hi;
    while (shape.Slope(x) <= 0 && x > lo) x -= step;
    if (shape.Slope(x) <= 0) return refuse();
    hi = x;
  }
  return accept();
}

}  // namespace ky
