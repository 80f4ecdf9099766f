// The fields an area adds to the bus group's: AGC, interchange and OPF settings, its super
// area, slack bus, marginal-cost reference and injection-group slack settings, with their
// writes, toggles, entry levels and validity answers, and the area's descriptor with its
// key and file-format fields.
//
// Areas keep no base-case snapshot: every value kind answers with the present value.
// The area-to-area cells take the other area from the location: the area in that slot of
// the case's area table.
#include <cmath>

#include "case/PowerSystem.h"
#include "objects/PutDataRefusals.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/AreaAGCCheck.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/BusGroupFields.h"
#include "network/ElementFieldRow.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

using namespace groupfield;

namespace {

constexpr int E = KyAuthorityEditable;
constexpr int N = KyAuthorityNever;

// Boolean settings kept as bytes: getter and setter by field.
struct TAreaFlag {
  std::uint16_t Field;
  bool (*Get)(const TArea&);
  void (*Set)(TArea&, bool);
};

const TAreaFlag kFlags[] = {
    {fAreaEDIncludeLossPF, [](const TArea& a) { return a.GetEDUsePenaltyFactors(); },
     [](TArea& a, bool v) { a.SetEDUsePenaltyFactors(v); }},
    {fBGAutoSS, [](const TArea& a) { return a.GetAutoSS() != 0; },
     [](TArea& a, bool v) { a.SetAutoSS(v ? 1 : 0); }},
    {fBGAutoXF, [](const TArea& a) { return a.GetAutoXF() != 0; },
     [](TArea& a, bool v) { a.SetAutoXF(v ? 1 : 0); }},
    {fOPFAreaLoadMW, [](const TArea& a) { return a.GetOPFLoadDispatch() != 0; },
     [](TArea& a, bool v) { a.SetOPFLoadDispatch(v ? 1 : 0); }},
    {fOPFAreaXFTaps, [](const TArea& a) { return a.GetOPFOption(TArea::OPFXFTaps) != 0; },
     [](TArea& a, bool v) { a.SetOPFOption(TArea::OPFXFTaps, v ? 1 : 0); }},
    {fOPFAreaLineLim, [](const TArea& a) { return a.GetOPFOption(TArea::OPFBranchMVA) != 0; },
     [](TArea& a, bool v) { a.SetOPFOption(TArea::OPFBranchMVA, v ? 1 : 0); }},
    {fOPFAreaVoltLim, [](const TArea& a) { return a.GetOPFOption(TArea::OPFBusVoltage) != 0; },
     [](TArea& a, bool v) { a.SetOPFOption(TArea::OPFBusVoltage, v ? 1 : 0); }},
    {fOPFAreaXFPS, [](const TArea& a) { return a.GetOPFOption(TArea::OPFXFPhase) != 0; },
     [](TArea& a, bool v) { a.SetOPFOption(TArea::OPFXFPhase, v ? 1 : 0); }},
    {fOPFAreaInterfaceLim,
     [](const TArea& a) { return a.GetOPFOption(TArea::OPFInterfaceMW) != 0; },
     [](TArea& a, bool v) { a.SetOPFOption(TArea::OPFInterfaceMW, v ? 1 : 0); }},
    {fAreaLPOPFUseMargLoss, [](const TArea& a) { return a.GetIncludeMarginalLosses() != 0; },
     [](TArea& a, bool v) { a.SetIncludeMarginalLosses(v ? 1 : 0); }},
    {fEnforceGenMWLimits, [](const TArea& a) { return a.GetEnforceGenMWLimits() != 0; },
     [](TArea& a, bool v) { a.SetEnforceGenMWLimits(v ? 2 : 0); }},
    {fOPFAreaDCLineMW, [](const TArea& a) { return a.GetOPFDCLineMW() != 0; },
     [](TArea& a, bool v) { a.SetOPFDCLineMW(v ? 1 : 0); }},
    {fAreaInjGrpSlackEnforceAGC, [](const TArea& a) { return (a.GetIGSlackFlags() & 0x01) != 0; },
     [](TArea& a, bool v) { a.SetIGSlackFlags(static_cast<std::uint8_t>(v ? a.GetIGSlackFlags() | 0x01 : a.GetIGSlackFlags() & ~0x01)); }},
    {fAreaInjGrpSlackEnforcePosLoad, [](const TArea& a) { return (a.GetIGSlackFlags() & 0x02) != 0; },
     [](TArea& a, bool v) { a.SetIGSlackFlags(static_cast<std::uint8_t>(v ? a.GetIGSlackFlags() | 0x02 : a.GetIGSlackFlags() & ~0x02)); }},
    {fUseConstantPF, [](const TArea& a) { return (a.GetIGSlackFlags() & 0x04) != 0; },
     [](TArea& a, bool v) { a.SetIGSlackFlags(static_cast<std::uint8_t>(v ? a.GetIGSlackFlags() | 0x04 : a.GetIGSlackFlags() & ~0x04)); }},
    {fAreaInjGrpSlackEnforceMWLimits, [](const TArea& a) { return (a.GetIGSlackFlags() & 0x08) != 0; },
     [](TArea& a, bool v) { a.SetIGSlackFlags(static_cast<std::uint8_t>(v ? a.GetIGSlackFlags() | 0x08 : a.GetIGSlackFlags() & ~0x08)); }},
};

const TAreaFlag* FindFlag(std::uint16_t t) {
  for (const TAreaFlag& f : kFlags)
    if (f.Field == t) return &f;
  return nullptr;
}

const char* const kRefKinds[] = {"Existing", "Load", "Injection Group", "Bus"};

// Reference kind from the first letter; none for other text.
std::optional<std::uint8_t> RefKindFromText(const std::string& value) {
  const std::string u = UpperTrim(value);
  if (u.empty()) return std::nullopt;
  switch (u[0]) {
    case 'E': return 0;
    case 'L': return 1;
    case 'I': return 2;
    case 'B': return 3;
    default: return std::nullopt;
  }
}

void Inform(const std::string& text) {
  if (ShowPutDataMessages())
    KyMessageDlg(UTF8ToWide(text), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

const TPSElementClass& TArea::StaticClass() {
  static const TGroupElementClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TArea";
        spec.Parent = &TBusGroup::StaticClass();
        for (std::uint16_t t : {fAreaEDIncludeLossPF, fBGAutoSS, fBGAutoXF, fOPFAreaLoadMW,
                                fOPFAreaXFTaps, fOPFAreaLineLim, fOPFAreaVoltLim, fOPFAreaXFPS,
                                fOPFAreaInterfaceLim, fAreaLPOPFUseMargLoss, fEnforceGenMWLimits,
                                fOPFAreaDCLineMW, fAreaInjGrpSlackEnforceAGC,
                                fAreaInjGrpSlackEnforcePosLoad, fUseConstantPF, fAreaName,
                                fBGAGC, fSAName, fInjGrpName, fAreaUnSpecifiedStudyMW,
                                fConvergenceTol, fBusSlack, fCTGMakeUpGen, fPVCQPowerFactMult,
                                fAreaInjGrpSlackPowerFactor, fAreaLPUnenforceable, fOPFAreaMWMC})
          spec.Fields.push_back(ElementFieldRow(t, 0, E));
        spec.Fields.push_back(ElementFieldRow(fMargCostReference, 1, E));
        spec.Fields.push_back(ElementFieldRow(fMWTRSched, 1, E));
        for (std::uint16_t t : {fAreaNum, fZoneNum, fZoneName, fBGTotSchedMW, fBGSchedMW, fBGACE,
                                fGenMW, fBGHourCost, fGenLMPProfitUnscaled, fGenLMPProfitScaled,
                                fBGNIslands})
          spec.Fields.push_back(ElementFieldRow(t, 0, N));
        for (std::uint16_t t : {fBGMWFlowToOtherBG, fBGMVARFlowToOtherBG, fBGSchedMWFlowToOtherBG})
          spec.Fields.push_back(ElementFieldRow(t, 1, N));
        return spec;
      }(),
      "Area", u"Area", u"Aggregations", TKyElementKeyKind::Area,
      {{fAreaName, 0}, {fAreaNum, 0}, {fBGLoadMW, 0}, {fBGLoadMVR, 0}, {fBGGenMW, 0},
       {fBGGenMVR, 0}, {fBGLossMW, 0}, {fBGLossMVR, 0}, {fBGACE, 0}, {fBGHourCost, 0},
       {fSchedValue, 0}, {fBGAGC, 0}});
  return cls;
}

bool TArea::AnswerGroupField(std::uint16_t t, int loc, int kind, TGroupFieldAnswer& a) const {
  using A = TGroupFieldAnswer;
  const double sb = GetDisplaySBase();
  const bool dc = TPowerSystem::UseDCApprox();
  if (const TAreaFlag* f = FindFlag(t)) {
    a = A::Boolean(f->Get(*this));
    return true;
  }
  switch (t) {
    case fZoneNum: a = A::TextOnly(GetMemberZonesText(1, ", ", "")); return true;
    case fZoneName: a = A::TextOnly(GetMemberZonesText(0, ", ", "\"")); return true;
    case fBGAGC: a = A::TextOnly(GetAGCStatusName()); return true;
    case fBGTotSchedMW: a = A::Number(GetTotalScheduledInterchange() * sb); return true;
    case fBGSchedMW: a = A::Number(GetMWTransactionSchedule() * sb); return true;
    case fBGACE: a = A::Number(GetInjectionACE(nullptr, dc) * sb); return true;
    case fBGLambda: {
      const int status = GetSuperAreaAGCStatus() != 0 ? GetSuperAreaAGCStatus() : GetAGCStatus();
      if (status == KyAGCED) {
        if (GetEDLimitState() == 1) a = A::TextOnly("At Max Gen");
        else if (GetEDLimitState() == 2) a = A::TextOnly("At Min Gen");
        else a = A::Number(GetLambda() / GetSBase());
      } else if (status == KyAGCOPF) {
        return TBusGroup::AnswerGroupField(fBGLambdaAvg, 0, kind, a);
      } else {
        a = A::TextOnly("Off Control");
      }
      return true;
    }
    case fSAName: a = A::TextOnly(GetSuperArea() ? GetSuperArea()->GetName() : ""); return true;
    case fGenMW: a = A::NoResult(); return true;  // the slack bus's generation: power flow
    case fGenMWMax:
      if (loc != 1) break;
      a = A::NoResult();
      return true;
    case fInjGrpName: a = A::TextOnly(GetIGSlackGroupName()); return true;
    case fOPFAreaMWMC: {
      const double mc = GetOPFMWMarginalCost();
      a = A::Number(mc, mc != 0);
      return true;
    }
    case fBGHourCost: a = A::Number(const_cast<TArea*>(this)->GetTotalHourlyCost()); return true;
    case fAreaUnSpecifiedStudyMW: a = A::Number(GetUnspecifiedInterchange() * sb); return true;
    case fBGMWFlowToOtherBG: case fBGMVARFlowToOtherBG:
      if (loc == 0) return TBusGroup::AnswerGroupField(t == fBGMWFlowToOtherBG ? fBGIntMW : fBGIntMVR, 0, kind, a);
      a = A::NoResult();
      return true;
    case fBGSchedMWFlowToOtherBG: {
      if (loc == 0) {
        a = A::Number(GetTotalScheduledInterchange() * sb);
        return true;
      }
      const TArea* other = GetCase() ? GetCase()->GetArea(loc) : nullptr;
      a = other ? A::Number(GetMWTransactionFlowTo(
                                other, std::nullopt, true, TTesSimulationOptions::getCurrentDay(),
                                static_cast<double>(TTesSimulationOptions::getCurrentTime())) *
                            sb)
                : A::NoResult();
      return true;
    }
    case fMWTRSched: {
      // No transaction toward the other area shows nothing, not 0.
      const TArea* other = GetCase() ? GetCase()->GetArea(loc) : nullptr;
      a = other && other != this && !GetLastStudyTransactionName(other).empty()
              ? A::Number(GetStudyTransactionMW(other) * sb)
              : A::NoResult();
      return true;
    }
    case fConvergenceTol: a = A::Number(GetAGCTolerance() * sb); return true;
    case fGenLMPProfitUnscaled: case fGenLMPProfitScaled:
      if (GetAGCStatus() == KyAGCOPF || GetSuperAreaAGCStatus() == KyAGCOPF) break;
      a = A::NoResult();
      return true;
    case fBusSlack:
      a = A::TextOnly(GetSlackBus() ? std::to_string(GetSlackBus()->GetBusNum()) : "");
      return true;
    case fCTGMakeUpGen: a = A::Number(GetCTGMakeUpGen()); return true;
    case fAreaLPUnenforceable:
      a = A::TextOnly(GetOPFOption(OPFUnenforceable) != 0 ? "YES" : "   ");
      return true;
    case fMargCostReference:
      a = A::TextOnly(loc == 1 ? GetMargCostReferenceText()
                               : kRefKinds[GetMargCostReferenceKind() & 3]);
      return true;
    case fBGNIslands: a = A::Integer(static_cast<long long>(GetIslands().size())); return true;
    case fPVCQPowerFactMult: a = A::Number(GetPVCQMultiplier()); return true;
    case fAreaInjGrpSlackPowerFactor: a = A::Number(GetIGSlackPowerFactor()); return true;
    default: break;
  }
  return TBusGroup::AnswerGroupField(t, loc, kind, a);
}

bool TArea::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                        int loc) {
  TPowerSystem* ps = GetCase();
  auto accept = [ps] {
    GroupMarkModified(ps);
    return true;
  };
  const double sb = GetDisplaySBase();
  if (const TAreaFlag* f = FindFlag(t)) {
    f->Set(*this, TextToBoolean(value));
    return accept();
  }
  // A number written in display units: stored only when it differs from the shown value.
  auto scaled = [&](double stored, double scale, auto set) {
    const auto v = GroupShownNumber(value, stored * scale);
    if (!v) return false;
    if (*v != stored * scale) set(*v / scale);
    return accept();
  };
  switch (t) {
    case fAreaName: {
      const std::string name = TrimCopy(value);
      if (name.size() > 255) return false;
      SetName(name);
      return accept();
    }
    case fBGAGC: {
      const std::optional<std::uint8_t> status = AGCStatusFromText(value, true);
      if (!status) return false;
      const std::uint8_t before = GetAGCStatus();
      EnterAGCStatus(*status);
      if (IsRunMode() && KyCheckAGCOnWrite() && GetAGCStatus() != before) CheckIslandSpan(ShowPutDataMessages());
      return accept();
    }
    case fSAName: {
      const std::string name = TrimCopy(value);
      // A super area is named by its whole name: a longer one than names hold is refused.
      if (name.size() > 255) {
        Inform("Super area name is longer than 255 characters: " + name.substr(0, 40) + "...");
        return false;
      }
      SetSuperAreaByName(name, ShowPutDataMessages());
      return accept();
    }
    case fInjGrpName: {
      const std::string name = TrimCopy(value);
      if (!ps || !ps->FindObjectByIdentifier("InjectionGroup '" + name + "'")) return false;
      SetIGSlackGroupName(name);
      return accept();
    }
    case fOPFAreaMWMC: {
      if (GetAGCStatus() != KyAGCOPF || GetSuperAreaAGCStatus() == KyAGCOPF) return false;
      const auto v = GroupShownNumber(value, GetOPFMWMarginalCost());
      if (!v) return false;
      if (*v != GetOPFMWMarginalCost()) SetOPFMWMarginalCost(static_cast<float>(*v));
      return accept();
    }
    case fAreaUnSpecifiedStudyMW:
      return scaled(GetUnspecifiedInterchange(), sb, [this](double v) { SetUnspecifiedInterchange(v); });
    case fConvergenceTol:
      return scaled(GetAGCTolerance(), sb, [this](double v) { SetAGCTolerance(v); });
    case fCTGMakeUpGen:
      return scaled(GetCTGMakeUpGen(), 1.0, [this](double v) { SetCTGMakeUpGen(static_cast<float>(v)); });
    case fAreaLPUnenforceable:
      SetOPFOption(OPFUnenforceable, UpperTrim(value).starts_with("Y") ? 1 : 0);
      return accept();
    case fDCLossMultiplier: {
      const auto v = GroupShownNumber(value, GetDCLossMultiplier());
      if (!v) return false;
      if (!(*v > 0 && *v < 2)) {
        NoteKyValueRefusal("DC Loss Estimate Multiplier must be greater than 0 and smaller than 2");
        Inform("DC Loss Estimate Multiplier must be greater than 0 and smaller than 2");
        return false;
      }
      if (*v != GetDCLossMultiplier()) SetDCLossMultiplier(static_cast<float>(*v));
      return accept();
    }
    case fPVCQPowerFactMult: case fAreaInjGrpSlackPowerFactor: {
      const bool pv = t == fPVCQPowerFactMult;
      const double now = pv ? GetPVCQMultiplier() : GetIGSlackPowerFactor();
      const auto v = GroupShownNumber(value, now);
      if (!v) return false;
      if (*v < 0 || *v > 1) {
        NoteKyValueRefusal(std::string(pv ? "the reactive power factor multiplier" : "the slack's power factor") +
                           " is a number from 0 to 1");
        return false;
      }
      if (*v != now) {
        if (pv) SetPVCQMultiplier(static_cast<float>(*v));
        else SetIGSlackPowerFactor(static_cast<float>(*v));
      }
      return accept();
    }
    case fMWTRSched: {
      // The new total to the other area: the transaction named "1" takes the difference.
      TArea* other = ps ? ps->GetArea(loc) : nullptr;
      if (!other || other == this) return false;
      const double present = GetStudyTransactionMW(other);
      const auto v = GroupShownNumber(value, present * sb);
      if (!v) return false;
      if (*v != present * sb) AddStudyTransaction(other, "1", *v / sb - present, true);
      return accept();
    }
    case fMargCostReference:
      if (loc == 0) {
        const auto k = RefKindFromText(value);
        if (!k) return false;
        SetMargCostReferenceKind(*k);
        return accept();
      }
      if (loc == 1) {
        SetMargCostReferenceText(TrimCopy(value));
        return accept();
      }
      return false;
    case fBusSlack: {
      const std::string text = TrimCopy(value);
      TBus* bus = nullptr;
      const int number = ShortStrToIntDef(text, 0);
      if (ps && number > 0) bus = ps->GetBusByNumber(number);
      if (!bus) {
        Inform("There is no bus \"" + text + "\".");
        return false;
      }
      if (bus->GetArea() != this) {
        Inform("Bus " + bus->GetIdentifierText() + " is not in Area " + whoAmI(3, 0) +
               ", therefore it can not be assigned as the area slack.");
        return false;
      }
      SetSlackBus(bus);
      return accept();
    }
    default:
      break;
  }
  return TBusGroup::PutDataText(t, value, extraText, loc);
}

bool TArea::Toggle(std::uint16_t t, int loc, bool forceOn, bool forceOff, bool& ask,
                   std::u16string& yesCaption, std::u16string& noCaption,
                   const std::string& text) {
  if (const TAreaFlag* f = FindFlag(t)) {
    ask = false;
    f->Set(*this, KyToggledBoolean(f->Get(*this), forceOn, forceOff));
    if (!KyToggleIsQuery(forceOn, forceOff)) GroupMarkModified(GetCase());
    return true;
  }
  if (t == fBGAGC) {
    ask = false;
    if (forceOn && forceOff) return true;
    if (forceOn) return PutDataText(t, text, std::string(), loc);
    StepAGCStatus(true);
    GroupMarkModified(GetCase());
    return true;
  }
  if (t == fMargCostReference && loc == 0) {
    ask = false;
    if (forceOn && forceOff) return true;
    if (forceOn) return PutDataText(t, text, std::string(), 0);
    SetMargCostReferenceKind(static_cast<std::uint8_t>((GetMargCostReferenceKind() + 1) % 4));
    GroupMarkModified(GetCase());
    return true;
  }
  return TBusGroup::Toggle(t, loc, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

int TArea::EnterAuthorityLevel(std::uint16_t t, int loc) const {
  if (t == fOPFAreaMWMC)
    return GetSuperArea() && GetSuperArea()->GetAGCStatus() == KyAGCOPF ? KyAuthorityNever
                                                                        : KyAuthorityKeyField;
  if (t == fAreaLPUnenforceable) return KyAuthorityKeyField;
  if (t == fMWTRSched) return KyAuthorityEditable;
  if (t == fAreaInjGrpSlackEnforceMWLimits) return TBusGroup::EnterAuthorityLevel(t, loc);
  if (FindFlag(t)) return KyAuthorityEditable;
  return TBusGroup::EnterAuthorityLevel(t, loc);
}

int TArea::CheckValidity(int mode, std::uint16_t t, int loc, std::string& reason) const {
  if (!HasMembers()) {
    reason = "Area is empty. It has no buses inside.";
    return -1;
  }
  auto invalid = [&reason](const char* why) {
    reason = why;
    return -1;
  };
  switch (t) {
    case fBGAGC: case fBGACE:
      if (TTesSolutionOptions::getUseAreaPartsMakeUpPower() != 0)
        return invalid("Case Options have been set to island-based AGC, so area settings are not used.");
      if (!IsSelfControlled()) return invalid("Area is part of a Super Area that is on control");
      if (!TTesSolutionOptions::getChkAreaInt())
        return invalid("Automatic Generation Control (AGC) is disabled in the Case Power Flow Solution Options");
      break;
    case fOPFAreaXFTaps:
      return invalid("Korvanto does not presently allow control of transformer tap ratios");
    case fOPFAreaVoltLim: return invalid("Korvanto does not presently enforce voltage limits");
    case fMargCostReference:
      if (loc == 1 && GetMargCostReferenceKind() != 2 && GetMargCostReferenceKind() != 3)
        return invalid("Energy, Losses, and Congestion Reference String is only used for Injection Group or Bus Reference Types");
      break;
    default: break;
  }
  return TBusGroup::CheckValidity(mode, t, loc, reason);
}

}  // namespace ky
