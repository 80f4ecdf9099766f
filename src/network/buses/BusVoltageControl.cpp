// Voltage control at a bus: which bus the bus's generators regulate, how the regulating
// buses of a remote regulation share its Mvar, when generators reach and leave their var
// limits, line-drop compensation, the slack bus's allocation of the required generation,
// continuous switched shunts at their limits, and energizing buses.
//
// Powers are per unit of the system MVA base. Var comparisons use 1e-4, the at-limit test
// 1e-5.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTerminalInjection.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/buses/BusLoad.h"
#include "network/ElementUnitHelpers.h"
#include "network/buses/Gen.h"
#include "network/branches/KyBranchDataObject.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// In per unit: on a 100 MVA base this is 0.01 Mvar.
constexpr double kVarTolerance = 1e-4;
constexpr double kAtLimitTolerance = 1e-5;
// Limit changes after which a control is taken off control.
constexpr int kOscillationLimit = 5;
// The angle (radians) that marks a bus whose voltage has not been estimated yet, and the
// magnitude that marks a flat start value.
constexpr double kUnsetAngle = 1e-6;
constexpr double kUnsetMagnitude = 1.000001;
constexpr std::int32_t kRed = 255;

std::string LogText(const std::string& key) { return WideToUTF8(GetLogText("Globals", key)); }

std::string BusText(const TBus* bus) { return bus ? bus->whoAmI(getBusIdentifierStyle(), 0) : ""; }

bool BusVoltageControlIsSlack(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

bool IsAVRGen(const TGen* gen) { return gen->IsOnline(false) && gen->GetAVR(); }

// A voltage-holding unit with line-drop compensation (not at a var limit when asked).
bool IsLDCGen(const TGen* gen, bool notAtLimitOnly) {
  return gen->UsesLDC() && IsAVRGen(gen) && (!notAtLimitOnly || !gen->GetAtVarLimit());
}

// The var limits with the mean rule: a maximum below the minimum counts as their mean.
void VarLimitsOf(const TGen* gen, double& max, double& min) {
  max = gen->GetMvarMax();
  min = gen->GetMvarMin();
  // With a maximum of 0.2 and a minimum of 0.6 both become 0.4. The unit then has no range, and it
  // cannot subtract from the summed range of the others.
  if (max < min) max = min = (max + min) / 2.0;
}

// The sums of the var limits (mean rule) of the generators the filter takes; returns the
// range between them.
template <class Gens, class Filter>
double SumVarLimits(const Gens& gens, Filter takes, double& max, double& min) {
  max = min = 0;
  for (const TGen* gen : gens) {
    if (!takes(gen)) continue;
    double genMax = 0;
    double genMin = 0;
    VarLimitsOf(gen, genMax, genMin);
    max += genMax;
    min += genMin;
  }
  return max - min;
}

// A bus without a head stands for itself, and null stays null, so callers can compare the result
// directly with a bus.
TBus* ZBRHeadOf(TBus* bus) { return bus && bus->GetZBRHead() ? bus->GetZBRHead() : bus; }

// The regulated bus of a generator (its terminal bus when it names none).
TBus* RegBusOf(const TGen* gen) { return gen->GetRegBus() ? gen->GetRegBus() : gen->GetBus(); }

// The regulated voltage setpoint of a switched shunt: its desired value, clamped to its band.
double ShuntVoltSetpoint(const TSwitchedSHunt* shunt) {
  const double desired = shunt->GetDesiredValue(shunt->GetUseVdesiredHigh() ? 1 : 0);
  // The band ends are sorted first because std::clamp is undefined when its lower bound exceeds
  // the upper one.
  return std::clamp(desired, static_cast<double>(std::min(shunt->GetVLow(), shunt->GetVHigh())),
                    static_cast<double>(std::max(shunt->GetVLow(), shunt->GetVHigh())));
}

bool IsControllingMode(std::uint8_t mode) {
  return mode == KySSModeDiscrete || mode == KySSModeContinuous;
}

// The sums of the LDC generators' MW and Mvar, and the reactance and setpoint of the last.
struct TLDCValues {
  double P = 0;
  double Q = 0;
  double X = 0;
  double Vs = 0;
  double V = 0;
};

// Treats the units as one machine. P and Q are added up, but X and Vs are overwritten in each
// pass, so the result describes the group well only when the units share them; SetLDCVoltSetpoints
// brings them to common values.
TLDCValues LDCValues(const TBus& bus, const std::vector<TGen*>& gens) {
  TLDCValues v;
  v.V = bus.GetVoltPU();
  for (const TGen* gen : gens) {
    v.P += gen->GetMW(false);
    v.Q += gen->GetMvar();
    v.X = gen->GetLDCX();
    v.Vs = gen->GetVoltSetpoint();
  }
  return v;
}

// The radicand V²·Vs² - (P·X)² of the compensated target; not positive when the setpoint
// cannot be reached.
double LDCRadicand(const TLDCValues& v) {
  // Comes from solving the compensated voltage equation (Q·X - V²)² + (P·X)² = V²·Vs² for Q. With
  // V = 1, Vs = 1, P = 0.6 and X = 1 it is 1 - 0.36 = 0.64.
  return v.V * v.V * v.Vs * v.Vs - (v.P * v.X) * (v.P * v.X);
}

}  // namespace

// =======================================================================================
// Regulated bus and regulating buses

TBus* TBus::GetRegulatedBus(bool useRegulatedBus) const {
  // A slack bus answers itself, whatever its generators name. For other buses the result is null
  // when there are no generators.
  if (BusVoltageControlIsSlack(this)) return const_cast<TBus*>(this);
  TBus* answer = nullptr;
  for (const TGen* gen : generators_) {
    TBus* regulated = RegBusOf(gen);
    // Later online units replace earlier answers; an offline unit only fills in while there is
    // none. Without useRegulatedBus the answer is the head of the zero-impedance group, not the
    // named bus.
    if (gen->IsOnline(false) || !answer) answer = useRegulatedBus ? regulated : ZBRHeadOf(regulated);
    // Runs after the head mapping, so a unit that regulates this very bus yields this bus and not
    // the head of its group. A later online unit can still replace it.
    if (regulated == this) answer = const_cast<TBus*>(this);
  }
  return answer;
}

void TBus::RemoveRegulatingBus(const TBus* bus) {
  if (lists_) std::erase(lists_->RegulatingBuses, bus);
}

bool TBus::FindRegulatingBus(const TBus* bus) const {
  return std::find(RegulatingBuses().begin(), RegulatingBuses().end(), bus) != RegulatingBuses().end();
}

// Searches from the back, so with several non-slave buses the one listed last is returned; null
// when all are slaves or the list is empty.
TBus* TBus::GetLastNonSlaveRegBus() const {
  for (auto it = RegulatingBuses().rbegin(); it != RegulatingBuses().rend(); ++it)
    if (!(*it)->GetRegSlave()) return *it;
  return nullptr;
}

// The count is taken from the list of the regulated bus, not from this bus's own list, so it also
// works when called on a bus that regulates remotely.
bool TBus::HasSharedRegulation() const {
  const TBus* regulated = GetRegulatedBus(false);
  return regulated && regulated->RegulatingBuses().size() > 1;
}

// Answers 0 when no online unit has AVR on, 1 when all online units have it, and 2 for a mixture.
// CheckRemoteRegBackOff uses the 0 to stop early.
int TBus::GetRemoteRegAVRState() const {
  bool with = false;
  bool without = false;
  for (const TBus* bus : RegulatingBuses())
    for (const TGen* gen : bus->generators_) {
      if (!gen->IsOnline(false)) continue;
      (gen->GetAVR() ? with : without) = true;
    }
  if (!with) return 0;
  return without ? 2 : 1;
}

void TBus::SetRemoteRegAVR(bool on) {
  for (TBus* bus : RegulatingBuses())
    for (TGen* gen : bus->generators_)
      if (gen->IsOnline(false)) gen->SetAVR(on);
}

double TBus::GetRemoteRegVars(bool includeAll) const {
  double sum = 0;
  for (const TBus* bus : RegulatingBuses()) sum += bus->GetGenMvar(includeAll);
  return sum;
}

// With regulatingOnly just the units that now regulate count; otherwise the limits come from the
// general generator sums of each bus. The return value is the summed maximum less the summed
// minimum.
double TBus::GetRemoteRegLimitSums(double& max, double& min, bool regulatingOnly) const {
  max = min = 0;
  for (const TBus* bus : RegulatingBuses()) {
    if (regulatingOnly) {
      double busMax = 0;
      double busMin = 0;
      bus->GetRegulatingGenLimits(busMax, busMin);
      max += busMax;
      min += busMin;
    } else {
      TBusGenSums sums;
      bus->GetGenSums(sums);
      max += sums.MvarMax;
      min += sums.MvarMin;
    }
  }
  return max - min;
}

double TBus::GetRegulatingGenLimits(double& max, double& min) const {
  max = min = 0;
  double rangeMax = 0;
  double rangeMin = 0;
  // The test covers the range of all AVR units, while the sums below take only those that regulate
  // now. When the test fails, max and min stay 0, so callers get an empty range and no leftovers.
  if (generators_.empty() || std::fabs(GetGenVarRange(rangeMax, rangeMin)) < kVarTolerance) return 0;
  return SumVarLimits(
      generators_, [](const TGen* gen) { return IsAVRGen(gen) && gen->RegulatesVoltage(); }, max,
      min);
}

// The weight of this bus in a shared regulation. With participation factors of 60 and 40 on two
// units the result is 100 under allocation option 2 and otherwise the mean, 50. It is 0 when no
// unit qualifies or the AVR units have no var range.
double TBus::GetRemoteRegFactor(bool regulatingOnly) const {
  double rangeMax = 0;
  double rangeMin = 0;
  if (generators_.empty() || std::fabs(GetGenVarRange(rangeMax, rangeMin)) < kVarTolerance) return 0;
  double sum = 0;
  int count = 0;
  for (const TGen* gen : generators_) {
    if (!IsAVRGen(gen) || (regulatingOnly && !gen->RegulatesVoltage())) continue;
    sum += gen->GetRMPCT(true, 0.00001);
    ++count;
  }
  if (count == 0) return 0;
  return TTesSolutionOptions::getSEORemoteRegVarAlloc() == 2 ? sum : sum / count;
}

// Allocation option 1 shares by var range, so there a bus qualifies even with a zero participation
// factor.
bool TBus::HasRemoteRegFactor() const {
  return GetRemoteRegFactor(true) > 0 || TTesSolutionOptions::getSEORemoteRegVarAlloc() == 1;
}

double TBus::GetRegulatingFactorSum() const {
  double sum = 0;
  for (const TBus* bus : RegulatingBuses()) sum += bus->GetRemoteRegFactor(true);
  return sum;
}

// The fraction of the remote regulation that falls to the given bus: with factors of 30 and 10 the
// buses get 0.75 and 0.25. Call it on the regulated bus, since the sum runs over its list of
// regulating buses.
double TBus::GetRegulatingShare(const TBus* bus) const {
  const double sum = GetRegulatingFactorSum();
  if (!bus || sum <= 0 || !bus->GetRegulatingGen()) return 0;
  return bus->GetRemoteRegFactor(true) / sum;
}

double TBus::GetRemoteRegShareFactor(const TBus* bus) const {
  if (!bus) return 0;
  if (TTesSolutionOptions::getSEORemoteRegVarAlloc() == 1) {
    double max = 0;
    double min = 0;
    const double total = GetRemoteRegLimitSums(max, min, true);
    // max and min serve only as scratch space here and are overwritten by this call; the returned
    // ranges are what counts. An own range of 0.5 in a total of 2 gives 0.25.
    const double own = bus->GetRegulatingGenLimits(max, min);
    return total == 0 ? 0 : own / total;
  }
  return GetRegulatingShare(bus);
}

double TBus::GetRemoteRegInjection(bool regulatingOnly, const TYBus& yBus) const {
  double sum = 0;
  for (const TBus* bus : RegulatingBuses())
    if (!regulatingOnly || bus->GetRegulatingGen()) sum += bus->GetRequiredInjection(&yBus, false).Q;
  return sum;
}

// Called on a regulating bus; the sums are taken at its head, or at the bus itself when it has
// none. Under option 1 the buses end at the same relative position in their ranges, otherwise the
// total is split by participation factor.
double TBus::GetRemoteRegMvarShare(const TYBus& yBus) const {
  const TBus* head = regHead_ ? regHead_ : this;
  const double total = head->GetRemoteRegInjection(true, yBus);
  if (TTesSolutionOptions::getSEORemoteRegVarAlloc() == 1) {
    double sumMax = 0;
    double sumMin = 0;
    head->GetRemoteRegLimitSums(sumMax, sumMin, true);
    double max = 0;
    double min = 0;
    GetRegulatingGenLimits(max, min);
    // Avoids a division by zero when the summed limits coincide.
    if (sumMax == sumMin) return min;
    // With a total of 0.5, summed limits of 0 and 1 and own limits of 0 and 0.4, the bus takes 0.5
    // · 0.4 / 1 + 0 = 0.2.
    return (total - sumMin) * (max - min) / (sumMax - sumMin) + min;
  }
  return head->GetRegulatingShare(this) * total;
}

void TBus::SetRemoteRegVoltSetpoint(float value) {
  for (TBus* bus : RegulatingBuses())
    for (TGen* gen : bus->generators_) gen->SetVoltSetpoint(value);
}

// Picks one master among the regulating buses and makes the others slaves. The first bus that
// qualifies wins, unless the regulated bus itself is in the list and qualifies too. When none
// qualifies they all become slaves, and GetPowerFlowEquationType then gives a slave no voltage
// equation.
void TBus::AssignRegulationMaster() {
  TBus* master = nullptr;
  for (TBus* bus : RegulatingBuses()) {
    const bool qualifies = bus->GetRegulatingGen() && bus->HasRemoteRegFactor();
    if (qualifies && (!master || bus == this)) {
      // The regulated bus may come later in the list than a master already chosen, which then has
      // to step down.
      if (master) master->SetRegSlave(true);
      master = bus;
      bus->SetRegSlave(false);
    } else {
      bus->SetRegSlave(true);
    }
  }
}

// =======================================================================================
// Control state and texts

TGen* TBus::GetRegulatingGen() const {
  // A disconnected bus has no regulating unit, whatever its generators report. With several, the
  // last in the list is returned, and its setpoint is the one GetRegulatedVoltSetpoint uses.
  if (!IsConnected()) return nullptr;
  TGen* found = nullptr;
  for (TGen* gen : generators_)
    if (gen->RegulatesVoltage()) found = gen;
  return found;
}

bool TBus::HasOnlineAVRGen() const {
  return std::any_of(generators_.begin(), generators_.end(), IsAVRGen);
}

// Prefers the last unit that regulates, then the last online unit. Unlike GetRegulatedVoltSetpoint
// it gives a usable value, 1.0, when there is no online unit.
double TBus::GetGenVoltSetpoint() const {
  const TGen* regulating = nullptr;
  const TGen* online = nullptr;
  for (const TGen* gen : generators_) {
    if (!gen->IsOnline(false)) continue;
    online = gen;
    if (gen->RegulatesVoltage()) regulating = gen;
  }
  if (!online) return 1.0;
  return regulating ? regulating->GetVoltSetpoint() : online->GetVoltSetpoint();
}

bool TBus::IsVoltageControlled() const {
  // (Whether some unit holds the voltage: the first found answers, unlike GetRegulatingGen,
  // which names the last.)
  if (IsConnected() && std::any_of(generators_.begin(), generators_.end(),
                                   [](const TGen* gen) { return gen->RegulatesVoltage(); }))
    return true;
  bool notAtLimit = false;
  // A shunt counts only while it still has room to move; if all eligible shunts are at a limit,
  // the bus is not voltage controlled.
  if (HasRegulatingContinuousShunt(notAtLimit)) return notAtLimit;
  return false;
}

// Returns 0 when nothing holds the voltage, so test IsVoltageControlled first if 0 must not be
// taken for a setpoint.
double TBus::GetRegulatedVoltSetpoint() const {
  if (const TGen* gen = GetRegulatingGen()) return gen->GetVoltSetpoint();
  if (const TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(false))
    return ShuntVoltSetpoint(shunt);
  return 0;
}

bool TBus::UsesConsolidationTerms() const {
  return case_ && case_->GetConsolidationState() == 0 && TTesSolutionOptions::getSEOUseConsolidation();
}

// The tests run from the strongest state down: a dead bus first, then the slack, and only then
// voltage control. pfetV means that the bus holds its own voltage and pfetR that it holds another
// bus's; pfetQ leaves its voltage free.
TPowerFlowEquationType TBus::GetPowerFlowEquationType() const {
  using T = TPowerFlowEquationType;
  if (!IsConnected() || busType_ == KyBusTypeDisconnected) return T::pfetD;
  if (busType_ == KyBusTypeSlack) return T::pfetS;
  if (busType_ > KyBusTypeSlack && busType_ != 5) return T::pfetD;
  // Without generators and switched shunts nothing holds a voltage here.
  if (generators_.empty() && switchedShunts_.empty()) return T::pfetQ;
  const TSwitchedSHunt* shunt = switchedShunts_.empty() ? nullptr : GetRegulatingContinuousShunt(false);
  const bool generation = (busType_ == KyBusTypeGenerator && FirstOnlineGen(false)) || shunt;
  // A voltage-holding unit is not enough: the PQ setting, line-drop compensation, the
  // consolidation terms or being a slave each turn the bus into a Q bus.
  if (!generation || IsPQ() || HasLDCGens(false) || UsesConsolidationTerms() || regSlave_) return T::pfetQ;
  const TBus* controlled = shunt ? GetControlledBus() : GetRegulatedBus(false);
  return controlled == this ? T::pfetV : T::pfetR;
}

// A regulating generator takes precedence over a shunt. Null means that nothing at the bus now
// controls a voltage.
TBus* TBus::GetControlledBus() const {
  if (GetRegulatingGen()) return GetRegulatedBus(false);
  if (const TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(false))
    return shunt->GetRegBus() ? shunt->GetRegBus() : const_cast<TBus*>(this);
  return nullptr;
}

// Looser than GetControlledBus: offline or limited generators count as well, and so does a shunt
// that sits at its limit.
TBus* TBus::GetControlledBusAny(bool useRegulatedBus) const {
  if (!generators_.empty()) return GetRegulatedBus(useRegulatedBus);
  if (const TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(true))
    return shunt->GetRegBus() ? shunt->GetRegBus() : const_cast<TBus*>(this);
  return nullptr;
}

// For generators the test goes by the assigned head, so a bus without a head counts as regulating
// itself. For a shunt, naming no regulated bus means its own bus.
bool TBus::IsRegulatingItself() const {
  if (GetRegulatingGen() && (!regHead_ || regHead_ == this)) return true;
  const TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(false);
  return shunt && (!shunt->GetRegBus() || shunt->GetRegBus() == this);
}

// The codes are the ones GetControlCategoryText translates; 2 is not produced. The slave and
// line-drop tests come before the generator test, because such a bus can have a regulating unit
// and still count as PQ.
int TBus::GetControlCategory() const {
  if (!IsConnected()) return 0;
  if (BusVoltageControlIsSlack(this)) return 5;
  if (IsPQ() || regSlave_ || HasLDCGens(false)) return 1;
  if (GetRegulatingGen()) return GetRegulatedBus(false) != this ? 4 : 3;
  const TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(false);
  return shunt && shunt->GetRegBus() && shunt->GetRegBus() != this ? 4 : 3;
}

std::string TBus::GetControlCategoryText(int category) {
  switch (category) {
    case 0: return "Dead";
    case 1: return "PQ Bus";
    case 3: return "PV Bus";
    case 4: return "Remotely Regulated";
    case 5: return "Slack Bus";
    default: return std::string();
  }
}

std::string TBus::GetControlText() const {
  if (BusVoltageControlIsSlack(this)) return "Slack";
  if (HasLDCGens(false)) return "Q (Line Drop Comp)";
  if (IsVoltageControlled()) {
    // Without a head no sharing has been set up, so the plain text is enough. The master and slave
    // texts need the assignment made by AssignRegulationMaster.
    if (!regHead_) return "V";
    if (regSlave_) return "Q (Remote Reg Slave)";
    if (regHead_ != this) return "V (Remote Reg Master)";
    const bool otherOnline = std::any_of(RegulatingBuses().begin(), RegulatingBuses().end(), [this](const TBus* b) {
      return b != this && b->FirstOnlineGen(false) != nullptr;
    });
    return otherOnline ? "V (Local/Remote Reg Master)" : "V";
  }
  // A list holding only this bus is ordinary local regulation and does not count as remote.
  if (!RegulatingBuses().empty() && !(RegulatingBuses().size() == 1 && RegulatingBuses()[0] == this)) {
    double max = 0;
    double min = 0;
    GetRemoteRegLimitSums(max, min, false);
    const double vars = GetRemoteRegVars(false);
    // The comparison is strict: vars exactly equal to a summed limit are reported as being at the
    // limit.
    return (vars > min && vars < max) ? "Q (Remotely Regulated)" : "Q (Remotely Regulated at Var Limit)";
  }
  if (HasOnlineAVRGen()) return "Q (Gens at Var Limit)";
  if (const TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(true);
      shunt && (shunt->GetAtHighLimit() || shunt->GetAtLowLimit()))
    return "Q (Continuous Shunts at Var Limit)";
  return "Q";
}

// The prefix completes the control text: "V" becomes "PV" and "Q (Gens at Var Limit)" becomes "PQ
// (Gens at Var Limit)". The slack text stands without it.
std::string TBus::GetBusCatText() const {
  if (BusVoltageControlIsSlack(this)) return "Slack";
  std::string text = "P";
  text += GetControlText();
  return text;
}

// =======================================================================================
// Continuous switched shunts

namespace {

// Some generator of the bus's zero-impedance group regulates a voltage.
bool GroupGenRegulates(const TBus& bus) {
  const TBus* head = bus.GetZBRHead() ? bus.GetZBRHead() : &bus;
  std::vector<const TBus*> members(head->ZBRMembers().begin(), head->ZBRMembers().end());
  // Adds the bus itself when the group's member list lacks it, so a bus outside a zero-impedance
  // group is still checked.
  if (std::find(members.begin(), members.end(), &bus) == members.end()) members.push_back(&bus);
  for (const TBus* member : members)
    for (const TKyObject* device : member->RegulatingDevices())
      if (const auto* gen = dynamic_cast<const TGen*>(device); gen && gen->RegulatesVoltage())
        return true;
  return false;
}

bool RegulatedByGroupGen(const TBus* bus) {
  if (!bus) return false;
  for (const TKyObject* device : bus->RegulatingDevices())
    if (const auto* gen = dynamic_cast<const TGen*>(device); gen && gen->RegulatesVoltage())
      return true;
  return false;
}

}  // namespace

// Gives two answers. The return value says whether an eligible shunt exists, and notAtLimit
// whether at least one of them can still move. True with notAtLimit false thus means that all
// eligible shunts are at their limits. Generators have priority: an online AVR unit at the bus, or
// a regulating unit in its zero-impedance group, rules the shunts out.
bool TBus::HasRegulatingContinuousShunt(bool& notAtLimit) const {
  notAtLimit = false;
  // (Only a shunt in continuous mode can be one.)
  if (switchedShunts_.empty() || TSwitchedSHunt::ContinuousCountInProcess() == 0 || !TTesSolutionOptions::getChkShunts() ||
      !TTesSolutionOptions::getSSContPFInnerLoop() || HasOnlineAVRGen())
    return false;
  if (!area_ || !area_->GetAutoSS()) return false;
  if (GroupGenRegulates(*this)) return false;
  bool any = false;
  for (const TSwitchedSHunt* shunt : switchedShunts_) {
    const TSwitchedSHunt::TInnerLoopState state = shunt->IsContinuousInnerLoop();
    if (!state.Eligible) continue;
    const TBus* regulated = shunt->GetRegBus();
    // A shunt gives way when generators already look after the bus it regulates.
    // GetRegulatingContinuousShunt repeats this filter, and the two must stay alike or one would
    // report a shunt that the other does not find.
    if (regulated && (RegulatedByGroupGen(regulated) || regulated->HasOnlineAVRGen())) continue;
    any = true;
    if (state.StillActive) notAtLimit = true;
  }
  return any;
}

// Returns the first eligible shunt that can still move, even when one at its limit is listed
// earlier. The limited one is given only with atLimitToo and when no other can move.
TSwitchedSHunt* TBus::GetRegulatingContinuousShunt(bool atLimitToo) const {
  if (switchedShunts_.empty()) return nullptr;
  bool notAtLimit = false;
  if (!HasRegulatingContinuousShunt(notAtLimit)) return nullptr;
  TSwitchedSHunt* first = nullptr;
  for (TSwitchedSHunt* shunt : switchedShunts_) {
    const TSwitchedSHunt::TInnerLoopState state = shunt->IsContinuousInnerLoop();
    if (!state.Eligible) continue;
    const TBus* regulated = shunt->GetRegBus();
    if (regulated && (RegulatedByGroupGen(regulated) || regulated->HasOnlineAVRGen())) continue;
    if (state.StillActive) return shunt;
    if (!first) first = shunt;
  }
  return atLimitToo ? first : nullptr;
}

// Looks only at status and control mode. Unlike GetRegulatingContinuousShunt it accepts discrete
// shunts and ignores the area setting, the solution options and the generators.
TSwitchedSHunt* TBus::FirstRegulatingShunt() const {
  for (TSwitchedSHunt* shunt : switchedShunts_)
    if (shunt->GetStatusByte() == 1 && IsControllingMode(shunt->GetControlMode())) return shunt;
  return nullptr;
}

void TBus::MarkShuntForRegulation() {
  if (TSwitchedSHunt* shunt = FirstRegulatingShunt()) shunt->SetRegulationMark(true);
}

double TBus::GetShuntRegulatedVoltage() const {
  const TSwitchedSHunt* shunt = FirstRegulatingShunt();
  return shunt ? ShuntVoltSetpoint(shunt) : 1.0;
}

// Writes both desired values because ShuntVoltSetpoint may read either one. The band is widened
// where needed, as the setpoint would otherwise be clamped: with a band of 0.98 to 1.02 and a
// value of 1.05 the upper end becomes 1.05.
void TBus::SetShuntRegulatedVoltage(float value) {
  TSwitchedSHunt* shunt = FirstRegulatingShunt();
  if (!shunt) return;
  shunt->SetDesiredValue(0, value);
  shunt->SetDesiredValue(1, value);
  shunt->SetVLow(std::min(shunt->GetVLow(), value));
  shunt->SetVHigh(std::max(shunt->GetVHigh(), value));
}

// Keeps the first shunt with status 1 in a controlling mode and fixes the controlling ones listed
// after it, even those with another status. Returns false when it had to fix at least one.
bool TBus::KeepOneRegulatingShunt() {
  bool kept = false;
  bool second = false;
  for (TSwitchedSHunt* shunt : switchedShunts_) {
    if (!IsControllingMode(shunt->GetControlMode())) continue;
    if (!kept && shunt->GetStatusByte() == 1) {
      kept = true;
    } else if (kept) {
      second = true;
      shunt->SetControlMode(KySSModeFixed, false);
    }
  }
  return !second;
}

// The result says whether this is the only shunt with status 1. The others are fixed only if the
// given shunt itself regulates, and those in bus shunt mode keep their mode.
bool TBus::KeepShuntAsOnlyRegulator(TSwitchedSHunt* shunt) {
  bool other = false;
  const bool regulates =
      shunt && shunt->GetStatusByte() == 1 && IsControllingMode(shunt->GetControlMode());
  for (TSwitchedSHunt* s : switchedShunts_) {
    if (s == shunt || s->GetStatusByte() != 1) continue;
    other = true;
    if (regulates && s->GetControlMode() != KySSModeBusShunt)
      s->SetControlMode(KySSModeFixed, false);
  }
  return !other;
}

// True means that a limit mark changed. The text can be filled on a false return too, since its
// opening is built before the tests, so go by the return value. New limits are handled first, and
// backing off is considered only in a call where the marks stayed as they were.
bool TBus::CheckContinuousShuntLimits(bool apply, std::string& text) {
  text.clear();
  TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(true);
  if (!shunt || shunt->GetControlMode() != KySSModeContinuous) return false;
  const std::string key = "KYS_Log_ContinuousSwitchedshuntatbus";
  text = LogText(key + ":1") + BusText(this);
  const TSwitchedSHunt::TAvailableMvar room = shunt->GetAvailableMvar();
  // Marks one limit from the room left towards it (none: at the limit) and says so; true
  // when the mark changes.
  auto markLimit = [&](double roomLeft, bool wasAtLimit, void (TSwitchedSHunt::*setAtLimit)(bool),
                       const char* atLimitPart) {
    const bool atLimit = roomLeft < 1e-7;
    (shunt->*setAtLimit)(atLimit);
    if (atLimit)
      text += LogText(key + atLimitPart);
    else if (wasAtLimit)
      text += LogText(key + ":4");
    return atLimit != wasAtLimit;
  };
  bool changed =
      markLimit(room.Up, shunt->GetAtHighLimit(), &TSwitchedSHunt::SetAtHighLimit, ":2");
  // Kept as a separate statement so that the low limit is also marked when the high one has just
  // changed; joining the calls with || would skip it.
  if (markLimit(room.Down, shunt->GetAtLowLimit(), &TSwitchedSHunt::SetAtLowLimit, ":3"))
    changed = true;
  if (changed) return true;
  if (!apply) return false;
  const double setpoint = ShuntVoltSetpoint(shunt);
  auto countSwitch = [shunt]() {
    // The count is stored in one byte; without the cap the step after 255 would wrap to 0 and hide
    // the oscillation.
    if (shunt->GetOscillationCount() < 255)
      shunt->SetOscillationCount(static_cast<std::uint8_t>(shunt->GetOscillationCount() + 1));
  };
  // At the high limit the shunt gives all it can, so a voltage above the setpoint means that less
  // would do and it may move again. The low limit below is the mirror case.
  if (shunt->GetAtHighLimit() && voltPU_ > setpoint) {
    shunt->SetAtHighLimit(false);
    text += LogText(key + ":4");
    countSwitch();
    return true;
  }
  if (shunt->GetAtLowLimit() && setpoint > voltPU_) {
    shunt->SetAtLowLimit(false);
    text += LogText(key + ":5");
    countSwitch();
    return true;
  }
  // Reached only when this call neither changed a mark nor backed off. The shunt then becomes
  // fixed, yet the result remains false.
  if (shunt->GetOscillationCount() >= kOscillationLimit) {
    const std::string oscillation = "KYS_Log_Controlofappearstobeoscillatingandwillbesetoffcont";
    AddColoredMessageToLog(LogText(oscillation + ":1") + objectName() + " " + BusText(this) +
                               LogText(oscillation + ":2"),
                           TTesSolutionOptions::getLogColorLogging(4), false);
    shunt->SetControlMode(KySSModeFixed, false);
  }
  return false;
}

void TBus::ApplyShuntChangeToRegulators(const TYBus* yBus) {
  TSwitchedSHunt* shunt = GetRegulatingContinuousShunt(false);
  if (!shunt || voltPU_ == 0) return;
  const double mvar = GetRequiredInjection(yBus, false).Q;
  // A shunt's Mvar grow with V², so the required injection is divided by V² to get the nominal
  // step: 0.19 at a voltage of 0.95 needs 0.19 / 0.9025, about 0.21. The zero voltage test above
  // protects this division.
  if (mvar != 0) shunt->ApplyControlStep(false, mvar / (voltPU_ * voltPU_));
}

// =======================================================================================
// Regulating devices

namespace {

bool IsActiveRegulator(const TKyObject* device) {
  if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(device))
    return shunt->IsInService() && IsControllingMode(shunt->GetControlMode());
  if (const auto* xf = dynamic_cast<const TXFormer*>(device)) {
    const TTRLine* branch = xf->GetBranch();
    return branch && branch->GetStatusByte() == KyBranchStatusClosed &&
           xf->GetXFAuto() == KyXFAutoYes;
  }
  if (const auto* gen = dynamic_cast<const TGen*>(device))
    return gen->GetGenStatus() == 1 && gen->GetAVR();
  return false;
}

// The identifier of a regulating device (a transformer is named by its branch).
std::string DeviceText(const TKyObject* device, int style) {
  if (const auto* xf = dynamic_cast<const TXFormer*>(device))
    return xf->GetBranch() ? xf->GetBranch()->whoAmI(style, 0) : std::string();
  return device->whoAmI(style, 0);
}

struct TDeviceGroups {
  std::vector<const TKyObject*> Generators;
  std::vector<const TKyObject*> LTCs;
  std::vector<const TKyObject*> Shunts;
};

// The regulating devices that act on the bus, by kind (phase shifters are no LTCs).
TDeviceGroups GroupDevices(const TBus& bus) {
  TDeviceGroups groups;
  for (const TGen* gen : bus.GetRegulatingGens()) groups.Generators.push_back(gen);
  for (const TXFormer* xf : bus.GetRegulatingXFormers())
    if (!xf->IsPhaseShifter()) groups.LTCs.push_back(xf);
  for (const TSwitchedSHunt* shunt : bus.GetRegulatingShunts()) groups.Shunts.push_back(shunt);
  return groups;
}

}  // namespace

bool TBus::HasActiveRegulator() const {
  return std::ranges::any_of(RegulatingDevices(), IsActiveRegulator);
}

// The first active shunt ends the search at once; otherwise the last active transformer or
// generator in the list decides. -1 means that no device is active.
double TBus::GetActiveRegulatorSetpoint() const {
  double setpoint = -1;
  for (const TKyObject* device : RegulatingDevices()) {
    if (!IsActiveRegulator(device)) continue;
    if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(device))
      return ShuntVoltSetpoint(shunt);
    if (const auto* xf = dynamic_cast<const TXFormer*>(device))
      setpoint = xf->GetTargetValue(static_cast<float>(voltPU_));
    else if (const auto* gen = dynamic_cast<const TGen*>(device))
      setpoint = gen->GetVoltSetpoint();
  }
  return setpoint;
}

// Groups are joined by semicolons and devices by commas, as in "Generators: A, B; LTC: C".
// Unwanted or empty groups leave no separator behind.
std::string TBus::GetRegulatingDevicesText(bool generators, bool ltcs, bool switchedShunts) const {
  const TDeviceGroups groups = GroupDevices(*this);
  const int style = getBusIdentifierStyle();
  std::string text;
  auto addGroup = [&](bool wanted, const std::vector<const TKyObject*>& devices, const char* one,
                      const char* many) {
    if (!wanted || devices.empty()) return;
    if (!text.empty()) text += "; ";
    text += devices.size() == 1 ? one : many;
    for (std::size_t i = 0; i < devices.size(); ++i) {
      if (i > 0) text += ", ";
      text += DeviceText(devices[i], style);
    }
  };
  addGroup(generators, groups.Generators, "Generator: ", "Generators: ");
  addGroup(ltcs, groups.LTCs, "LTC: ", "LTCs: ");
  addGroup(switchedShunts, groups.Shunts, "Switched Shunt: ", "Switched Shunts: ");
  return text;
}

std::vector<std::string> TBus::GetRegulatingDevicesLines(int style) const {
  const TDeviceGroups groups = GroupDevices(*this);
  std::vector<std::string> lines;
  auto addGroup = [&](const std::vector<const TKyObject*>& devices, const char* one,
                      const char* many) {
    if (devices.empty()) return;
    lines.emplace_back(devices.size() == 1 ? one : many);
    for (const TKyObject* device : devices) lines.push_back("    " + DeviceText(device, style));
  };
  addGroup(groups.Generators, "Generator:", "Generators:");
  addGroup(groups.LTCs, "LTC:", "LTC's:");
  addGroup(groups.Shunts, "Switched Shunt:", "Switched Shunts:");
  return lines;
}

// =======================================================================================
// Var limits and sharing

double TBus::GetGenVarRange(double& max, double& min) const {
  return SumVarLimits(generators_, IsAVRGen, max, min);
}

// Not a pure query: when the AVR units together have no range, it also marks them as limited and
// sets their Mvar to the maximum. A bus without generators answers true.
bool TBus::GensHaveNoVarRange() {
  if (generators_.empty()) return true;
  double max = 0;
  double min = 0;
  if (std::fabs(GetGenVarRange(max, min)) >= kVarTolerance) return false;
  for (TGen* gen : generators_) {
    if (!IsAVRGen(gen)) continue;
    gen->SetAtVarLimit(true);
    gen->SetMvar(gen->GetMvarMax());
  }
  return true;
}

bool TBus::HasGenAtVarLimit(bool atMax) const {
  for (const TGen* gen : generators_) {
    if (!IsAVRGen(gen)) continue;
    double max = 0;
    double min = 0;
    VarLimitsOf(gen, max, min);
    // A unit without range would be at both limits at once, so it is left out. It also excludes
    // reversed limits, which is why the raw values can be used below.
    if (max - min < kVarTolerance) continue;
    const double mvar = gen->GetMvar();
    if (atMax ? mvar >= gen->GetMvarMax() - kAtLimitTolerance
              : mvar <= gen->GetMvarMin() + kAtLimitTolerance)
      return true;
  }
  return false;
}

// A positive direction goes to the maximum, and zero or a negative one to the minimum. Offline
// units and those without AVR keep their output.
void TBus::SetGensToVarLimit(int direction) {
  for (TGen* gen : generators_) {
    if (!IsAVRGen(gen)) continue;
    gen->SetAtVarLimit(true);
    gen->SetMvar(direction > 0 ? gen->GetMvarMax() : gen->GetMvarMin());
    gen->CountVarLimitEnforcement();
  }
}

// Refuses when the AVR units have practically no range, since they would hit the limit again at
// once. Otherwise the flags of all online units are cleared, and the result is true only if one of
// them has AVR on and can take up control.
bool TBus::ClearGenVarLimitFlags() {
  double max = 0;
  double min = 0;
  if (std::fabs(GetGenVarRange(max, min)) <= kVarTolerance) return false;
  bool anyAVR = false;
  for (TGen* gen : generators_) {
    if (!gen->IsOnline(false)) continue;
    gen->SetAtVarLimit(false);
    anyAVR = anyAVR || gen->GetAVR();
  }
  return anyAVR;
}

void TBus::SetGensAVR() {
  for (TGen* gen : generators_) {
    gen->SetAVR(true);
    gen->SetAtVarLimit(false);
  }
}

void TBus::SetGensAtLimitFlag(bool value, bool zeroRegulating) {
  for (TGen* gen : generators_) {
    gen->SetAtVarLimit(value);
    if (zeroRegulating && gen->RegulatesVoltage()) gen->SetMvar(0);
  }
}

// The bus's own units lose AVR whatever they regulate; at the other regulating buses only units
// that name this bus are affected.
void TBus::TurnOffAVR(bool includeRemote) {
  for (TGen* gen : generators_) gen->SetAVR(false);
  if (!includeRemote) return;
  for (TBus* bus : RegulatingBuses())
    for (TGen* gen : bus->generators_)
      if (gen->GetRegBus() == this) gen->SetAVR(false);
}

// Also fixes the continuous shunts, but only those that the options and their area let take part
// in voltage control. Units at other buses that regulate this one keep their AVR.
void TBus::TurnOffVoltageControl() {
  TurnOffAVR(false);
  if (!TTesSolutionOptions::getChkShunts() || !TTesSolutionOptions::getSSContPFInnerLoop()) return;
  for (TSwitchedSHunt* shunt : switchedShunts_) {
    const TBus* bus = shunt->GetBus() ? shunt->GetBus() : this;
    if (bus->GetArea() && bus->GetArea()->GetAutoSS() &&
        shunt->GetControlMode() == KySSModeContinuous)
      shunt->SetControlMode(KySSModeFixed, false);
  }
}

namespace {

// Steps 2 to 4 of the sharing: the generators take the same fraction of their var ranges;
// what lies beyond the summed range is split equally.
// A list of a bus's units that lives on the stack up to eight of them.
class TSmallGenList {
 public:
  void push_back(TGen* gen) {
    if (count_ < kInline) {
      inline_[count_++] = gen;
      return;
    }
    // The ninth unit moves the first eight to the vector, because begin and end need all units in
    // one contiguous block.
    if (more_.empty()) more_.assign(inline_.begin(), inline_.end());
    more_.push_back(gen);
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  TGen* const* begin() const { return count_ <= kInline ? inline_.data() : more_.data(); }
  TGen* const* end() const { return begin() + count_; }

 private:
  static constexpr std::size_t kInline = 8;
  // (Only the first count_ places are ever read, so the list is not cleared first.)
  std::array<TGen*, kInline> inline_;
  std::vector<TGen*> more_;
  std::size_t count_ = 0;
};

// Ranges of 0 to 1 and 0 to 3 with a total of 2 give f = 0.5 and outputs of 0.5 and 1.5. With a
// total of 5, f is capped at 1 and the excess of 1 is split evenly, giving 1.5 and 3.5. The
// outputs thus add up to the total even beyond the limits, which lets CheckGenVarLimits see the
// violation.
template <class Gens>
void ShareOver(const Gens& gens, double total, double sumMax, double sumMin, bool clearLimitFlags) {
  const double range = sumMax - sumMin;
  if (range < 0 || gens.empty()) return;
  double f = 0;
  double excess = 0;
  if (range > 0) {
    f = (total - sumMin) / range;
    if (f > 1) {
      excess = range * (f - 1);
      f = 1;
    } else if (f < 0) {
      // The excess is negative here: a total of 1 below the summed minimum gives -1, which lowers
      // the units by equal parts.
      excess = range * f;
      f = 0;
    }
  } else {
    // Without a range there is no fraction to compute; each unit gets its fixed value and an equal
    // part of the remainder.
    excess = total - sumMax;
  }
  const double each = excess / static_cast<double>(gens.size());
  for (TGen* gen : gens) {
    if (clearLimitFlags) gen->SetAtVarLimit(false);
    double max = 0;
    double min = 0;
    VarLimitsOf(gen, max, min);
    gen->SetMvar(static_cast<float>(min + f * (max - min) + each));
  }
}

// The voltage-holding units of a bus (kept on the stack for the usual handful) with the sums
// of their var ranges, the total less the other online units' output and, when asked,
// whether one of them has line-drop compensation.
struct TAVRShare {
  TSmallGenList Gens;
  double SumMax = 0;
  double SumMin = 0;
  double Total = 0;
  bool LineDrop = false;
};

// Units without AVR keep their output, so it comes off the total first: of 1.0 with such a unit at
// 0.3, the AVR units have 0.7 left to share.
void CollectAVRShare(const std::vector<TGen*>& generators, double total, bool lineDrop, TAVRShare& share) {
  share.Total = total;
  for (TGen* gen : generators) {
    if (!gen->IsOnline(false)) continue;
    if (gen->GetAVR()) {
      double max = 0;
      double min = 0;
      VarLimitsOf(gen, max, min);
      share.SumMax += max;
      share.SumMin += min;
      share.Gens.push_back(gen);
      if (lineDrop && gen->UsesLDC()) share.LineDrop = true;
    } else {
      share.Total -= gen->GetMvar();
    }
  }
}

}  // namespace

void TBus::ShareMvar(double total) {
  TAVRShare share;
  CollectAVRShare(generators_, total, false, share);
  ShareOver(share.Gens, share.Total, share.SumMax, share.SumMin, true);
}

// Shares the total over exactly the units given; the output of other units is not deducted, and
// the limit flags stay as they are, unlike in ShareMvar.
void TBus::ShareMvarOverList(const std::vector<TGen*>& gens, double total) {
  double sumMax = 0;
  double sumMin = 0;
  for (const TGen* gen : gens) {
    double max = 0;
    double min = 0;
    VarLimitsOf(gen, max, min);
    sumMax += max;
    sumMin += min;
  }
  ShareOver(gens, total, sumMax, sumMin, false);
}

void TBus::ShareMvarUnlessLDC(bool tryLDC, double total) {
  // (One walk of the units answers both: a voltage-holding unit with line-drop compensation
  // is what DistributeLDCMvar looks for, and without one the sharing goes on from the walk,
  // as ShareMvar shares.)
  TAVRShare share;
  CollectAVRShare(generators_, total, tryLDC && !(case_ && case_->GetLineDropCompOff()), share);
  if (share.LineDrop) {
    // The total passed in is not used on this path, because the compensation computes its own Mvar
    // target from the bus voltage.
    DistributeLDCMvar();
    return;
  }
  ShareOver(share.Gens, share.Total, share.SumMax, share.SumMin, true);
}

// Returns whether the limit state changed and describes the change in the result. First come new
// violations and a return within the limits; backing off a limit because of the voltage is tried
// only if these changed nothing and the caller allows it.
bool TBus::CheckGenVarLimits(int /*kind*/, bool allowBackOff, TVarLimitCheck& result,
                             bool squaredForm) {
  result = TVarLimitCheck{};
  if (CountOnlineGens(false) == 0) return false;
  double sumMax = 0;
  double sumMin = 0;
  GetGenVarRange(sumMax, sumMin);
  bool allowed = GetRegulationAllowed();
  double q = GetGenMvar(false);
  const std::string bus = BusText(this);

  // At the slack a violation is only reported: the text is filled, AVR is switched on with the
  // limit flags cleared, and the result stays false.
  if (BusVoltageControlIsSlack(this)) {
    if (q > sumMax) result.Text = "Gen at Slack bus " + bus + " violating max vars - not enforced";
    if (q < sumMin) result.Text = "Gen at Slack bus " + bus + " violating min vars - not enforced";
    if (!result.Text.empty()) SetGensAVR();
    return false;
  }

  const bool ldc = HasLDCGens(false);
  if (ldc) {
    // With line-drop compensation only the compensated units are compared with their own limits,
    // and the general permission to regulate no longer matters.
    q = GetLDCGenMvar();
    GetLDCGenLimits(sumMax, sumMin);
    allowed = true;
  }
  const std::string backedOff = "Gen(s) at bus " + bus + " has backed off var limit";
  bool changed = false;
  // No unit regulates, yet the vars lie inside both limits by more than the tolerance, so the
  // limit flags are out of date and can go.
  if (!GetRegulatingGen() && sumMax - kVarTolerance > q && q > sumMin + kVarTolerance && allowed &&
      ClearGenVarLimitFlags()) {
    result.Text = backedOff;
    changed = true;
  } else if (q > sumMax + kVarTolerance) {
    // The mismatch is the limit less the output: 1.2 against a maximum of 1.0 gives -0.2. It is
    // negative at the maximum and positive at the minimum.
    result.Mismatch = sumMax - q;
    SetGensToVarLimit(+1);
    result.Text = "Gen(s) at bus " + bus + " at max vars";
    result.AtMax = true;
    result.Limit = sumMax;
    changed = true;
  } else if (q < sumMin - kVarTolerance) {
    result.Mismatch = sumMin - q;
    SetGensToVarLimit(-1);
    result.Text = "Gen(s) at bus " + bus + " at min vars";
    result.AtMin = true;
    result.Limit = sumMin;
    changed = true;
  }
  if (!allowBackOff || changed || !allowed) return changed;

  const TBus* regulated = GetRegulatedBus(false);
  const double vSet = GetGenVoltSetpoint();
  const double vRegulated = regulated ? regulated->GetVoltPU() : voltPU_;
  // Positive when the controlled voltage lies above its setpoint.
  const double error = ldc ? GetLDCControlledVoltage() - vSet : vRegulated - vSet;

  double sign = 1;
  // Only once a limited unit has gone back and forth often enough is the sensitivity asked for;
  // until then more vars are taken to raise the voltage, and sign stays 1.
  const bool oscillating = std::any_of(generators_.begin(), generators_.end(), [](const TGen* g) {
    return IsAVRGen(g) && g->GetAtVarLimit() && g->GetVarLimitOscillationCount() >= kOscillationLimit;
  });
  if (oscillating) {
    double s = 0;
    if (ldc)
      s = -GetLDCTargetSensitivity();
    else if (regulated && case_)
      s = case_->GetVoltageSensitivity(regulated, this);
    sign = s > 0 ? -1 : (s < 0 ? 1 : 0);
    int c = signFlipCount_;
    // The sign of the counter holds the last direction and its size grows by one at each reversal:
    // 1, then -2, then 3. Repeating the same direction leaves it unchanged.
    if (c == 0)
      c = sign < 0 ? -1 : 1;
    else if (c < 0 && sign > 0)
      c = -c + 1;
    else if (c > 0 && sign < 0)
      c = -(c + 1);
    signFlipCount_ = static_cast<std::int8_t>(std::clamp(c, -100, 100));
  }
  // After the second reversal the direction can no longer be relied on, so the units stay at their
  // limit.
  if (std::abs(signFlipCount_) > 2) return false;
  if (sumMax == sumMin) return false;

  // At the maximum with the voltage above the setpoint, fewer vars are enough, so control can
  // resume; the minimum is the reverse case. With a setpoint of 1.02 and a voltage of 1.03 the
  // mismatch is -0.01, or 1.0404 - 1.0609 = -0.0205 in squared form.
  if (((sign * error > 0 && q == sumMax) || (-sign * error > 0 && q == sumMin)) &&
      ClearGenVarLimitFlags()) {
    if (ldc)
      result.Mismatch = GetLDCTargetMvar() - q;
    else
      result.Mismatch = squaredForm ? vSet * vSet - vRegulated * vRegulated : vSet - vRegulated;
    result.Text = backedOff;
    return true;
  }
  return false;
}

// Without apply it only tells whether some bus still regulates. With apply it also accepts the
// case where some buses sit at maximum while others sit at minimum, as these work against each
// other, and then clears the limit flags of all regulating buses. The value only decides whether
// messages are logged.
bool TBus::CheckRemoteRegBackOff(double value, bool apply) {
  if (GetRemoteRegAVRState() == 0) return false;
  bool result = false;
  bool atMax = false;
  bool atMin = false;
  for (const TBus* bus : RegulatingBuses()) {
    if (bus->GetRegulatingGen())
      result = true;
    else if (bus->HasGenAtVarLimit(true))
      atMax = true;
    else if (bus->HasGenAtVarLimit(false))
      atMin = true;
  }
  if (!apply) return result;
  if (atMax) result = atMin || result;
  if (!result) return false;
  for (TBus* bus : RegulatingBuses()) {
    if (value > 0 && !bus->GetRegulatingGen() && !TTesSolutionOptions::getLogDisableLogging(1)) {
      const std::string key = "KYS_Log_Gensatbusbackingoffvarlimits";
      AddColoredMessageToLog(LogText(key + ":1") + BusText(bus) + LogText(key + ":2"),
                             TTesSolutionOptions::getLogColorLogging(1), false);
    }
    bus->SetGensAtLimitFlag(false, false);
  }
  return true;
}

// Frees the limited buses whose proportional share of the vars would fit within their limits. It
// removes the worst misfit, deducts its present output and factor, and tests the rest again,
// because each removal changes the remaining shares.
bool TBus::ReleaseRemoteRegLimits() {
  if (!CheckRemoteRegBackOff(0, false)) return false;
  struct TCandidate {
    std::vector<TGen*> Gens;
    double Factor = 0;
    double Mvar = 0;
    double Max = 0;
    double Min = 0;
  };
  std::vector<TCandidate> candidates;
  double total = 0;
  double factorSum = 0;
  for (TBus* bus : RegulatingBuses()) {
    double max = 0;
    double min = 0;
    if (!bus->GetRegulationAllowed() || bus->generators_.empty() ||
        std::fabs(bus->GetGenVarRange(max, min)) < kVarTolerance)
      continue;
    TCandidate c;
    bool atLimit = false;
    for (TGen* gen : bus->generators_) {
      // Takes only units that serve this regulated bus, hold a voltage and have a positive
      // participation factor.
      if (ZBRHeadOf(RegBusOf(gen)) != this || !IsAVRGen(gen) || gen->GetRMPCT(false, 0) <= 0)
        continue;
      c.Gens.push_back(gen);
      c.Mvar += gen->GetMvar();
      c.Max += gen->GetMvarMax();
      c.Min += gen->GetMvarMin();
      atLimit = atLimit || gen->GetAtVarLimit();
    }
    c.Factor = bus->GetRemoteRegFactor(false);
    // Buses that are not at a limit count in the totals too, although only limited ones become
    // candidates; the shares would otherwise come out wrong.
    total += c.Mvar;
    factorSum += c.Factor;
    if (atLimit) candidates.push_back(std::move(c));
  }
  while (!candidates.empty()) {
    std::size_t worst = candidates.size();
    double worstDistance = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const TCandidate& c = candidates[i];
      // With a total of 1.0 and two limited buses of equal factor, each share is 0.5. A maximum of
      // 0.3 is exceeded by 0.2, so that bus drops out with its 0.3, and the other is then tested
      // with 0.7.
      const double share = factorSum > 0 ? c.Factor / factorSum * total : 0;
      const double distance = share > c.Max ? share - c.Max : (share < c.Min ? c.Min - share : 0);
      if (distance > worstDistance) {
        worstDistance = distance;
        worst = i;
      }
    }
    // No candidate lies outside its limits, so those left can be released together.
    if (worst == candidates.size()) break;
    total -= candidates[worst].Mvar;
    factorSum -= candidates[worst].Factor;
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(worst));
  }
  if (candidates.empty()) return false;
  for (const TCandidate& c : candidates)
    for (TGen* gen : c.Gens) gen->SetAtVarLimit(false);
  return true;
}

// =======================================================================================
// Line-drop / reactive-current compensation

std::vector<TGen*> TBus::GetLDCGens(bool notAtLimitOnly) const {
  // Does not look at the case-wide switch for line-drop compensation; HasLDCGens does. Ask that
  // first where the switch matters.
  std::vector<TGen*> gens;
  for (TGen* gen : generators_)
    if (IsLDCGen(gen, notAtLimitOnly)) gens.push_back(gen);
  return gens;
}

bool TBus::HasLDCGens(bool notAtLimitOnly) const {
  if (generators_.empty() || (case_ && case_->GetLineDropCompOff())) return false;
  return std::any_of(generators_.begin(), generators_.end(),
                     [notAtLimitOnly](const TGen* gen) { return IsLDCGen(gen, notAtLimitOnly); });
}

// The voltage behind the reactance X, seen from the bus, for the present P and Q. With V = 1, P =
// 0.6, Q = 0.2 and X = 1, f is -0.8 and the result is √(0.64 + 0.36) = 1. It is 0 for a dead
// voltage.
double TBus::GetLDCControlledVoltage() const {
  const TLDCValues v = LDCValues(*this, GetLDCGens(false));
  if (v.V == 0) return 0;
  const double f = v.Q * v.X - v.V * v.V;
  return std::sqrt(f * f + (v.P * v.X) * (v.P * v.X)) / v.V;
}

// The inverse of GetLDCControlledVoltage: the Mvar at which the compensated voltage meets the
// setpoint. With V = 1, Vs = 1, P = 0.6 and X = 1 it is 1 - √0.64 = 0.2. A reactance of 0 gives 0
// to avoid the division.
double TBus::GetLDCTargetMvar() const {
  const TLDCValues v = LDCValues(*this, GetLDCGens(false));
  if (v.X == 0) return 0;
  // An unreachable setpoint (negative radicand) gives the nearest reachable value, V²/X.
  return (v.V * v.V - std::sqrt(std::max(LDCRadicand(v), 0.0))) / v.X;
}

// The derivative of GetLDCTargetMvar with respect to the bus voltage, at constant P and setpoint.
// Change the two together.
double TBus::GetLDCVoltSensitivity() const {
  const TLDCValues v = LDCValues(*this, GetLDCGens(false));
  const double d = LDCRadicand(v);
  // Without a reachable setpoint there is no finite sensitivity.
  if (v.X == 0 || d <= 0) return 0;
  return (2 * v.V - v.V * v.Vs * v.Vs / std::sqrt(d)) / v.X;
}

double TBus::GetLDCTargetSensitivity() const {
  const TLDCValues v = LDCValues(*this, GetLDCGens(false));
  if (v.V == 0) return 0;
  const double f = v.Q * v.X - v.V * v.V;
  const double h = std::sqrt(f * f + (v.P * v.X) * (v.P * v.X)) / v.V;
  if (h == 0) return 0;
  const double s = case_ ? case_->GetVoltageSensitivity(this, this) : 0.0;
  // The chain rule for the compensated voltage over Q: the first product is the effect through the
  // bus voltage, with -s/(2V) as the change of V per Q, and the last term is the direct effect of
  // Q through X.
  return ((-2 * f / v.V) / h - h / v.V) * (-s / (2 * v.V)) + v.X * f / (v.V * v.V * h);
}

double TBus::GetLDCGenMvar() const {
  double sum = 0;
  for (const TGen* gen : GetLDCGens(false)) sum += gen->GetMvar();
  return sum;
}

double TBus::GetLDCGenLimits(double& max, double& min) const {
  return SumVarLimits(GetLDCGens(false), [](const TGen*) { return true; }, max, min);
}

// Makes the present compensated voltage the setpoint, so that the units start out on target. It
// applies to all units that use the compensation, offline ones included.
void TBus::SetLDCGenSetpoints() {
  const double v = GetLDCControlledVoltage();
  for (TGen* gen : generators_)
    if (gen->UsesLDC()) gen->SetVoltSetpoint(static_cast<float>(v));
}

// The result says whether compensated units exist at all; when they are all at a limit it is still
// true and the value is 0, as their Mvar no longer follow the voltage.
bool TBus::GetLDCVoltSensitivityChecked(double& value) const {
  const bool has = HasLDCGens(false);
  value = has && HasLDCGens(true) ? GetLDCVoltSensitivity() : 0.0;
  return has;
}

bool TBus::DistributeLDCMvar() {
  const bool has = HasLDCGens(false);
  // One unit off its limit is enough to start the sharing, which then covers the limited ones as
  // well. The method returns true even if nothing was shared.
  if (has && HasLDCGens(true)) ShareMvarOverList(GetLDCGens(false), GetLDCTargetMvar());
  return has;
}

// True means that control was given up: the units got a fixed share of Mvar and AVR was switched
// off at the bus. False leaves everything untouched.
bool TBus::CheckLDCFeasible() {
  const std::vector<TGen*> gens = GetLDCGens(false);
  if (gens.empty()) return false;
  const TLDCValues v = LDCValues(*this, gens);
  if (v.X == 0) return false;
  const double d = LDCRadicand(v);
  double share = 0;
  if (d > 0) {
    const double derivative = 2 * v.V / v.X - v.V * v.Vs * v.Vs / (v.X * std::sqrt(d));
    // Normally the target Mvar change with the voltage in the direction set by the sign of X. The
    // opposite sign means that the operating point lies past the turning point of the curve.
    const bool opposite = (v.X > 0 && derivative < 0) || (v.X < 0 && derivative > 0);
    if (!opposite) return false;
    // The Mvar at the turning point, where the derivative is zero and the root equals Vs²/2. With
    // P·X = 0.6, Vs = 1 and X = 1 it is 0.36 - 0.25 = 0.11.
    share = ((v.P * v.X) * (v.P * v.X) / (v.Vs * v.Vs) - v.Vs * v.Vs / 4) / v.X;
  } else {
    share = v.V * v.V / v.X;
  }
  // Must come before AVR is switched off, because ShareMvar gives vars only to units that have it
  // on.
  ShareMvar(share);
  TurnOffAVR(false);
  const std::string key = "KYS_Log_TurningallgeneratorsoffAVRcontrolatbusbecauselined";
  AddColoredMessageToLog(LogText(key + ":1") + BusText(this) + LogText(key + ":2"), kRed, false);
  return true;
}

// Brings several compensated units to one mean reactance and one common setpoint, so that
// LDCValues can treat them as a single machine. Returns false when there are fewer than two and
// nothing needs merging.
bool TBus::SetLDCVoltSetpoints() {
  const std::vector<TGen*> gens = GetLDCGens(false);
  if (gens.size() <= 1) return false;
  const double v = voltPU_;
  double qTarget = 0;
  double mvar = 0;
  double xSum = 0;
  double p = 0;
  for (const TGen* gen : gens) {
    const double pi = gen->GetMW(false);
    const double xi = gen->GetLDCX();
    const double vs = gen->GetVoltSetpoint();
    // Each unit's own target is computed with its own X and setpoint before these are overwritten
    // below. A unit with X = 0 adds no target.
    if (xi != 0)
      qTarget += (v * v - std::sqrt(std::max(v * v * vs * vs - (pi * xi) * (pi * xi), 0.0))) / xi;
    mvar += gen->GetMvar();
    xSum += xi;
    p += pi;
  }
  // Spreads the present total over the units without changing it. This has already happened when a
  // zero voltage ends the method on the next lines.
  ShareMvarOverList(gens, mvar);
  const double xa = xSum / static_cast<double>(gens.size());
  if (v == 0) return true;
  // The formula of GetLDCControlledVoltage applied to the summed P, the summed target and the mean
  // X, so the merged group aims at the same total Mvar as the separate units did.
  const double setpoint =
      std::sqrt((xa * p) * (xa * p) + (qTarget * xa - v * v) * (qTarget * xa - v * v)) / v;
  for (TGen* gen : gens) {
    gen->SetLDCX(static_cast<float>(xa));
    gen->SetVoltSetpoint(static_cast<float>(setpoint));
    gen->CheckVarLimit();
  }
  return true;
}

// =======================================================================================
// Generation allocation and injections

TBus::TRequiredInjection TBus::GetRequiredInjection(const TYBus* yBus, bool dc) const {
  TRequiredInjection r;
  if (dc) {
    r.P = GetLoadMW(true) + GetTotalShuntG();
    for (const TConnection& c : connections_)
      if (TTRLine* branch = c.GetBranch()) r.P += branch->GetMWFlowAtBusAnyStatus(this, true);
    for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*this, 0, true)) r.P += flow.P;
    return r;
  }
  r.P = GetLoadMW(false);
  r.Q = GetLoadMvar(false);
  // The DC lines and multi-terminal DC converters at the bus take their terminal powers.
  for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*this, 0, false)) {
    r.P += flow.P;
    r.Q += flow.Q;
  }
  const int index = yBus ? yBus->IndexOf(this) : 0;
  // Without a matrix, a row for the bus or a case, only load and DC terminal powers are returned,
  // without the network part.
  if (index <= 0 || !case_) return r;
  double a = 0;
  double b = 0;
  // Adds up the current Y·V in rectangular form: a collects the imaginary part and b the real
  // part. The power below is the bus voltage times the conjugate of this current.
  auto add = [&](const TBus* bus, double g, double bb) {
    if (!bus) return;
    a += bus->busF_ * g + bus->busE_ * bb;
    b += bus->busE_ * g - bus->busF_ * bb;
  };
  yBus->ForEachRowValue(index, [&](std::int32_t column, double g, double bb, std::int32_t) { add(case_->GetBus(column), g, bb); });
  r.P += busE_ * b + busF_ * a;
  r.Q += busF_ * b - busE_ * a;
  return r;
}

// Kind 2 serves the voltage-holding buses, 3 the slack and 4 both. In the DC solution only the
// slack has work, since there are no vars to share.
void TBus::AllocateSlackAndPVGeneration(int kind, const TYBus* yBus, bool dc) {
  if (generators_.empty()) return;
  const bool solving = !dc;
  // The injection the network asks of the bus, taken only where it is shared out: by the
  // units holding a voltage, and at the slack; nothing at all without an online unit. (The
  // bus type answers before the units are walked; a unit holding the voltage is online.)
  const bool shared = solving && (kind == 2 || kind == 4) && busType_ == KyBusTypeGenerator;
  const bool slack = (kind == 3 || kind == 4) && BusVoltageControlIsSlack(this);
  if (!shared && !slack) return;
  if (shared ? !GetRegulatingGen() : CountOnlineGens(false) == 0) return;
  const TRequiredInjection required = GetRequiredInjection(yBus, dc);
  double p = required.P;
  if (shared) ShareMvarUnlessLDC(true, required.Q);
  if (!slack) return;
  if (solving) SetGensAVR();
  if (GetRegulatingGen() || dc) {
    const int n = CountOnlineGens(false);
    const int agc = CountOnlineAGCGens(false);
    // With AGC units online the others keep their MW, so p is reduced to what the AGC units have
    // to supply.
    if (agc > 0)
      for (const TGen* gen : generators_)
        if (gen->IsOnline(false) && !gen->GetAGC()) p -= gen->GetGenMW();
    auto sharesByParFac = [](int status) { return status == KyAGCED || status == KyAGCOPF; };
    const bool parFacArea = area_ && (sharesByParFac(area_->GetAGCStatus()) ||
                                      sharesByParFac(area_->GetSuperAreaAGCStatus()));
    // Two ways to split the MW: by the units' MW ranges here, or as equal changes below when at
    // least two AGC units belong to an area that shares by participation factor.
    if (agc < 2 || !parFacArea) {
      const double sumMax = SumGenMWMax(false, agc > 0);
      const double sumMin = SumGenMWMin(false);
      for (TGen* gen : generators_) {
        if (!gen->IsOnline(false) || (agc > 0 && !gen->GetAGC())) continue;
        const double minI = std::max(static_cast<double>(gen->GetMWMin()), 0.0);
        double share = 1;
        if (sumMax > 0 && sumMin > 0)
          share = sumMax == sumMin ? 1.0 : (gen->GetMWMax() - minI) / (sumMax - sumMin);
        else if (sumMax > 0)
          share = gen->GetMWMax() / sumMax;
        else
          share = agc > 0 ? 1.0 / agc : (n == 0 ? 1.0 : 1.0 / n);
        if (case_ && case_->GetSysFreqModel() == 1) {
          // With this frequency model the output itself is left alone, and only its distance from
          // the setpoint is recorded.
          gen->SetMWDeviation(static_cast<float>(gen->GetMWSetpoint() - share * (p - sumMin)));
        } else {
          gen->SetMW(static_cast<float>(share * (p - sumMin) + minI));
          gen->ChangeMW(0, false, 0, 0);
        }
      }
    } else {
      // Turns p from the required output into the change still missing, which is what ChangeMW
      // takes. At least two AGC units are present here, so the division is valid.
      for (const TGen* gen : generators_)
        if (gen->IsOnline(false) && gen->GetAGC()) p -= gen->GetGenMW();
      for (TGen* gen : generators_)
        if (gen->IsOnline(false) && gen->GetAGC()) gen->ChangeMW(0, false, 0, p / agc);
    }
    // Comes after the MW allocation because the Mvar target of line-drop compensation depends on
    // the units' MW.
    ShareMvarUnlessLDC(true, required.Q);
  }
  if (!GetRegulatingGen() && !dc) {
    // Inside the power flow nobody may be asked: the beep and a log line, no box.
    MessageBeep();
    AddColoredMessageToLog(
        WideToUTF8(GetMsgText("Globals", "KYS_Msg_ErrorSlackBusnotonAutomaticVoltageRegulationContro")) +
            " " + BusText(this),
        kRed, false);
  }
}

// Returns what the units actually took, which can differ from the requested change; 0 when none is
// online. With MW ranges of 1 and 3 a change of 0.4 is split into 0.1 and 0.3.
double TBus::DistributeMWChange(double change, bool noLimit, double timeSpan) {
  std::vector<TGen*> online;
  for (TGen* gen : generators_)
    if (gen->IsOnline(false)) online.push_back(gen);
  if (online.empty()) return 0;
  const int mode = noLimit ? 0 : 2;
  if (online.size() == 1) return online.front()->ChangeMW(mode, false, timeSpan, change);
  double sumMax = 0;
  double sumMin = 0;
  bool allLimited = true;
  for (const TGen* gen : online) {
    sumMax += gen->GetMWMax();
    sumMin += gen->GetMWMin();
    // A unit with both limits at 0 is taken as having none given, and then all units share
    // equally; by range it would get nothing.
    if (gen->GetMWMax() == 0 && gen->GetMWMin() == 0) allLimited = false;
  }
  const bool byRange = allLimited && sumMax != sumMin;
  double taken = 0;
  for (TGen* gen : online) {
    const double part = byRange ? (gen->GetMWMax() - gen->GetMWMin()) / (sumMax - sumMin) * change
                                : change / static_cast<double>(online.size());
    taken += gen->ChangeMW(mode, false, timeSpan, part);
  }
  return taken;
}

void TBus::FoldGenerationIntoShunt(int index, std::vector<std::array<double, 2>>* totals,
                                   bool adjustTotals) {
  const float v2 = static_cast<float>(voltPU_ * voltPU_);
  if (!IsConnected() || v2 <= 0) return;
  SetShunt(index, totals, static_cast<float>(b_ + GetGenMvar(true) / v2),
           static_cast<float>(g_ - GetGenMW() / v2), adjustTotals);
}

// =======================================================================================
// Energizing and voltage estimates

void TBus::DisconnectBus(TYBus* yBus) {
  // Works on a copy, so the loop stays valid even if a status change alters the bus's own
  // connection list.
  const std::vector<TConnection> connections = connections_;
  for (const TConnection& c : connections) {
    if (TTRLine* branch = c.GetBranch())
      branch->ChangeLineStatus(yBus, yBus != nullptr, KyBranchStatusOpen, false);
    else if (auto* dcLine = dynamic_cast<TDCLine*>(c.Element); dcLine && c.Kind == KyConnectionDCLine)
      dcLine->SetOpen();
    else if (auto* record = dynamic_cast<TMultiTerminalDC*>(c.Element))
      for (const auto& converter : record->Converters())
        if (converter->GetACBus() == this) converter->SetStatusValue(0);
  }
  SetDisconnectedState();
}

// Closes branches and DC lines only towards far buses that are connected, then starts the bus from
// the last such branch neighbour. If only DC elements close, the bus is not energized here.
void TBus::ReconnectBus(TYBus* yBus) {
  const std::vector<TConnection> connections = connections_;
  TBus* last = nullptr;
  for (const TConnection& c : connections) {
    if (c.Kind == KyConnectionMultiTerminalDC) {
      // The converters a disconnection opened close again.
      if (auto* record = dynamic_cast<TMultiTerminalDC*>(c.Element))
        for (const auto& converter : record->Converters())
          if (converter->GetACBus() == this) converter->SetStatusValue(1);
      continue;
    }
    if (!c.FarBus || !c.FarBus->IsConnected()) continue;
    if (TTRLine* branch = c.GetBranch()) {
      branch->ChangeLineStatus(yBus, yBus != nullptr, KyBranchStatusClosed, false);
      last = c.FarBus;
    } else if (auto* dcLine = dynamic_cast<TDCLine*>(c.Element)) {
      // A DC line a disconnection opened closes again when its far bus is connected.
      dcLine->SetClosed();
    }
  }
  if (!last) return;
  EnergizeBus(last->GetAngleRad(),
              IsVoltageControlled() ? GetRegulatedVoltSetpoint() : last->GetVoltPU());
}

// Spreads over closed branches to all disconnected buses it can reach and gives them the same
// angle and magnitude. A bus whose voltage was entered keeps its own values but still passes the
// start values on.
void TBus::EnergizeBus(double angle, double magnitude) {
  // Iterative, so that a long chain of disconnected buses cannot exhaust the stack.
  std::vector<TBus*> pending{this};
  while (!pending.empty()) {
    TBus* bus = pending.back();
    pending.pop_back();
    // The former type is not stored, so it is derived from the equipment: a bus with generators
    // becomes a generator bus, otherwise a load bus.
    if (bus->busType_ == KyBusTypeDisconnected)
      bus->busType_ = bus->generators_.empty() ? KyBusTypeLoad : KyBusTypeGenerator;
    if (bus->busStatus_ != 1) NoteLoadGatherWrite();
    bus->busStatus_ = 1;
    if (!bus->GetVoltageEntered()) {
      bus->voltPU_ = magnitude;
      bus->angleRad_ = angle;
      bus->anglePending_ = false;
      bus->CalcRectVoltage();
    }
    for (const TConnection& c : bus->connections_) {
      const TTRLine* branch = c.GetBranch();
      if (branch && c.FarBus && branch->GetStatusByte() == KyBranchStatusClosed &&
          !c.FarBus->IsConnected())
        pending.push_back(c.FarBus);
    }
  }
}

// Takes the mean of the connected neighbours, weighted by 1/x, so that close ones count more.
// Angles of 0.1 over x = 0.1 and 0.4 over x = 0.2 give (1 + 2) / 15 = 0.2. Returns false for the
// slack, whose angle must not move, and when no neighbour can be used.
bool TBus::EstimateVoltageFromNeighbours() {
  if (BusVoltageControlIsSlack(this)) return false;
  double w = 0;
  double a = 0;
  double m = 0;
  bool counted = false;
  for (const TConnection& c : connections_) {
    const TTRLine* branch = c.GetBranch();
    if (!branch || !c.FarBus || branch->GetStatusByte() != KyBranchStatusClosed ||
        !c.FarBus->IsConnected())
      continue;
    const double x = branch->GetX();
    // A neighbour still at the marker angle has no estimate to pass on, and a zero or negative
    // reactance would spoil the weights.
    if (x <= 0 || c.FarBus->GetAngleRad() == kUnsetAngle) continue;
    counted = true;
    w += 1 / x;
    a += c.FarBus->GetAngleRad() / x;
    m += c.FarBus->GetVoltPU() / x;
  }
  if (!counted || w <= 0) return counted;
  angleRad_ = a / w;
  anglePending_ = false;
  // The magnitude is replaced only while it still has the flat start marker; near 1 this tolerance
  // amounts to exact equality. Other magnitudes are kept, and only the angle is estimated.
  if (std::fabs(voltPU_ - kUnsetMagnitude) <= 1e-16) voltPU_ = m / w + 1e-10;
  CalcRectVoltage();
  return counted;
}

}  // namespace ky
