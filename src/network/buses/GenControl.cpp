// The generator's operating state: status changes, MW and Mvar moves under ramp and limit
// rules, value kinds against the base case, reactive limits and their enforcement count,
// voltage regulation, area control participation, OPF reserve marks and the PV/QV limit
// tracks.

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Held once for the whole program: SetGenVarLimitOscillationLimit changes it for every unit, and
// CountVarLimitEnforcement reads it afresh at each count.
int gVarLimitOscillationLimit = 5;

// A missing bus counts as not slack, so callers may pass GetBus() unchecked.
bool AtSlack(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

}  // namespace

std::string TBCGen::GetLinkStatusText() const {
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 1: return "No Bus";
    case 100: return "No Label";
    default: return "No Gen with ID";
  }
}

int GetGenVarLimitOscillationLimit() { return gVarLimitOscillationLimit; }
void SetGenVarLimitOscillationLimit(int limit) { gVarLimitOscillationLimit = limit; }

// The unit's own area number wins over its bus's area. Number 0, or a number the case does not
// know, falls back to the bus's area; without a bus that is null, so callers test the answer.
TArea* TGen::ControlArea() const {
  const TBus* bus = GetBus();
  if (GetAreaNum() != 0)
    if (const TPowerSystem* ownerCase = GetCase())
      if (TArea* area = ownerCase->GetAreaByNumber(GetAreaNum())) return area;
  return bus ? bus->GetArea() : nullptr;
}

// Kind 1 asks for the base-case value, kind 2 for present minus base, and other kinds for the
// present value. Without a base case every kind gives the present value, so a "difference" is then
// the full value and not 0.
double TGen::OfKind(int kind, double present, double base) const {
  if (!baseCase_) return present;
  if (kind == 1) return base;
  if (kind == 2) return present - base;
  return present;
}

// ---------------------------------------------------------------------------------------
// Status and MW

bool TGen::IsOnlineOf(int kind) const {
  // A status has no difference, so kind 2 answers the present status, as kind 0 does.
  if (kind == 1 && baseCase_) return baseCase_->Online;
  return IsOnline(false);
}

bool TGen::ChangeStatus(std::uint8_t status) {
  // Setting the status the unit already has changes nothing and raises no flags.
  if (status == status_) return false;
  SetStatus(status);
  // Under ramp limits a unit that comes on starts at its minimum MW, and ChangeMW ramps it from
  // there.
  if (status == 1 && TTesMiscOptions::getEnforceRampLimits()) mw_ = mwMin_;
  if (TBus* bus = GetBus(); bus && !bus->IsConnected())
    if (TPowerSystem* ownerCase = GetCase()) ownerCase->SetTopologyChanged(true);
  // While this is set, EffectiveParticipation answers 0, so the unit takes no share of an MW
  // change.
  statusChanged_ = 1;
  return true;
}

// Applies the change to the MW and answers how much it really moved, which ramp and MW limits can
// make smaller than asked. A unit at 90 with maximum 100, asked for 30 in mode 1, answers 10; the
// caller has to place the other 20 elsewhere.
double TGen::ChangeMW(int mode, bool force, double timeSpan, double change) {
  const float old = mw_;
  if (TTesMiscOptions::getEnforceRampLimits() && rampUp_ > 0 && rampDown_ > 0 &&
      timeSpan >= 0) {
    // The ramp rates are per unit of timeSpan: a rate of 5 over a span of 2 cuts a change of 30 to
    // 10. A span of 0 allows no move, and a negative span turns the ramp rule off.
    if (change > 0)
      change = std::min(change, rampUp_ * timeSpan);
    else if (-change > rampDown_ * timeSpan)
      change = -(rampDown_ * timeSpan);
  }
  mw_ = static_cast<float>(mw_ + change);
  const TBus* bus = GetBus();
  // Mode 1 clamps without conditions. Mode 2 clamps where MW limits are enforced, and at the slack
  // bus only with force; other modes do not clamp. Taking the smaller limit as the low end keeps
  // std::clamp's precondition when the minimum exceeds the maximum, and the MW then lands on the
  // maximum.
  if (mode == 1 || (mode == 2 && MWLimitsEnforced() && bus && (!AtSlack(bus) || force)))
    mw_ = std::clamp(mw_, std::min(mwMin_, mwMax_), mwMax_);
  // Must follow the final MW, since the reactive range can depend on it.
  UpdateReactiveLimits();
  return static_cast<double>(mw_) - old;
}

// Clamps on every call, with no option or status test. A value that already lies outside the
// limits is pulled back even by a change of 0, and that move is part of the answer.
double TGen::ChangeMvar(double change) {
  const float old = mvar_;
  mvar_ = static_cast<float>(std::clamp(static_cast<double>(mvar_) + change,
                                        static_cast<double>(std::min(mvarMin_, mvarMax_)),
                                        static_cast<double>(mvarMax_)));
  return static_cast<double>(mvar_) - old;
}

double TGen::GetMVA() const {
  const double p = GetMW(false);
  const double q = GetMvar(false);
  return std::sqrt(p * p + q * q);
}

// The 0 only keeps a null base case from being read; OfKind ignores it in that case. The other
// getters by kind below use the same pattern.
double TGen::GetMWOf(int kind) const {
  return OfKind(kind, GetMW(false), baseCase_ ? baseCase_->MW : 0);
}
double TGen::GetMWMaxOf(int kind) const {
  return OfKind(kind, mwMax_, baseCase_ ? baseCase_->MWMax : 0);
}
double TGen::GetMWMinOf(int kind) const {
  return OfKind(kind, mwMin_, baseCase_ ? baseCase_->MWMin : 0);
}
double TGen::GetMWOrgMaxOf(int kind) const {
  return OfKind(kind, GetOrgMWMax(), baseCase_ ? baseCase_->MWOrgMax : 0);
}
double TGen::GetMWOrgMinOf(int kind) const {
  return OfKind(kind, GetOrgMWMin(), baseCase_ ? baseCase_->MWOrgMin : 0);
}
double TGen::GetMvarOf(int kind) const {
  return OfKind(kind, GetMvar(false), baseCase_ ? baseCase_->Mvar : 0);
}
double TGen::GetMvarMaxOf(int kind) const {
  return OfKind(kind, mvarMax_, baseCase_ ? baseCase_->MvarMax : 0);
}
double TGen::GetMvarMinOf(int kind) const {
  return OfKind(kind, mvarMin_, baseCase_ ? baseCase_->MvarMin : 0);
}
double TGen::GetMVAOf(int kind) const {
  // Kind 2 is the difference of the two magnitudes, not the magnitude of the difference: 3 MW and
  // 4 Mvar against a base of 4 MW and 3 Mvar gives 5 - 5 = 0.
  if (!baseCase_ || (kind != 1 && kind != 2)) return GetMVA();
  const double base = std::hypot(static_cast<double>(baseCase_->MW), baseCase_->Mvar);
  return kind == 1 ? base : GetMVA() - base;
}
double TGen::GetVoltSetpointOf(int kind) const {
  return OfKind(kind, voltSet_, baseCase_ ? baseCase_->VoltSet : 0);
}

// Room down for a direction of 0 or less, room up otherwise. At 80 within 20 to 100 that is 60
// down and 20 up. The answer is negative when the MW lies beyond that limit; MWHeadroomPositive
// cuts this to 0.
double TGen::MWHeadroom(int direction) const {
  if (!IsOnline(false)) return 0;
  return direction <= 0 ? GetMW(false) - mwMin_ : mwMax_ - GetMW(false);
}

double TGen::MWHeadroomPositive(int direction) const {
  return std::max(0.0, MWHeadroom(direction));
}

// Direction 0 is refused here, although MWHeadroom would read it as down.
bool TGen::HasMWHeadroom(int direction) const {
  return direction != 0 && MWHeadroom(direction) > 0;
}

// The unit, the solution options and the control area must all ask for enforcement. A unit without
// a bus or a control area is not held to its limits.
bool TGen::MWLimitsEnforced() const {
  if (!GetBus() || !enforceMWLimits_ || !TTesSolutionOptions::getEnforceGenMWLimits())
    return false;
  const TArea* area = ControlArea();
  return area && area->GetEnforceGenMWLimits() != 0;
}

// ---------------------------------------------------------------------------------------
// Reactive limits

std::array<float, 2> TGen::ReactiveRange() {
  // In these two modes the limits follow from the present MW, so the curve and the fixed limits
  // are passed over.
  if (windMode_ == KyGenWindBoundaryPF || windMode_ == KyGenWindConstantPF)
    return ReactiveLimitsAt(mw_);
  // The widest range over the whole curve, whatever the present MW. Points with minimums -30 and
  // -10 and maximums 50 and 40 give -30 to 50. In the follow-minimum mode the unit runs along the
  // minimums, so the top becomes the highest of them and the range is -30 to -10.
  if (useCapCurve_ && capCurve_ && !capCurve_->Empty()) {
    float lo = capCurve_->GetItem(0)->GetMvarMin();
    float hi = capCurve_->GetItem(0)->GetMvarMax();
    float hiOfMin = capCurve_->GetItem(0)->GetMvarMin();
    for (int i = 1; i < capCurve_->Count(); ++i) {
      const TGenVarLim* p = capCurve_->GetItem(i);
      lo = std::min(lo, p->GetMvarMin());
      hi = std::max(hi, p->GetMvarMax());
      hiOfMin = std::max(hiOfMin, p->GetMvarMin());
    }
    if (windMode_ == KyGenWindFollowMinMvar) hi = hiOfMin;
    return {lo, hi};
  }
  return {mvarMin_, mvarMax_};
}

void TGen::EnsureCapabilityCurve() {
  if (!capCurve_) capCurve_ = std::make_unique<TGenVarLimList>();
  if (!capCurve_->Empty()) return;
  // Copied first so that both points get the same pair even if adding the first one touches the
  // limits. The flat curve over the MW range then gives the limits the unit had without it.
  const float hi = mvarMax_;
  const float lo = mvarMin_;
  AddCapabilityPoint(hi, lo, mwMin_);
  AddCapabilityPoint(hi, lo, mwMax_);
}

void TGen::TrimMWMaxToCurve() {
  if (!useCapCurve_ || !capCurve_ || capCurve_->Count() < 2) return;
  const int count = capCurve_->Count();
  // Applies when the last point leaves less than 0.001 Mvar of maximum; the division brings that
  // to per unit. The maximum MW then drops to the point before, though not below the present
  // output: with points at 100 and 120 MW, a unit at 90 gets 100 and one at 105 keeps 105.
  if (std::fabs(capCurve_->GetItem(count - 1)->GetMvarMax()) > 0.001 / GetSBase()) return;
  mwMax_ = std::max(static_cast<float>(GetMW(false)), capCurve_->GetItem(count - 2)->GetMW());
}

void TGen::CheckVarLimit() {
  // This method sets the mark and does not clear it, so a caller wanting a fresh answer clears it
  // first. Zero Mvar is left to the voltage test below, because a zero output at a zero limit does
  // not show whether the unit is being held back.
  if ((mvar_ >= mvarMax_ || mvar_ <= mvarMin_) && IsOnline(false) && mvar_ != 0)
    atVarLimit_ = 1;
  if (mvar_ == 0 && regBus_) {
    const double v = regBus_->GetVoltPU();
    // With a range of 0 to 50, a setpoint of 1.02 and a bus at 1.03, the unit would have to absorb
    // Mvar but cannot, so it is at its limit. The next line is the mirror case.
    if (mvarMin_ == 0 && mvarMax_ > 0 && voltSet_ + 0.00005 < v) atVarLimit_ = 1;
    if (mvarMax_ == 0 && mvarMin_ < 0 && voltSet_ - 0.00005 > v) atVarLimit_ = 1;
  }
  // With no width between the limits there is nothing to regulate with.
  if (mvarMax_ == mvarMin_) atVarLimit_ = 1;
}

void TGen::CheckObjectState(TKyObject* object) {
  auto* gen = dynamic_cast<TGen*>(object);
  // Other kinds of object are ignored, and a slack unit's mark stays as it is.
  if (gen && !AtSlack(gen->GetBus())) gen->CheckVarLimit();
}

double TGen::MaxVarChange(int direction) const {
  if (!avr_) return 0;
  const double room = direction <= 0 ? GetMvar(false) - mvarMin_ : mvarMax_ - GetMvar(false);
  return std::max(0.0, room);
}

void TGen::CountVarLimitEnforcement() {
  if (varLimitOscillationCount_ < 255) ++varLimitOscillationCount_;
  // With a limit of 5, the first four calls just count and the fifth takes the unit off voltage
  // control. The count is not reset here, so once AVR is turned on again the next call turns it
  // off at once.
  if (varLimitOscillationCount_ < gVarLimitOscillationLimit ||
      !TTesSolutionOptions::getPreventOscillations())
    return;
  if (GetKyLogSink()) {
    const std::string key = "KYS_Log_VarenforcementatappearstobeoscillatingTheunitwillb";
    WideString text = GetLogText("Globals", key + ":1");
    text += UTF8ToWide(objectName() + " " + whoAmI(getBusIdentifierStyle(), 0));
    text += GetLogText("Globals", key + ":2");
    AddColoredMessageToLog(text, TTesSolutionOptions::getLogColorLogging(4), false);
  }
  SetAVR(false);
}

// ---------------------------------------------------------------------------------------
// Voltage control

void TGen::SetAVR(bool value) {
  // Compared before the assignment below, so that the case is marked for a real change only.
  if ((avr_ != 0) != value && GetBus())
    if (TPowerSystem* ownerCase = GetCase()) ownerCase->SetVoltageControlChanged(true);
  avr_ = value ? 1 : 0;
}

bool TGen::RegulatesVoltage() const {
  const TBus* bus = GetBus();
  const bool slack = AtSlack(bus);
  // The slack bus regulates even with AVR off, but the limit mark and the status below apply to it
  // too.
  if (!avr_ && !slack) return false;
  if (atVarLimit_ || !IsOnline(false)) return false;
  // Line drop compensation overrides a bus that does not allow regulation.
  if (bus && !slack && !bus->GetRegulationAllowed() && !UsesLDC()) return false;
  if (const TPowerSystem* ownerCase = GetCase(); ownerCase && ownerCase->GetGenRegulationOff())
    return false;
  // In these modes the Mvar follows from the MW, so it is not free to hold a voltage.
  if ((windMode_ == KyGenWindConstantPF || windMode_ == KyGenWindFollowMinMvar) && !slack)
    return false;
  return true;
}

double TGen::GetRMPCT(bool zeroAtSlack, double floor) const {
  // Tested before the floor, which would otherwise raise the slack's 0.
  if (zeroAtSlack && AtSlack(GetBus())) return 0;
  return std::max(static_cast<double>(rmpct_), floor);
}

// The unit's own mark first: it settles the answer for nearly every unit.
bool TGen::UsesLDC() const { return useLDCRCC_ == 1 && !AtSlack(GetBus()); }

// Answers 0 for an offline unit, 1 when compensation is active, and 2 when the reactance is too
// small to compensate and the units go back to regulating their own bus.
int TGen::ActivateLDC() {
  if (!IsOnline(false)) return 0;
  SetAVR(true);
  TBus* bus = GetBus();
  if (std::fabs(xLDCRCC_) <= 2e-6 * GetSBase()) {
    if (useLDCRCC_ == 1) useLDCRCC_ = 0;
    if (bus)
      for (TGen* gen : bus->Generators()) {
        if (!gen) continue;
        // Taking the present voltage as setpoint keeps the voltage from jumping. Every unit at the
        // bus gets it, so that they agree on one setpoint.
        gen->SetVoltSetpoint(static_cast<float>(bus->GetVoltPU()));
        gen->SetRegBus(bus);
      }
    return 2;
  }
  // Set before the bus works out the setpoints, so that UsesLDC already counts this unit.
  useLDCRCC_ = 1;
  if (bus) bus->SetLDCGenSetpoints();
  return 1;
}

// ---------------------------------------------------------------------------------------
// Area control and OPF reserve marks

void TGen::SetAGC(bool value) {
  agc_ = value ? 1 : 0;
  if (GetBus() && ControlArea())
    if (TPowerSystem* ownerCase = GetCase()) ownerCase->SetTopologyChanged(true);
}

double TGen::EffectiveParticipation(bool force, double change) const {
  if (statusChanged_) return 0;
  const TBus* bus = GetBus();
  if (MWLimitsEnforced() && bus && (!AtSlack(bus) || force)) {
    const double mw = GetMW(false);
    // Exact equality works because the clamp in ChangeMW stores the limit itself. A unit at its
    // maximum still takes part in a decrease.
    if ((mwMax_ == mw && change > 0) || (mwMin_ == mw && change < 0)) return 0;
  }
  return parFac_;
}

double TGen::AGCParticipation(bool requireAGC) const {
  return IsOnline(false) && (!requireAGC || agc_) ? parFac_ : 0.0;
}

// Mark 2 holds without a test, and marks other than 1 and 2 answer false. Mark 1 is tested and
// drops to 0 on failure, so later calls answer false whatever the value. With 90 percent of a
// limit of 100, a value of 91 keeps the mark and 90 clears it.
bool TGen::TestReserveMaxMark(double percent, double limit, double value) {
  if (reserveMaxMark_ == 2) return true;
  if (reserveMaxMark_ != 1) return false;
  if (percent / 100 * limit >= value) {
    reserveMaxMark_ = 0;
    return false;
  }
  return true;
}

bool TGen::TestReserveMinMark(double percent, double limit, double value) {
  if (reserveMinMark_ == 2) return true;
  if (reserveMinMark_ != 1) return false;
  // A percentage of a limit near 0 leaves no margin, so within 0.05 of 0 a fixed margin is used:
  // limit 0 passes values below 0.05. Elsewhere 110 percent of 100 passes values below 110.
  const bool passes =
      std::fabs(limit) <= 0.05 ? limit + 0.05 > value : value < percent / 100 * limit;
  if (!passes) reserveMinMark_ = 0;
  return passes;
}

// ---------------------------------------------------------------------------------------
// PV and QV limit tracks

void TGen::ResetTrack(int track) {
  // Makes the track when it is missing, whereas ClearTrack empties an existing one and creates
  // nothing.
  if (TLimitTrack* t = tracks_.Make(track)) t->Clear();
}

void TGen::ClearTrack(int track) {
  if (TLimitTrack* t = tracks_.Get(track)) t->Clear();
}

void TGen::RecordTrackPoint(int track, bool ordered, double x) {
  TLimitTrack* t = tracks_.Make(track);
  if (!t) return;
  // The maximum is tested first, so a unit whose two limits are equal is recorded as at its
  // maximum.
  const std::uint8_t s = mvar_ >= mvarMax_ ? KyTrackAtMax : (mvar_ > mvarMin_ ? KyTrackWithinRange : KyTrackAtMin);
  t->Record(s, ordered, x);
}

int TGen::TrackState(int track, double x) const {
  const TLimitTrack* t = tracks_.Get(track);
  return t ? t->StateAt(x) : 0;
}

std::string TGen::TrackStateText(int track, double x) const {
  return TLimitTrack::StateText(static_cast<std::uint8_t>(TrackState(track, x)));
}

bool TGen::TrackHasPoints(int track, bool changesOnly) const {
  const TLimitTrack* t = tracks_.Get(track);
  return t && t->HasPoints(changesOnly);
}

}  // namespace ky
