// The solution driver of a multi-terminal DC record: the step the Newton power flow calls
// after each iteration (allocation, DC network, converter taps and angles, new P and Q),
// the flow update, the preparation before a solution, the change of control mode and the
// converter types fixed from the entered setpoints.
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kMTDCSolveK = 0.9549296585513720146;  // 3 / pi
constexpr double kMTDCSolveKv = 1.3504744742356595;    // 3 sqrt(2) / pi
// Angle limits are held in degrees, but std::cos and SetAngle work in radians; 30 degrees becomes
// about 0.5236.
constexpr double kMTDCSolveDegree = std::numbers::pi / 180.0;
// P and Q moving by at most this much (per unit, summed) count as settled.
constexpr double kSettled = 0.01;
// A converter whose angle range is at most this wide (degrees) holds its minimum angle
// with its tap.
constexpr double kFixedAngleRange = 0.01;

}  // namespace

// Takes each active converter's type from the sign of its entered setpoint; a zero setpoint leaves
// the type as it was. The converter at the control bus takes whichever side balances the others:
// setpoints of 500 and -300 sum to 200, so it becomes an inverter.
void TMTDCConvList::AssignConverterTypes(const TBus* controlBus) {
  double sum = 0;
  TMTDCConverter* control = nullptr;
  for (const auto& c : *this) {
    if (!c->GetRecord()) {
      c->SetStatusValue(0);
      continue;
    }
    if (!c->GetRecord()->IsActive()) continue;
    if (c->GetACBus() == controlBus) {
      control = c.get();
      continue;
    }
    const double setpoint = c->GetSetpoint(true);
    if (setpoint > 0) c->SetType(KyMTDCRectifier);
    if (setpoint < 0) c->SetType(KyMTDCInverter);
    sum += setpoint;
  }
  if (sum != 0 && control) control->SetType(sum > 0 ? KyMTDCInverter : KyMTDCRectifier);
}

// Moves the tap to bring the firing angle within its limits, then stores the angle in radians.
// With a zero tap step the tap stays and the angle is whatever results. False means no usable
// angle was found, and Solve then sets the converter's P and Q to zero.
bool TMultiTerminalDC::AdjustConverterTap(TMTDCConverter& c) const {
  const double vac = c.GetACBus() ? c.GetACBus()->GetVoltPU() : 0.0;
  const double minAngle = c.GetAngleMin() * kMTDCSolveDegree;
  const double maxAngle = c.GetAngleMax() * kMTDCSolveDegree;
  const double fixed = c.GetFixedACTap();
  double angle = 0;
  if (c.GetTapStep() != 0 && c.GetAngleMax() - c.GetAngleMin() <= kFixedAngleRange) {
    // The angle is held at its minimum; the tap follows, without limits or steps.
    const double n = c.GetBridges();
    const double id = c.GetDCCurrent();
    angle = minAngle;
    // The DC voltage equation solved for the effective tap, which is the tap plus the fixed tap
    // minus 1; hence the closing 1 - fixed. An effective tap of 1.05 with a fixed tap of 1.02
    // gives 1.03.
    const double tap = c.GetDCBaseVoltage() * kMTDCSolveKv * vac * n * std::cos(angle) /
                           (id * kMTDCSolveK * c.GetXc() * n + c.GetScheduledVoltage() +
                            c.GetSign() * 2 * c.GetRc() * id * n) +
                       1 - fixed;
    if (!std::isfinite(tap)) return false;
    c.SetTap(tap);
  } else if (c.GetTapStep() != 0) {
    const double step = c.GetTapStep();
    double t = c.GetTap();
    double present = 0;
    if (!c.GetFiringAngle(c.GetEffectiveTap(), present)) return false;
    auto angleAt = [&](double tap, double& value) { return c.GetFiringAngle(tap + fixed - 1, value); };
    double a = 0;
    // The cosine of the angle grows with the tap, so a lower tap widens the angle and a higher one
    // narrows it. Stepping stops at the first tap whose angle meets the limit that was broken.
    if (present < minAngle) {
      while (t > c.GetTapMin()) {
        if (!angleAt(t, a)) return false;
        if (!(a < minAngle)) break;
        t -= step;
      }
      // The last step can pass the limit: from 1.00 in steps of 0.04 with a minimum of 0.90, the
      // loop ends at 0.88 and the tap becomes 0.90.
      if (t < c.GetTapMin()) t = c.GetTapMin();
    } else if (present > maxAngle) {
      while (t < c.GetTapMax()) {
        if (!angleAt(t, a)) return false;
        if (!(a > maxAngle)) break;
        t += step;
      }
      if (t > c.GetTapMax()) t = c.GetTapMax();
    }
    c.SetTap(t);
    // Computed again because the tap may have moved or been clamped; at a tap limit the angle can
    // still lie outside its range.
    if (!c.GetFiringAngle(c.GetEffectiveTap(), angle)) return false;
  } else if (!c.GetFiringAngle(c.GetEffectiveTap(), angle)) {
    return false;
  }
  c.SetAngle(angle);
  return true;
}

bool TMultiTerminalDC::Solve(bool restart, bool dcApprox) {
  if (!GetVoltageControlConverter()) {
    AddMessageToLog(GetLogText("DCGlobals", "KYS_Log_InvalidvoltagecontrollingconverterdefinedforMTDCne"),
                    false);
    return false;
  }
  if (restart) {
    controlBus_ = enteredControlBus_;
    for (const auto& c : converters_) c->SetWorkingSetpoint(c->GetSetpoint(true));
    // The control converter's setpoint is a voltage and must agree with its scheduled voltage. A
    // setpoint of 500 replaces the scheduled voltage; zero or less is itself replaced by it.
    if (TMTDCConverter* control = GetVoltageControlConverter()) {
      if (control->GetSetpoint(true) > 0)
        control->SetScheduledVoltage(control->GetSetpoint(true));
      else
        control->SetSetpoint(control->GetScheduledVoltage());
    }
  }
  if (!AllocateSetpoints(dcApprox) || !IsActive()) {
    ClearResults();
    return true;
  }
  SolveDCNetwork(dcApprox, false);
  if (dcApprox) return false;
  bool settled = true;
  for (const auto& c : converters_) {
    if (!c->IsACBusEnergized() || !c->IsClosed()) {
      c->SetPQ(0, 0);
      continue;
    }
    double p = 0;
    double q = 0;
    if (!AdjustConverterTap(*c) || !c->CalculatePQAtAngle(c->GetAngle(), p, q)) {
      c->SetPQ(0, 0);
      continue;
    }
    // A change of 0.006 in P and 0.003 in Q sums to 0.009 and is not stored, so small drifts add
    // up against the last stored values until they pass the threshold.
    if (std::fabs(p - c->GetP()) + std::fabs(q - c->GetQ()) <= kSettled) continue;
    c->SetPQ(p, q);
    settled = false;
  }
  return settled;
}

// Flow needs at least one rectifier and one inverter in service; otherwise powers and currents are
// all zeroed. Taps are not adjusted here.
void TMultiTerminalDC::UpdateFlows() {
  bool rectifier = false;
  bool inverter = false;
  for (const auto& c : converters_) {
    if (!c->IsClosed() || c->GetInactive()) continue;
    (c->GetType() == KyMTDCInverter ? inverter : rectifier) = true;
  }
  if (!rectifier || !inverter || !IsActive()) {
    for (const auto& c : converters_) {
      c->SetPQ(0, 0);
      c->SetDCCurrent(0);
    }
    for (const auto& line : lines_) line->SetCurrent(0);
    return;
  }
  if (TPowerSystem::UseDCApprox()) {
    Solve(false, true);
    return;
  }
  SolveDCNetwork(false, false);
  for (const auto& c : converters_) c->CalculatePQ();
}

void TMultiTerminalDC::PrepareSolution() {
  if (!IsActive()) return;
  converters_.AssignConverterTypes(controlBus_);
  SolveDCNetwork(TPowerSystem::UseDCApprox(), false);
}

std::vector<TMultiTerminalDC::TPrepareProblem> TMultiTerminalDC::Prepare(TPowerSystem& ps) {
  case_ = &ps;
  for (const auto& bus : buses_) bus->SetRecord(this);
  for (const auto& line : lines_) line->SetRecord(this);
  for (const auto& converter : converters_) converter->SetRecord(this);
  converters_.Sort(CompareMTDCConverters);
  std::vector<TPrepareProblem> problems;
  // Adds one entry for each converter lacking an AC bus, so the same problem can appear several
  // times.
  for (const auto& converter : converters_)
    if (!converter->GetACBus()) problems.push_back(TPrepareProblem::ConverterWithoutACBus);
  if (IsActive() && controlBus_ && !HasConverterAtBus(controlBus_))
    problems.push_back(TPrepareProblem::ControlBusWithoutConverter);
  return problems;
}

void TMultiTerminalDC::SetMode(std::uint8_t mode) {
  if (mode == mode_) return;
  if (mode == KyMTDCModePower || mode == KyMTDCModeCurrent) {
    for (const auto& c : converters_) {
      // The converter at the control bus holds a voltage as its setpoint, so it is not converted.
      // For the others, a current of 1.2 at a scheduled voltage of 500 gives a magnitude of 600 in
      // power mode and 1200 in current mode.
      if (c->GetACBus() == enteredControlBus_) continue;
      const double scale = mode == KyMTDCModePower ? c->GetScheduledVoltage() : 1000.0;
      c->SetSetpoint(c->GetSign() * c->GetDCCurrent() * scale);
    }
  }
  mode_ = mode;
  // The restart is needed to copy the new entered setpoints into the working ones.
  Solve(true, false);
}

}  // namespace ky
