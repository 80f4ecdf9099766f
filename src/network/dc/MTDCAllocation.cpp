// The setpoint allocation of a multi-terminal DC record: before each solution the working
// setpoints are brought in line with what the AC network allows. Converters at dead AC
// buses drop out and their current goes to the others of the same type; the rectifier and
// inverter current sums are kept within the maximum currents and equal; a rectifier whose AC
// voltage sagged gives up current; a converter that cannot reach its scheduled DC voltage
// takes over voltage control at the voltage it can reach. Every change is logged.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Island.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kMTDCAllocationUnit = "DCGlobals";
constexpr double kK = 0.9549296585513720146;  // 3 / pi
// Turns a line-to-line AC voltage into the ideal no-load DC voltage of a six-pulse bridge: 100 kV
// gives about 135 kV.
constexpr double kKv = 1.3504744742356595;    // 3 sqrt(2) / pi
constexpr double kMTDCAllocationDegree = std::numbers::pi / 180.0;
const std::u16string kIndent3 = u"   ";
const std::u16string kIndent6 = u"      ";

std::u16string Text(std::string_view key) { return GetLogText(kMTDCAllocationUnit, key); }
// A message with values in it is stored in numbered pieces under "key:n", so piece 2 of
// KYS_Log_SetpointCurrent is looked up as "KYS_Log_SetpointCurrent:2".
std::u16string Piece(std::string_view key, int n) {
  return GetLogText(kMTDCAllocationUnit, std::string(key) + ":" + std::to_string(n));
}
std::u16string Number(double value) { return UTF8ToWide(FormatRealWithDecimalsDot(8, 3, value)); }
std::u16string TypeWord(char type) {
  return Text(type == KyMTDCInverter ? "KYS_Log_Inverter" : "KYS_Log_Rectifier");
}
std::u16string BusText(const TMTDCConverter& converter) {
  return UTF8ToWide(converter.DescribeACBus(false));
}
void Log(const std::u16string& line) { AddMessageToLog(line, false); }

bool Usable(const TMTDCConverter& converter) {
  return converter.IsACBusEnergized() && converter.IsClosed();
}
// A maximum current of zero or less means no limit, so MaxKA is a bound only where this test
// holds.
bool IsLimited(const TMTDCConverter& converter) { return converter.GetMaxCurrent() > 0; }
double MaxKA(const TMTDCConverter& converter) { return converter.GetMaxCurrent() / 1000.0; }

// The tap of the capability tests: the minimum tap when the converter steps its tap, else
// its effective tap (1 when that is not positive).
double CapabilityTap(const TMTDCConverter& c) {
  // A minimum tap of 0.9 with a fixed AC tap of 1.05 gives 0.95.
  if (c.GetTapStep() != 0) return c.GetTapMin() + c.GetFixedACTap() - 1.0;
  const double t = c.GetEffectiveTap();
  return t > 0 ? t : 1.0;
}

// The AC voltage term kv Vb Vac / t of the converter equation at a tap.
double CommutatingVoltage(const TMTDCConverter& c, double tap) {
  const double vac = c.GetACBus() ? c.GetACBus()->GetVoltPU() : 0.0;
  // The tap divides, so a lower tap gives more DC voltage; a converter without an AC bus gets
  // zero.
  return kKv * c.GetDCBaseVoltage() * vac / tap;
}

// The setpoint of the converter's present mode for a current (kA), signed by its type.
double SetpointForCurrent(std::uint8_t mode, const TMTDCConverter& c, double current) {
  const double s = c.GetSign();
  // For 1.2 kA at a scheduled 500 kV the magnitude is 600 (MW) in power mode and 1200 (A) in
  // current mode.
  return mode == KyMTDCModePower ? s * current * c.GetScheduledVoltage() : s * current * 1000.0;
}

}  // namespace

void TMultiTerminalDC::SetSetpointFromCurrent(std::string_view suffix, bool log,
                                              TMTDCConverter& converter, double current) {
  // In any other mode the setpoint stays as it is, so the distribution and limit steps that go
  // through this method change nothing either.
  if (mode_ != KyMTDCModePower && mode_ != KyMTDCModeCurrent) return;
  const double old = converter.GetSetpoint(false);
  const double value = SetpointForCurrent(mode_, converter, current);
  double change = std::fabs(value - old);
  std::string_view key = "KYS_Log_ChangingCurrentSetpointfromtoforat";
  if (mode_ == KyMTDCModePower) {
    key = "KYS_Log_ChangingPowerSetpointfromtoforat";
    const double vd = converter.GetScheduledVoltage();
    // Power over voltage is a current in kA, so in power mode the log threshold below amounts to
    // 0.5 A: a 6 MW change at 500 kV counts as 0.012. A zero scheduled voltage skips the division.
    if (vd != 0) change /= vd;
  }
  if (log && change > 0.0005) {
    std::u16string line = kIndent6 + Piece(key, 1) + Number(old) + Piece(key, 2) + Number(value) +
                          Piece(key, 3) + TypeWord(converter.GetType()) + Piece(key, 4) +
                          BusText(converter);
    if (!suffix.empty()) line += u": " + UTF8ToWide(suffix);
    Log(line);
  }
  // The threshold decides only about the message; the setpoint is written for the smallest change
  // too.
  converter.SetWorkingSetpoint(value);
}

// Shares a current change (kA) among the converters of one type by the size of their participation
// factors; what a converter cannot take goes into another round. With +0.3 kA, factors 1 and 2 and
// both orders at 1.0, the new orders are 1.1 and 1.2. If the second is limited to 1.15, it stops
// there and the next round offers the remaining 0.05 to the first, which also ends at 1.15.
void TMultiTerminalDC::DistributeCurrentChange(char type, int attempt, double change) {
  auto eligible = [&](const TMTDCConverter& c) {
    if (c.GetType() != type || !Usable(c)) return false;
    const double order = c.GetCurrentOrder();
    // A decrease needs an order left to give up, an increase needs room below the limit. A zero
    // change matches no converter, so the method then returns without touching a setpoint.
    if (change < 0) return order > 0;
    if (change > 0) return !IsLimited(c) || order < MaxKA(c);
    return false;
  };
  int count = 0;
  double factorSum = 0;
  for (const auto& c : converters_)
    if (eligible(*c)) {
      ++count;
      factorSum += std::fabs(c->GetParticipationFactor());
    }
  // With no eligible converter the change stays unallocated and the caller is not told, which is
  // why AllocateSetpoints compares the rectifier sums itself after such a step.
  if (count == 0) return;
  double remainder = 0;
  for (const auto& c : converters_) {
    if (!eligible(*c)) continue;
    const double order = c->GetCurrentOrder();
    // Equal shares when the factors are all zero, where the proportional formula would divide by
    // zero.
    const double g = factorSum == 0
                         ? order + change / count
                         : order + change * std::fabs(c->GetParticipationFactor()) / factorSum;
    // An order of 0.2 with a share of -0.5 stops at zero and passes -0.3 on to the next round.
    if (g < 0) {
      SetSetpointFromCurrent("at ZERO", true, *c, 0);
      remainder += g;
    } else if (IsLimited(*c) && g > MaxKA(*c)) {
      SetSetpointFromCurrent("at MAX CURRENT", true, *c, MaxKA(*c));
      remainder += g - MaxKA(*c);
    } else {
      SetSetpointFromCurrent("", true, *c, g);
    }
  }
  // A rest of up to 0.05 A is dropped, which ends the recursion; one between that and 0.5 A is
  // still shared, but without a message.
  if (std::fabs(remainder) <= 0.00005) return;
  // Callers start at attempt 1, so at most ten rounds run before the rest is given up.
  if (attempt > 9) {
    const std::string_view key = "KYS_Log_Exitingattemptstoallocatechangetos";
    Log(kIndent3 + Piece(key, 1) + TypeWord(type) + Piece(key, 2));
    return;
  }
  if (std::fabs(remainder) > 0.0005) {
    const std::string_view key = "KYS_Log_Attemptingtoallocateadditionalchangetoothersduetol";
    Log(kIndent3 + Piece(key, 1) + TypeWord(type) + Piece(key, 2));
  }
  DistributeCurrentChange(type, attempt + 1, remainder);
}

// Cuts each usable converter of the type to its maximum current and offers the total cut to the
// others. An order of 1.3 kA against a limit of 1.0 adds 0.3 to the excess. The cut converters now
// stand at their limit and so have no room in the distribution that follows.
void TMultiTerminalDC::EnforceMaxCurrent(char type) {
  double excess = 0;
  bool reported = false;
  for (const auto& c : converters_) {
    if (c->GetType() != type || !Usable(*c) || !IsLimited(*c)) continue;
    const double order = c->GetCurrentOrder();
    const double b = order - MaxKA(*c);
    if (b <= 0) continue;
    excess += b;
    // Smaller excesses are cut as well, only without messages.
    const bool report = b > 0.0005;
    if (report) {
      reported = true;
      const std::string_view exceeds = "KYS_Log_SetpointoftheatnowexceedsitsMaxCurrentRating";
      Log(Piece(exceeds, 1) + TypeWord(type) + Piece(exceeds, 2) + BusText(*c) + Piece(exceeds, 3));
      const std::string_view current = "KYS_Log_SetpointCurrent";
      Log(kIndent3 + Piece(current, 1) + Number(order * 1000) + Piece(current, 2) +
          Number(c->GetMaxCurrent()));
      const std::string_view reduced = "KYS_Log_Thesetpointoftheatwillbereducedtoitsmaximumcurrent";
      Log(kIndent3 + Piece(reduced, 1) + TypeWord(type) + Piece(reduced, 2) + BusText(*c) +
          Piece(reduced, 3));
    }
    SetSetpointFromCurrent("", report, *c, MaxKA(*c));
  }
  if (excess <= 0) return;
  if (reported) {
    const std::string_view key = "KYS_Log_Othersetpointswillbeincreasedsothatthesumofsetpoin";
    Log(kIndent3 + Piece(key, 1) + TypeWord(type) + Piece(key, 2) + TypeWord(type) + Piece(key, 3));
  }
  DistributeCurrentChange(type, 1, excess);
}

// Works in stages that build on each other: find the dead terminals, total the orders and limits,
// balance the two sides, then test the result against the AC voltages. Returns false for an
// inactive record, and for one that cannot run, whose converters are then all inactive with zero
// setpoints.
bool TMultiTerminalDC::AllocateSetpoints(bool dcApprox) {
  if (!IsActive()) return false;

  // Marks.
  voltageControlMoved_ = false;
  // Clears the marks and voltages of an earlier call before the network is judged anew.
  for (const auto& bus : buses_) {
    bus->SetOutOfService(false);
    bus->SetVoltage(0);
  }
  for (const auto& c : converters_) c->SetInactive(false);
  // Runs before any setpoint changes, as the control converter's setpoint below follows its DC
  // current.
  if (!dcApprox) SolveDCNetwork(false, true);

  // DC buses whose AC side cannot carry a converter.
  for (const auto& bus : buses_) {
    const TBus* ac = bus->GetACBus();
    // A DC bus without an AC bus has no converter side to fail and stays in service.
    if (!ac) continue;
    const TIsland* island = ac->GetIsland();
    const bool dead = ac->GetVoltPU() == 0 || !ac->IsConnected() || !island || !island->Energized;
    const TMTDCConverter* c = converters_.FindByACBus(ac);
    bus->SetOutOfService(dead || !c || !c->IsClosed());
  }

  // The voltage-control converter keeps its voltage; its setpoint follows its current.
  TMTDCConverter* control = GetVoltageControlConverter();
  double controlVoltage = 0;
  if (control) {
    // Kept in a local because a replacement must take over this voltage if the control converter
    // turns out to be dead.
    controlVoltage = control->GetScheduledVoltage();
    SetSetpointFromCurrent("", false, *control, control->GetDCCurrent());
  }
  // With one voltage for all converters, power and current convert at the same ratio everywhere.
  if (dcApprox)
    for (const auto& c : converters_) c->SetScheduledVoltage(controlVoltage);

  // Survey.
  char controlType = KyMTDCRectifier;
  bool controlLost = false;
  bool someRectifier = false;
  bool someInverter = false;
  bool unlimitedR = false;
  bool unlimitedI = false;
  double sumR = 0, sumI = 0, maxR = 0, maxI = 0, lostR = 0, lostI = 0;
  for (const auto& c : converters_) {
    const bool inverter = c->GetType() == KyMTDCInverter;
    // The null test keeps a converter without an AC bus from matching an unset control bus.
    const bool atControl = c->GetACBus() && c->GetACBus() == controlBus_;
    if (atControl) controlType = c->GetType();
    const double order = c->GetCurrentOrder();
    // The order sums include closed converters at dead buses, while the maximum sums below take
    // only usable ones. Two rectifiers of 1.0 kA, each limited to 1.5, give sumR 2.0; with one of
    // them dead maxR is 1.5, so the rectifiers fall short.
    if (c->IsClosed()) (inverter ? sumI : sumR) += order;
    if (c->IsACBusEnergized()) {
      if (c->IsClosed()) {
        (inverter ? someInverter : someRectifier) = true;
        // An unlimited converter adds nothing useful to the maximum sum, so a flag records that
        // its side can take any current.
        if (!IsLimited(*c)) (inverter ? unlimitedI : unlimitedR) = true;
        (inverter ? maxI : maxR) += MaxKA(*c);
      }
      c->SetInactive(false);
      continue;
    }
    if (atControl) controlLost = true;
    (inverter ? lostI : lostR) += order;
    const std::string_view dead = "KYS_Log_Theconnectedtoisoutofservicebecausetheisdisconnect";
    Log(Piece(dead, 1) + TypeWord(c->GetType()) + Piece(dead, 2) + BusText(*c) + Piece(dead, 3));
    const std::string_view moved = "KYS_Log_Setpointassignedtothiswillbetransferedtoothersifpo";
    Log(kIndent3 + Piece(moved, 1) + TypeWord(c->GetType()) + Piece(moved, 2) +
        TypeWord(c->GetType()) + Piece(moved, 3));
    // Zeroed only after the order has gone into the lost sum, from which it is handed to the
    // others.
    c->SetWorkingSetpoint(0);
    c->SetInactive(true);
  }

  // Current needs a usable converter at both ends and at least one nonzero order sum.
  const bool solvable = someRectifier && someInverter && (sumR != 0 || sumI != 0);
  if (!solvable) {
    for (const auto& c : converters_) {
      c->SetInactive(true);
      c->SetWorkingSetpoint(0);
    }
    if ((sumR != 0 || sumI != 0) && GetKyLogSink()) {
      const std::string_view key =
          someRectifier ? "KYS_Log_AllinverterterminalsofmultiterminalDCrecordareunav"
          : someInverter ? "KYS_Log_AllrectifierterminalsofmultiterminalDCrecordareunav"
                         : "KYS_Log_AllinverterandrectifierterminalsofmultiterminalDCrecord";
      Log(Piece(key, 1) + UTF8ToWide(GetDescription(2, true)) + Piece(key, 2));
    }
    return false;
  }

  // A lost voltage control goes to the usable converter of its type with the largest order.
  if (controlLost) {
    // The test above has ensured a usable converter of each type. Of equal orders the first one
    // found wins, and it inherits the lost converter's voltage.
    TMTDCConverter* best = nullptr;
    double bestOrder = 0;
    for (const auto& c : converters_) {
      if (c->GetType() != controlType || !Usable(*c)) continue;
      const double order = c->GetCurrentOrder();
      if (!best || order > bestOrder) {
        best = c.get();
        bestOrder = order;
      }
    }
    if (best) {
      controlBus_ = best->GetACBus();
      best->SetScheduledVoltage(controlVoltage);
    }
  }

  // Capacities.
  const bool rectifiersSuffice = maxR >= sumR || unlimitedR;
  const bool invertersSuffice = maxI >= sumI || unlimitedI;
  auto reportSum = [&](char type, double sum, double max) {
    const std::string_view exceeds = "KYS_Log_Thesumofthesetpointcurrentsatallsnowexceedsthesumo";
    Log(Piece(exceeds, 1) + TypeWord(type) + Piece(exceeds, 2));
    const std::string_view sums = "KYS_Log_CurrentSetpointSum";
    Log(kIndent3 + Piece(sums, 1) + Number(sum * 1000) + Piece(sums, 2) + Number(max * 1000));
    const std::string_view reduced = "KYS_Log_RectifierandInverterSetpointswillbereducedsothatth";
    Log(kIndent3 + Piece(reduced, 1) + TypeWord(type) + Piece(reduced, 2));
  };
  if (rectifiersSuffice && invertersSuffice) {
    // Lost current moves first; the limit step then also catches converters whose own orders were
    // above their maximum from the start.
    if (lostR > 0) DistributeCurrentChange(KyMTDCRectifier, 1, lostR);
    if (lostI > 0) DistributeCurrentChange(KyMTDCInverter, 1, lostI);
    EnforceMaxCurrent(KyMTDCInverter);
    EnforceMaxCurrent(KyMTDCRectifier);
  } else if (rectifiersSuffice) {
    if (sumI - maxI > 0.0005) reportSum(KyMTDCInverter, sumI, maxI);
    // The usable inverters carry sumI - lostI and must reach maxI. With sumI 2.0, lostI 0.8 and
    // maxI 1.5 they carry 1.2 and get +0.3.
    DistributeCurrentChange(KyMTDCInverter, 1, maxI - sumI + lostI);
    // The rectifiers must come down by the same shortfall: in that example, with no rectifier
    // lost, by 0.5, from 2.0 to 1.5.
    lostR = lostR - sumI + maxI;
    DistributeCurrentChange(KyMTDCRectifier, 1, lostR);
    EnforceMaxCurrent(KyMTDCRectifier);
  } else if (invertersSuffice) {
    if (sumR - maxR > 0.0005) reportSum(KyMTDCRectifier, sumR, maxR);
    DistributeCurrentChange(KyMTDCRectifier, 1, maxR - sumR + lostR);
    lostI = lostI - sumR + maxR + lostR;
    DistributeCurrentChange(KyMTDCInverter, 1, lostI);
    EnforceMaxCurrent(KyMTDCInverter);
  } else {
    // Neither side can carry its orders, so the smaller maximum sum is the target for both: 1.2
    // when maxR is 1.2 and maxI is 1.5.
    const bool rectifiersBind = maxR <= maxI;
    const double m = rectifiersBind ? maxR : maxI;
    const double s = rectifiersBind ? sumR : sumI;
    if (sumR - maxR > 0.0005 && sumI - maxI > 0.0005)
      reportSum(rectifiersBind ? KyMTDCRectifier : KyMTDCInverter, s, m);
    DistributeCurrentChange(KyMTDCRectifier, 1, m - sumR);
    DistributeCurrentChange(KyMTDCInverter, 1, m - sumI);
    EnforceMaxCurrent(KyMTDCInverter);
    EnforceMaxCurrent(KyMTDCRectifier);
  }
  // The remaining stages test AC voltages, firing angles and DC voltages, which the approximation
  // leaves out.
  if (dcApprox) return true;

  // Rectifiers whose AC voltage sagged below what their current needs at minimum angle.
  SolveDCNetwork(false, false);
  std::vector<TMTDCConverter*> rectifiers;
  double sumBefore = 0;
  for (const auto& c : converters_)
    if (c->GetType() == KyMTDCRectifier && Usable(*c)) {
      rectifiers.push_back(c.get());
      sumBefore += c->GetCurrentOrder();
    }
  double lost = 0;
  std::vector<TMTDCConverter*> limited;
  for (TMTDCConverter* c : rectifiers) {
    const double vd = c->GetScheduledVoltage();
    const double n = c->GetBridges();
    const double e0 = CommutatingVoltage(*c, CapabilityTap(*c));
    // Solves the converter equation for the current at minimum angle. With a minimum angle of 5
    // degrees, e0 300 kV, vd 500 kV, two bridges, Xc 10 and Rc 0.5 ohm, it is (298.86 - 250) /
    // 10.55, about 4.63 kA.
    const double limit = (std::cos(c->GetAngleMin() * kMTDCAllocationDegree) * e0 - vd / n) /
                         (kK * c->GetXc() + 2 * c->GetRc());
    // Written as a negation so that a limit that is not a number also leaves the converter alone.
    if (!(c->GetDCCurrent() > limit)) continue;
    const std::string_view drop = "KYS_Log_DuetoadropinACBusvoltageatbusthecurrentdesiredatth";
    Log(Piece(drop, 1) + BusText(*c) + Piece(drop, 2));
    Log(kIndent3 + Text("KYS_Log_Rectifiersetpointatthisbuswillbereducedtolimit"));
    Log(kIndent3 + Text("KYS_Log_Otherrectifiersetpointwillbeincreasedifpossibletom"));
    const bool power = mode_ == KyMTDCModePower;
    const double old = c->GetSetpoint(false);
    double value = power ? limit * vd : limit * 1000.0;
    const std::string_view changing = power ? "KYS_Log_ChangingPowerSetpointfromtoforconverterat"
                                            : "KYS_Log_ChangingCurrentSetpointfromtoforconverterat";
    Log(kIndent6 + Piece(changing, 1) + Number(old) + Piece(changing, 2) + Number(value) +
        Piece(changing, 3) + BusText(*c));
    // The margin bounds how far a setpoint may fall: a margin of 0.1 on 600 gives a floor of 540,
    // so a limit worth 500 is raised to 540 and the converter stays above its computed limit.
    const double floor = (1 - c->GetMargin()) * c->GetSetpoint(true);
    if (floor > value) {
      Log(kIndent3 + Text("KYS_Log_RectifiersetpointhasdroppedtoofarasspecifiedbytheM"));
      const std::string_view floorKey = "KYS_Log_ChangingSetpointfromtoforconverterat";
      Log(kIndent6 + Piece(floorKey, 1) + Number(old) + Piece(floorKey, 2) + Number(floor) +
          Piece(floorKey, 3) + BusText(*c));
      value = floor;
    }
    // Counts the current really given up, after the floor: 1.2 kA reduced to 540 MW at 500 kV
    // leaves 1.08, so 0.12 is lost.
    lost += c->GetDCCurrent() - (power ? (vd != 0 ? value / vd : 0.0) : value / 1000.0);
    c->SetWorkingSetpoint(value);
    limited.push_back(c);
  }
  if (!limited.empty()) {
    // The limited rectifiers sit out the redistribution.
    for (TMTDCConverter* c : limited) c->SetType(KyMTDCInverter);
    // The distribution picks converters by type, so the switched ones are passed over.
    DistributeCurrentChange(KyMTDCRectifier, 1, lost);
    // Must come before the inverter distribution below, which would otherwise treat these
    // rectifiers as inverters and change their setpoints.
    for (TMTDCConverter* c : limited) c->SetType(KyMTDCRectifier);
    double sumAfter = 0;
    for (TMTDCConverter* c : rectifiers) sumAfter += c->GetCurrentOrder();
    if (sumAfter < sumBefore) {
      Log(Text("KYS_Log_Theotherrectifiersdidnothaveenoughcurrentavailable"));
      Log(kIndent3 + Text("KYS_Log_Invertersetpointswillbereducedtoreflectlimitation"));
      // The shortfall goes over as a negative change to keep both sides equal: 2.0 kA before and
      // 1.9 after takes 0.1 from the inverters.
      DistributeCurrentChange(KyMTDCInverter, 1, sumAfter - sumBefore);
    }
  }

  // Converters that cannot reach their scheduled DC voltage; the worst takes over voltage
  // control at what it can reach.
  std::vector<const TMTDCConverter*> moved;
  // The converters in moved are not chosen again, so control cannot swing back and forth between
  // two of them; the pass count bounds the search as well.
  TMTDCConverter* worst = nullptr;
  int pass = 0;
  do {
    ++pass;
    // Each move of the voltage control shifts the DC voltages and currents, so every pass judges a
    // fresh solution.
    SolveDCNetwork(false, false);
    worst = nullptr;
    double worstRatio = 0;
    double worstVmax = 0;
    for (const auto& c : converters_) {
      if (!Usable(*c)) continue;
      const double tap = CapabilityTap(*c);
      if (tap < 0) continue;
      const double id = c->GetDCCurrent();
      // The same equation solved for voltage, with the resistance term following the converter's
      // sign. The values of the limit example at 1.2 kA and sign +1 give (298.86 - 11.46 - 1.2) *
      // 2, about 572.4 kV.
      const double vmax = (std::cos(c->GetAngleMin() * kMTDCAllocationDegree) * CommutatingVoltage(*c, tap) -
                           kK * c->GetXc() * id - c->GetSign() * 2 * c->GetRc() * id) *
                          c->GetBridges();
      const double vs = c->GetScheduledVoltage();
      if (!(vmax < vs) || std::find(moved.begin(), moved.end(), c.get()) != moved.end()) continue;
      // A schedule of 600 kV against 572.4 gives 1.048; the largest ratio is the worst case. A
      // negative ratio, from a reachable voltage below zero, is passed over.
      const double ratio = vs / vmax;
      if (ratio > 0 && ratio > worstRatio) {
        worst = c.get();
        worstRatio = ratio;
        worstVmax = vmax;
      }
    }
    if (worst) {
      // Set even when the worst converter already holds the control, since its voltage is then
      // lowered.
      voltageControlMoved_ = true;
      moved.push_back(worst);
      if (worst->GetACBus() == controlBus_) {
        worst->SetScheduledVoltage(worstVmax);
      } else {
        // Fetched before controlBus_ changes, while the previous controller can still be found.
        TMTDCConverter* old = GetVoltageControlConverter();
        const std::string_view cannot = "KYS_Log_Theconverteratcannotmeetitsvoltageschedule";
        Log(Piece(cannot, 1) + BusText(*worst) + Piece(cannot, 2));
        controlBus_ = worst->GetACBus();
        worst->SetScheduledVoltage(worstVmax);
        Log(kIndent3 + Text("KYS_Log_TreatingVoltageControlasoccurringatconverterat") +
            BusText(*worst));
        Log(Text("KYS_Log_VoltageControlSetpointused") + Number(worstVmax));
        if (old) {
          const bool power = mode_ == KyMTDCModePower;
          // The old controller becomes an ordinary converter and needs a setpoint of its own: the
          // current it carries in the latest solution, as signed power or amperes.
          const double value =
              old->GetSign() * old->GetDCCurrent() * (power ? old->GetScheduledVoltage() : 1000.0);
          old->SetWorkingSetpoint(value);
          Log(kIndent6 +
              Text(power ? "KYS_Log_ChangingoldvoltagecontrollingconvertertohaveaPower"
                         : "KYS_Log_ChangingoldvoltagecontrollingconvertertohaveaCurre") +
              Number(value));
        }
        Log(kIndent3 + Text("KYS_Log_DCSystemwillberesolved"));
      }
    }
    if (pass == 11) Log(Text("KYS_Log_AsuitablevoltagecontrollingconvertercannotbefoundD"));
  } while (worst && pass < 11);
  // Also true when the passes run out; the last voltage control chosen then stands, and this
  // method does not solve the network again for it.
  return true;
}

}  // namespace ky
