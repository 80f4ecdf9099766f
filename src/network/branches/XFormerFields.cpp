// The fields of an AC branch that belong to its transformer control data, its OPF
// settings, its fault sequence data and its PV/QV monitoring and limit tracks, and the
// conversions between the system base and a transformer's own base. A transformer field
// of a branch without transformer data has no value and a write to it changes nothing.
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "objects/PutDataRefusals.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/CaptionLookup.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLineFieldHelpers.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/XFormer.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

using namespace brf;

// ---------------------------------------------------------------------------------------
// Base conversions

namespace {

// A result of 0 means the voltage is unknown, because the transformer has no branch or the branch
// has no to bus. The conversions below turn that 0 into a neutral ratio of 1.
double ToBusKV(const TXFormer& xf) {
  const TTRLine* b = xf.GetBranch();
  return b && b->GetToBus() ? b->GetToBus()->GetNomVolt() : 0.0;
}

// Same convention as ToBusKV: 0 stands for a missing branch or from bus.
double FromBusKV(const TXFormer& xf) {
  const TTRLine* b = xf.GetBranch();
  return b && b->GetFromBus() ? b->GetFromBus()->GetNomVolt() : 0.0;
}

// Zero, infinity and NaN all become 1, so a ratio built from missing voltages or a zero tap leaves
// the converted number as it is instead of spoiling it.
double FiniteOr1(double value) { return std::isfinite(value) && value != 0 ? value : 1.0; }

}  // namespace

// The factor that takes an impedance from the transformer's own base to the system base: voltage
// ratio squared times power ratio. With a to-side tap of 1, equal nominal and bus voltages, a
// system base of 100 and a transformer base of 50 it is 2, so 0.05 on the own base is 0.1 on the
// system base. An unknown base or bus voltage gives 1.
double TXFormer::GetImpedanceBaseRatio() const {
  const double toKV = ToBusKV(*this);
  if (mvaBase_ == 0 || toKV == 0) return 1.0;
  const double t = fixedTapTo_ * nominalKVTo_ / toKV;
  return FiniteOr1(t * t * GetSBase() / mvaBase_);
}

// Power bases only; voltages and fixed taps play no part here. For a transformer base of 50 on a
// system base of 100 the ratio is 0.5. The magnetizing fields divide a held value by it to show
// location 1 and multiply by it to store, so 0.01 held shows as 0.02.
double TXFormer::GetAdmittanceBaseRatio() const {
  const double s = GetSBase();
  if (mvaBase_ == 0 || s == 0) return 1.0;
  return mvaBase_ / s;
}

// h is the off-nominal voltage ratio of the two sides. With a from winding of 105 kV on a 100 kV
// bus and a matched to side, h is 1.05, so a tap of 1.1 becomes 1.155. With withFixedTap the
// from-side fixed tap is added first: x = 1.0 and a fixed tap of 1.02 give 1.05 * 1.02 = 1.071.
double TXFormer::TapToSystem(double x, bool withFixedTap) const {
  const double h = FiniteOr1((nominalKVFrom_ * ToBusKV(*this)) /
                             (static_cast<double>(fixedTapTo_) * nominalKVTo_ * FromBusKV(*this)));
  return withFixedTap ? h * (x + fixedTapFrom_ - 1.0) : h * x;
}

// The inverse of TapToSystem while the voltages and the to-side fixed tap are all nonzero: in the
// example there, 1.155 / 1.05 gives 1.1 back. Each side's ratio is guarded on its own, so an
// unknown voltage on one side still leaves the other side's ratio in effect. A change to either
// formula has to be made in both.
double TXFormer::TapFromSystem(double t, bool withFixedTap) const {
  const double toKV = ToBusKV(*this);
  const double g = t * FiniteOr1(fixedTapTo_ * nominalKVTo_ / toKV) *
                   FiniteOr1(FromBusKV(*this) / nominalKVFrom_);
  return withFixedTap ? g - fixedTapFrom_ + 1.0 : g;
}

// ---------------------------------------------------------------------------------------
// Helpers

namespace {

// The position in this table is the Configuration code of the sequence data, so "Delta - Delta" is
// code 8. GetXFFieldText indexes it and PutSequenceField searches it, both with a fixed count of
// 16; reordering entries would change the meaning of codes already held.
constexpr std::string_view kConfigurations[] = {
    "Wye - Wye",          "Gwye - Wye",        "Wye - Gwye",         "Gwye - Gwye",
    "Wye - Delta",        "Delta - Wye",       "Gwye - Delta",       "Delta - Gwye",
    "Delta - Delta",      "Gwye - Gwye Shunt", "Shunt Gwye - Gwye",  "Gwye - Wye Shunt",
    "Shunt Wye - Gwye",   "Gwye - Delta Shunt", "Shunt Delta - Gwye", "Shunt Gwye - Gwye Shunt"};

// Indexed by the monitor choice 0 to 2. PutXFField turns the same texts back into the same
// numbers.
constexpr std::string_view kMonitorDirections[] = {"NO", "FROM-TO", "TO-FROM"};
// Indexed by the OPF constraint state. PutXFField recognizes these by their first letter alone, so
// the letters must stay distinct.
constexpr std::string_view kOPFStates[] = {"No", "Yes", "Always"};

// The first letters F, L, M and P are what a write of LineXFType goes by. An unknown type gives an
// empty text.
std::string XFTypeName(std::int16_t type) {
  switch (type) {
    case KyXFTypeFixed: return "Fixed";
    case KyXFTypeLTC: return "LTC";
    case KyXFTypeMvar: return "Mvar";
    case KyXFTypePhase: return "Phase";
    default: return {};
  }
}

// The default stands for BranchMonPTDF, the only other id the callers pass.
int MonitorIndex(std::uint16_t ft) {
  switch (ft) {
    case PVMonBranchMW: return 0;
    case PVMonBranchMVR: return 1;
    case PVMonBranchMVA: return 2;
    default: return 3;
  }
}

// Bits are counted from 1, not 0: Bit(1) is 1 and Bit(3) is 4. The argument must lie in 1 to 8 for
// the result to fit the byte.
std::uint8_t Bit(int bit) { return static_cast<std::uint8_t>(1U << (bit - 1)); }

// The fields of this file.
bool IsXFGroupField(std::uint16_t ft) {
  // This list is the gate of the value, text and write methods below. A field with a case in their
  // switches but no entry here never reaches that case, so a new field has to be added in both
  // places.
  switch (ft) {
    case LineXfmr: case LineXFType: case XFAuto: case XFRegBus: case XFRegValue:
    case XFRegError: case XFRegMin: case XFRegMax: case XFTapMin: case XFTapMax: case XFStep:
    case XFTableNum: case XFActiveRegError: case XFSense: case OPFAreaXFPS:
    case XFPSGenericSens: case XFPSLPOrgPhase: case XFPSLPDeltaPhase:
    case LineLPUnenforceableMVA: case XFLTCGenericSens: case PVMonBranchMW:
    case PVMonBranchMVR: case PVMonBranchMVA: case XFVRegRange: case XFTapRange: case XFTapPos:
    case LPOPFConstraint: case ABCPhaseI: case ABCPhaseAngle: case FltSeqI: case FltSeqAngle:
    case XFPhasePTDF: case LineLPEnforceMVAEquality: case LineFaultPUAmps: case BranchSeqR:
    case BranchSeqX: case BranchSeqC: case MonBranchPLoss: case MonBranchQLoss:
    case BranchMonPTDF: case XFConfiguration: case PVMonXfmrTap: case XFFixedTap:
    case XFNominalKV: case XFMVABase: case PVMonXFRegVal: case PVMonXFTapPos:
    case PVMonXFRegErr: case XFOPFRegEnforceLimits: case XFOPFRegUnenforceable:
    case XFOPFRegBinding: case XFOPFRegMC: case IsOPFControl: case LPOPFDeviceConstraintStatus:
    case PVTrackLimits: case QVTrackLimits: case PVTrackLimits2: case QVTrackLimits2:
    case XfrmerMagnetizingG: case XfrmerMagnetizingB: case XFRegTargetType: case FaultCurMag:
    case FaultCurAng: case BranchSeqG: case BranchSeqB: case XFGroundPathR: case XFGroundPathX:
    case FAOpenInZeroSequence: case MarketPowerSelected: case XFRegBusOnWhichSide:
    case XFXLDCRCC: case XFUseLDCRCC: case XFRLDCRCC:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Starts from the general defaults and overrides them by type. A type that is none of LTC, Mvar or
// Phase is turned into Fixed, so the data created has a known type.
void TTRLine::MakeTransformerOfType(std::int16_t type) {
  double step = KyXFDefaultTapStep;
  double regMax = KyXFDefaultRegMax;
  double regMin = KyXFDefaultRegMin;
  double tapMax = KyXFDefaultTapMax;
  double tapMin = KyXFDefaultTapMin;
  TBus* regBus = nullptr;
  switch (type) {
    // Only an LTC starts with a regulated bus, the from bus, and with a band of 0.9 to 1.1. Mvar
    // and phase types get limits that the field code scales by DisplayBase.
    case KyXFTypeLTC: regMax = 1.1; regMin = 0.9; regBus = fromBus_; break;
    case KyXFTypeMvar: regMax = 0.5; regMin = -0.5; break;
    // For a phase shifter the tap limits and step are angles, hence -30 to 30 in steps of 1
    // instead of ratios near 1.
    case KyXFTypePhase: step = 1; regMax = 0.5; regMin = -0.5; tapMax = 30; tapMin = -30; break;
    default: type = KyXFTypeFixed; break;
  }
  // The bus argument is null here. The regulated bus is set below, after the branch has taken over
  // the data.
  auto data = std::make_unique<TXFormer>(type, this, nullptr, tapMin, tapMax, regMin, regMax,
                                         step, 0.0F, 0.0F);
  // The pointer is moved away here, so from this point the new data is reached through xfData_ and
  // no longer through the local.
  SetXFData(std::move(data));
  xfData_->SetRegBus(regBus);
  // The device type and the series capacitor mark are set together, so that a branch is not held
  // as both a transformer and a series capacitor.
  deviceType_ = KyBranchDeviceTransformer;
  seriesCap_ = false;
}

// ---------------------------------------------------------------------------------------
// Values

bool TTRLine::GetXFFieldValue(std::uint16_t ft, int location, int mode, double& value,
                              bool& handled) const {
  // The two results combine. With handled false the field is not answered here; handled true with
  // a false return means that it is, but has no value; a true return comes with the value.
  value = 0;
  handled = false;
  if (!IsXFGroupField(ft)) return false;
  handled = true;
  const int kind = EffectiveMode(mode);
  const TXFormer* xf = xfData_.get();
  // Mvar and phase types regulate a power held per unit, so their regulation figures are
  // multiplied by DisplayBase: a limit of 0.5 shows as 50 on a base of 100. An LTC's regulated
  // value is shown unscaled.
  const bool powerScaled = xfType_ == KyXFTypeMvar || xfType_ == KyXFTypePhase;
  const double scale = powerScaled ? DisplayBase() : 1.0;
  // Location 1 of the tap limits and step: on the transformer's tap base (angles of phase
  // shifters are the same on both).
  auto tapBase = [&](double x) {
    // Reads xf without a test, so it may be called only after the null check further down.
    return location == 1 && xfType_ != KyXFTypePhase ? xf->TapFromSystem(x, false) : x;
  };
  // This first switch holds the fields that need no transformer data or test for it themselves. It
  // must stay ahead of the null check, or a plain line would lose its sequence values.
  switch (ft) {
    // Without data of its own a branch shows the estimate the fault analysis takes for it.
    case BranchSeqR:
    case BranchSeqX:
    case BranchSeqC: {
      if (location != 0) return false;
      const TTRLineSequenceData s = SequenceDataOrEstimate();
      value = ft == BranchSeqR ? s.R0 : ft == BranchSeqX ? s.X0 : s.B0;
      return true;
    }
    case BranchSeqG:
    case BranchSeqB: {
      // Shunts differ by end: location 0 is the from end and 1 the to end. The series values above
      // have location 0 only.
      if (location < 0 || location > 1) return false;
      const TTRLineSequenceData s = SequenceDataOrEstimate();
      if (ft == BranchSeqG) value = location == 0 ? s.GFrom : s.GTo;
      else value = location == 0 ? s.BFrom : s.BTo;
      return true;
    }
    // The ground path at the from end (location 0) and at the to end (1).
    case XFGroundPathR:
    case XFGroundPathX: {
      if (!xf || location < 0 || location > 1) return false;
      const TTRLineSequenceData s = SequenceDataOrEstimate();
      if (ft == XFGroundPathR) value = location == 0 ? s.GroundRFrom : s.GroundRTo;
      else value = location == 0 ? s.GroundXFrom : s.GroundXTo;
      return true;
    }
    // Fault results exist only after a fault calculation.
    case ABCPhaseI:
    case ABCPhaseAngle:
    case FltSeqI:
    case FltSeqAngle:
      // Passed on unchanged with handled still true, so a false result reads as "no value yet".
      return GetFieldValue(ft, location, mode, value);
    case LineFaultPUAmps:
    case FaultCurMag:
    case FaultCurAng:
      return false;
    default:
      break;
  }
  if (!xf) {
    // Without transformer data a numeric field is settled as having no value, while a text field
    // is left unhandled. The tap position counts as settled whatever its kind.
    handled = KyFieldCapRec(ft).Kind != KyFieldKindText || ft == XFTapPos;
    return false;
  }
  switch (ft) {
    case XFRegBus:
      // A fixed transformer may still show a bus it holds. Mvar and phase types show none, even if
      // one is set.
      if ((xfType_ != KyXFTypeFixed && xfType_ != KyXFTypeLTC) || !xf->GetRegBus()) return false;
      value = xf->GetRegBus()->GetBusNum();
      return true;
    case XFRegValue: value = xf->GetRegulatedValueOf(kind) * scale; return true;
    case XFRegError: value = xf->GetRegulationErrorOf(kind) * scale; return true;
    case XFActiveRegError: {
      double v = 0;
      // The cast is needed because GetActiveRegulationErrorOf is not a const method. When it
      // returns false there is no active error to show, which is different from an error of 0.
      if (!const_cast<TXFormer*>(xf)->GetActiveRegulationErrorOf(kind, v)) return false;
      value = v * scale;
      return true;
    }
    case XFRegMin: value = xf->GetRegMinOf(kind) * scale; return true;
    case XFRegMax: value = xf->GetRegMaxOf(kind) * scale; return true;
    // Location 1 is converted to the transformer's own base and higher locations have no value.
    // The result is computed before the location is judged, so callers must go by the return
    // value. The next two fields work alike.
    case XFTapMin: value = tapBase(xf->GetTapMinOf(kind)); return location <= 1;
    case XFTapMax: value = tapBase(xf->GetTapMaxOf(kind)); return location <= 1;
    case XFStep: value = tapBase(xf->GetTapStepOf(kind)); return location <= 1;
    case XFTableNum: value = xf->GetCorrectionTableNumber(); return true;
    case XFSense: value = xf->GetSensitivityOf(kind); return true;
    case XFPSGenericSens: value = xf->GetPSGenericSens() * DisplayBase(); return true;
    case XFLTCGenericSens: value = xf->GetLTCGenericSens(); return true;
    case XFPSLPOrgPhase: value = xf->GetLPInitialPhase(); return true;
    // The shift made since the LP began: an initial phase of 5 and a present one of 7.5 give 2.5.
    case XFPSLPDeltaPhase: value = GetPhaseOf(mode) - xf->GetLPInitialPhase(); return true;
    case XFVRegRange:
      if (xfType_ != KyXFTypeLTC) return false;
      // A range is the difference of the limits as given, without the binary digits of the
      // singles they are held in (1.1 to 0.9 is 0.2).
      value = DoubleOfShortestSingle(static_cast<float>(xf->GetRegMax())) -
              DoubleOfShortestSingle(static_cast<float>(xf->GetRegMin()));
      return true;
    // Unlike the limits themselves, the range ignores location and is given on the base the limits
    // are held in.
    case XFTapRange:
      value = DoubleOfShortestSingle(static_cast<float>(xf->GetTapMax())) -
              DoubleOfShortestSingle(static_cast<float>(xf->GetTapMin()));
      return true;
    case XFTapPos: value = xf->GetTapPosition(xf->GetPresentPosition()); return true;
    case XFPhasePTDF:
      // The factor 180 / pi changes the angle unit and DisplayBase takes out the power scaling:
      // 1.745 held shows as about 1 on a base of 100.
      value = xf->GetPhasePTDF() * 180.0 / (DisplayBase() * std::numbers::pi);
      return true;
    case XFFixedTap:
      if (location < 0 || location > 1) return false;
      value = location == 0 ? xf->GetFixedTapFrom() : xf->GetFixedTapTo();
      return true;
    case XFNominalKV:
      if (location < 0 || location > 1) return false;
      value = location == 0 ? xf->GetNominalKVFrom() : xf->GetNominalKVTo();
      return true;
    // Held in MVA; the multiplier turns it into the power unit of the display. PutXFField divides
    // by the same multiplier.
    case XFMVABase: value = xf->GetMVABase() * PowerUnitMultiplier(); return true;
    case XFOPFRegMC: value = xf->GetRegMarginalCost(); return true;
    case XfrmerMagnetizingG:
    case XfrmerMagnetizingB: {
      const double v = ft == XfrmerMagnetizingG ? xf->GetMagnetizingGOf(kind) : xf->GetMagnetizingBOf(kind);
      if (location == 0) value = v;
      else if (location == 1) value = v / xf->GetAdmittanceBaseRatio();
      else return false;
      return true;
    }
    case XFXLDCRCC: value = xf->GetXLDC(); return true;
    case XFRLDCRCC: value = xf->GetRLDC(); return true;
    default:
      // Text fields of the group have no case in this switch. Leaving them unhandled tells the
      // caller that a missing number is not the whole answer.
      handled = KyFieldCapRec(ft).Kind != KyFieldKindText;
      return false;
  }
}

bool TTRLine::GetXFFieldText(std::uint16_t ft, int location, std::uint8_t width,
                             std::uint8_t decimals, std::string& text) const {
  if (!IsXFGroupField(ft)) return false;
  const int mode = GetModelMode();
  const int kind = EffectiveMode(mode);
  const TXFormer* xf = xfData_.get();
  const TBCTRLine* bc = GetBCRecord();
  // Cleared first because several cases return true without setting it; the field then shows
  // blank.
  text.clear();
  switch (ft) {
    // A branch with an off-nominal tap or a phase shift shows as a transformer even without
    // transformer data. The write of this field makes the same test.
    case LineXfmr: text = KyBooleanToYesNo(xf || tap_ != 1 || phase_ != 0); return true;
    case LineXFType:
      // Without transformer data the branch is no transformer: it shows (and a write of
      // the text keeps) Fixed.
      text = xf ? XFTypeName(xfType_) : std::string("Fixed");
      return true;
    case XFAuto: {
      if (!xf) {
        text = "NO ";
        return true;
      }
      const std::string present = xf->GetXFAutoText();
      // Without a base case record the present text stands in for the base, so the difference
      // display finds no change.
      const std::string base = bc ? bc->XFAutoText : present;
      // Kind 1 shows the base case and kind 2 the difference, as present|base and only if the two
      // differ. Any other kind, and an unchanged difference, shows the present text.
      if (kind == 1) text = base;
      else if (kind == 2 && base != present) text = present + "|" + base;
      else text = present;
      return true;
    }
    case XFRegBus:
    case XFTableNum: {
      bool valid = false;
      const long double v = SGGetValue(ft, location, mode, valid);
      // Only the regulated bus shows a number without a value.
      if (valid || ft == XFRegBus)
        text = IntToStrWidth(valid ? static_cast<std::int32_t>(std::llround(v)) : 0, width ? width : 5);
      return true;
    }
    case XFTapPos: {
      if (!xf) return true;
      const std::int32_t pos = xf->GetTapPosition(xf->GetPresentPosition());
      // Positions above neutral carry a plus sign: 3 gives "+3", while 0 and -2 stay "0" and "-2".
      // Padding comes last so that the sign counts in the width.
      text = pos > 0 ? "+" + std::to_string(pos) : std::to_string(pos);
      text = BlankPadLeft(text, width);
      return true;
    }
    case OPFAreaXFPS: {
      // The option belongs to the area of the from bus, not to the branch, so branches whose from
      // buses share an area show the same answer. No bus or no area reads as no.
      const TArea* area = fromBus_ ? fromBus_->GetArea() : nullptr;
      text = KyBooleanToYesNo(area && area->GetOPFOption(TArea::OPFXFPhase) != 0);
      return true;
    }
    case LineLPUnenforceableMVA:
      // One flag is enough for YES. The negative answer is three blanks, not NO.
      text = (GetOPFFlag(KyBranchOPFUnenforceable) || GetOPFFlag(KyBranchOPFUnenforceableCtg))
                 ? "YES"
                 : "   ";
      return true;
    case PVMonBranchMW:
    case PVMonBranchMVR:
    case PVMonBranchMVA:
    case BranchMonPTDF: {
      // A choice outside 0 to 2 shows as NO instead of reading past the table.
      const int v = GetMonitorChoice(MonitorIndex(ft));
      text = std::string(kMonitorDirections[(v >= 0 && v <= 2) ? v : 0]);
      return true;
    }
    case LPOPFConstraint: {
      // The state shown is derived from the stored one and the MVA rating now in use, so it can
      // differ from opfConstraintState_. The write below compares with this same derived state.
      const std::uint8_t s = GetOPFConstraintStateShown(GetRatingMVA(GetLimitRatingIndex()));
      text = std::string(kOPFStates[s <= 2 ? s : 0]);
      return true;
    }
    case LineLPEnforceMVAEquality:
      text = KyBooleanToYesNo(GetOPFFlag(KyBranchOPFEnforceMVAEquality));
      return true;
    case MonBranchPLoss: text = KyBooleanToYesNo(GetLossMonitor(0)); return true;
    case MonBranchQLoss: text = KyBooleanToYesNo(GetLossMonitor(1)); return true;
    case PVMonXfmrTap: text = KyBooleanToYesNo(GetLossMonitor(2)); return true;
    case XFConfiguration: {
      if (!xf) return true;
      // May be the estimate when the branch has no sequence record. A code outside the table shows
      // blank.
      const int code = SequenceDataOrEstimate().Configuration;
      text = (code >= 0 && code < 16) ? std::string(kConfigurations[code]) : std::string();
      return true;
    }
    case PVMonXFRegVal:
    case PVMonXFTapPos:
    case PVMonXFRegErr:
      // The flag number comes from the distance between the field ids: PVMonXFRegVal is flag 1 and
      // the others follow by their offset. Renumbering these ids would shift the flags, both here
      // and in the write.
      text = xf ? KyBooleanToYesNo(xf->GetMonitorFlag(ft - PVMonXFRegVal + 1)) : "NO";
      return true;
    case XFOPFRegEnforceLimits:
    case XFOPFRegUnenforceable:
    case XFOPFRegBinding: {
      if (!xf) return true;
      // Bits of the transformer's OPF flags: 1 enforce limits, 2 binding, 3 unenforceable.
      const int bit = ft == XFOPFRegEnforceLimits ? 1 : (ft == XFOPFRegBinding ? 2 : 3);
      const bool present = xf->GetOPFFlag(bit);
      // The base case record keeps its flags as a packed byte, so the 1-based number is turned
      // into a mask; bit 3 is tested with 4.
      const bool base = bc ? (bc->XFOPFFlags & Bit(bit)) != 0 : present;
      if (kind == 1) text = KyBooleanToYesNo(base);
      else if (kind == 2) text = KyBooleansToYesNo(present, base);
      else text = KyBooleanToYesNo(present);
      return true;
    }
    case IsOPFControl:
      // Yes takes both conditions: a phase shifter, and automatic control set to OPF.
      if (xf) text = KyBooleanToYesNo(xfType_ == KyXFTypePhase && xf->GetAutoControl() == KyXFAutoOPF);
      return true;
    case LPOPFDeviceConstraintStatus: text = GetOPFStatusText(); return true;
    case PVTrackLimits:
    case QVTrackLimits:
    case PVTrackLimits2:
    case QVTrackLimits2: {
      // Four ids cover two choices: the curve, PV or QV, and the track. Ids without the suffix 2
      // read the tap track, those with it the loading track.
      const bool pv = ft == PVTrackLimits || ft == PVTrackLimits2;
      const int state = (ft == PVTrackLimits || ft == QVTrackLimits) ? KyTrackTap : KyTrackLoading;
      float step = 0;
      // The location picks the step of the run. If there is no such step the field stays blank.
      if (!RunParameterAt(pv, location, step)) return true;
      const int value = GetTrackStateAt(pv ? KyTrackPV : KyTrackQV, state, step);
      text = TrackStateText(state, value);
      return true;
    }
    case XFRegTargetType:
      if (xf) text = xf->GetRegTargetType() == 1 ? "Max/Min of Reg Range" : "Middle of Reg Range";
      return true;
    case FAOpenInZeroSequence:
      text = GetSequenceData() ? KyBooleanToYesNo(GetSequenceData()->OpenInZeroSequence) : "NO";
      return true;
    case MarketPowerSelected:
      text = KyBooleanToYesNo(marketPowerSelected_);
      return true;
    case XFRegBusOnWhichSide:
      // Control flag 5 says that the side was determined, flag 1 which.
      if (!xf) return true;
      if (!xf->GetControlFlag(5)) text = "Not Determined";
      else text = xf->GetControlFlag(1) ? "From" : "To";
      return true;
    case XFUseLDCRCC:
      if (xf) text = KyBooleanToYesNo(xf->GetUseLDC());
      return true;
    default:
      break;
  }
  // The remaining fields are numbers. One without a value leaves the text empty, not 0.
  bool valid = false;
  const long double v = SGGetValue(ft, location, mode, valid);
  if (valid) text = FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v));
  return true;
}

// ---------------------------------------------------------------------------------------
// Writes

int TTRLine::PutXFField(std::uint16_t ft, const std::string& value, int location) {
  // Result codes of this method: -1 the field is not written here, 0 the entry was not accepted, 1
  // it was dealt with, which includes entries that change nothing.
  if (!IsXFGroupField(ft)) return -1;
  TXFormer* xf = xfData_.get();
  TYBus* yBus = CaseYBus();
  bool parsed = false;
  const std::string upper = UpperTrim(value);
  switch (ft) {
    case LineXfmr: {
      const bool on = TextToBoolean(value);
      const bool shown = xf || tap_ != 1 || phase_ != 0;
      // Writing back what is shown must do nothing. A branch with a tap of 1.05 and no data shows
      // Yes, and writing Yes leaves it without data. After a real change the type is written as
      // Fixed.
      if (on != shown && on != IsTransformer()) {
        SetIsTransformer(on);
        PutData(LineXFType, "F");
      }
      return 1;
    }
    case LineXFType: {
      if (upper.empty()) return 0;
      std::int16_t type = -1;
      // Only the first letter counts, in either case, so "L" and "ltc" both mean LTC.
      switch (upper[0]) {
        case 'F': type = KyXFTypeFixed; break;
        case 'L': type = KyXFTypeLTC; break;
        case 'M': type = KyXFTypeMvar; break;
        case 'P': type = KyXFTypePhase; break;
        default: return 0;
      }
      if (!xf && type == KyXFTypeFixed) return 1;  // a branch without data is fixed already
      // Existing data changes only its type here and keeps its limits and step; new data gets the
      // defaults for its type.
      if (xf) xfType_ = type;
      else MakeTransformerOfType(type);
      // The range test relies on the Mvar type's number lying between those of LTC and Phase.
      if (xfType_ >= KyXFTypeLTC && xfType_ <= KyXFTypePhase) {
        if (!xfData_) MakeTransformerOfType(xfType_);
        deviceType_ = KyBranchDeviceTransformer;
        seriesCap_ = false;
      }
      return 1;
    }
    case OPFAreaXFPS: {
      TArea* area = fromBus_ ? fromBus_->GetArea() : nullptr;
      if (!area) return 0;
      // Sets the option of the whole area, so other branches with a from bus in that area change
      // with it.
      area->SetOPFOption(TArea::OPFXFPhase, TextToBoolean(value) ? 1 : 0);
      return 1;
    }
    case LPOPFConstraint: {
      if (upper.empty()) return 0;
      std::uint8_t state = 0;
      if (upper[0] == 'A') state = 2;
      else if (upper[0] == 'N') state = 0;
      else if (upper[0] == 'Y') state = 1;
      else return 0;
      // The state shown written back keeps the stored one (an unmonitored branch shows No).
      if (state != GetOPFConstraintStateShown(GetRatingMVA(GetLimitRatingIndex())))
        opfConstraintState_ = state;
      return 1;
    }
    case LineLPEnforceMVAEquality:
      SetOPFFlag(KyBranchOPFEnforceMVAEquality, TextToBoolean(value));
      return 1;
    case PVMonBranchMW:
    case PVMonBranchMVR:
    case PVMonBranchMVA:
    case BranchMonPTDF:
      // Any text other than the two directions switches the monitoring off; it is not refused.
      SetMonitorChoice(MonitorIndex(ft), upper == "FROM-TO" ? 1 : (upper == "TO-FROM" ? 2 : 0));
      return 1;
    case MonBranchPLoss: SetLossMonitor(0, TextToBoolean(value)); return 1;
    case MonBranchQLoss: SetLossMonitor(1, TextToBoolean(value)); return 1;
    case PVMonXfmrTap: SetLossMonitor(2, TextToBoolean(value)); return 1;
    case PVMonXFRegVal:
    case PVMonXFTapPos:
    case PVMonXFRegErr:
      if (!xf) return 0;
      xf->SetMonitorFlag(ft - PVMonXFRegVal + 1, TextToBoolean(value));
      return 1;
    case MarketPowerSelected:
      marketPowerSelected_ = TextToBoolean(value);
      return 1;
    case BranchSeqR: case BranchSeqX: case BranchSeqC: case BranchSeqG: case BranchSeqB:
    case XFGroundPathR: case XFGroundPathX: case XFConfiguration: case FAOpenInZeroSequence:
      // PutSequenceField takes these fields, and -1 lets the caller go on to it.
      return -1;  // the sequence data
    default:
      break;
  }
  // The transformer control fields.
  const bool writable = ft == XFAuto || ft == XFRegBus || ft == XFRegMin || ft == XFRegMax ||
                        ft == XFTapMin || ft == XFTapMax || ft == XFStep || ft == XFTableNum ||
                        ft == XFOPFRegEnforceLimits || ft == XFFixedTap || ft == XFNominalKV ||
                        ft == XFMVABase || ft == XfrmerMagnetizingG || ft == XfrmerMagnetizingB ||
                        ft == XFRegTargetType || ft == XFXLDCRCC || ft == XFRLDCRCC ||
                        ft == XFUseLDCRCC;
  // What is left of the group are results, such as the tap position and the regulation error,
  // which cannot be entered.
  if (!writable) return 0;
  if (!xf) return 1;  // handled, nothing to change
  const bool powerScaled = xfType_ == KyXFTypeMvar || xfType_ == KyXFTypePhase;
  const double scale = powerScaled ? DisplayBase() : 1.0;
  switch (ft) {
    case XFAuto: {
      if (upper.empty()) return 0;
      const char c = upper[0];
      if (c == '0' || c == 'N') xf->SetXFAuto(KyXFAutoNo);
      else if (c == '1' || c == 'Y') xf->SetXFAuto(KyXFAutoYes);
      else if ((c == '2' || c == 'O') && xfType_ == KyXFTypePhase) xf->SetXFAuto(KyXFAutoOPF);
      else if (c != '2' && c != 'O') return 0;
      return 1;
    }
    case XFRegBus: {
      const std::optional<std::int32_t> n = ParseInteger(value);
      if (!n) return 0;
      TPowerSystem* c = GetCase();
      TBus* bus = c ? c->GetBusByNumber(*n) : nullptr;
      // An unknown number leaves a note and keeps the present bus. The same bus written again does
      // not reach the setter.
      if (!bus) NoteKyValueRefusal(KyNoBusNumberedReason(*n));
      else if (bus != xf->GetRegBus()) xf->SetRegBus(bus);
      return 1;
    }
    case XFRegMin:
    case XFRegMax: {
      const double present = (ft == XFRegMin ? xf->GetRegMin() : xf->GetRegMax()) * scale;
      // Compared in the unit shown. parsed is false when the text is not a number, and an empty
      // result means nothing changed, which keeps a shown value written back from disturbing the
      // stored digits. On a base of 100 an entry of 50 is stored as 0.5.
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v) {
        const auto stored = static_cast<float>(*v / scale);
        if (ft == XFRegMin) xf->SetRegMin(stored);
        else xf->SetRegMax(stored);
      }
      return 1;
    }
    case XFTapMin:
    case XFTapMax:
    case XFStep: {
      if (location < 0 || location > 1) return 0;
      const bool convert = location == 1 && xfType_ != KyXFTypePhase;
      const double sys = ft == XFTapMin ? xf->GetTapMin() : (ft == XFTapMax ? xf->GetTapMax() : xf->GetTapStep());
      // The comparison is made on the base the user sees, and only a changed entry is converted
      // for storing. With the ratio of 1.05 from TapToSystem, 1.1 entered at location 1 is stored
      // as 1.155.
      const double present = convert ? xf->TapFromSystem(sys, false) : sys;
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v) {
        const auto stored = static_cast<float>(convert ? xf->TapToSystem(*v, false) : *v);
        if (ft == XFTapMin) xf->SetTapMin(stored);
        else if (ft == XFTapMax) xf->SetTapMax(stored);
        else xf->SetTapStep(stored);
      }
      return 1;
    }
    case XFTableNum: {
      const std::optional<std::int32_t> n = ParseInteger(value);
      if (!n) return 0;
      if (*n < 0)
        NoteKyValueRefusal("an impedance correction table number is a whole number of 0 (no table) or more; a "
                           "negative one names no table");
      if (*n != xf->GetCorrectionTableNumber()) ChangeCorrectionTable(yBus, *n);
      return 1;
    }
    case XFOPFRegEnforceLimits: xf->SetOPFFlag(1, TextToBoolean(value)); return 1;
    case XFFixedTap: {
      if (location < 0 || location > 1) return 0;
      double old = location == 0 ? xf->GetFixedTapFrom() : xf->GetFixedTapTo();
      // A missing fixed tap counts as 1, which also keeps the division by old below defined.
      if (old <= 0) old = 1;
      const std::optional<double> v = Changed(value, old, parsed);
      if (!parsed) return 0;
      if (!v) return 1;
      if (*v <= 0) {
        NoteKyValueRefusal("a fixed tap is a ratio greater than 0");
        return 0;
      }
      // A new to-side tap rescales what is held on the system base so that the own-base figures
      // stay the same. From 1 to 1.05, s is 1.05 and s2 is 1.1025: r and x are multiplied by
      // 1.1025, b and g divided by it, and the tap, its limits and its step divided by 1.05.
      if (location == 1) {
        const double s = *v / old;
        const double s2 = s * s;
        // Worked out from the old limits before the branch and the fixed tap change, and stored
        // afterwards.
        const double tapMin = xf->GetTapMin() / s;
        const double tapMax = xf->GetTapMax() / s;
        const double step = xf->GetTapStep() / s;
        ChangeLineParameters(yBus, notBypassed_, false, tap_ / s, phase_, r_ * s2, x_ * s2,
                             b_ / s2, g_ / s2, 1.0);
        xf->SetFixedTapTo(static_cast<float>(*v));
        xf->SetTapMin(static_cast<float>(tapMin));
        xf->SetTapMax(static_cast<float>(tapMax));
        xf->SetTapStep(static_cast<float>(step));
      } else {
        // A from-side tap adds to the variable tap, as in TapToSystem, so the system tap moves by
        // the difference times that same voltage ratio. With a ratio of 1.05, going from 1.0 to
        // 1.02 takes a tap of 1.05 to 1.071. Impedances are not touched.
        const double toKV = toBus_ ? toBus_->GetNomVolt() : 0.0;
        const double fromKV = fromBus_ ? fromBus_->GetNomVolt() : 0.0;
        double s = 1.0;
        // These three are divisors; if one is 0 the ratio stays 1.
        if (xf->GetNominalKVTo() != 0 && fromKV != 0 && xf->GetFixedTapTo() != 0)
          s = (toKV / xf->GetNominalKVTo()) * (xf->GetNominalKVFrom() / fromKV) / xf->GetFixedTapTo();
        xf->SetFixedTapFrom(static_cast<float>(*v));
        ChangeTapInYBus(yBus, (*v - old) * s + tap_);
      }
      return 1;
    }
    case XFNominalKV: {
      if (location < 0 || location > 1) return 0;
      const double present = location == 0 ? xf->GetNominalKVFrom() : xf->GetNominalKVTo();
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v && *v < 0) {
        NoteKyValueRefusal("a nominal voltage is a number of kV greater than 0 (0: the bus's own)");
        return 0;
      }
      if (v) {
        double kv = *v;
        // Only 0 gets this far, since negative entries were refused above. It is replaced by the
        // voltage of the bus at that end, or by 1 without a bus, and the note reports the number
        // used.
        if (kv <= 0) {
          const TBus* bus = location == 0 ? fromBus_ : toBus_;
          kv = bus ? bus->GetNomVolt() : 1.0;
          NoteKyValueRefusal("a nominal voltage of 0 is taken as the bus's own (" + FormatRealRoundTrip(kv) + " kV)");
        }
        if (location == 0) xf->SetNominalKVFrom(static_cast<float>(kv));
        else xf->SetNominalKVTo(static_cast<float>(kv));
      }
      return 1;
    }
    case XFMVABase: {
      const double mult = PowerUnitMultiplier();
      const std::optional<double> v = Changed(value, xf->GetMVABase() * mult, parsed);
      if (!parsed) return 0;
      if (v && *v < 0) {
        NoteKyValueRefusal("a transformer's base is a power greater than 0 (0: the system base)");
        return 0;
      }
      // (0 stands for the system base: a statement that writes it is told the base it holds.)
      if (v && *v == 0)
        NoteKyValueRefusal("a transformer's base of 0 is taken as the system base (" + FormatRealRoundTrip(GetSBase() * mult) +
                           " MVA)");
      // An entry is brought back to MVA with the display multiplier. The system base that replaces
      // 0 is already in MVA and must not be divided.
      if (v) xf->SetMVABase(static_cast<float>(*v > 0 ? *v / mult : GetSBase()));
      return 1;
    }
    case XfrmerMagnetizingG:
    case XfrmerMagnetizingB: {
      if (location < 0 || location > 1) return 0;
      // Location 1 is on the transformer's own base. With a ratio of 0.5 an entry of 0.02 is
      // stored as 0.01.
      const double ratio = location == 1 ? xf->GetAdmittanceBaseRatio() : 1.0;
      const bool isG = ft == XfrmerMagnetizingG;
      const double present = (isG ? xf->GetMagnetizingG() : xf->GetMagnetizingB()) / ratio;
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v) {
        const auto nv = static_cast<float>(*v * ratio);
        // Conductance and susceptance are set in one call, so the one not being written is passed
        // again with its present value. The flag tells whether there is an admittance matrix to go
        // with it.
        xf->SetMagnetizing(yBus, yBus != nullptr, isG ? nv : xf->GetMagnetizingG(),
                           isG ? xf->GetMagnetizingB() : nv);
      }
      return 1;
    }
    case XFRegTargetType: {
      // Two letters are needed, because both choices start with M: "MA" is Max/Min and "MI" is
      // Middle.
      if (upper.size() >= 2 && upper[0] == 'M' && (upper[1] == 'A' || upper[1] == 'I')) {
        xf->SetRegTargetType(upper[1] == 'A' ? 1 : 0);
        return 1;
      }
      if (TKyObject::EnableUnknownValueMessages()) {
        const std::string key = "KYS_Msg_UnrecognizedentryTheRegulationRangeTargetTypemustb";
        // The message is put together from three text pieces, with the rejected entry between the
        // first and the second.
        ShowErrorMessage(WideToUTF8(GetMsgText("Globals", key + ":1")) + value +
                             WideToUTF8(GetMsgText("Globals", key + ":2")) +
                             WideToUTF8(GetMsgText("Globals", key + ":3")),
                         "", false, 0, false);
      }
      return 0;
    }
    case XFXLDCRCC:
    case XFRLDCRCC: {
      const double present = ft == XFXLDCRCC ? xf->GetXLDC() : xf->GetRLDC();
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v && ft == XFXLDCRCC && std::fabs(*v) <= 0.0001) NoteKyValueRefusal(KyCompensatingReactanceReason);
      if (v) {
        if (ft == XFXLDCRCC) xf->SetXLDC(static_cast<float>(*v));
        else xf->SetRLDC(static_cast<float>(*v));
      }
      return 1;
    }
    case XFUseLDCRCC: xf->SetUseLDC(TextToBoolean(value)); return 1;
    default:
      return 0;
  }
}

// Uses the result codes of PutXFField. A write works on a copy of the whole sequence record and
// stores it at the end, so an entry refused on the way leaves the branch as it was.
int TTRLine::PutSequenceField(std::uint16_t ft, const std::string& value, int location) {
  switch (ft) {
    case BranchSeqR: case BranchSeqX: case BranchSeqC: case BranchSeqG: case BranchSeqB:
    case XFGroundPathR: case XFGroundPathX: case XFConfiguration: case FAOpenInZeroSequence:
      break;
    default:
      return -1;
  }
  const bool needsXF = ft == XFConfiguration || ft == XFGroundPathR || ft == XFGroundPathX;
  // Connection and ground paths mean something only for a transformer. For another branch the
  // write counts as dealt with and changes nothing.
  if (needsXF && !xfData_) return 1;
  // A branch without data of its own starts from the estimate it shows: a value shown and
  // written back keeps it there, and a connection written is the one calculated.
  TTRLineSequenceData d = SequenceDataOrEstimate();
  if (ft == XFConfiguration) {
    const std::string upper = UpperTrim(value);
    int code = -1;
    // The whole text must match apart from case and outer blanks, and its position becomes the
    // code: "Gwye - Delta" is stored as 6.
    for (int i = 0; code < 0 && i < 16; ++i)
      if (UpperTrim(kConfigurations[i]) == upper) code = i;
    if (code < 0) return 0;
    d.Configuration = code;
  } else if (ft == FAOpenInZeroSequence) {
    d.OpenInZeroSequence = TextToBoolean(value);
  } else {
    // Points into the local copy d. It stays null for a location the field does not have: series
    // values and charging take only 0, shunts and ground paths 0 and 1.
    double* target = nullptr;
    switch (ft) {
      case BranchSeqR: target = location == 0 ? &d.R0 : nullptr; break;
      case BranchSeqX: target = location == 0 ? &d.X0 : nullptr; break;
      case BranchSeqC: target = location == 0 ? &d.B0 : nullptr; break;
      case BranchSeqG: target = location == 0 ? &d.GFrom : (location == 1 ? &d.GTo : nullptr); break;
      case BranchSeqB: target = location == 0 ? &d.BFrom : (location == 1 ? &d.BTo : nullptr); break;
      case XFGroundPathR: target = location == 0 ? &d.GroundRFrom : (location == 1 ? &d.GroundRTo : nullptr); break;
      // Only XFGroundPathX is left for the default, given the filter at the top and the branches
      // above.
      default: target = location == 0 ? &d.GroundXFrom : (location == 1 ? &d.GroundXTo : nullptr); break;
    }
    if (!target) return 0;
    // The value shown (without a record, the estimate's) is what is compared.
    bool valid = false;
    const double shown = static_cast<double>(SGGetValue(ft, location, 0, valid));
    bool parsed = false;
    const std::optional<double> v = Changed(value, valid ? shown : *target, parsed);
    if (!parsed) return 0;
    // Leaving before SetSequenceData matters: a branch that lives on the estimate would otherwise
    // get a record of its own just from having its shown value written back.
    if (!v) return 1;
    *target = *v;
  }
  // The complete record is stored, not just the field written. Entering R0 on a branch without a
  // record therefore also fixes the estimated X0, B0 and the rest as its own data.
  SetSequenceData(d);
  return 1;
}

}  // namespace ky
