/*
 * Keeps the control data of a transformer branch and decides whether its tap or angle may and
 * should move. The present tap, the angle and the control type are read from the branch, so most
 * answers change with it. A control pass asks CheckAutoControl first, which can switch control off
 * for bad data, then compares the regulated voltage or flow with the regulation limits and the
 * remaining tap room. The sign of sensitivity_ links a tap move to its effect, and
 * CheckOscillation stops a control that keeps undoing its own moves. Base-case values are read
 * through a separate record by kind.
 */
#include "network/branches/XFormer.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormerClass.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Solution-option message colours by kind of control.
constexpr int KyLogKindLTC = 2;
constexpr int KyLogKindPhaseShifter = 3;

// Pascal-style rounding: nearest whole number, halves to even.
double RoundEven(double x) { return std::nearbyint(x); }

// Out-of-range values clamp to the integer range; NaN (a step of 0 over limits of 0, or a
// value no file should hold) counts as 0.
std::int32_t RoundToInt(double x) {
  const double r = RoundEven(x);
  // Tested first because NaN fails both comparisons below and would reach the cast, whose result
  // is undefined for a value outside the integer range.
  if (std::isnan(r)) return 0;
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(r);
}

// Bits count from 1: Bit(1) is 0x01, Bit(2) is 0x02 and Bit(5) is 0x10.
std::uint8_t Bit(int bit) { return static_cast<std::uint8_t>(1U << (bit - 1)); }

// Whether the area has automatic transformer control on. Areas do not carry that setting
// yet; until they do, every area allows it (the factory setting of a new area).
bool AreaAllowsAutoXF(const TArea* area) { return area != nullptr; }

}  // namespace

const TPSElementClass& TXFormer::StaticClass() {
  // Built on the first call, which also builds the parent class first, so the order of static
  // initialization between source files does not matter.
  static const TXFormerClass cls(
      TKyObjectClassSpec{"TTransformer", &TPSElement::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TXFormer::Class() const { return StaticClass(); }

TXFormer::TXFormer(std::int16_t type, TTRLine* branch, TBus* regBus, double tapMin, double tapMax,
                   double regMin, double regMax, double step, float magG, float magB)
    : branch_(branch) {
  opfFlags_ = 0;
  regTargetType_ = 0;
  // The sign of type carries the automatic control: 2 to 4 start with it on, while -2 gives the
  // branch the same control type 2 with it off.
  autoControl_ = (type >= 2 && type <= 4) ? KyXFAutoYes : KyXFAutoNo;
  const std::int16_t magnitude = static_cast<std::int16_t>(type < 0 ? -type : type);
  if (branch_) branch_->SetXFType(magnitude);
  correctionTableNumber_ = 0;
  // These wide limits hold only until the arguments replace them below. Each of the tap setters
  // recomputes maxTapMoveSteps_, so the last call leaves it in step with the final values.
  SetTapMax(9999);
  SetTapMin(-9999);
  fixedTapFrom_ = 1;
  fixedTapTo_ = 1;
  magG_ = magG;
  magB_ = magB;
  const TBus* from = branch_ ? branch_->GetFromBus() : nullptr;
  const TBus* to = branch_ ? branch_->GetToBus() : nullptr;
  nominalKVFrom_ = from ? from->GetNomVolt() : 1.0F;
  nominalKVTo_ = to ? to->GetNomVolt() : 1.0F;
  mvaBase_ = static_cast<float>(GetDisplaySBase());
  SetRegBus(regBus);
  // Starting guess of the sign: raising the tap is taken to raise the regulated value when the
  // from bus or no bus is regulated, and to lower it otherwise.
  sensitivity_ = (regBus_ == nullptr || regBus_ == from) ? 0.5 : -0.5;
  SetTapStep(static_cast<float>(step));
  SetTapMin(static_cast<float>(tapMin));
  SetTapMax(static_cast<float>(tapMax));
  regMin_ = static_cast<float>(regMin);
  regMax_ = static_cast<float>(regMax);
  // Defaults are filled in only after the arguments are stored. Ratio control given limits of 0
  // and 0 gets 0.5 to 1.5, and a step of exactly 0 is replaced.
  if (magnitude == KyXFTypeLTC || magnitude == KyXFTypeMvar) {
    if (tapMin_ == 0 && tapMax_ == 0) {
      SetTapMin(0.5F);
      SetTapMax(1.5F);
    }
    if (tapStep_ == 0) SetTapStep(static_cast<float>(KyXFDefaultTapStep));
  } else if (magnitude == KyXFTypePhase) {
    // Here a negative step is replaced too, by 2.
    if (tapStep_ <= 0) SetTapStep(2.0F);
  }
  reversalCount_ = 0;
  lastMoveSteps_ = 0;
  controlFlags_ = 0;
  useLDC_ = false;
  SetXLDC(0.0001F);
  rLDC_ = 0;
}

TXFormer::~TXFormer() {
  // The bus holds a registration of this transformer, which must go before the object does. A
  // regulated bus that is still set must therefore be alive at this point.
  if (regBus_) regBus_->UnregisterRegulator(this);
  regBus_ = nullptr;
}

// Copies settings, not links: the branch, the regulated bus, the table pointer and the base-case
// record stay as they are. The correction table is copied by number only, so its pointer has to be
// resolved separately. A source of another class, or the object itself, changes nothing.
void TXFormer::AssignData(const TKyObject& source) {
  const auto* s = dynamic_cast<const TXFormer*>(&source);
  if (!s || s == this) return;
  NoteBranchWritten();
  // Takes the effective setting, so an OPF setting on a source that is not a phase shifter arrives
  // as No.
  autoControl_ = s->GetXFAuto();
  sensitivity_ = s->sensitivity_;
  regMin_ = s->regMin_;
  regMax_ = s->regMax_;
  regTargetType_ = s->regTargetType_;
  SetTapMin(s->tapMin_);
  SetTapMax(s->tapMax_);
  SetTapStep(s->tapStep_);
  correctionTableNumber_ = s->correctionTableNumber_;
  controlFlags_ = s->controlFlags_;
  magG_ = s->magG_;
  magB_ = s->magB_;
  mvaBase_ = s->mvaBase_;
  fixedTapFrom_ = s->fixedTapFrom_;
  fixedTapTo_ = s->fixedTapTo_;
  nominalKVFrom_ = s->nominalKVFrom_;
  nominalKVTo_ = s->nominalKVTo_;
  SetXLDC(s->xLDC_);
  rLDC_ = s->rLDC_;
  useLDC_ = s->useLDC_;
}

// ---- Branch and regulated bus ----

void TXFormer::SetRegBus(TBus* bus) {
  // Setting the same bus again must not clear the flags below or register twice.
  if (bus == regBus_) return;
  if (regBus_) regBus_->UnregisterRegulator(this);
  if (bus) {
    bus->RegisterRegulator(this);
    regBus_ = bus;
    // What was learned for the former bus no longer holds. With bit 2 clear, NeedsMove skips its
    // test of direction and room until the bit is set again.
    controlFlags_ = static_cast<std::uint8_t>(controlFlags_ & ~(Bit(2) | Bit(5)));
  } else {
    regBus_ = nullptr;
  }
}

bool TXFormer::RegBusIsTerminal() const {
  return regBus_ && branch_ && (regBus_ == branch_->GetFromBus() || regBus_ == branch_->GetToBus());
}

std::int16_t TXFormer::GetXFType() const { return branch_ ? branch_->GetXFType() : 0; }

bool TXFormer::IsPhaseShifter() const { return branch_ && branch_->GetXFType() == KyXFTypePhase; }

// ---- Automatic control ----

std::uint8_t TXFormer::GetXFAuto() const {
  // The stored value is left alone, so an OPF setting takes effect again if the branch becomes a
  // phase shifter.
  if (autoControl_ == KyXFAutoOPF && !IsPhaseShifter()) return KyXFAutoNo;
  return autoControl_;
}

void TXFormer::NoteBranchWritten() const {
  if (branch_) branch_->NoteRestorableWrite();
}

// A phase shifter goes No, Yes, OPF and back to No; other types alternate between No and Yes. The
// cycle starts from the effective setting, not the stored one.
void TXFormer::CycleXFAuto() {
  NoteBranchWritten();
  switch (GetXFAuto()) {
    case KyXFAutoNo: autoControl_ = KyXFAutoYes; break;
    case KyXFAutoYes: autoControl_ = IsPhaseShifter() ? KyXFAutoOPF : KyXFAutoNo; break;
    default: autoControl_ = KyXFAutoNo; break;
  }
}

std::string TXFormer::GetXFAutoText() const {
  switch (GetXFAuto()) {
    case KyXFAutoYes: return IsPhaseShifter() ? "Yes (powerflow)" : "Yes";
    case KyXFAutoOPF: return "OPF";
    default: return "No";
  }
}

void TXFormer::LogControlMessage(const char* key, std::int32_t color) const {
  // Without a sink there is nobody to read the message, so the branch description and captions are
  // not looked up.
  if (!GetKyLogSink()) return;
  const std::string k(key);
  std::string description;
  if (branch_) description = branch_->GetDescription(TTesSolutionOptions::getBusIdentifier(), false);
  const WideString text = GetLogText("Globals", k + ":1") + UTF8ToWide(description) +
                          GetLogText("Globals", k + ":2");
  AddColoredMessageToLog(text, color, true);
}

// Once control is off, the next check answers NotAuto and replaces the reason kept here. The
// message is therefore not repeated until somebody turns control on again.
void TXFormer::SwitchOff(TXFControlBlock reason, const char* key, std::int32_t color) {
  autoControl_ = KyXFAutoNo;
  controlBlock_ = reason;
  LogControlMessage(key, color);
}

// Answers the first obstacle found and changes nothing. Passing conditions such as an open branch
// or a disabled option are tested before the data errors, so CheckAutoControl does not switch off
// a transformer for bad limits while it is out of action anyway.
TXFControlBlock TXFormer::AutoControlBlock(bool checkOption) const {
  if (GetXFAuto() != KyXFAutoYes) return TXFControlBlock::NotAuto;
  const TBus* from = branch_ ? branch_->GetFromBus() : nullptr;
  const TBus* to = branch_ ? branch_->GetToBus() : nullptr;
  // One terminal in an area that allows control is enough, which matters for a transformer between
  // two areas.
  const bool areaOn = (from && AreaAllowsAutoXF(from->GetArea())) ||
                      (to && AreaAllowsAutoXF(to->GetArea()));
  if (!areaOn) return TXFControlBlock::AreaControlOff;
  if (!branch_ || !branch_->IsEnergized()) return TXFControlBlock::NotEnergized;
  if (regBus_ && !regBus_->IsConnected()) return TXFControlBlock::RegBusDisconnected;
  if (checkOption) {
    const bool on = IsPhaseShifter() ? TTesSolutionOptions::getChkPhaseShifters()
                                     : TTesSolutionOptions::getChkTaps();
    if (!on) return TXFControlBlock::OptionOff;
  }
  // Limits of 1.1 and 0.9 given the wrong way round are a data error, but equal limits, or any
  // such limits on a fixed transformer, only mean there is nothing to move. The negated test also
  // catches NaN limits.
  if (!(tapMax_ > tapMin_))
    return tapMax_ != tapMin_ && GetXFType() != KyXFTypeFixed ? TXFControlBlock::TapMinAboveTapMax
                                                              : TXFControlBlock::NoTapRange;
  const std::int16_t type = GetXFType();
  // Phase shifters skip these two tests: their limits are angles, and they regulate a flow, so
  // they need no regulated bus.
  if (type == KyXFTypeLTC || type == KyXFTypeMvar) {
    if (static_cast<double>(tapMax_) - static_cast<double>(tapMin_) > KyXFMaxControlTapRange)
      return TXFControlBlock::TapRangeTooWide;
    if (type == KyXFTypeLTC && !regBus_) return TXFControlBlock::NoRegulatedBus;
  }
  return TXFControlBlock::None;
}

// Three of the reasons are data errors and turn automatic control off for good, with a message.
// The others only answer false for now, and control resumes by itself once the condition passes.
bool TXFormer::CheckAutoControl(bool checkOption) {
  const TXFControlBlock block = AutoControlBlock(checkOption);
  controlBlock_ = block;
  const std::int32_t ltcColor = TTesSolutionOptions::getLogColorLogging(KyLogKindLTC);
  switch (block) {
    case TXFControlBlock::TapMinAboveTapMax:
      SwitchOff(block, "KYS_Log_TransformerhasaTapMinlargerthanTapMaxTransformerha",
                IsPhaseShifter() ? TTesSolutionOptions::getLogColorLogging(KyLogKindPhaseShifter) : ltcColor);
      break;
    case TXFControlBlock::TapRangeTooWide:
      SwitchOff(block, "KYS_Log_TransformerhasaTapMintoTapMaxrangewhichisgreaterth", ltcColor);
      break;
    case TXFControlBlock::NoRegulatedBus:
      SwitchOff(block, "KYS_Log_TransformerhasnoregulatedbusspecifiedTransformerha", ltcColor);
      break;
    default: break;
  }
  return block == TXFControlBlock::None;
}

// ---- Tap limits, step and grid ----

void TXFormer::SetTapMin(float value) {
  tapMin_ = value;
  UpdateMaxTapMoveSteps();
}

void TXFormer::SetTapMax(float value) {
  tapMax_ = value;
  UpdateMaxTapMoveSteps();
}

void TXFormer::SetTapStep(float value) {
  tapStep_ = value;
  UpdateMaxTapMoveSteps();
}

// Limits of 0.9 and 1.1 with a step of 0.00625 give 32 steps; a step of 0 gives 0.
std::int32_t TXFormer::GetStepCount() const {
  if (tapStep_ == 0) return 0;
  return RoundToInt((static_cast<double>(tapMax_) - tapMin_) / tapStep_);
}

void TXFormer::UpdateMaxTapMoveSteps() {
  // Two thirds of the whole range: 32 steps allow 21. It depends on both limits and the step, so
  // these must be changed through their setters.
  maxTapMoveSteps_ = RoundToInt(0.6666667 * GetStepCount());
}

// The middle of the range moved to a whole number of steps above tapMin_. Limits 0.5 and 1.25 with
// a step of 0.25 give 1.5 steps, rounded to 2, so the center is 1.0 and not the true middle 0.875.
double TXFormer::GetTapCenter() const {
  if (tapStep_ == 0) return tapMin_;
  return tapMin_ + static_cast<double>(tapStep_) *
                       RoundEven((static_cast<double>(tapMax_) - tapMin_) / (2.0 * tapStep_));
}

// Signed steps from the center: with center 1.0 and step 0.00625, a tap of 1.0125 is position 2.
// The result is not held to the limits.
std::int32_t TXFormer::GetTapPosition(double x) const {
  if (tapStep_ <= 0) return 0;
  return RoundToInt((x - GetTapCenter()) / tapStep_);
}

double TXFormer::SnapTapToGrid(double x) const {
  if (tapStep_ <= 0) return x;
  double snapped = GetTapCenter() + static_cast<double>(GetTapPosition(x)) * tapStep_;
  // GetTapPosition knows no limits, and the last grid point can lie beyond a limit when the range
  // is not a whole number of steps. The answer may then be the limit itself, off the grid.
  if (snapped < tapMin_) snapped = tapMin_;
  if (snapped > tapMax_) snapped = tapMax_;
  return snapped;
}

double TXFormer::GetPresentPosition() const {
  if (!branch_) return 0;
  return IsPhaseShifter() ? branch_->GetPhase() : branch_->GetTap();
}

void TXFormer::ComputeTapGridLimits(bool includePS) {
  ComputeTapGridLimitsAt(GetPresentPosition(), includePS);
}

// Finds the outermost taps reachable in whole steps from p, so the grid hangs on the present
// position and not on tapMin_. From 1.0 with limits 0.9 and 1.1 and a step of 0.03, three steps
// fit each way, giving 0.91 and 1.09.
void TXFormer::ComputeTapGridLimitsAt(double p, bool includePS) {
  const std::int16_t type = GetXFType();
  const bool gridType =
      type == KyXFTypeLTC || type == KyXFTypeMvar || (type == KyXFTypePhase && includePS);
  if (tapStep_ == 0 || !gridType) {
    tapGridMin_ = tapMin_;
    tapGridMax_ = tapMax_;
    return;
  }
  const double step = tapStep_;
  // One percent of a step, added before truncation so that rounding error does not cost a step
  // that fits exactly.
  const double e = std::fabs(step) * 0.01;
  double gridMin = p - std::trunc((p - tapMin_ + e) / step) * step;
  if (std::fabs(gridMin - tapMin_) < 0.005 * step) gridMin = tapMin_;
  double gridMax = p + std::trunc((tapMax_ - p + e) / step) * step;
  if (std::fabs(gridMax - tapMax_) < 0.005 * step) gridMax = tapMax_;
  // The tolerance can admit a step that ends slightly outside the limit, so the result is held
  // back to it.
  if (gridMin < tapMin_) gridMin = tapMin_;
  if (gridMax > tapMax_) gridMax = tapMax_;
  tapGridMin_ = static_cast<float>(gridMin);
  tapGridMax_ = static_cast<float>(gridMax);
}

// ---- Regulation ----

double TXFormer::GetMiddleOfRegRange() const {
  return (static_cast<double>(regMin_) + regMax_) / 2.0;
}

// With target type 1 a value outside the range aims at the nearer limit, otherwise at the middle.
// For limits 0.98 and 1.02 and a present 0.95, that is 0.98 against 1.00.
float TXFormer::GetTargetValue(float present) const {
  if (regTargetType_ == 1) {
    if (present < regMin_) return regMin_;
    if (present > regMax_) return regMax_;
  }
  return (regMin_ + regMax_) / 2.0F;
}

// The quantity that regMin_ and regMax_ are compared with: a voltage for an LTC, and for the other
// two controlled types the flow measured at the from bus. dc affects only the flows. A missing
// branch, a missing LTC bus or a fixed type gives 0.
double TXFormer::GetRegulatedValue(bool dc) const {
  if (!branch_) return 0;
  switch (GetXFType()) {
    case KyXFTypeLTC:
      if (!regBus_) return 0;
      return LDCInForce() ? CompensatedVoltage() : regBus_->GetVoltPU();
    case KyXFTypeMvar: return branch_->GetMvarFlowAtBus(branch_->GetFromBus(), dc);
    case KyXFTypePhase: return branch_->GetMWFlowAtBus(branch_->GetFromBus(), dc);
    default: return 0;
  }
}

// Callers must have found x outside the regulation range already, because any x not below regMin_
// is taken as too high. With a positive sensitivity a low value needs room upward and a high one
// room downward; a negative sensitivity swaps them. mUp and mDown are the least room that counts,
// in tap units.
bool TXFormer::NeedsMove(double x, double position, double mUp, double mDown) const {
  if ((controlFlags_ & Bit(2)) == 0) return true;
  const bool roomUp = tapMax_ - mUp > position;
  const bool roomDown = position > tapMin_ + mDown;
  const double s = sensitivity_;
  if (s > 0) return x < regMin_ ? roomUp : roomDown;
  if (s < 0) return x < regMin_ ? roomDown : roomUp;
  return true;
}

bool TXFormer::LTCNeedsMoveAt(double x, double position) const {
  if ((regMin_ <= x && x <= regMax_) || (regBus_ && regBus_->GetBusType() == 3)) return false;
  // Nearly a full step must remain: with tapMax_ 1.1 and a step of 0.00625, there is room upward
  // only below about 1.0938.
  return NeedsMove(x, position, 0.995 * tapStep_, 0.995 * tapStep_);
}

bool TXFormer::MvarNeedsMoveAt(double mvar, double position) const {
  // A range of 0.0005 or less leaves no band to settle in, so it never asks for a move.
  if ((regMin_ <= mvar && mvar <= regMax_) || regMax_ <= regMin_ + 0.0005) return false;
  return NeedsMove(mvar, position, 1.005 * tapStep_, 0.995 * tapStep_);
}

bool TXFormer::PhaseNeedsMoveAt(double mw, double position) const {
  if ((regMin_ <= mw && mw <= regMax_) || regMax_ - regMin_ <= 0.001) return false;
  // A quarter step is enough room here: with a step of 2 degrees, more than half a degree must be
  // left.
  return NeedsMove(mw, position, tapStep_ / 4.0, tapStep_ / 4.0);
}

bool TXFormer::LTCNeedsMove() const {
  if (!regBus_) return false;
  const double x = LDCInForce() ? CompensatedVoltage() : regBus_->GetVoltPU();
  return LTCNeedsMoveAt(x, GetPresentPosition());
}

bool TXFormer::MvarNeedsMove(double mvar) const {
  return MvarNeedsMoveAt(mvar, GetPresentPosition());
}

bool TXFormer::PhaseNeedsMove(float mw) const { return PhaseNeedsMoveAt(mw, GetPresentPosition()); }

// An LTC with a branch answers true here and in AtMinLimit whatever its tap is, so neither tells
// where an LTC tap stands.
bool TXFormer::AtMaxLimit() const {
  if (!branch_) return false;
  switch (GetXFType()) {
    case KyXFTypePhase: return branch_->GetPhase() >= tapMax_;
    case KyXFTypeMvar: return branch_->GetTap() >= tapMax_;
    case KyXFTypeLTC: return true;
    default: return false;
  }
}

bool TXFormer::AtMinLimit() const {
  if (!branch_) return false;
  switch (GetXFType()) {
    case KyXFTypePhase: return branch_->GetPhase() <= tapMin_;
    case KyXFTypeMvar: return branch_->GetTap() <= tapMin_;
    case KyXFTypeLTC: return true;
    default: return false;
  }
}

void TXFormer::NoteControlCounters() const {
  if (TPowerSystem* ownerCase = branch_ ? branch_->GetCase() : nullptr) ownerCase->NoteControlCounters();
}

void TXFormer::SetLastMoveSteps(long double value) {
  lastMoveSteps_ = value;
  if (value != 0) NoteControlCounters();
}

void TXFormer::SetReversalCount(std::uint8_t value) {
  if (value != reversalCount_) NoteBranchWritten();
  reversalCount_ = value;
  if (value != 0) NoteControlCounters();
}

// Counts moves in a row that exactly undo the one before, such as 3 steps after -3; any other move
// starts the count again. The move is not stored here, so lastMoveSteps_ must still hold the
// previous move at the call.
void TXFormer::CheckOscillation(long double moveSteps) {
  // Zero is tested on its own because it equals its own negative and would count as a reversal
  // after a pass without a move.
  if (moveSteps == 0 || moveSteps != -lastMoveSteps_) {
    reversalCount_ = 0;
    return;
  }
  // Held at 255, since the byte would otherwise wrap to 0 and lose the count.
  if (reversalCount_ < 255) ++reversalCount_;
  NoteControlCounters();
  if (reversalCount_ >= KyXFOscillationLimit) {
    SwitchOff(TXFControlBlock::Oscillating,
              "KYS_Log_ControlofTransformerappearstobeoscillatingandwillb",
              TTesSolutionOptions::getLogColorLogging(KyLogKindLTC));
  }
}

// Gives 1.0 as soon as either terminal is radial and 0.8 otherwise. Only the size is found here;
// InitialSensitivity adds the sign.
double TXFormer::GetInitialSensitivityMagnitude() const {
  // A terminal whose only in-service connection is this branch is radial.
  if (branch_) {
    for (const TBus* bus : {branch_->GetFromBus(), branch_->GetToBus()}) {
      if (!bus) continue;
      int others = 0;
      for (const TConnection& c : bus->Connections()) {
        if (c.Element == branch_ || !c.Element) continue;
        if (c.Element->IsInService()) ++others;
      }
      if (others == 0) return 1.0;
    }
  }
  return 0.8;
}

// The arguments are bus numbers, with 0 for no regulated bus. A from bus gives plus and a to bus
// minus; for a bus elsewhere control flag 1 decides. Types other than LTC keep their present
// sensitivity.
double TXFormer::InitialSensitivity(std::int32_t reg, std::int32_t from, std::int32_t to) const {
  if (GetXFType() != KyXFTypeLTC) return sensitivity_;
  const double m = GetInitialSensitivityMagnitude();
  if (reg == 0 || reg == from) return m;
  if (reg == to) return -m;
  return GetControlFlag(1) ? m : -m;
}

void TXFormer::InitSensitivity(std::int32_t reg, std::int32_t from, std::int32_t to) {
  if (GetXFType() != KyXFTypeLTC) return;
  // Only a terminal settles the flag by itself. For a remote bus it stays as set before, and the
  // next line reads the sign from it.
  if (reg != 0 && (reg == from || reg == to)) SetControlFlag(1, reg == from);
  sensitivity_ = InitialSensitivity(reg, from, to);
}

// Tells whether this LTC can be treated alone. Past the first test the regulated bus must be a
// terminal with no second regulator, and whatever else connects to either terminal must be a plain
// line. Lines from the regulated bus may not lead to a bus that is regulated itself; at the other
// terminal this is not asked.
bool TXFormer::IsSingleRegulation() const {
  if (LDCInForce()) return true;
  if (!RegBusIsTerminal() || regBus_->GetNumRegControls() > 1) return false;
  for (const TConnection& c : regBus_->Connections()) {
    if (c.Element == branch_) continue;
    const auto* line = dynamic_cast<const TTRLine*>(c.Element);
    if (c.Kind != 0 || !line || line->IsTransformer()) return false;
    if (c.FarBus && c.FarBus->GetNumRegControls() > 0) return false;
  }
  const TBus* other = branch_->GetOtherBus(regBus_);
  if (other) {
    for (const TConnection& c : other->Connections()) {
      if (c.Element == branch_) continue;
      const auto* line = dynamic_cast<const TTRLine*>(c.Element);
      if (c.Kind != 0 || !line || line->IsTransformer()) return false;
    }
  }
  return true;
}

// ---- Line drop compensation ----

void TXFormer::SetXLDC(float x) {
  // Keeps the magnitude at 0.0001 or more with its sign: -0.00002 becomes -0.0001, and 0 becomes
  // 0.0001.
  NoteBranchWritten();
  if (std::fabs(x) <= 0.0001F)
    xLDC_ = x < 0 ? -0.0001F : 0.0001F;
  else
    xLDC_ = x;
}

bool TXFormer::LDCInForce() const {
  return branch_ && GetXFType() == KyXFTypeLTC && useLDC_ && RegBusIsTerminal();
}

TXFCompensatedVoltage TXFormer::GetCompensatedVoltage(bool valuesOnly) const {
  if (!LDCInForce()) return {};
  // Power the branch delivers into the regulated bus: minus its flow at that end.
  double p = 0;
  double q = 0;
  branch_->GetFlowAtBus(regBus_, p, false, false, q);
  p = -p;
  q = -q;
  return GetCompensatedVoltageAt(regBus_->GetVoltPU(), p, q, valuesOnly);
}

// Voltage behind the impedance r + jx for the power p + jq delivered at v, all in per unit on one
// base. With v 1, p 0.5, q 0.2, r 0 and x 0.1, a is 0.98 and b 0.05, so Vc is about 0.981. A v of
// 0 returns the default result, as the formula divides by it.
TXFCompensatedVoltage TXFormer::GetCompensatedVoltageAt(double v, double p, double q,
                                                        bool valuesOnly) const {
  TXFCompensatedVoltage out;
  if (v == 0) return out;
  const double r = rLDC_;
  const double x = xLDC_;
  const double a = v * v - r * p - x * q;
  const double b = x * p - r * q;
  out.Vc = std::sqrt(a * a + b * b) / v;
  if (!valuesOnly && out.Vc != 0) {
    // Derivatives of Vc squared times v squared, which equals a squared plus b squared. The r
    // times x cross terms cancel in dVcdP and dVcdQ, leaving only z2.
    const double z2 = r * r + x * x;
    out.dVcdV = 2 * a / (out.Vc * v) - out.Vc / v;
    out.dVcdP = (z2 * p - r * v * v) / (v * v * out.Vc);
    out.dVcdQ = (z2 * q - x * v * v) / (v * v * out.Vc);
  }
  return out;
}

// ---- Magnetizing admittance, bases ----

void TXFormer::SetMagnetizing(TYBus* yBus, bool update, float g, float b) {
  const bool inYBus = update && yBus && branch_ && branch_->IsClosed();
  // The branch must leave the matrix with its old admittance and return with the new one; changing
  // the values first would take out terms that were never put in.
  if (inYBus) branch_->RemoveFromYBus(yBus, true);
  magG_ = g;
  magB_ = b;
  if (inYBus) branch_->AddToYBus(yBus, true);
  // The totals of a three-winding transformer are the sums over its windings.
  if (branch_ && branch_->GetThreeWindingXF()) branch_->GetThreeWindingXF()->RefreshMagnetizingTotals();
}

// Going from 100 to 200, down is 0.5: admittances halve and the compensation impedances double.
// Regulation limits of Mvar and phase control are per-unit flows and scale too, while those of an
// LTC are voltages and stay. A base of 0 or less changes nothing.
void TXFormer::ChangeMVABase(double oldBase, double newBase) {
  if (oldBase <= 0 || newBase <= 0) return;
  NoteBranchWritten();
  const double down = oldBase / newBase;
  magG_ = static_cast<float>(magG_ * down);
  magB_ = static_cast<float>(magB_ * down);
  const std::int16_t type = GetXFType();
  if (type == KyXFTypeMvar || type == KyXFTypePhase) {
    regMin_ = static_cast<float>(regMin_ * down);
    regMax_ = static_cast<float>(regMax_ * down);
  }
  SetXLDC(static_cast<float>(xLDC_ / down));
  rLDC_ = static_cast<float>(rLDC_ / down);
}

// A number without a table is kept, so the link can be made later; a number below 1 drops both.
void TXFormer::SetCorrectionTable(std::int32_t number, TXFCorrection* table) {
  if (number < 1) {
    correctionTableNumber_ = 0;
    correctionTable_ = nullptr;
    return;
  }
  correctionTableNumber_ = number;
  correctionTable_ = table;
}

// ---- Flags ----

bool TXFormer::GetControlFlag(int bit) const {
  if (bit < 1 || bit > 5) return false;
  return (controlFlags_ & Bit(bit)) != 0;
}

void TXFormer::SetControlFlag(int bit, bool value) {
  if (bit < 1 || bit > 5) return;
  if (value)
    controlFlags_ = static_cast<std::uint8_t>(controlFlags_ | Bit(bit));
  else
    controlFlags_ = static_cast<std::uint8_t>(controlFlags_ & ~Bit(bit));
  // Writing flag 1, even to false, also raises flag 5, which thus tells that flag 1 has been given
  // since the regulated bus last changed.
  if (bit == 1) controlFlags_ = static_cast<std::uint8_t>(controlFlags_ | Bit(5));
}

bool TXFormer::GetOPFFlag(int bit) const {
  if (bit < 1 || bit > 6) return false;
  return (opfFlags_ & Bit(bit)) != 0;
}

void TXFormer::SetOPFFlag(int bit, bool value) {
  if (bit < 1 || bit > 6) return;
  if (value)
    opfFlags_ = static_cast<std::uint8_t>(opfFlags_ | Bit(bit));
  else
    opfFlags_ = static_cast<std::uint8_t>(opfFlags_ & ~Bit(bit));
}

// ---- Base-case record and values by kind ----

std::string TBCXFormer::GetLinkStatusText() const {
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 1: return "No From Bus";
    case 2: return "No To Bus";
    case 3: return "No From or To Bus";
    case 5: return "No XFMR on Branch";
    case 100: return "No Label";
    default: return "No Branch with ID";
  }
}

// Kind 0 asks for present values even when the transformer already has a record, so a new capture
// never copies an old one.
void TBCXFormer::CaptureFrom(const TXFormer& xf) {
  RegMin = xf.GetRegMinOf(0);
  RegMax = xf.GetRegMaxOf(0);
  TapMin = xf.GetTapMinOf(0);
  TapMax = xf.GetTapMaxOf(0);
  TapStep = xf.GetTapStepOf(0);
  RegulatedValue = xf.GetRegulatedValueOf(0);
  Sensitivity = xf.GetSensitivityOf(0);
  MagG = xf.GetMagnetizingGOf(0);
  MagB = xf.GetMagnetizingBOf(0);
}

namespace {
// Kind 1 the record's value, kind 2 present minus it; the present value otherwise.
template <class Stored>
double OfKind(int kind, double present, const TBCXFormer* record, Stored stored) {
  // Without a record every kind gives the present value, so kind 2 then is not 0. With one, a
  // present 1.05 against a stored 1.02 gives 0.03.
  if (!record || (kind != 1 && kind != 2)) return present;
  return kind == 1 ? stored(*record) : present - stored(*record);
}
}  // namespace

double TXFormer::GetMagnetizingBOf(int kind) const {
  return OfKind(kind, magB_, baseCase_, [](const TBCXFormer& r) { return r.MagB; });
}
double TXFormer::GetMagnetizingGOf(int kind) const {
  return OfKind(kind, magG_, baseCase_, [](const TBCXFormer& r) { return r.MagG; });
}
double TXFormer::GetRegMinOf(int kind) const {
  return OfKind(kind, regMin_, baseCase_, [](const TBCXFormer& r) { return r.RegMin; });
}
double TXFormer::GetRegMaxOf(int kind) const {
  return OfKind(kind, regMax_, baseCase_, [](const TBCXFormer& r) { return r.RegMax; });
}
double TXFormer::GetTapMinOf(int kind) const {
  return OfKind(kind, tapMin_, baseCase_, [](const TBCXFormer& r) { return r.TapMin; });
}
double TXFormer::GetTapMaxOf(int kind) const {
  return OfKind(kind, tapMax_, baseCase_, [](const TBCXFormer& r) { return r.TapMax; });
}
double TXFormer::GetTapStepOf(int kind) const {
  return OfKind(kind, tapStep_, baseCase_, [](const TBCXFormer& r) { return r.TapStep; });
}
double TXFormer::GetRegulatedValueOf(int kind) const {
  // The present value is worked out for every kind, including kind 1, which does not use it.
  return OfKind(kind, GetRegulatedValue(false), baseCase_,
                [](const TBCXFormer& r) { return r.RegulatedValue; });
}
double TXFormer::GetSensitivityOf(int kind) const {
  return OfKind(kind, sensitivity_, baseCase_, [](const TBCXFormer& r) { return r.Sensitivity; });
}

// Positive above the range and negative below it: a value of 1.04 with maximum 1.02 gives 0.02,
// and 0.97 with minimum 0.98 gives -0.01.
double TXFormer::GetRegulationErrorOf(int kind) const {
  const double value = GetRegulatedValueOf(kind);
  const double maximum = GetRegMaxOf(kind);
  const double minimum = GetRegMinOf(kind);
  if (value > maximum) return value - maximum;
  if (value < minimum) return value - minimum;
  return 0;
}

// Not a plain query: the check can switch automatic control off and log a message. On false, value
// is 0.
bool TXFormer::GetActiveRegulationErrorOf(int kind, double& value) {
  value = 0;
  if (!CheckAutoControl(true)) return false;
  value = GetRegulationErrorOf(kind);
  return true;
}

}  // namespace ky
