/*
 * Moves transformer taps and phase angles so that regulated voltages, Mvar flows and MW flows come
 * back towards their targets at the present voltages. The adjustment pass gathers the transformers
 * that need to move, gives each regulated quantity a row, fills a matrix with sensitivities taken
 * from the factorised Jacobian, solves it for the wanted changes and hands each change to the
 * single-transformer step, which limits it and writes it to the Y-bus. The case's sensitivity
 * vector A is shared state: a full sensitivity overwrites it and the pass must read it before
 * calculating the next one. Regulation ranges narrowed for parallel units are put back before the
 * pass returns. A separate entry only clamps taps and phases into their limits.
 */
#include "powerflow/TransformerControl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IndexCast.h"
#include "foundation/NumberFormat.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/ParallelTransformers.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionSupport.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kTransformerControlPi = std::numbers::pi;
constexpr std::string_view kSection = "Branches";
// Message kinds of the solution options' log switches and colours.
constexpr int kLTCMessages = 2;
constexpr int kPhaseShifterMessages = 3;

bool LTCMessagesOn() { return !TTesSolutionOptions::getLogDisableLogging(kLTCMessages); }
bool PhaseShifterMessagesOn() { return !TTesSolutionOptions::getLogDisableLogging(kPhaseShifterMessages); }
std::int32_t LTCColor() { return TTesSolutionOptions::getLogColorLogging(kLTCMessages); }
std::int32_t PhaseShifterColor() { return TTesSolutionOptions::getLogColorLogging(kPhaseShifterMessages); }

// The pieces ":1" .. ":Count" of the key with the values between them (a value after the
// last piece ends the text).
WideString Pieces(std::string_view key, int count, std::initializer_list<std::string> values) {
  const std::string k(key);
  WideString text = GetLogText(kSection, k + ":1");
  // With count 3 and three values the text runs piece 1, value 1, piece 2, value 2, piece 3, value
  // 3; with count 2 and one value it ends on piece 2.
  int piece = 2;
  for (const std::string& value : values) {
    text += UTF8ToWide(value);
    if (piece <= count) text += GetLogText(kSection, k + ":" + std::to_string(piece++));
  }
  return text;
}

std::string Describe(const TTRLine& b) { return b.GetDescription(TTesSolutionOptions::getBusIdentifier(), false); }
std::string Tap(double value) { return FormatRealWithDecimals(7, 5, value); }
// One decimal only: a move from 10.00 to 10.03 degrees is large enough to be made below, yet both
// angles read 10.0 in the log.
std::string Phase(double value) { return FormatRealWithDecimals(6, 1, value); }

void Log(const WideString& text, std::int32_t color, bool update = true) {
  AddColoredMessageToLog(text, color, update);
}

// A message of a kind a solve counts, about the transformer.
void Log(const TKyCountedKind& kind, const TTRLine& b, const WideString& text, std::int32_t color) {
  AddCountedMessageToLog(kind, UTF8ToWide(Describe(b)), text, color);
}

// The other branch parameters are passed back as they stand, so only tap and phase change. The
// Y-bus goes along because the matrix must follow the move; setting the tap alone would leave the
// next mismatches on the old admittances.
void SetTap(TPowerSystem& ps, TTRLine& b, double tap, double phase) {
  b.ChangeLineParameters(ps.GetYBus(), b.GetNotBypassed(), false, tap, phase, b.GetR(), b.GetEnteredX(), b.GetB(),
                         b.GetG(), 1.0);
}

// The regulated value of a transformer at the present voltages (per unit).
double RegulatedValue(TTRLine& b, const TXFormer& xf) {
  // Flows are metered at the from bus, the end at which CalculateXFTapSense takes the flow
  // sensitivities, so value and sensitivity belong together. Other transformer types answer 0.
  switch (b.GetXFType()) {
    case KyXFTypeLTC: return xf.GetRegulatedValue(false);
    case KyXFTypeMvar: return b.GetMvarFlowAtBus(b.GetFromBus(), false);
    case KyXFTypePhase: return b.GetMWFlowAtBus(b.GetFromBus(), false);
    default: return 0;
  }
}

// Both ends belong to the range. While a pass runs, the limits read here may be the narrowed ones
// of a parallel group.
bool InsideRange(double value, const TXFormer& xf) { return xf.GetRegMin() <= value && value <= xf.GetRegMax(); }

// A phase shifter next to this one in the branch list with the same terminals, outside its
// own range.
bool ParallelNeighbourOutside(TTRLine& b) {
  // Looks only at the direct neighbours in the list; a parallel unit further away is not seen.
  for (TTRLine* other : {b.PrevBranch(), b.NextBranch()}) {
    if (!other || !TTRLine::JoinSameBuses(b, *other) || other->GetXFType() != KyXFTypePhase || !other->XFData())
      continue;
    if (!InsideRange(other->GetMWFlowAtBus(other->GetFromBus(), false), *other->XFData())) return true;
  }
  return false;
}

}  // namespace

// =======================================================================================
// The sensitivity of a transformer's regulated quantity

double CalculateXFTapSense(TTRLine& line, TBus* meterBus, TPowerSystem& ps, bool selfOnly, bool refactor) {
  // Answers the change of the regulated voltage or flow per unit of tap, or per degree of phase.
  // Zero also stands for a transformer type without control, a missing terminal, a meter bus
  // outside the bus table or a Jacobian that could not be made ready, so a caller cannot tell
  // these from a transformer without effect.
  TXFormer* xf = line.XFData();
  const std::int16_t kind = line.GetXFType();
  if (!xf || (kind != KyXFTypeLTC && kind != KyXFTypeMvar && kind != KyXFTypePhase)) return 0;
  TBus* from = line.GetFromBus();
  TBus* to = line.GetToBus();
  const int n = ps.BusCount();
  if (!from || !to || !meterBus || meterBus->GetTableIndex() < 1 || meterBus->GetTableIndex() > n) return 0;
  if (kind == KyXFTypePhase && meterBus != from && meterBus != to) {
    // A phase shifter is metered at one of its terminals: reported, and no sensitivity.
    AddMessageToLog(GetLogText(kSection, "KYS_Log_ErrorinCalculateXFTapSensemeterendnotondesiredline"), true);
    return 0;
  }
  if (!ReadyJacobian(ps, refactor)) return 0;
  TBusJacobianMatrix& jac = ps.Jacobian();

  // The injections the branch takes from its terminals change with the tap (or phase): the
  // right-hand side of the voltage changes per unit of tap (phase in degrees).
  const bool tap = kind != KyXFTypePhase;
  TTRLine::TFlowDerivatives d = line.GetFlowDerivatives(tap);
  // Phase derivatives are per radian while phases are kept in degrees, so they are multiplied by
  // pi/180, about 0.01745. Tap derivatives need no scaling.
  const double perUnit = tap ? 1.0 : kTransformerControlPi / 180.0;
  auto rhsOf = [&](const TBus* bus, double p, double q) {
    TSparseSolveItem item;
    item.Bus = bus->GetTableIndex();
    // The voltage of a slack bus does not respond to injections, so its item stays zero. A
    // voltage-controlled bus keeps the active part only, because its magnitude is held and a
    // reactive injection cannot move it.
    if (bus->GetBusType() == KyBusTypeSlack || !bus->IsConnected()) return item;
    item.P = static_cast<float>(p * perUnit);
    item.Q = bus->IsVoltageControlled() ? 0.0F : static_cast<float>(q * perUnit);
    return item;
  };
  std::vector<TSparseSolveItem> forward{rhsOf(from, d.PFrom, d.QFrom), rhsOf(to, d.PTo, d.QTo)};

  // Decides between a solve for the regulated bus alone and one for all buses.
  // AdjustTransformerControls repeats this condition to know whether vector A was filled, so the
  // two must be changed together.
  const bool self = selfOnly || (kind == KyXFTypeLTC && (xf->IsSingleRegulation() || xf->LDCInForce()));
  std::vector<TBusPQ> x(U(n) + 1);
  if (kind == KyXFTypeLTC && self) {
    // Only the entry of the regulated bus is fetched; the rest of x stays zero and vector A keeps
    // whatever an earlier call left in it.
    std::vector<TSparseSolveItem> backward(1);
    backward[0].Bus = meterBus->GetTableIndex();
    BlockSparseSolve(jac, SolutionWorkspace(), forward, backward, true, x);
    x[U(meterBus->GetTableIndex())] = {backward[0].P, backward[0].Q};
  } else {
    ps.ClearSensitivityVectorA();
    for (const TSparseSolveItem& item : forward) {
      x[U(item.Bus)][0] += item.P;
      x[U(item.Bus)][1] += item.Q;
    }
    SolveWithJacobian(ps, x);
    TSolutionData& data = ps.Solution();
    std::vector<std::complex<double>>& a = data.InUse(data.SensitivityA);
    // Buses are numbered from 1, and entry 0 is unused. The pass reads this vector to see how the
    // same tap change disturbs the quantities that other transformers regulate.
    for (int k = 1; k <= n; ++k) a[U(k)] = {x[U(k)][0], x[U(k)][1]};
  }

  double sensitivity = 0;
  const TBusPQ& m = x[U(meterBus->GetTableIndex())];
  if (kind == KyXFTypeLTC) {
    const double v = meterBus->GetVoltPU();
    // Projects the change of the rectangular voltage onto its direction, which gives the change of
    // the magnitude. With e 0.6, f 0.8, magnitude 1 and changes 0.01 and 0.02 this is 0.006 +
    // 0.016 = 0.022. A bus at zero voltage answers 0 instead of dividing by it.
    const double dv = v == 0 ? 0.0 : (meterBus->GetBusE() * m[0] + meterBus->GetBusF() * m[1]) / v;
    sensitivity = dv;
    if (xf->LDCInForce() && v != 0) {
      // The compensated voltage moves with the voltage and with the power the branch
      // delivers into the regulated bus.
      const TXFCompensatedVoltage c = xf->GetCompensatedVoltage(false);
      TTRLine::TBusChangeVector changes(U(n) + 1);
      for (const TBus* bus : {from, to}) {
        const auto k = U(bus->GetTableIndex());
        changes[k] = {x[k][0], x[k][1]};
      }
      double dp = 0;
      double dq = 0;
      line.GetFlowSensitivityFromVector(true, meterBus, changes, dp, dq);
      const bool atFrom = meterBus == from;
      // The vector gave the flow change caused by the voltages; the tap also changes the flow
      // directly at fixed voltages, and both parts count.
      dp += atFrom ? d.PFrom : d.PTo;
      dq += atFrom ? d.QFrom : d.QTo;
      // dp and dq are powers the branch takes from the regulated bus, while the compensated
      // voltage depends on the power delivered into it, hence the minus signs.
      sensitivity = c.dVcdV * dv - c.dVcdP * dp - c.dVcdQ * dq;
    }
  } else {
    TTRLine::TBusChangeVector changes(U(n) + 1);
    for (const TBus* bus : {from, to}) {
      const auto k = U(bus->GetTableIndex());
      changes[k] = {x[k][0], x[k][1]};
    }
    double dp = 0;
    double dq = 0;
    line.GetFlowSensitivityFromVector(true, from, changes, dp, dq);
    // Direct effect at fixed voltages plus the effect through the voltages. dp already is per
    // degree, since the right-hand side was scaled, so only the direct phase derivative still
    // needs the factor.
    sensitivity = kind == KyXFTypeMvar ? d.QFrom + dq : d.PFrom * perUnit + dp;
  }
  return sensitivity;
}

// =======================================================================================
// One step of one transformer

bool ApplyTransformerControlStep(TPowerSystem& ps, TTransformerStepState& state, TTRLine& line, double change) {
  // Limits one wanted change, drops it when it is not needed, fits it to the tap grid and writes
  // it to the branch. The state gathers the moves over all transformers of a pass. The early
  // returns leave tap and phase untouched, but the step allowance of a tap changer may already
  // have shrunk by then.
  TXFormer* xf = line.XFData();
  if (!xf) return false;
  const std::int16_t kind = line.GetXFType();
  const double step = xf->GetTapStep();
  const bool discrete = TTesSolutionOptions::getModelPSDiscrete();
  if ((kind == KyXFTypeLTC || kind == KyXFTypeMvar) && state.DoTaps) {
    // The allowance shrinks by two steps per call until it is 5 or less, so repeated passes make
    // ever smaller moves: 10 becomes 8, 6 and then stays at 4.
    if (xf->GetMaxTapMoveSteps() > 5) xf->SetMaxTapMoveSteps(xf->GetMaxTapMoveSteps() - 2);
    const double most = xf->GetMaxTapMoveSteps() * step;
    change = std::clamp(change, -most, most);
    // Without the coupling between transformers a large change is not reliable, so it is replaced
    // by the whole steps that fit into 0.05, or by one step when the step is larger. With a step
    // of 0.02 a change of 0.12 becomes 0.04. A zero step never reaches the division, because the
    // clamp above has already made the change zero.
    if (state.SelfStepping && std::fabs(change) > 0.05) {
      const double steps = step > 0.05 ? 1.0 : std::floor(0.05 / step);
      change = std::copysign(steps * step, change);
    }
  } else if (kind == KyXFTypePhase && state.DoPhaseShifters) {
    // The largest phase move follows the reactance: X of 0.002 gives a = 0.1 and asin of that is
    // about 5.7 degrees, while from about 0.0035 upwards the cap of 10 degrees holds. The test for
    // a >= 1 keeps asin within its domain.
    const double a = 50 * std::fabs(line.GetEffectiveX(false));
    double most = a >= 1 ? 10.0 : std::min(10.0, std::asin(a) * 180.0 / kTransformerControlPi);
    // A discrete shifter must be allowed at least one full step, or a step above the cap could
    // never be taken.
    if (discrete) most = std::max(most, step);
    change = std::clamp(change, -most, most);
  } else {
    return false;
  }
  // The value is tested again here because the caller passes on a solved change without looking at
  // the range. An Mvar transformer is not tested.
  if (kind == KyXFTypeLTC && InsideRange(RegulatedValue(line, *xf), *xf)) return false;
  // A shifter inside its own range still moves when its parallel neighbour is outside, since the
  // pass solves such units together and the neighbour's change counts on this one.
  if (kind == KyXFTypePhase && InsideRange(RegulatedValue(line, *xf), *xf) && !ParallelNeighbourOutside(line))
    return false;
  if (change == 0) return false;

  const double tapNow = line.GetTap();
  const double phaseNow = line.GetPhase();
  bool moved = false;
  if (kind != KyXFTypePhase) {
    // Clamped after snapping, so a limit that does not lie on the grid can still be reached and is
    // never passed. The clamp needs the lower limit not to be above the upper one.
    double tapNew = std::clamp(xf->SnapTapToGrid(tapNow + change), static_cast<double>(xf->GetTapMin()),
                               static_cast<double>(xf->GetTapMax()));
    // For regulation target type 1 a change too small to reach another position is tried again
    // with half a step more. On a grid of 0.01 that rounds to the nearest position, 1.000 + 0.003
    // stays at 1.00, but 1.008 goes to 1.01.
    if (xf->GetTapPosition(tapNew) == xf->GetTapPosition(tapNow) && xf->GetRegTargetType() == 1)
      tapNew = std::clamp(xf->SnapTapToGrid(tapNow + change + std::copysign(step / 2, change)),
                          static_cast<double>(xf->GetTapMin()), static_cast<double>(xf->GetTapMax()));
    const int steps = xf->GetTapPosition(tapNew) - xf->GetTapPosition(tapNow);
    if (steps != 0 && xf->GetReversalCount() < KyXFOscillationLimit) {
      if (TTesSolutionOptions::getPreventOscillations()) xf->CheckOscillation(steps);
      ++state.MoveCount;
      // Control flag 4 marks a transformer that the pass has already announced; a move clears it
      // so that the next pass announces it again.
      xf->SetControlFlag(4, false);
      if (LTCMessagesOn()) {
        WideString text = Pieces("KYS_Log_Transformertapratiomovedfromto", 3, {Describe(line), Tap(tapNow), Tap(tapNew)});
        if (tapNew >= xf->GetTapMax())
          text += u" (at max tap)";
        else if (tapNew <= xf->GetTapMin())
          text += u" (at min tap)";
        Log(KyCountTapMoved, line, text, LTCColor());
      }
      xf->SetLastMoveSteps(steps);
      state.Moved = true;
      moved = true;
    }
    SetTap(ps, line, tapNew, phaseNow);
    return moved;
  }

  // The tap limits and the tap grid of a phase shifter are angles in degrees. A continuous shifter
  // stays off the grid.
  auto bounded = [&](double phase) {
    phase = std::clamp(phase, static_cast<double>(xf->GetTapMin()), static_cast<double>(xf->GetTapMax()));
    return discrete ? xf->SnapTapToGrid(phase) : phase;
  };
  double phaseNew = bounded(phaseNow + change);
  // The impedance correction factor changes with the angle, and the sensitivity holds only near
  // the present impedance. When the factor would more than double or fall below half, the change
  // is halved, and once more if that is still too far: 8 degrees become 4, then 2. Factors of zero
  // or below are not compared.
  if (const TXFCorrection* table = xf->GetCorrectionTable()) {
    const auto tapF = static_cast<float>(tapNow);
    const double old = table->GetFactor(static_cast<float>(phaseNow), tapF);
    auto far = [&](double phase) {
      const double f = table->GetFactor(static_cast<float>(phase), tapF);
      return old > 0 && f > 0 && (f > 2 * old || old > 2 * f);
    };
    if (far(phaseNew)) {
      change /= 2;
      if (far(phaseNow + change)) change /= 2;
      phaseNew = bounded(phaseNow + change);
    }
  }
  // Moves of 0.02 degrees or less are not worth another solution and leave the phase as it is.
  if (std::fabs(phaseNew - phaseNow) > 0.02) {
    const double width = static_cast<double>(xf->GetRegMax()) - xf->GetRegMin();
    // A discrete shifter whose single step changes the flow by more than the whole range would
    // jump from one side to the other. Such a move is made only when it is at least about 0.51 of
    // a step (1 / 1.95). With sensitivity 0.05 and step 2 one step shifts the flow by 0.1, so a
    // range 0.06 wide fails the first test and the move must be about 1.03 degrees or more.
    if (!discrete || width >= std::fabs(xf->GetSensitivity()) * step || step <= 1.95 * std::fabs(phaseNew - phaseNow)) {
      ++state.MoveCount;
      xf->SetControlFlag(4, false);
      if (TTesSolutionOptions::getPreventOscillations()) xf->CheckOscillation(phaseNew - phaseNow);
      if (PhaseShifterMessagesOn())
        Log(KyCountPhaseMoved, line,
            Pieces("KYS_Log_Transformerphasemovedfromto", 3, {Describe(line), Phase(phaseNow), Phase(phaseNew)}),
            PhaseShifterColor());
      xf->SetLastMoveSteps(phaseNew - phaseNow);
      state.Moved = true;
      moved = true;
    } else {
      if (PhaseShifterMessagesOn())
        Log(Pieces("KYS_Log_TransformerMWregulationrangeappearstobetoonarrowPh", 2, {Describe(line)}), PhaseShifterColor());
      phaseNew = phaseNow;
    }
  } else {
    phaseNew = phaseNow;
  }
  SetTap(ps, line, tapNow, phaseNew);
  return moved;
}

// =======================================================================================
// Limits before a solution

void EnforceTransformerLimits(TPowerSystem& ps, bool doTaps, bool doPhaseShifters) {
  // Needs no sensitivities or Jacobian: values outside the limits are set to the nearest limit,
  // without snapping to the grid, and the Y-bus is changed with them. A tap of 1.12 with limits
  // 0.9 and 1.1 becomes 1.1. Transformers that CheckAutoControl refuses keep their values even
  // outside the limits.
  if (!doTaps && !doPhaseShifters) return;
  // (The case's transformers in list order, each one's transformer data asked for a few
  // transformers ahead; nothing below adds or removes a branch or its transformer data.)
  const std::vector<TTRLine*>& transformers = ps.TransformersInListOrder();
  for (std::size_t k = 0; k < transformers.size(); ++k) {
    if (k + TTRLine::kPrefetchXFDataAhead < transformers.size())
      transformers[k + TTRLine::kPrefetchXFDataAhead]->PrefetchXFData();
    TTRLine* b = transformers[k];
    TXFormer* xf = b->XFData();
    if (!xf->CheckAutoControl(false)) continue;
    const std::int16_t kind = b->GetXFType();
    const double low = xf->GetTapMin();
    const double high = xf->GetTapMax();
    if (doTaps && (kind == KyXFTypeLTC || kind == KyXFTypeMvar)) {
      const double old = b->GetTap();
      const double now = std::clamp(old, low, high);
      // The exact comparison is sound because the clamp hands back the same number when it lies
      // within the limits.
      if (now == old) continue;
      if (LTCMessagesOn())
        Log(KyCountTapOutsideLimits, *b,
            Pieces("KYS_Log_Transformeroutsidetaplimitstapratiomovedfromto", 3, {Describe(*b), Tap(old), Tap(now)}),
            LTCColor());
      b->ChangeTapInYBus(ps.GetYBus(), now);
    } else if (doPhaseShifters && kind == KyXFTypePhase) {
      const double old = b->GetPhase();
      const double now = std::clamp(old, low, high);
      if (now == old) continue;
      if (PhaseShifterMessagesOn())
        Log(KyCountPhaseOutsideLimits, *b,
            Pieces("KYS_Log_Transformeroutsidephaselimitsphasemovedfromto", 3, {Describe(*b), Phase(old), Phase(now)}),
            PhaseShifterColor());
      b->ChangePhaseInYBus(ps.GetYBus(), now);
    }
  }
}

// =======================================================================================
// The adjustment pass

namespace {

// One transformer taking part in a pass. Tap changers that regulate the same bus share a Row,
// while each Mvar transformer and phase shifter has its own.
struct TCandidate {
  TTRLine* Line = nullptr;
  TXFormer* XF = nullptr;
  std::int16_t Kind = 0;
  int Row = 0;  // 1-based row of the sensitivity matrix
  // Minus one when raising the tap lowers the voltage. Matrix entries are multiplied by it and the
  // solved change once more, so units sharing a row help each other instead of cancelling.
  // Sensitivities 0.4 and -0.3 give a diagonal of 0.7; a missing 0.014 solves to 0.02, the taps
  // move by +0.02 and -0.02, and 0.008 + 0.006 makes up the 0.014.
  double Sign = 1;
  // Control flag 4 as it was before this pass set it.
  bool Marked = false;
};

// The parallel tap changers share the intersection of their regulation ranges for this pass
// and have their taps balanced; the narrowed units and their own ranges are remembered.
struct TNarrowed {
  TXFormer* XF = nullptr;
  float Min = 0;
  float Max = 0;
};

bool BalanceParallelTapChangers(TPowerSystem& ps, const std::vector<TTRLine*>& transformers,
                                std::vector<TNarrowed>& narrowed) {
  // True only when a tap was moved; narrowed ranges and controls switched off are not reported.
  // The caller must put back the ranges listed in narrowed on every way out.
  bool changed = false;
  const bool messages = LTCMessagesOn();
  TZBRBusConnection groups(ps, false, transformers);
  // (Only a bus with two tap changers or more can hold a parallel group: the others are not
  // read.)
  for (const int i : groups.PositionsWithSeveral()) {
    const TBus* bus = ps.GetBus(i);
    if (groups.CountParallelTransformers(bus) <= 0) continue;
    groups.ResetCursor(bus);
    for (groups.NextParallelGroup(bus, false); groups.Count() > 0; groups.NextParallelGroup(bus, false)) {
      double lower = 0;
      double upper = 0;
      bool differ = false;
      for (int k = 1; k <= groups.Count(); ++k) {
        const TXFormer* xf = groups.GetItem(k)->XFData();
        if (k == 1) {
          lower = xf->GetRegMin();
          upper = xf->GetRegMax();
          continue;
        }
        // Units flagged as narrowed have had their difference logged before, so they do not raise
        // the message again. The flag is set only together with that message.
        if (!xf->GetRangeNarrowed() && (std::fabs(xf->GetRegMin() - lower) > 1e-4 || std::fabs(xf->GetRegMax() - upper) > 1e-4))
          differ = true;
        // Ranges 0.98-1.02 and 1.00-1.04 leave 1.00-1.02. Ranges 0.98-1.00 and 1.01-1.03 leave a
        // lower end above the upper one, so there is no overlap; a single common point counts as
        // none too.
        lower = std::max<double>(lower, xf->GetRegMin());
        upper = std::min<double>(upper, xf->GetRegMax());
      }
      if (lower < upper) {
        if (differ && messages) {
          Log(GetLogText(kSection, "KYS_Log_ThefollowingparalleltransformershavecontrolNotTheSame:1") +
                  GetLogText(kSection, "KYS_Log_ThefollowingparalleltransformershavecontrolNotTheSame:2"),
              LTCColor());
          Log(Pieces("KYS_Log_Regrangeofisbeingusedforallintersectionofthecontro", 2,
                     {FormatRealWithDecimals(7, 5, lower) + "-" + FormatRealWithDecimals(7, 5, upper)}),
              LTCColor());
        }
        for (int k = 1; k <= groups.Count(); ++k) {
          TTRLine* b = groups.GetItem(k);
          TXFormer* xf = b->XFData();
          // The own range has to be saved before the setters below overwrite it.
          narrowed.push_back({xf, xf->GetRegMin(), xf->GetRegMax()});
          if (differ && messages) {
            Log(Pieces("KYS_Log_TransformerRegRangespecified", 2,
                       {Describe(*b), FormatRealWithDecimals(7, 5, xf->GetRegMin()) + "-" +
                                          FormatRealWithDecimals(7, 5, xf->GetRegMax())}),
                LTCColor());
            xf->SetRangeNarrowed(true);
          }
          xf->SetRegMin(static_cast<float>(lower));
          xf->SetRegMax(static_cast<float>(upper));
        }
      } else {
        if (messages)
          Log(GetLogText(kSection, "KYS_Log_ThefollowingparalleltransformershavecontrolDoNotOverlap:1") +
                  GetLogText(kSection, "KYS_Log_ThefollowingparalleltransformershavecontrolDoNotOverlap:2"),
              LTCColor());
        for (int k = 1; k <= groups.Count(); ++k) {
          TTRLine* b = groups.GetItem(k);
          // With no common range the units would work against each other. Unlike the narrowed
          // ranges, this is not undone at the end of the pass.
          b->XFData()->SetXFAuto(KyXFAutoNo);
          if (messages) Log(Pieces("KYS_Log_Transformerhasbeenturnedoffcontrol", 2, {Describe(*b)}), LTCColor());
        }
      }
      // Balanced taps: the reactance-weighted average, when every unit can take it.
      double largestStep = 0;
      for (int k = 1; k <= groups.Count(); ++k)
        largestStep = std::max<double>(largestStep, groups.GetItem(k)->XFData()->GetTapStep());
      // Aligned taps make units comparable within the group; AlignTap turns a common value back
      // into the unit's own tap, which is what its limits apply to.
      const double first = groups.GetAlignedTap(1);
      bool apart = false;
      double weighted = 0;
      double weights = 0;
      for (int k = 1; k <= groups.Count(); ++k) {
        const TTRLine* b = groups.GetItem(k);
        // Taps within about one step of the first unit's count as balanced, and the extra one per
        // cent absorbs rounding.
        if (std::fabs(groups.GetAlignedTap(k) - first) > 1.01 * largestStep) apart = true;
        const double x = b->GetEffectiveX(false);
        if (x == 0) continue;
        // Weighting by 1/x lets the unit with the lower reactance count for more: taps 1.00 at x
        // 0.1 and 1.05 at x 0.2 average (10 + 5.25) / 15, about 1.017. A unit without reactance is
        // left out to avoid a division by zero.
        weighted += groups.GetAlignedTap(k) / x;
        weights += 1 / x;
      }
      if (!apart || weights == 0) continue;
      const double average = weighted / weights;
      // All units move or none does: if one cannot take the average within its limits, moving the
      // rest would not balance the group.
      bool fits = true;
      for (int k = 1; k <= groups.Count(); ++k) {
        const TXFormer* xf = groups.GetItem(k)->XFData();
        const double own = groups.AlignTap(k, average);
        if (own < xf->GetTapMin() || own > xf->GetTapMax()) fits = false;
      }
      if (!fits) continue;
      for (int k = 1; k <= groups.Count(); ++k) {
        TTRLine* b = groups.GetItem(k);
        const TXFormer* xf = b->XFData();
        const double old = b->GetTap();
        const double tap = xf->SnapTapToGrid(groups.AlignTap(k, average));
        if (std::fabs(tap - old) <= xf->GetTapStep() / 2) continue;
        SetTap(ps, *b, tap, b->GetPhase());
        changed = true;
        if (messages)
          Log(Pieces("KYS_Log_Transformertapratiomovedfromtotobalancewithparalle", 4, {Describe(*b), Tap(old), Tap(tap)}),
              LTCColor());
      }
    }
  }
  return changed;
}

// Logs the literal line of a transformer whose control is ignored for a low sensitivity.
void LogIgnored(const TTRLine& b, const TCandidate& c) {
  std::string what;
  if (c.Kind == KyXFTypeLTC) {
    const TBus* regulated = c.XF->GetRegBus();
    what = "voltage at bus " + FormatRealWithDecimals(5, 0, regulated ? regulated->GetBusNum() : 0);
  } else {
    what = c.Kind == KyXFTypeMvar ? "var flow" : "real power flow";
  }
  Log(UTF8ToWide("Transformer " + Describe(b) + " can not effectively control " + what +
                 "; control will be ignored until the tap sensitivity magnitude increases"),
      LTCColor());
}

}  // namespace

bool AdjustTransformerControls(TPowerSystem& ps, bool doTaps, bool doPhaseShifters, bool selfStepping, bool pump) {
  // The steps build on each other: balance parallel units, collect candidates, fill the matrix,
  // switch off controls that cannot be told apart, solve, land on limits, apply, restore ranges.
  // True means that a tap or phase was moved, so the present voltages no longer fit the network.
  bool changed = false;
  std::vector<TNarrowed> narrowed;
  // (Nothing below adds or removes a branch or its transformer data.)
  const std::vector<TTRLine*>& transformers = ps.TransformersInListOrder();
  if (doTaps && TTesSolutionOptions::getSEOLTCTapBalance())
    changed = BalanceParallelTapChangers(ps, transformers, narrowed);
  const bool ltcMessages = LTCMessagesOn();

  // Candidates and their rows: the voltage rows (one per regulated bus), then one row per
  // Mvar transformer, then one per phase shifter; the right-hand side is target - value.
  std::vector<TCandidate> candidates;
  // Entry 0 is a filler that makes the rows 1-based like the matrix, so the first addRow answers
  // 1.
  std::vector<double> rhs(1, 0.0);
  std::vector<const TBus*> rowBus(1, nullptr);
  std::map<const TBus*, int> voltageRow;
  auto addRow = [&](double value, const TBus* bus) {
    rhs.push_back(value);
    rowBus.push_back(bus);
    return static_cast<int>(rhs.size()) - 1;
  };
  if (doTaps) {
    for (TTRLine* b : transformers) {
      TXFormer* xf = b->XFData();
      if (!xf || b->GetXFType() != KyXFTypeLTC || !xf->CheckAutoControl(true) || !xf->GetRegBus() ||
          !xf->LTCNeedsMove())
        continue;
      if (pump) RunPowerFlowMessagePump();
      const TBus* regulated = xf->GetRegBus()->GetRepresentativeBus();
      TCandidate c{b, xf, KyXFTypeLTC};
      auto it = voltageRow.find(regulated);
      // The first tap changer found for a bus sets the row's right-hand side, and later ones for
      // the same bus only join the row. A value of 0.97 with target 1.00 gives 0.03.
      if (it == voltageRow.end()) {
        const double value = xf->GetRegulatedValue(false);
        it = voltageRow.emplace(regulated, addRow(xf->GetTargetValue(static_cast<float>(value)) - value, regulated)).first;
      }
      c.Row = it->second;
      candidates.push_back(c);
    }
    for (TTRLine* b : transformers) {
      TXFormer* xf = b->XFData();
      if (!xf || b->GetXFType() != KyXFTypeMvar || !xf->CheckAutoControl(true)) continue;
      const double flow = b->GetMvarFlowAtBus(b->GetFromBus(), false);
      if (!xf->MvarNeedsMove(flow)) continue;
      TCandidate c{b, xf, KyXFTypeMvar};
      c.Row = addRow(xf->GetTargetValue(static_cast<float>(flow)) - flow, nullptr);
      // Read before the flag is set, so that a transformer is unmarked in the pass that first
      // announces it.
      c.Marked = xf->GetControlFlag(4);
      if (!c.Marked && ltcMessages) xf->SetControlFlag(4, true);
      candidates.push_back(c);
    }
  }
  if (doPhaseShifters) {
    // A shifter may be taken early as the neighbour of another; without this list it would get a
    // second row when its own turn comes.
    std::vector<const TTRLine*> taken;
    auto isTaken = [&](const TTRLine* b) { return std::find(taken.begin(), taken.end(), b) != taken.end(); };
    auto take = [&](TTRLine* b) {
      TXFormer* xf = b->XFData();
      const double flow = b->GetMWFlowAtBus(b->GetFromBus(), false);
      TCandidate c{b, xf, KyXFTypePhase};
      c.Row = addRow(xf->GetTargetValue(static_cast<float>(flow)) - flow, nullptr);
      candidates.push_back(c);
      taken.push_back(b);
    };
    auto parallelAuto = [](const TTRLine* a, TTRLine* b) {
      return b && b->GetXFType() == KyXFTypePhase && b->XFData() && TTRLine::JoinSameBuses(*a, *b) &&
             b->XFData()->CheckAutoControl(true);
    };
    for (TTRLine* b : transformers) {
      TXFormer* xf = b->XFData();
      if (!xf || b->GetXFType() != KyXFTypePhase || isTaken(b) || !xf->CheckAutoControl(true)) continue;
      if (!xf->PhaseNeedsMove(static_cast<float>(b->GetMWFlowAtBus(b->GetFromBus(), false)))) continue;
      // A parallel neighbour before this one that is within range was passed over earlier and is
      // taken now, just ahead of it. Parallel shifters thereby get adjacent rows, which the
      // determinant tests further down rely on.
      TTRLine* before = b->PrevBranch();
      if (parallelAuto(b, before) && !isTaken(before) &&
          InsideRange(before->GetMWFlowAtBus(before->GetFromBus(), false), *before->XFData()))
        take(before);
      take(b);
      if (parallelAuto(b, b->NextBranch())) take(b->NextBranch());
    }
  }
  const int rows = static_cast<int>(rhs.size()) - 1;
  // Nothing to solve, but the balancing above may have narrowed ranges, and they must be put back
  // on this way out as well.
  if (rows == 0) {
    for (const TNarrowed& u : narrowed) {
      u.XF->SetRegMin(u.Min);
      u.XF->SetRegMax(u.Max);
    }
    return changed;
  }

  if (ltcMessages && !std::all_of(candidates.begin(), candidates.end(), [](const TCandidate& c) { return c.Marked; }))
    Log(Pieces("KYS_Log_CalculatingTransformerTapSensitivitiesforTransform", 2, {std::to_string(candidates.size())}),
        LTCColor());
  // A full sensitivity needs a solve over all buses for each transformer. Above 50 rows the tap
  // changers regulating a voltage use only the response at their own bus, and the step routine
  // limits large tap changes in return.
  if (rows > 50 && !selfStepping) {
    selfStepping = true;
    if (ltcMessages)
      Log(GetLogText(kSection, "KYS_Log_BecausealargenumberoftransformersneedtomoveKorvant:1") +
              GetLogText(kSection, "KYS_Log_BecausealargenumberoftransformersneedtomoveKorvant:2"),
          LTCColor());
  }
  // What each row regulates: the voltage of a bus, or the flow of its transformer.
  std::vector<const TCandidate*> rowOwner(U(rows) + 1, nullptr);
  for (const TCandidate& c : candidates)
    if (!rowOwner[U(c.Row)]) rowOwner[U(c.Row)] = &c;

  // The sensitivity matrix: row d is the equation of row d's regulated quantity, column d
  // the (signed) change of the transformers of row d.
  TSparMat m(rows);
  std::vector<std::uint8_t> fixed(U(rows) + 1, 0);
  // Turns the row into "change = 0": the diagonal is 1 and the right-hand side 0. Entries left in
  // its column do no harm, since they are multiplied by a zero change.
  auto fixRow = [&](int d) {
    const TSparMatLL row = m.Row(d);
    for (TMatEle e = row.First(); e; e = e.Next()) e.SetValue(0);
    m.SetElement(d, d, 1.0, false, false, true);
    rhs[U(d)] = 0;
    fixed[U(d)] = 1;
  };
  // Weaker couplings are left out to keep the matrix sparse. The threshold is 5e-5 up to 100
  // candidates, 1e-4 at 200, and stays at 5e-4 from 1000 on.
  const double coupling =
      candidates.size() <= 100 ? 5e-5 : std::min(5e-4, 5e-7 * static_cast<double>(candidates.size()));
  const float minLTC = TTesSolutionOptions::getMinLTCSense();
  const bool discrete = TTesSolutionOptions::getModelPSDiscrete();
  bool first = true;
  for (TCandidate& c : candidates) {
    TTRLine& b = *c.Line;
    TXFormer& xf = *c.XF;
    const int d = c.Row;
    TBus* meter = c.Kind == KyXFTypeLTC ? xf.GetRegBus() : b.GetFromBus();
    const bool self = c.Kind == KyXFTypeLTC && (selfStepping || xf.IsSingleRegulation() || xf.LDCInForce());
    // At most the first candidate asks for a new factorisation; the voltages do not change in this
    // loop, so the others reuse it.
    const double s = CalculateXFTapSense(b, meter, ps, self, first && !FactorIfPending(ps.Jacobian()));
    first = false;
    xf.SetSensitivity(s);
    xf.SetControlFlag(2, true);
    if (c.Kind == KyXFTypeLTC) {
      if (s < 0) c.Sign = -1;
      // For a remote bus the direction is remembered only when the sensitivity is clear, so that a
      // weak value does not overturn it.
      if (!xf.RegBusIsTerminal() && std::fabs(s) > 0.2) xf.SetControlFlag(1, s > 0);
    }
    xf.SetSensitivitySign(static_cast<float>(c.Sign));
    if (fixed[U(d)]) continue;
    const TBus* regulated = xf.GetRegBus();
    bool ignore = false;
    // A tap changer regulating its own terminal is expected to raise the from bus and to lower the
    // to bus with a rising tap; the opposite sign is ignored like a value too small. For Mvar
    // control the threshold follows the impedance: X 0.1 without resistance gives 1 / 5 = 0.2.
    if (c.Kind == KyXFTypeLTC)
      ignore = std::fabs(s) < minLTC || (regulated == b.GetFromBus() && s < 0) || (regulated == b.GetToBus() && s > 0);
    else if (c.Kind == KyXFTypeMvar)
      ignore = std::fabs(s) < 1 / (50 * std::fabs(b.GetEffectiveX(false)) + std::fabs(b.GetEffectiveR(false)));
    else
      ignore = std::fabs(s) < 0.001;
    if (ignore) {
      // The whole row is fixed, so other tap changers of the same bus also stay put in this pass.
      fixRow(d);
      // Control flag 3 remembers that the transformer is being ignored, so the message appears
      // once and not in every pass.
      if (!xf.GetControlFlag(3)) {
        xf.SetControlFlag(3, true);
        if (ltcMessages) LogIgnored(b, c);
      }
      continue;
    }
    const double value = c.Kind == KyXFTypePhase ? b.GetPhase() : b.GetTap();
    const double margin = c.Kind == KyXFTypePhase && !discrete ? 0.0 : 0.05 * xf.GetTapStep();
    // The sign tells which way the tap has to go: a missing 0.02 with sensitivity -0.4 gives
    // -0.008, so it must fall. A unit already at that limit, within 5 per cent of a step, cannot
    // help and its row is fixed.
    const double direction = rhs[U(d)] * s;
    if ((direction > 0 && value >= xf.GetTapMax() - margin) || (direction < 0 && value <= xf.GetTapMin() + margin) ||
        rhs[U(d)] == 0) {
      fixRow(d);
      continue;
    }
    if (xf.GetControlFlag(3)) {
      xf.SetControlFlag(3, false);
      if (ltcMessages)
        Log(UTF8ToWide("Transformer " + Describe(b) +
                       " has a tap sensitivity magnitude that has increased; control is no longer being ignored"),
            LTCColor());
    }
    // Tap changers of one regulated bus share its row and column: their entries add up.
    const bool accumulate = c.Kind == KyXFTypeLTC;
    // Vector A now holds the response to this transformer's change. With a self sensitivity it was
    // not written and would still show another transformer, so no couplings are taken then.
    if (!self) {
      TSolutionData& data = ps.Solution();
      const std::vector<std::complex<double>>& a = data.InUse(data.SensitivityA);
      TTRLine::TBusChangeVector changes(a.size());
      for (std::size_t k = 0; k < a.size(); ++k) changes[k] = {a[k].real(), a[k].imag()};
      for (int i = 1; i <= rows; ++i) {
        if (i == d || fixed[U(i)]) continue;
        const TCandidate& owner = *rowOwner[U(i)];
        double change = 0;
        if (owner.Kind == KyXFTypeLTC) {
          const TBus* bus = rowBus[U(i)];
          const auto k = U(bus->GetTableIndex());
          const double v = bus->GetVoltPU();
          if (k < changes.size() && v != 0) change = (bus->GetBusE() * changes[k][0] + bus->GetBusF() * changes[k][1]) / v;
        } else {
          double dp = 0;
          double dq = 0;
          owner.Line->GetFlowSensitivityFromVector(true, owner.Line->GetFromBus(), changes, dp, dq);
          // Only the effect through the voltages counts here, because the owner's own tap does not
          // move in this column.
          change = owner.Kind == KyXFTypeMvar ? dq : dp;
        }
        if (std::fabs(change) <= coupling) continue;
        m.SetElement(i, d, change * c.Sign, accumulate, false, true);
        // Keeps the pattern of the matrix symmetric. Zero is added rather than set, so a coupling
        // already stored there survives.
        m.SetElement(d, i, 0.0, true, false, true);
      }
    }
    m.SetElement(d, d, s * c.Sign, accumulate, false, true);
  }

  // Pairs of controls that cannot act apart are switched off.
  auto offAll = [&](int row, const char* key, std::int32_t color, bool messages) {
    for (const TCandidate& c : candidates) {
      if (c.Row != row) continue;
      c.XF->SetXFAuto(KyXFAutoNo);
      if (!messages) continue;
      if (c.Kind == KyXFTypeLTC) {
        const TBus* regulated = c.XF->GetRegBus();
        Log(Pieces(key, 3, {Describe(*c.Line), FormatRealWithDecimals(5, 0, regulated ? regulated->GetBusNum() : 0)}),
            color);
      } else {
        Log(Pieces(key, 2, {Describe(*c.Line)}), color);
      }
    }
    fixRow(row);
  };
  // The smallest acceptable determinant for two voltage rows, as if both had the minimum
  // sensitivity and no coupling.
  const double minLTC2 = static_cast<double>(minLTC) * minLTC;
  for (int d = 1; d < rows; ++d) {
    const TCandidate& here = *rowOwner[U(d)];
    const TCandidate& next = *rowOwner[U(d + 1)];
    if (fixed[U(d)] || fixed[U(d + 1)]) continue;
    auto at = [&](int i, int j) { return m.GetValue(i, j); };
    if (here.Kind == KyXFTypeLTC && next.Kind == KyXFTypeLTC) {
      const double det = at(d, d) * at(d + 1, d + 1) - at(d, d + 1) * at(d + 1, d);
      if (std::isfinite(det) && std::fabs(det) < minLTC2) {
        offAll(d, "KYS_Log_Transformercannoteffectivelycontrolvoltageatbus", LTCColor(), ltcMessages);
        offAll(d + 1, "KYS_Log_Transformercannoteffectivelycontrolvoltageatbus", LTCColor(), ltcMessages);
      }
    } else if (here.Kind == KyXFTypePhase && next.Kind == KyXFTypePhase) {
      const bool psMessages = PhaseShifterMessagesOn();
      // A determinant near zero means that both shifters act on the two flows in nearly the same
      // proportion, and the solution would ask for huge opposite moves. Diagonals 0.05 with
      // couplings 0.0499 give about 1e-5, below the limit, and both are switched off.
      const double det = at(d, d) * at(d + 1, d + 1) - at(d, d + 1) * at(d + 1, d);
      if (std::isfinite(det) && std::fabs(det) < 5e-5) {
        offAll(d, "KYS_Log_Transformercannoteffectivelycontrolrealpower", PhaseShifterColor(), psMessages);
        offAll(d + 1, "KYS_Log_Transformercannoteffectivelycontrolrealpower", PhaseShifterColor(), psMessages);
      } else if (d + 2 <= rows && rowOwner[U(d + 2)]->Kind == KyXFTypePhase && !fixed[U(d + 2)]) {
        const int a = d;
        const int b = d + 1;
        const int c = d + 2;
        // Three neighbouring shifters can be dependent together although the first two pass the
        // test as a pair.
        const double det3 = at(a, a) * (at(b, b) * at(c, c) - at(b, c) * at(c, b)) -
                            at(a, b) * (at(b, a) * at(c, c) - at(b, c) * at(c, a)) +
                            at(a, c) * (at(b, a) * at(c, b) - at(b, b) * at(c, a));
        if (std::isfinite(det3) && std::fabs(det3) < 1e-10)
          for (const int row : {a, b, c})
            offAll(row, "KYS_Log_Transformercannoteffectivelycontrolrealpower", PhaseShifterColor(), psMessages);
      }
    }
  }

  // The wanted changes, with every transformer that would pass a limit landed on it.
  m.ComputeOrdering();
  // Factorised once, after the last row has been fixed; the same factors serve the limit
  // corrections below.
  m.Factorize();
  TKyDVector solution = TKyDVector::CreateFilled(rows);
  for (int d = 1; d <= rows; ++d) solution.Put(d, rhs[U(d)]);
  m.ForwardSubstitute(solution);
  m.BackwardSubstitute(solution);
  // Undoes the sign put into the matrix. A change of 100000 or more can only come from a nearly
  // singular matrix and is dropped.
  auto changeOf = [&](const TCandidate& c) {
    const double change = solution.Get(c.Row) * c.Sign;
    return std::fabs(change) >= 100000 ? 0.0 : change;
  };
  for (const TCandidate& c : candidates) {
    if (fixed[U(c.Row)]) continue;
    const double value = c.Kind == KyXFTypePhase ? c.Line->GetPhase() : c.Line->GetTap();
    const double change = changeOf(c);
    double beyond = 0;
    if (value + change > c.XF->GetTapMax()) beyond = value + change - c.XF->GetTapMax();
    if (value + change < c.XF->GetTapMin()) beyond = value + change - c.XF->GetTapMin();
    if (beyond == 0) continue;
    // The unit solution shows how all changes shift with this row's right-hand side. Subtracting
    // the right multiple lands this transformer on its limit and lets the coupled ones make up for
    // it. Tap 1.08 with change 0.05 and maximum 1.10 is 0.03 beyond, and its change becomes 0.02.
    TKyDVector unit = TKyDVector::CreateFilled(rows);
    unit.Put(c.Row, 1.0);
    m.ForwardSubstitute(unit);
    m.BackwardSubstitute(unit);
    const double x = unit.Get(c.Row);
    // Without a usable response of the row to itself no correction is made; the clamp in the step
    // routine still holds the limit.
    const double excess = std::fabs(x) <= 1e-10 ? 0.0 : beyond * c.Sign / x;
    for (int d = 1; d <= rows; ++d) solution.Put(d, solution.Get(d) - unit.Get(d) * excess);
  }

  TTransformerStepState state;
  state.DoTaps = doTaps;
  state.DoPhaseShifters = doPhaseShifters;
  state.SelfStepping = selfStepping;
  for (const TCandidate& c : candidates) {
    if (fixed[U(c.Row)]) continue;
    double change = changeOf(c);
    const double step = c.XF->GetTapStep();
    // Less than half a step would snap back to the present angle. The change is set to zero, on
    // which the step routine returns without a move.
    if (c.Kind == KyXFTypePhase && discrete && step > 0.1 && std::fabs(change) < step / 2) {
      if (PhaseShifterMessagesOn())
        Log(Pieces("KYS_Log_TransformerMWregulationrangeappearstobetoonarrowPh", 2, {Describe(*c.Line)}),
            PhaseShifterColor());
      change = 0;
    }
    ApplyTransformerControlStep(ps, state, *c.Line, change);
  }
  // Only now, because the step routine tests the regulated values against the narrowed ranges.
  for (const TNarrowed& u : narrowed) {
    u.XF->SetRegMin(u.Min);
    u.XF->SetRegMax(u.Max);
  }
  if (state.MoveCount > 0 && ltcMessages)
    Log(Pieces("KYS_Log_Tapsattransformersadjusted", 2, {std::to_string(state.MoveCount)}), LTCColor());
  return changed || state.Moved;
}

}  // namespace ky
