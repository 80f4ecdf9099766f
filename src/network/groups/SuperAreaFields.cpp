// The fields of a super area: totals over its member areas, its AGC status, lambdas, OPF
// and reference settings, with their writes, toggles, entry levels and validity answers,
// and the descriptor with the key (SAName) and file-format fields.
//
// Super areas keep no base-case snapshot: every value kind answers the present value.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/BCKeptValues.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/BusGroupFields.h"
#include "network/ElementFieldRow.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

using namespace groupfield;

namespace {

// Entry levels for the descriptor rows below: E marks a field that can be edited, N one that is
// never entered.
constexpr int E = KyAuthorityEditable;
constexpr int N = KyAuthorityNever;
// Indexed by the reference type, 0 to 3. PutDataText finds the same codes by first letter, so the
// order here and its letter string must change together.
const char* const kRefKinds[] = {"Existing", "Load", "Injection Group", "Bus"};

// Copies the present flag into the caller's variable and returns that variable's address, or null
// when the field is no on/off setting. The result is only a found/not-found answer: writing
// through it changes the caller's copy, never the super area, so changes go through SetFlag. Only
// fBGAGC looks at the location, since location 1 is the area-factor switch while location 0 is the
// control status.
bool* FlagOf(TSuperArea& s, std::uint16_t t, int loc, bool& value) {
  switch (t) {
    case fAreaEDIncludeLossPF: value = s.GetEDIncludeLossPF(); return &value;
    case fSALPOPFUseMargLoss: value = s.GetOPFMarginalLosses(); return &value;
    case fTimeDomainSelected: value = s.GetTimeDomainSelected(); return &value;
    case fGenUCInclude: value = s.GetUCInclude(); return &value;
    case fSAScale: value = s.GetScale(); return &value;
    case fBGAGC:
      if (loc != 1) return nullptr;
      value = s.GetUseAreaFactors();
      return &value;
    default: return nullptr;
  }
}

// Takes no location, so callers first let FlagOf accept the field and location. Without that, a
// write to the status at location 0 would land in the area-factor switch.
void SetFlag(TSuperArea& s, std::uint16_t t, bool v) {
  switch (t) {
    case fAreaEDIncludeLossPF: s.SetEDIncludeLossPF(v); break;
    case fSALPOPFUseMargLoss: s.SetOPFMarginalLosses(v); break;
    case fTimeDomainSelected: s.SetTimeDomainSelected(v); break;
    case fGenUCInclude: s.SetUCInclude(v); break;
    case fBGAGC: s.SetUseAreaFactors(v); break;
    case fSAScale:
      s.SetScale(v);
      // The setting is carried down to every member area and on to its buses. UpdateScaleFromAreas
      // derives the super area's flag from its members, so setting it here alone could be undone
      // from below.
      for (TArea* a : s.Areas()) {
        a->SetScale(v);
        a->PushScaleToBuses();
      }
      break;
    default: break;
  }
}

}  // namespace

// The descriptor is a function-local static: the lambda fills the field rows once, on the first
// call, and every later call returns the same object.
const TPSElementClass& TSuperArea::StaticClass() {
  static const TGroupElementClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TSuperArea";
        spec.Parent = &TPSElement::StaticClass();
        for (std::uint16_t t : {fAreaEDIncludeLossPF, fSAScale, fSALPOPFUseMargLoss,
                                fConvergenceTol, fTimeDomainSelected})
          spec.Fields.push_back(ElementFieldRow(t, 0, E));
        // Location 1 is a separate setting from location 0 for these two: the area-factor switch
        // beside the AGC status, and the reference text beside the reference kind.
        spec.Fields.push_back(ElementFieldRow(fBGAGC, 1, E));
        spec.Fields.push_back(ElementFieldRow(fMargCostReference, 1, E));
        spec.Fields.push_back(ElementFieldRow(fBGLambda, 0, KyAuthorityKeyField));
        spec.Fields.push_back(ElementFieldRow(fAreaLPUnenforceable, 0, KyAuthorityKeyField));
        spec.Fields.push_back(ElementFieldRow(fBGLimCount, 3, N));
        for (std::uint16_t t : {fBusMCMW, fBGLoadMW, fBGLoadMVR, fBGGenMW, fBGGenMVR, fBGShuntMW,
                                fBGShuntMVR, fBGIntMW, fBGIntMVR, fBGLossMW, fBGLossMVR,
                                fBGTotSchedMW, fBGACE, fSAName, fSANumAreas, fGenMWMin,
                                fGenMWMax, fGenMVRMin, fGenMVRMax, fGenProdCost,
                                fGenProdCostUnscaled, fSSMaxMVR, fSSMinMVR, fBGHourCost,
                                fBGLambdaAvg, fBGLambdaSD, fBGLambdaMax, fBGLambdaMin,
                                fGenLMPProfitUnscaled, fGenLMPProfitScaled, fBGNIslands,
                                fGenQPRatio})
          spec.Fields.push_back(ElementFieldRow(t, 0, N));
        return spec;
      }(),
      "SuperArea", u"Super Area", u"Network", TKyElementKeyKind::SuperArea,
      {{fSAName, 0}, {fBGLoadMW, 0}, {fBGLoadMVR, 0}, {fBGGenMW, 0}, {fBGGenMVR, 0},
       {fBGLossMW, 0}, {fBGLossMVR, 0}, {fBGACE, 0}, {fBGIntMW, 0}, {fBGHourCost, 0},
       {fBGAGC, 0}, {fBGLambda, 0}});
  return cls;
}

// Answers with the present value. True means the field belongs to the super area, even when the
// answer holds no usable number; false passes it to the element base. PutDataText also relies on
// this to recognise read-only fields.
bool TSuperArea::AnswerField(std::uint16_t t, int loc, TGroupFieldAnswer& a) const {
  using A = TGroupFieldAnswer;
  // Totals are held per unit, so each is multiplied by the display base: 1.5 per unit on a base of
  // 100 is shown as 150 MW.
  const double sb = GetDisplaySBase();
  const bool dc = TPowerSystem::UseDCApprox();
  bool flag = false;
  // FlagOf takes a non-const object but only calls getters, so the cast changes nothing.
  if (FlagOf(const_cast<TSuperArea&>(*this), t, loc, flag)) {
    a = A::Boolean(flag);
    return true;
  }
  auto any = [this](auto test) {
    for (const TArea* m : Areas())
      if (test(*m)) return true;
    return false;
  };
  switch (t) {
    case fBGLoadMW: case fBGLoadMVR:
      a = A::Number(GetTotalLoad(t == fBGLoadMW ? 1 : 2) * sb, true,
                    any([](const TArea& m) { return !m.LoadList().empty() || m.MemberCount() > 0; }) &&
                        GetTotalLoad(1) != 0);
      return true;
    case fBGGenMW: case fBGGenMVR:
      a = A::Number(GetTotalGen(t == fBGGenMW ? 1 : 2) * sb, true, GetTotalGen(1) != 0 || GetTotalGen(2) != 0);
      return true;
    case fBGShuntMW: case fBGShuntMVR:
      a = A::Number(GetTotalShunt(t == fBGShuntMW ? 1 : 2, dc) * sb);
      return true;
    case fBGIntMW: case fBGIntMVR: a = A::Number(GetInterchange(t == fBGIntMW ? 1 : 2, dc) * sb); return true;
    case fBGLossMW: case fBGLossMVR: a = A::Number(GetBranchLosses(t == fBGLossMW ? 1 : 2, dc) * sb); return true;
    case fBGTotSchedMW: a = A::Number(GetScheduledInterchange() * sb); return true;
    // When a member's error cannot be had the answer is 0 marked as not valid, so it is not
    // mistaken for a balanced super area.
    case fBGACE: {
      const auto ace = GetInjectionACE(dc);
      a = A::Number(ace ? *ace * sb : 0.0, ace.has_value());
      return true;
    }
    case fBGAGC: a = A::TextOnly(GetAGCStatusName()); return true;
    // The two lambdas are stored in different units. The dispatch lambda includes the system base
    // and is divided by it, so 2500 on a base of 100 shows 25 $/MWh; the OPF lambda is shown as
    // stored. Under any other status there is only a text.
    case fBGLambda:
      if (GetAGCStatus() == KyAGCED) a = A::Number(GetEDLambda() / GetSBase());
      else if (GetAGCStatus() == KyAGCOPF) a = A::Number(GetOPFLambda());
      else a = A::TextOnly("Off ED");
      return true;
    case fSAName: a = A::TextOnly(GetName()); return true;
    case fSANumAreas: a = A::Integer(GetAreaCount()); return true;
    case fConvergenceTol: a = A::Number(GetAGCTolerance() * sb); return true;
    case fAreaLPUnenforceable: a = A::TextOnly(GetUnenforceable() ? "YES" : "   "); return true;
    // SetReferenceType accepts any byte, so the mask keeps the index inside the four names; a type
    // of 5 would show as 1, "Load".
    case fMargCostReference:
      a = A::TextOnly(loc == 1 ? GetReferenceString() : kRefKinds[GetReferenceType() & 3]);
      return true;
    case fBGNIslands:
      a = A::Integer(static_cast<long long>(const_cast<TSuperArea&>(*this).GetIslands().size()));
      return true;
    case fBGLimCount: a = A::Integer(0); return true;
    // Sums that need per-area totals of later analyses: no value yet.
    case fBusMCMW: case fGenMWMin: case fGenMWMax: case fGenMVRMin: case fGenMVRMax:
    // These still return true, which keeps the element base from being asked and makes PutDataText
    // refuse a write.
    case fGenProdCost: case fGenProdCostUnscaled: case fSSMaxMVR: case fSSMinMVR:
    case fBGHourCost: case fBGLambdaAvg: case fBGLambdaSD: case fBGLambdaMax:
    case fBGLambdaMin: case fGenLMPProfitUnscaled: case fGenLMPProfitScaled:
      a = A::NoResult();
      return true;
    // Both totals are per unit, so the base cancels: 0.5 Mvar over 2.0 MW gives 0.25. With no MW
    // output the answer is 0 and not valid, which avoids the division by zero.
    case fGenQPRatio: {
      const double mw = GetTotalGen(1);
      a = A::Number(mw != 0 ? GetTotalGen(2) / mw : 0.0, mw != 0);
      return true;
    }
    default: return false;
  }
}

const TBCKyDataObject* TSuperArea::GetBaseCaseRecord() const { return baseCase_; }

// AnswerField knows nothing of the mode; the mode and the stored record come in afterwards through
// ApplyKeptValue, before the answer becomes a number.
long double TSuperArea::SGGetValue(std::uint16_t t, int loc, int mode, bool& valid) const {
  TGroupFieldAnswer a;
  if (AnswerField(t, loc, a)) {
    ApplyKeptValue(baseCase_, t, loc, mode, a);
    return GroupAnswerValue(a, valid);
  }
  return TPSElement::SGGetValue(t, loc, mode, valid);
}

std::string TSuperArea::SGGetFieldText(std::uint16_t t, int loc, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  TGroupFieldAnswer a;
  if (AnswerField(t, loc, a)) {
    // This call has no mode parameter, so the mode comes from the case, or is 0 without one.
    ApplyKeptValue(baseCase_, t, loc, case_ ? case_->GetModelMode() : 0, a);
    return GroupAnswerText(a, width, decimals);
  }
  return TPSElement::SGGetFieldText(t, loc, width, decimals, reserved);
}

// Tries the on/off settings first, then the fields with their own parsing, then refuses what
// AnswerField reports as read-only, and leaves the rest to the element base. Writes that are taken
// end in accept, which marks the case modified; text that cannot be read returns false and changes
// nothing.
bool TSuperArea::PutDataText(std::uint16_t t, const std::string& value,
                             const std::string& extraText, int loc) {
  auto accept = [this] {
    GroupMarkModified(case_);
    return true;
  };
  bool flag = false;
  if (FlagOf(*this, t, loc, flag)) {
    SetFlag(*this, t, TextToBoolean(value));
    return accept();
  }
  switch (t) {
    case fBGAGC: {
      if (loc != 0) return false;
      const std::optional<std::uint8_t> status = TArea::AGCStatusFromText(value, false);
      if (!status) return false;
      const std::uint8_t before = GetAGCStatus();
      SetAGCStatus(*status);
      // The new status must be in place before this check, because the check may switch control
      // off again. It is skipped outside Run mode and when the status did not change.
      if (IsRunMode() && *status != before) CheckIslandSpan(ShowPutDataMessages());
      return accept();
    }
    case fBGLambda: {
      // The text shown for no lambda (and written to files) takes nothing.
      if (AsciiUpperText(TrimCopy(value)) == "OFF ED") return true;
      const double sbase = GetSBase();
      const bool ed = GetAGCStatus() == KyAGCED;
      const auto v = GroupShownNumber(value, ed ? GetEDLambda() / sbase : GetOPFLambda());
      if (!v) return false;
      if (ed) {
        // An unchanged value is not written back, so dividing and multiplying by the base cannot
        // shift the stored lambda by a rounding error.
        if (*v != GetEDLambda() / sbase) SetEDLambda(*v * sbase);
      } else if (GetAGCStatus() == KyAGCOPF) {
        SetOPFLambda(static_cast<float>(*v));
      } else {
        // With neither dispatch nor OPF active the number goes to both lambdas, each in its own
        // unit: 30 on a base of 100 stores 3000 for dispatch and 30 for OPF.
        SetEDLambda(*v * sbase);
        SetOPFLambda(static_cast<float>(*v));
      }
      return accept();
    }
    case fConvergenceTol: {
      const double sb = GetDisplaySBase();
      const auto v = GroupShownNumber(value, GetAGCTolerance() * sb);
      if (!v) return false;
      // Entered in MW and stored per unit: 5 on a display base of 100 becomes 0.05.
      if (*v != GetAGCTolerance() * sb) SetAGCTolerance(*v / sb);
      return accept();
    }
    case fAreaLPUnenforceable:
      // Text not starting with Y, empty text included, clears the flag.
      SetUnenforceable(UpperTrim(value).starts_with("Y"));
      return accept();
    case fMargCostReference: {
      if (loc == 1) {
        SetReferenceString(TrimCopy(value));
        return accept();
      }
      if (loc != 0) return false;
      const std::string u = UpperTrim(value);
      const std::string letters = "ELIB";
      // The position of the first letter is the reference type, so "Injection Group" gives 2.
      // Empty text is caught before its first letter is read, and an unknown letter is refused.
      const std::size_t k = u.empty() ? std::string::npos : letters.find(u[0]);
      if (k == std::string::npos) return false;
      SetReferenceType(static_cast<std::uint8_t>(k));
      return accept();
    }
    default: break;
  }
  TGroupFieldAnswer a;
  // This has to follow the switch, because the writable fields are answered by AnswerField too and
  // would otherwise be refused.
  if (AnswerField(t, loc, a)) return false;  // read-only
  return TPSElement::PutDataText(t, value, extraText, loc);
}

bool TSuperArea::Toggle(std::uint16_t t, int loc, bool forceOn, bool forceOff, bool& ask,
                        std::u16string& yesCaption, std::u16string& noCaption,
                        const std::string& text) {
  if (TPSElement::Toggle(t, loc, forceOn, forceOff, ask, yesCaption, noCaption, text)) return true;
  bool flag = false;
  if (FlagOf(*this, t, loc, flag)) {
    // Both force flags together only ask whether the field can be toggled. Scale must leave here,
    // since SetFlag would push the value to the member areas and their buses even for a question.
    if (t == fSAScale && forceOn && forceOff) return true;
    SetFlag(*this, t, KyToggledBoolean(flag, forceOn, forceOff));
    if (!KyToggleIsQuery(forceOn, forceOff)) GroupMarkModified(case_);
    return true;
  }
  // These two step through several values instead of on and off. Forcing on writes the given text;
  // otherwise the next value is taken.
  if ((t == fBGAGC || t == fMargCostReference) && loc == 0) {
    if (forceOn && forceOff) return true;
    if (forceOn) return PutDataText(t, text, std::string(), 0);
    // The status steps with the island check on; the reference kind runs 0 to 3 and wraps, so Bus
    // (3) is followed by Existing (0).
    if (t == fBGAGC) StepAGCStatus(true);
    else SetReferenceType(static_cast<std::uint8_t>((GetReferenceType() + 1) % 4));
    GroupMarkModified(case_);
    return true;
  }
  return false;
}

// Decides by field alone, whatever the location. The key-field level of the lambda and
// unenforceable fields is repeated in their StaticClass rows, so a change belongs in both places.
int TSuperArea::EnterAuthorityLevel(std::uint16_t t, int loc) const {
  switch (t) {
    case fAreaEDIncludeLossPF: case fBGAGC: case fSAScale: case fSALPOPFUseMargLoss:
    case fConvergenceTol: case fTimeDomainSelected: case fMargCostReference: case fGenUCInclude:
      return KyAuthorityEditable;
    case fBGLambda: case fAreaLPUnenforceable: return KyAuthorityKeyField;
    default: return TPSElement::EnterAuthorityLevel(t, loc);
  }
}

// Returns -1 with a reason when the field does not apply. The empty test comes first and covers
// every field, settings included.
int TSuperArea::CheckValidity(int mode, std::uint16_t t, int loc, std::string& reason) const {
  if (GetAreaCount() == 0) {
    reason = "SuperArea is empty. It has no Areas inside.";
    return -1;
  }
  if ((t == fBGAGC || t == fBGACE) && loc == 1 && GetAGCStatus() != KyAGCPart) {
    reason = "Only applicable when superarea is on participation factor control";
    return -1;
  }
  // The status and the area control error at location 0 depend on case-wide options: island-based
  // AGC or disabled interchange control makes them inapplicable whatever the super area's own
  // status.
  if ((t == fBGAGC || t == fBGACE) && loc == 0) {
    if (TTesSolutionOptions::getUseAreaPartsMakeUpPower() != 0) {
      reason = "Case Options have been set to island-based AGC, so super area settings are not used.";
      return -1;
    }
    if (!TTesSolutionOptions::getChkAreaInt()) {
      reason = "Automatic Generation Control (AGC) is disabled in the Case Power Flow Solution Options";
      return -1;
    }
  }
  if (t == fMargCostReference && loc == 1) {
    // Types 2 and 3, injection group and bus, are the ones that use the text to name their
    // reference.
    if (GetReferenceType() == 2 || GetReferenceType() == 3) return 1;
    reason = "Energy, Losses, and Congestion Reference String is only used for Injection Group or Bus Reference Types";
    return -1;
  }
  return TPSElement::CheckValidity(mode, t, loc, reason);
}

}  // namespace ky
