// Per-field questions of an AC branch that grids, dialogs and scripts ask besides the
// value: whether a value is in force (and why not), how a double-click or a script toggles
// a field, the authority level a field needs to be edited, and the grid's at-limit flag.
#include <cmath>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

using namespace brf;

namespace {

// A null bus or a bus without an area counts as "off", so callers can pass either end of the line
// without checking it first.
bool AreaAutoXF(const TBus* bus) {
  const TArea* area = bus ? bus->GetArea() : nullptr;
  return area && area->GetAutoXF() != 0;
}

bool AreaOPFPhaseShift(const TBus* bus) {
  const TArea* area = bus ? bus->GetArea() : nullptr;
  return area && area->GetOPFOption(TArea::OPFXFPhase) != 0;
}

bool IsSwitchingDevice(std::uint8_t type) {
  // CheckValidity, Toggle and EnterAuthorityLevel share this test for ConsolidateBranch, which
  // keeps the three answers in step. A device type added here becomes consolidatable in all three
  // places.
  return type == KyBranchDeviceBreaker || type == KyBranchDeviceDisconnector ||
         type == KyBranchDeviceZBR;
}

// The const methods here need this cast to call GetBranchDeviceType, which is not callable on a
// const line. Use it for queries alone: if the object itself were declared const, writing through
// the result would be undefined behaviour.
TTRLine& Mutable(const TTRLine& line) { return const_cast<TTRLine&>(line); }

// Fields that need transformer data to be edited (level 1000 with, -1 without).
bool IsXFEditField(std::uint16_t ft) {
  // LineTap is the exception in this list: EnterAuthorityLevel gives it the key-field level, not
  // "never", when the branch has no transformer data.
  switch (ft) {
    case LineTap: case XFAuto: case XFRegMin: case XFRegMax: case XFTapMin: case XFTapMax:
    case XFStep: case XFTableNum: case XFFixedTap: case XFNominalKV: case XFMVABase:
    case XFRegTargetType: case XFGroundPathR: case XFGroundPathX: case XFXLDCRCC:
    case XFUseLDCRCC: case XFRLDCRCC:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Radial terminals

bool TTRLine::HasRadialTerminal(bool /*includeOutOfService*/, int /*depth*/,
                                bool /*statusFlag*/) const {
  // A line that lacks either bus is reported as not radial, so the limit monitoring check in
  // CheckValidity does not exclude it on that ground. The three parameters are ignored.
  if (!fromBus_ || !toBus_) return false;
  // Depth 0: a bus with a single connection. Deeper walks come with the bus's radial test.
  auto radial = [](const TBus* bus) { return bus->Connections().size() == 1; };
  return radial(fromBus_) || radial(toBus_);
}

// ---------------------------------------------------------------------------------------
// Validity

int TTRLine::CheckValidity(int mode, std::uint16_t fieldType, int location,
                           std::string& reason) const {
  // The answer is built in two stages. The first sets a general result from the base class, the
  // branch status and, for XFAuto, the control options. The second lets single fields override it
  // with -1 and a reason of their own. A result of 1 means in force; 0 or -1 means not, with -1
  // used where an option, a setting or the kind of branch rules the field out.
  reason.clear();
  int result = TKyBranchDataObject::CheckValidity(mode, fieldType, location, reason);
  // The base verdict is final only when it comes with a reason. A result below 1 with an empty
  // reason is dropped, and the chain below assigns a new one.
  if (result < 1 && !reason.empty()) return result;
  const int m = EffectiveMode(mode);
  if (m == 1) {
    // In effective mode 1 the status is read from the record, not from IsOpen, and the XFAuto
    // reasoning further down is skipped.
    result = GetBCRecord()->Closed ? 1 : 0;
  } else if (IsOpen()) {
    result = 0;
  } else if (fieldType == XFAuto) {
    // These tests run only for a closed branch; an open one has already got 0 and later the
    // not-in-service text, whatever its control settings are.
    const bool chkTaps = TTesSolutionOptions::getChkTaps();
    const bool chkShifters = TTesSolutionOptions::getChkPhaseShifters();
    // One end is enough: a transformer between an area with automatic control off and one with it
    // on still counts as on.
    const bool areaOn = AreaAutoXF(fromBus_) || AreaAutoXF(toBus_);
    // Without transformer data xfType_ is not consulted. The branch is treated as fixed and ends
    // in the last case below, with -1.
    const std::int16_t type = xfData_ ? xfType_ : KyXFTypeFixed;
    if (type == KyXFTypeLTC || type == KyXFTypeMvar) {
      if (chkTaps && areaOn) {
        result = 1;
      } else {
        result = -1;
        // The case-wide option takes precedence in the message. If both the option and the areas
        // are off, the user is told about the option, since turning on the area alone would not
        // help.
        reason = chkTaps ? "LTC transformer control is disabled for transformer's area"
                         : "LTC transformer control is disabled in the Case Power Flow Solution Options";
      }
    } else if (type == KyXFTypePhase) {
      const bool opfOff = TOPFOptions::getOPF_DisPhaseShift();
      // Two routes can put a phase shifter in force: the power flow (case option on and either
      // area on) or the OPF (not disabled, and the from bus's area allows it). For example, with
      // chkShifters false, opfOff false and the from area's option set, the result is still 1. The
      // to bus's area plays no part in the OPF route.
      if ((chkShifters && areaOn) || (!opfOff && AreaOPFPhaseShift(fromBus_))) {
        result = 1;
      } else {
        result = -1;
        // The solution options are blamed only when they close both routes. With one route still
        // open there, the area setting is what holds the control back.
        reason = (!chkShifters && opfOff)
                     ? "Phase shifter control is disabled in the Case Power Flow Solution Options"
                     : "Phase shifter control is disabled for transformer's area";
      }
    } else {
      result = -1;
      reason = "Transformer is modeled as a fixed tap (i.e., not an LTC or phase shifter)";
    }
  } else {
    result = 1;
  }
  // This covers the results that carry no text yet, mainly an open branch. The field cases below
  // may replace the text, so it has to be set before the switch.
  if (result < 1 && reason.empty()) reason = "Line not in-service";

  switch (fieldType) {
    case LineMonEle:
    case LSName: {
      // The sign and size of limitGroup_ carry separate facts: 0 is no group, the magnitude is the
      // group number and a negative sign means assigned but not monitored. So 3 is group 3
      // monitored and -3 is group 3 with monitoring off.
      if (limitGroup_ == 0) {
        reason = "Branch is not assigned to a limit group";
        return -1;
      }
      if (limitGroup_ < 0 && (fieldType == LSName || location != 0)) {
        // The caller's flag of LineMonEle is the location here.
        reason = "Monitor Branch Flow is set to NO";
        return -1;
      }
      if (fieldType == LineMonEle) {
        // From here the first failing test supplies the reason, in the order disabled limit set,
        // radial branch, area or zone filter. Reordering them changes which explanation the user
        // sees when several apply.
        const TBranchLimitSet set = GetLimitSet();
        if (set.Disabled) {
          reason = "Branch's Limit Group (" + set.Name + ") is disabled";
          return -1;
        }
        const bool ignoreRadial = TLimMonOptions::getLMS_IgnoreRadial();
        if (ignoreRadial && HasRadialTerminal(false, 0, false)) {
          reason = "Branch is considered radial and therefore not monitored due to your choice in Limit Monitoring Settings";
          return -1;
        }
        if (!MeetsAreaZoneFilter()) {
          reason = "Area or Zone Reporting in Limit Monitoring Settings causes branch to not be monitored";
          return -1;
        }
      }
      return result;
    }
    case PVMonXfmrTap:
      if (!xfData_) {
        reason = "This line is not a transformer.";
        return -1;
      }
      // For a transformer the answer is 0 whatever the status is. The reason is cleared because an
      // open branch has already been given the not-in-service text above.
      reason.clear();
      return 0;
    case LineMeter:
      // A difference in either area or zone makes the branch a tie line, so the field is rejected
      // only when both match. Two buses without an area compare as equal here, and a missing bus
      // skips the rejection.
      if (fromBus_ && toBus_ && fromBus_->GetArea() == toBus_->GetArea() &&
          fromBus_->GetZone() == toBus_->GetZone()) {
        reason = "Line is not an Area or Zone tie line";
        return -1;
      }
      return result;
    case BranchDeviceType: {
      // Toggle and EnterAuthorityLevel apply the same test on this type, so a field reported here
      // as set by the model is also refused there.
      const std::uint8_t t = Mutable(*this).GetBranchDeviceType();
      if (t == KyBranchDeviceTransformer || t == 3) {
        reason = "Branches with device type of " + BranchDeviceTypeName(t) +
                 " are determined by the power system model.";
        return -1;
      }
      return result;
    }
    case ConsolidateBranch: {
      const std::uint8_t t = Mutable(*this).GetBranchDeviceType();
      if (!IsSwitchingDevice(t)) {
        reason = "Branches with device type of " + BranchDeviceTypeName(t) +
                 " can never be consolidated.";
        return -1;
      }
      return result;
    }
    case XFXLDCRCC:
    case XFUseLDCRCC:
    case XFRLDCRCC:
      // The tests go from general to specific, and the last one relies on the first: xfData_ must
      // be known to exist before RegBusIsTerminal is called on it.
      if (!xfData_) {
        reason = "This line is not a transformer.";
        return -1;
      }
      if (xfType_ != KyXFTypeLTC) {
        reason = "Only LTC transformers can be on line drop compensation.";
        return -1;
      }
      if (!xfData_->RegBusIsTerminal()) {
        reason = "Transformers on line drop compensation can only regulate one of their own terminal buses.";
        return -1;
      }
      return result;
    default:
      return result;
  }
}

// ---------------------------------------------------------------------------------------
// Toggle

bool TTRLine::LineXfmrToggleAllowed() const {
  // Toggle and EnterAuthorityLevel both ask this before LineXfmr is changed. The branch must look
  // like a plain line: no type other than fixed, a neutral tap and phase, and no three-winding
  // transformer behind it.
  if (xfData_ && xfType_ != KyXFTypeFixed) return false;
  // The comparison is exact, so a tap of 1.0001 or a phase of 0.1 already blocks the toggle.
  if (tap_ != 1.0F || phase_ != 0.0F || GetThreeWindingXF()) return false;
  // Differing nominal voltages normally rule out a plain line. Branches whose circuit ID, trimmed
  // and in upper case, is the equivalencing ID or EQ are let through. With a missing bus the
  // voltages are not compared.
  if (fromBus_ && toBus_ && fromBus_->GetNomVolt() != toBus_->GetNomVolt()) {
    const std::string ckt = UpperTrim(GetCircuit());
    return ckt == UpperTrim(TEquivOptions::getEquivLineID()) || ckt == "EQ";
  }
  return true;
}

// Returns false when the toggle is refused and true when the field was handled, including calls
// that only ask for captions. The ask flag and the captions are outputs; for the cycling fields
// yesCaption names the state the next toggle would give.
bool TTRLine::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                     bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                     const std::string& text) {
  // The element base answers its own fields (result saving); the branch's Boolean rows
  // carry no accessors, so the framework's generic toggle does not take them.
  if (TPSElement::IsResultSavingField(fieldType))
    return TKyBranchDataObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                       noCaption, text);
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  // Both force flags together mean a query: captions are wanted and the line is not marked
  // modified. Cases with several states guard their writes with this flag. The Boolean cases
  // without a guard hand both flags to KyToggledBoolean and store what it returns, so a new case
  // needs one or the other.
  const bool both = forceOn && forceOff;
  TYBus* yBus = CaseYBus();
  bool handled = true;
  // A change to monitoring or to the limit group must be announced in two places: the limit data
  // note and, if the line belongs to a case, the case's limit settings flag.
  auto setMonitoring = [&](bool changed) {
    if (!changed) return;
    NoteLimitDataWrite();
    if (TPowerSystem* c = GetCase()) c->SetLimitSettingsChanged(true);
  };
  switch (fieldType) {
    case LineStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      if (!both) {
        // IsOpen is negated so that the toggle works on "closed", which is the state the yes
        // caption names; forceOn therefore closes the branch.
        const bool closed = KyToggledBoolean(!IsOpen(), forceOn, forceOff);
        ChangeLineStatus(yBus, yBus != nullptr, closed ? KyBranchStatusClosed : KyBranchStatusOpen,
                         false);
      }
      break;
    case LineXfmr:
      if (!LineXfmrToggleAllowed()) return false;
      SetIsTransformer(KyToggledBoolean(IsTransformer(), forceOn, forceOff));
      if (!both) PutData(LineXFType, "F");
      break;
    case LineXFType: {
      ask = true;
      // Fixed (or None) -> LTC -> Mvar -> Phase -> Fixed.
      std::int16_t next = KyXFTypeLTC;
      // Without transformer data the next type stays LTC, so the first toggle of a plain line
      // creates an LTC transformer.
      if (xfData_) {
        switch (xfType_) {
          case KyXFTypeLTC: next = KyXFTypeMvar; break;
          case KyXFTypeMvar: next = KyXFTypePhase; break;
          case KyXFTypePhase: next = KyXFTypeFixed; break;
          default: next = KyXFTypeLTC; break;
        }
      }
      // The table is indexed directly by the KyXFType values, so its order must follow those
      // constants.
      static const char16_t* const kNames[] = {u"Fixed", u"None", u"LTC", u"Mvar", u"Phase"};
      if (!both) {
        if (xfData_) xfType_ = next;
        else MakeTransformerOfType(next);
        // A controlled type makes the branch a transformer by definition, so the device type is
        // set and the series capacitor flag cleared to avoid contradicting it. Stepping back to
        // fixed leaves both as they are.
        if (next != KyXFTypeFixed) {
          deviceType_ = KyBranchDeviceTransformer;
          seriesCap_ = false;
        }
      }
      // This is read from xfType_ after the change above, so it is one step beyond the new type:
      // toggling an LTC makes it Mvar, and the caption then announces Phase.
      std::int16_t after = KyXFTypeLTC;
      switch (xfType_) {
        case KyXFTypeLTC: after = KyXFTypeMvar; break;
        case KyXFTypeMvar: after = KyXFTypePhase; break;
        case KyXFTypePhase: after = KyXFTypeFixed; break;
        default: after = KyXFTypeLTC; break;
      }
      yesCaption = kNames[after];
      break;
    }
    case XFAuto:
      if (!xfData_) return false;
      ask = true;
      if (!both) xfData_->CycleXFAuto();
      {
        // The caption names the state the next toggle gives.
        const std::uint8_t now = xfData_->GetAutoControl();
        // The control is advanced one step just to read the text of that state, then set back. The
        // value must be saved before the cycle and restored after it, or asking for the caption
        // would itself change the transformer.
        xfData_->CycleXFAuto();
        yesCaption = UTF8ToWide(xfData_->GetXFAutoText());
        xfData_->SetXFAuto(now);
      }
      break;
    case OPFAreaXFPS: {
      TArea* area = fromBus_ ? fromBus_->GetArea() : nullptr;
      if (!area) return false;
      const bool on = area->GetOPFOption(TArea::OPFXFPhase) != 0;
      // The option is stored on the from bus's area, not on this branch, so toggling it here
      // affects the other phase shifters that take their OPF setting from that area.
      area->SetOPFOption(TArea::OPFXFPhase, KyToggledBoolean(on, forceOn, forceOff) ? 1 : 0);
      break;
    }
    case LineLPEnforceMVA:
    case LineMonEle:
      // A forced toggle acts only when the sign has to change, so forcing on a monitored branch
      // does nothing and raises no limit change. A branch with no group, at 0, is moved only by an
      // unforced toggle.
      if (!both && ((forceOn && limitGroup_ < 0) || (forceOff && limitGroup_ > 0) ||
                    (!forceOn && !forceOff))) {
        // Flipping the sign keeps the group number: 3 becomes -3 and then 3 again. Zero has no
        // sign to flip, so it becomes group 1, monitored.
        limitGroup_ = static_cast<std::int16_t>(limitGroup_ == 0 ? 1 : -limitGroup_);
        setMonitoring(true);
      }
      break;
    case PVMonBranchMW:
    case PVMonBranchMVR:
    case PVMonBranchMVA:
    case BranchMonPTDF: {
      ask = true;
      const int index = fieldType == PVMonBranchMW ? 0 : fieldType == PVMonBranchMVR ? 1
                        : fieldType == PVMonBranchMVA ? 2 : 3;
      static const char16_t* const kDirections[] = {u"NO", u"FROM-TO", u"TO-FROM"};
      // The choice cycles NO, FROM-TO, TO-FROM and back, as 0, 1, 2, 0. After a step from 0 to 1
      // the caption below is TO-FROM; after a step to 2 it is NO.
      if (!both) SetMonitorChoice(index, static_cast<std::int16_t>((GetMonitorChoice(index) + 1) % 3));
      const int v = GetMonitorChoice(index);
      yesCaption = kDirections[((v >= 0 && v <= 2) ? v : 0) == 2 ? 0 : (v + 1) % 3];
      break;
    }
    case LPOPFConstraint: {
      const double limit = GetRatingMVA(GetLimitRatingIndex());
      // With the branch open or without a rating there is nothing to constrain, so the toggle is
      // refused before any state is touched.
      if (IsOpen() || limit == 0) return false;
      ask = true;
      static const char16_t* const kStates[] = {u"No", u"Yes", u"Always"};
      const std::uint8_t shown = GetOPFConstraintStateShown(limit);
      // The step starts from the state shown to the user, which depends on the limit, not from the
      // stored one. A shown Yes (1) becomes Always (2), and a shown Always wraps to No (0).
      if (!both) opfConstraintState_ = static_cast<std::uint8_t>((shown + 1) % 3);
      yesCaption = kStates[(opfConstraintState_ + 1) % 3];
      break;
    }
    case LSName: {
      ask = true;
      const int count = BranchLimitSetCount(GetCase());
      int magnitude = std::abs(static_cast<int>(limitGroup_));
      if (!both) {
        // Group numbers run from 1 to count and wrap back to 1, while the sign is kept so that
        // choosing another group does not switch monitoring on or off. With 4 groups, -4 becomes
        // -1. An unassigned branch at 0 goes to group 1, monitored.
        magnitude = magnitude + 1 > count ? 1 : magnitude + 1;
        limitGroup_ = static_cast<std::int16_t>(limitGroup_ < 0 ? -magnitude : magnitude);
        setMonitoring(true);
      }
      const int next = magnitude + 1 > count ? 1 : magnitude + 1;
      yesCaption = UTF8ToWide(GetBranchLimitSet(GetCase(), next).Name);
      break;
    }
    case LineLPEnforceMVAEquality:
      SetOPFFlag(KyBranchOPFEnforceMVAEquality,
                 KyToggledBoolean(GetOPFFlag(KyBranchOPFEnforceMVAEquality), forceOn, forceOff));
      break;
    case SeriesCapStatus:
      yesCaption = u"Not Bypassed";
      noCaption = u"Bypassed";
      if (!both) ChangeBypassStatus(yBus, KyToggledBoolean(notBypassed_, forceOn, forceOff));
      break;
    case LineIsSeriesCap: seriesCap_ = KyToggledBoolean(seriesCap_, forceOn, forceOff); break;
    case MonBranchPLoss: SetLossMonitor(0, KyToggledBoolean(GetLossMonitor(0), forceOn, forceOff)); break;
    case MonBranchQLoss: SetLossMonitor(1, KyToggledBoolean(GetLossMonitor(1), forceOn, forceOff)); break;
    case PVMonXfmrTap: SetLossMonitor(2, KyToggledBoolean(GetLossMonitor(2), forceOn, forceOff)); break;
    case TimeDomainSelected:
      timeDomainSelected_ = KyToggledBoolean(timeDomainSelected_, forceOn, forceOff);
      break;
    case TimeDomainSelectedXF:
      timeDomainSelectedXF_ = KyToggledBoolean(timeDomainSelectedXF_, forceOn, forceOff);
      break;
    case LineMeter:
      yesCaption = u"From";
      noCaption = u"To";
      meteredAtFrom_ = KyToggledBoolean(meteredAtFrom_, forceOn, forceOff);
      break;
    case PVMonXFRegVal:
    case PVMonXFTapPos:
    case PVMonXFRegErr: {
      if (!xfData_) return false;
      // The flag number is the field id's distance from PVMonXFRegVal plus one, so PVMonXFRegVal
      // itself uses 1. Renumbering these ids would move the flags.
      const int bit = fieldType - PVMonXFRegVal + 1;
      xfData_->SetMonitorFlag(bit, KyToggledBoolean(xfData_->GetMonitorFlag(bit), forceOn, forceOff));
      break;
    }
    case NormLineStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      // The flag is "normally open": the toggle works on "normally closed".
      SetNormallyOpen(!KyToggledBoolean(!GetNormallyOpen(), forceOn, forceOff));
      break;
    case XFOPFRegEnforceLimits:
      if (!xfData_) return false;
      xfData_->SetOPFFlag(1, KyToggledBoolean(xfData_->GetOPFFlag(1), forceOn, forceOff));
      break;
    case XFRegTargetType:
      if (!xfData_) return false;
      ask = true;
      if (!both) xfData_->SetRegTargetType(xfData_->GetRegTargetType() == 1 ? 0 : 1);
      yesCaption = xfData_->GetRegTargetType() == 1 ? u"Middle of Reg Range" : u"Max/Min of Reg Range";
      break;
    case BranchDeviceType: {
      const std::uint8_t t = GetBranchDeviceType();
      if (t == KyBranchDeviceTransformer || t == 3) return false;
      ask = true;
      // The cycle is line, breaker, disconnector, ZBR, series capacitor and back to line. The
      // default branch closes the loop and also sends an unlisted type to line.
      auto nextOf = [](std::uint8_t type) -> std::uint8_t {
        switch (type) {
          case KyBranchDeviceLine: return KyBranchDeviceBreaker;
          case KyBranchDeviceBreaker: return KyBranchDeviceDisconnector;
          case KyBranchDeviceDisconnector: return KyBranchDeviceZBR;
          case KyBranchDeviceZBR: return KyBranchDeviceSeriesCap;
          default: return KyBranchDeviceLine;
        }
      };
      std::uint8_t now = t;
      if (!both) {
        now = nextOf(t);
        deviceType_ = now;
        // The flag must follow the device type: it turns on when the cycle reaches the series
        // capacitor and off again at the next step.
        seriesCap_ = now == KyBranchDeviceSeriesCap;
      }
      yesCaption = UTF8ToWide(BranchDeviceTypeName(nextOf(now)));
      break;
    }
    case ConsolidateBranch:
      if (!IsSwitchingDevice(GetBranchDeviceType())) return false;
      consolidate_ = KyToggledBoolean(consolidate_, forceOn, forceOff);
      break;
    case FAOpenInZeroSequence:
      if (!both) {
        TTRLineSequenceData d = SequenceDataOrEstimate();
        // If the branch has no sequence data of its own, the estimate is taken, the flag set to
        // true and the whole record stored. From then on the branch has its own data and later
        // toggles invert the flag.
        d.OpenInZeroSequence = GetSequenceData() ? !d.OpenInZeroSequence : true;
        SetSequenceData(d);
      }
      break;
    case XFUseLDCRCC:
      if (!xfData_) return false;
      xfData_->SetUseLDC(KyToggledBoolean(xfData_->GetUseLDC(), forceOn, forceOff));
      break;
    case MarketPowerSelected:
      marketPowerSelected_ = KyToggledBoolean(marketPowerSelected_, forceOn, forceOff);
      break;
    default:
      handled = false;
      break;
  }
  // Fields unknown here go to the base class with the original flags, and its return value stands.
  // The modified mark below is then not set by this method.
  if (!handled)
    return TKyBranchDataObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                       noCaption, text);
  if (!both) MarkModified();
  return true;
}

// ---------------------------------------------------------------------------------------
// Authority

int TTRLine::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Fields that the GE records claim are settled first, whatever the table below says about them.
  // A field that matches neither the branch nor, for a transformer, the transformer record falls
  // through to that table.
  if (TGEReallyBasic::CheckForAuthorityLevel(fieldType, location)) {
    int highest = 0;
    if (!TGEBranch::Prototype().FieldAvail(fieldType, 0, highest).empty() ||
        !TGEBranch::Prototype().ColHeader(fieldType, 0).empty())
      return GEAuthority(fieldType, location);
    // A transformer's own GE fields (its GE transformer record).
    if (xfData_ && IsGERecordField(TGEXF::Prototype(), fieldType)) return GEAuthority(fieldType, location);
  }
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  constexpr int K = KyAuthorityKeyField;
  switch (fieldType) {
    case LineR:
    case LineX:
    case LineC:
    case LineG:
      // Location 0 is editable on any branch; location 1 exists for editing only when there is
      // transformer data. Other locations are never editable.
      if (location == 0) return E;
      if (location == 1 && xfData_) return E;
      return N;
    case LineStatus: case LinePhase: case LineBMVA: case LineCMVA: case LineMCMVA:
    case LineXFType: case OPFAreaXFPS: case LineLPEnforceMVA: case LineLength: case OwnerNum:
    case OwnPercent: case LPOPFConstraint: case LineLPEnforceMVAEquality: case SeriesCapStatus:
    case BranchSeqR: case BranchSeqX: case BranchSeqC: case LineIsSeriesCap:
    case TimeDomainSelected: case TimeDomainSelectedXF: case LineMeter: case NormLineStatus:
    case XFOPFRegEnforceLimits: case BranchSeqG: case BranchSeqB: case FAOpenInZeroSequence:
    case MarketPowerSelected: case XFRegBus: case PVMonBranchMW: case PVMonBranchMVR:
    case PVMonBranchMVA: case MonBranchPLoss: case MonBranchQLoss: case BranchMonPTDF:
    case PVMonXfmrTap: case PVMonXFRegVal: case PVMonXFTapPos: case PVMonXFRegErr:
      return E;
    case LineMonEle: return location == 0 ? E : N;
    // The same rule that lets Toggle change the field decides here. When it fails, the field drops
    // to the key-field level instead of becoming unavailable.
    case LineXfmr: return LineXfmrToggleAllowed() ? E : K;
    case LineAMVA: case LineLimMVA: case LSName: return KyAuthorityAlways;
    case LineMW:
    case LineMVR:
      return (location == 0 || location == 1) ? K : N;
    case LinePTDF: case XFConfiguration: case LineConductorType: case LineTowerConfiguration:
      return K;
    case XfrmerMagnetizingG:
    case XfrmerMagnetizingB:
      return GetThreeWindingXF() ? N : E;
    case BranchDeviceType: {
      const std::uint8_t t = Mutable(*this).GetBranchDeviceType();
      return (t == KyBranchDeviceTransformer || t == 3) ? N : E;
    }
    case ConsolidateBranch:
      return IsSwitchingDevice(Mutable(*this).GetBranchDeviceType()) ? E : N;
    case OwnerName:
    case IslandNumber:
      return N;
    default:
      break;
  }
  if (IsXFEditField(fieldType)) {
    // This must come before the general rule, which would give N to the tap of a branch without
    // transformer data.
    if (fieldType == LineTap && !xfData_) return K;
    return xfData_ ? E : N;
  }
  return TKyBranchDataObject::EnterAuthorityLevel(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// At-limit flag

bool TTRLine::GetFieldFlag(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case XFTapMin:
    case XFTapMax: {
      if (!xfData_) return false;
      const bool min = fieldType == XFTapMin;
      // The same pair of limits serves two quantities: LTC and Mvar types compare the tap ratio,
      // phase shifters the angle. The comparison is inclusive, so a tap of 0.9 with a minimum of
      // 0.9 is flagged. A fixed transformer is never at a limit.
      if (xfType_ == KyXFTypeLTC || xfType_ == KyXFTypeMvar)
        return min ? tap_ <= xfData_->GetTapMin() : tap_ >= xfData_->GetTapMax();
      if (xfType_ == KyXFTypePhase)
        return min ? phase_ <= xfData_->GetTapMin() : phase_ >= xfData_->GetTapMax();
      return false;
    }
    case LineMW:
    case LineMVR:
    case LineMVA:
    case LinePercent: {
      // Location 0 measures the loading at the from bus; any other location measures it at the to
      // bus.
      const TBus* bus = location == 0 ? fromBus_ : toBus_;
      return GetPercentLoadingOf(GetModelMode(), GetLimitRatingIndex(), bus) >= GetHighlightPercent();
    }
    case LineMaxPercent:
      // The worse end decides. With loadings of 85 and 92 percent and a highlight level of 90, the
      // flag is set, although the from end alone would not set it.
      return std::max(GetPercentLoadingOf(GetModelMode(), GetLimitRatingIndex(), fromBus_),
                      GetPercentLoadingOf(GetModelMode(), GetLimitRatingIndex(), toBus_)) >=
             GetHighlightPercent();
    default:
      return TKyBranchDataObject::GetFieldFlag(fieldType, location);
  }
}

}  // namespace ky
