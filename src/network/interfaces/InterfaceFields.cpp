// The interface's fields: the descriptor with its field rows, captions and field lists, and
// the values, writes, toggles and entry levels of the field protocol.
//
// Powers, limits and offsets are held in per unit and shown times the display MVA base (MW,
// or kW when the environment shows kW). The value kind is the case's difference-flow mode.
#include <cmath>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "case/Direction.h"
#include "case/FastMonitoring.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/LimitTrack.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"
#include "network/ContingencyObjectViolList.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/InterfaceLinks.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/EnvironmentOptions.h"

namespace ky {

using namespace interfacefield;

namespace {

constexpr int E = KyAuthorityEditable;
constexpr int InterfaceFieldsN = KyAuthorityNever;
constexpr int A = KyAuthorityAlways;
constexpr int K = KyAuthorityKeyField;

using V = TKyFieldValueType;

// The unit text follows the same multiplier setting as the environment, so captions change with
// it: 1000 gives kW and any other value MW.
std::u16string PowerUnit() { return PowerUnitMultiplier() == 1000 ? u"kW" : u"MW"; }

// The position in this list is the index into monitorFlags_. Reading, writing and toggling all go
// through it, so a new order here would connect the fields with other flags.
constexpr std::uint16_t kMonitorFlagFields[6] = {fPVFGMonMWFlow,    fPVFGMonMVRFlow,
                                                 fPVFGMonMVAFlow,   fMonInterfacePLoss,
                                                 fMonInterfaceQLoss, fInterfaceMonPTDF};
// The position is the index into atc_, for reading as well as for writing.
constexpr std::uint16_t kATCFields[4] = {fIntFirmATC, fIntNonfirmATC, fIntRevFirmATC,
                                         fIntRevNonFirmATC};

// Returns -1 for a field that is not in the list, which is why callers test for 0 or more before
// they index an array with the result.
int IndexOf(const std::uint16_t* list, int count, std::uint16_t field) {
  for (int i = 0; i < count; ++i)
    if (list[i] == field) return i;
  return -1;
}

// The quantity of a percent location: 0 MW, 1 MVA, 2 Mvar, 3 MVA.
int PercentQuantity(int location) {
  switch (location) {
    case 0: return KyFlowMW;
    case 2: return KyFlowMvar;
    default: return KyFlowMVA;
  }
}

// Index 0 is the from-to direction. PutDataText looks only at the first letter of an entered
// direction, so a new text for index 0 must still begin with F.
const char* const kDirectionTexts[2] = {"FROM -> TO", "TO -> FROM"};

}  // namespace

// ---------------------------------------------------------------------------------------
// The descriptor

const TInterfaceClass& TInterface::StaticClass() {
  // Built once, on first use. The lambda fills the spec before the descriptor is constructed from
  // it.
  static const TInterfaceClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TInterface";
        spec.Parent = &TPSElement::StaticClass();
        // The third argument is the highest location, such as 7 for the eight limits. fFGLimB,
        // fFGLimC and fIntLPEnforceMW have no row, although the field protocol below accepts them.
        spec.Fields = {
            ElementFieldRow(fFGName, V::Text, 0, K),
            ElementFieldRow(fFGMW, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fFGPercent, V::Real, 3, InterfaceFieldsN),
            ElementFieldRow(fFGLimA, V::Real, 7, A),
            ElementFieldRow(fFGLim, V::Real, 0, A),
            ElementFieldRow(fFGCount, V::Integer, 1, InterfaceFieldsN),
            ElementFieldRow(fFGPTDF, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fAbsValPTDF, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fFGMVR, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fFGMVA, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fFGMWBase, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fFGMWCTG, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fFGFlowOffset, V::Real, 0, E),
            ElementFieldRow(fIntNum, V::Integer, 0, K),
            ElementFieldRow(fIntMonDir, V::Text, 1, E),
            ElementFieldRow(fIntMonEle, V::Text, 1, E),
            ElementFieldRow(fLSName, V::Text, 0, A),
            ElementFieldRow(fIntLPEnforceMWEquality, V::Text, 0, E),
            ElementFieldRow(fIntLPUnenforceableMW, V::Text, 0, InterfaceFieldsN),
            ElementFieldRow(fLPOPFConstraint, V::Text, 0, E),
            ElementFieldRow(fLPOPFDeviceConstraintStatus, V::Text, 0, InterfaceFieldsN),
            ElementFieldRow(fIntMWMC, V::Real, 0, K),
            ElementFieldRow(fIntHasCTG, V::Text, 0, InterfaceFieldsN),
            ElementFieldRow(fIntCountMon, V::Integer, 0, InterfaceFieldsN),
            ElementFieldRow(fBGSchedMWFlowToOtherBG, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fInterfaceMWLoss, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fInterfaceMVRLoss, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fCTGViol, V::Integer, 0, InterfaceFieldsN),
            ElementFieldRow(fCTGViolDiff, V::Integer, 0, InterfaceFieldsN),
            ElementFieldRow(fLineMaxPercentContingency, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fLineMaxPercentContingencyName, V::Text, 0, InterfaceFieldsN),
            ElementFieldRow(fLineMaxPercentCTGCompare, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fLineMaxPercentCTGDiff, V::Real, 2, InterfaceFieldsN),
            ElementFieldRow(fAggrPercentOverload, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fAggrMWOverload, V::Real, 0, InterfaceFieldsN),
            ElementFieldRow(fTimeDomainSelected, V::Text, 0, E),
            ElementFieldRow(fPVTrackLimits2, V::Text, 0, InterfaceFieldsN),
            ElementFieldRow(fQVTrackLimits2, V::Text, 0, InterfaceFieldsN),
            ElementFieldRow(fFGPTDFMult, V::Real, 0, InterfaceFieldsN),
        };
        for (const std::uint16_t t : kATCFields) spec.Fields.push_back(ElementFieldRow(t, V::Real, 0, E));
        for (const std::uint16_t t : kMonitorFlagFields)
          spec.Fields.push_back(ElementFieldRow(t, V::Text, 0, E));
        spec.Fields.back().AllowsAnyLocation = false;
        return spec;
      }(),
      "Interface", u"Interface");
  return cls;
}

const TKyObjectClass& TInterface::Class() const { return StaticClass(); }

// Captions that depend on the location or on the case. kind 0 asks for the field list's caption, 1
// for the column header and 2 for the description. A false result means that the caller should
// take the base class's text.
bool TInterfaceClass::SpecialText(int kind, std::uint16_t fieldType, int location,
                                  int& highestLocation, const IKyObjectDataModel* model,
                                  std::u16string& text) const {
  // Null when there is no model or the model is not a case. The code below then works without
  // directions.
  const auto* ps = dynamic_cast<const TPowerSystem*>(model);
  switch (fieldType) {
    case fFGLimA: {
      if (location < 0 || location > 7) return false;
      highestLocation = 7;
      std::u16string caption = StoredFieldTextOr(kind, "Interface", "FGLimA", u"Limit ");
      // A stored caption may lack the blank at its end. It is added so that the limit letter does
      // not stick to the word.
      if (!caption.empty() && caption.back() != u' ') caption += u' ';
      // The location picks the letter: with the caption "Limit ", location 2 gives "Limit C MW",
      // or "Limit C kW" when powers are shown in kW.
      text = caption + static_cast<char16_t>(u'A' + location) + u" " + PowerUnit();
      return true;
    }
    case fFGPTDFMult: {
      const int count = ps ? ps->DirectionCount() : 0;
      // Five directions give a highest location of 4. Without a case or without directions it
      // stays 0 and does not drop to -1.
      highestLocation = std::max(count - 1, 0);
      const TDirection* direction = ps ? ps->GetDirection(location) : nullptr;
      if (kind == 2) {
        text = u"Multiple Direction PTDF values";
        return true;
      }
      int highest = 0;
      if (kind == 1) {
        // The header joins the direction's name with the header of the plain fFGPTDF field, so
        // each column shows which direction it belongs to. A location without a direction gets a
        // general text.
        text = direction ? UTF8ToWide(TrimCopy(direction->GetName())) + u" " +
                               TPSElementClass::SGGetColHeader(fFGPTDF, 0, model)
                         : std::u16string(u"Multiple Direction PTDF value");
        return true;
      }
      text = TPSElementClass::SGGetFieldAvail(fFGPTDF, 0, highest, model) + u" Multiple\\" +
             (direction ? UTF8ToWide(TrimCopy(direction->GetName()))
                        : std::u16string(u"Multiple Direction values shown here"));
      return true;
    }
    default:
      return false;
  }
}

std::u16string TInterfaceClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                int& highestLocation,
                                                const IKyObjectDataModel* model) const {
  // These ids get an empty caption so that they are not offered in field lists. Their values can
  // still be read through the field protocol.
  if (fieldType == fFGLimB || fieldType == fFGLimC || fieldType == fIntLPEnforceMW) {
    highestLocation = 0;
    return {};
  }
  std::u16string text;
  if (SpecialText(0, fieldType, location, highestLocation, model, text)) return text;
  return TPSElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TInterfaceClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                               const IKyObjectDataModel* model) const {
  std::u16string text;
  int highest = 0;
  if (SpecialText(1, fieldType, location, highest, model, text)) return text;
  return TPSElementClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TInterfaceClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                      int location) const {
  std::u16string text;
  int highest = 0;
  // SpecialText would also answer for fFGLimA, but with a caption and not a description, so it is
  // asked for fFGPTDFMult alone. That description needs no direction, which is why the model can
  // be null.
  if (fieldType == fFGPTDFMult && SpecialText(2, fieldType, location, highest, nullptr, text))
    return text;
  return TPSElementClass::sgGetFieldDescription(fieldType, location);
}

// Rewrites the old ids for limits B and C to fFGLimA at locations 1 and 2; the location passed in
// is dropped. The value, text, entry level, write and toggle methods of TInterface call this
// first, so their switches need no cases for the two ids.
void TInterfaceClass::NormalizeFieldType(std::uint16_t& fieldType, int& location) const {
  if (fieldType == fFGLimB) {
    fieldType = fFGLimA;
    location = 1;
  } else if (fieldType == fFGLimC) {
    fieldType = fFGLimA;
    location = 2;
  }
}

bool TInterfaceClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  // The locations of these three count directions or curve parameter values, so no fixed highest
  // location can be checked against.
  if (fieldType == fFGPTDFMult || fieldType == fPVTrackLimits2 || fieldType == fQVTrackLimits2) return true;
  return TPSElementClass::AllowsAnyLocation(fieldType);
}

void TInterfaceClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TPSElementClass::GetListOfCommonlyUsedFieldTypes(list);
  for (const std::uint16_t t : {fFGName, fFGMW, fFGLim, fFGPercent}) list.AddField(t, 0);
}

std::vector<TKyFieldAddress> TInterfaceClass::GetPrimaryKeyFields() const {
  return {{fFGName, 0}};
}

TSGFieldList TInterfaceClass::NewRequiredFieldList() const {
  TSGFieldList list = TPSElementClass::NewRequiredFieldList();
  list.AddField(fIntNum, 0);
  list.AddField(fIntMonDir, 0);
  // Only the first three limits, A to C, are required; the file format fields below list all
  // eight.
  for (int loc = 0; loc < 3; ++loc) list.AddField(fFGLimA, loc);
  return list;
}

void TInterfaceClass::addFileFormatFields(TSGFieldList& list) const {
  auto add = [&list](std::uint16_t t, int loc, int width, int decimals) {
    // A field and location that the list already holds is left alone. Its format stays as it was,
    // and no column appears twice.
    if (list.IndexOfField(t, loc) < 0) list.AddFieldWithFormat(t, loc, width, decimals);
  };
  constexpr int X = KyFieldFormatNotGiven;
  add(fFGName, 0, X, X);
  add(fIntNum, 0, X, X);
  for (int loc = 0; loc < 8; ++loc) add(fFGLimA, loc, 3, 9);
  add(fIntMonDir, 0, X, X);
  add(fIntMonDir, 1, X, X);
  add(fFGLim, 0, 4, 8);
  add(fLSName, 0, X, X);
  add(fIntLPEnforceMWEquality, 0, X, X);
  add(fIntMonEle, 0, X, X);
  for (const std::uint16_t t : kATCFields) add(t, 0, 4, 8);
  for (const std::uint16_t t : kMonitorFlagFields) add(t, 0, X, X);
  add(fLPOPFConstraint, 0, X, X);
  add(fIntMWMC, 0, 4, 8);
  add(fTimeDomainSelected, 0, X, X);
  add(fFGFlowOffset, 0, 4, 8);
}

bool TInterfaceClass::UsesAreaZoneFilter() const { return true; }

void TInterfaceClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  // The casts bring the different descriptor types to one pointer type. Without them the braced
  // list would have no common element type and the loop would not compile.
  for (const TKyObjectClass* c :
       {static_cast<const TKyObjectClass*>(&TTRLine::StaticClass()),
        static_cast<const TKyObjectClass*>(&TDCLine::StaticClass()),
        static_cast<const TKyObjectClass*>(&TGen::StaticClass()),
        static_cast<const TKyObjectClass*>(&TBusLoad::StaticClass()),
        static_cast<const TKyObjectClass*>(&TInjectionGroup::StaticClass()),
        static_cast<const TKyObjectClass*>(&TMSLine::StaticClass())})
    classes.push_back(c);
}

bool TInterfaceClass::HasRelatedClasses() const { return true; }

std::vector<const TKyObjectClass*> TInterfaceClass::GetSubDataClasses() const {
  return {&TInterfaceElement::StaticClass()};
}

// ---------------------------------------------------------------------------------------
// Values

struct TInterface::TFieldAnswer {
  // Tells which one of Number, Integer and Text holds the answer. The factory functions below set
  // the kind and the value together, so the two cannot disagree.
  enum class TKind { None, Number, Integer, Text };
  TKind Kind = TKind::None;
  double Number = 0;
  std::int64_t Integer = 0;
  std::string Text;
  // False means that the field is known but has no value at the moment. That differs from
  // AnswerField returning false, which sends the question on to TPSElement.
  bool Valid = true;

  static TFieldAnswer Real(double value, bool valid = true) {
    TFieldAnswer a;
    a.Kind = TKind::Number;
    a.Number = value;
    a.Valid = valid;
    return a;
  }
  static TFieldAnswer Int(std::int64_t value, bool valid = true) {
    TFieldAnswer a;
    a.Kind = TKind::Integer;
    a.Integer = value;
    a.Valid = valid;
    return a;
  }
  static TFieldAnswer Txt(std::string text) {
    TFieldAnswer a;
    a.Kind = TKind::Text;
    a.Text = std::move(text);
    return a;
  }
  // Kind Number with Valid false: the value getter reports an invalid 0 and the text getter an
  // empty text, whatever kind the field has otherwise.
  static TFieldAnswer Invalid() {
    TFieldAnswer a;
    a.Kind = TKind::Number;
    a.Valid = false;
    return a;
  }
};

// The common source of SGGetValue and SGGetFieldText, so that number and text of a field cannot
// drift apart. Returns true when the interface answers the field itself. Many cases fill the
// answer first and return location == 0; for another location the result is false and the filled
// answer is ignored.
bool TInterface::AnswerField(std::uint16_t fieldType, int location, TFieldAnswer& a) const {
  using FA = TFieldAnswer;
  const double base = GetDisplaySBase();
  // Without a case the mode is 0, and the cases that compare with a base case then show only the
  // present state.
  const int kind = case_ ? case_->GetModelMode() : 0;
  const bool dc = TPowerSystem::UseDCApprox();
  // Rating sets count from 1, while the locations of fFGLimA count from 0. This one is the set
  // chosen by the interface's limit group.
  const int rating = GetLimitGroupRatingSet();
  if (const int m = IndexOf(kMonitorFlagFields, 6, fieldType); m >= 0) {
    if (location != 0) return false;
    a = FA::Txt(KyBooleanToYesNo(monitorFlags_[static_cast<std::size_t>(m)]));
    return true;
  }
  if (const int k = IndexOf(kATCFields, 4, fieldType); k >= 0) {
    if (location != 0) return false;
    a = FA::Real(atc_[static_cast<std::size_t>(k)]);
    return true;
  }
  switch (fieldType) {
    case fFGName: a = FA::Txt(name_); return location == 0;
    // fFGMW, fFGMWBase and fFGMWCTG make the same call and differ only in the second argument: 2,
    // 0 and 1.
    case fFGMW: a = FA::Real(GetShownFlow(KyFlowMW, 2) * base); return location == 0;
    case fFGPercent:
      if (location < 0 || location > 3) return false;
      // A percent needs a limit above 0. With a limit of 0 the answer is invalid and the cell
      // stays blank, where a number would mislead.
      a = GetLimitOf(kind, rating) > 0 ? FA::Real(GetPercent(kind, rating, dc, PercentQuantity(location)))
                                       : FA::Invalid();
      return true;
    case fFGLimA:
      if (location < 0 || location > 7) return false;
      // Location 0 reads rating set 1 and location 7 rating set 8, each brought from per unit to
      // display units.
      a = FA::Real(GetLimitOf(kind, location + 1) * base);
      return true;
    case fFGLim: a = FA::Real(GetLimitOf(kind, rating) * base); return location == 0;
    case fFGCount: {
      if (location != 0 && location != 1) {
        // Other locations are answered as invalid and not refused, so the question does not go on
        // to the base class.
        a = FA::Invalid();
        return true;
      }
      std::int64_t linked = 0;
      std::int64_t unlinked = 0;
      // One pass counts both groups, and the location then picks one: 0 gives the elements that
      // have an object, 1 those without.
      for (const auto& e : elements_) (e->GetElement() ? linked : unlinked) += 1;
      a = FA::Int(location == 0 ? linked : unlinked);
      return true;
    }
    // Held as a fraction and shown in percent, so 0.25 appears as 25.
    case fFGPTDF: a = FA::Real(GetPTDF(nullptr) * 100.0); return location == 0;
    case fFGMVR: a = FA::Real(GetShownFlow(KyFlowMvar, 0) * base); return location == 0;
    case fFGMVA: a = FA::Real(GetShownFlow(KyFlowMVA, 0) * base); return location == 0;
    case fFGMWBase: a = FA::Real(GetShownFlow(KyFlowMW, 0) * base); return location == 0;
    case fFGMWCTG: a = FA::Real(GetShownFlow(KyFlowMW, 1) * base); return location == 0;
    case fFGFlowOffset: a = FA::Real(flowOffset_ * base); return location == 0;
    case fIntNum: a = FA::Int(number_); return location == 0;
    case fIntMonDir:
      if (location == 0) a = FA::Txt(kDirectionTexts[IsFromToDirection() ? 0 : 1]);
      else if (location == 1) a = FA::Txt(KyBooleanToYesNo(GetMonitorDirection()));
      else return false;
      return true;
    case fIntMonEle:
    case fIntLPEnforceMW:
      if (location == 0) {
        // The sign of limitGroup_ carries the on/off state: a positive group is monitored, while 0
        // and negative groups are not.
        a = FA::Txt(KyBooleanToYesNo(limitGroup_ > 0));
      } else if (location == 1) {
        const interfacelinks::TLimitSetView set = interfacelinks::LimitSetOf(case_, limitGroup_);
        // Location 1 tells whether monitoring really takes effect. Besides a positive group, the
        // limit set must not be disabled and the interface must lie in a monitored area.
        a = FA::Txt(KyBooleanToYesNo(limitGroup_ > 0 && !set.Disabled && IsInMonitoredArea(1)));
      } else {
        return false;
      }
      return true;
    case fLSName:
      // Group 0 stands for no limit set, so the name is empty and no set is looked up.
      a = FA::Txt(limitGroup_ == 0 ? std::string()
                                   : interfacelinks::LimitSetOf(case_, limitGroup_).Name);
      return location == 0;
    case fIntLPEnforceMWEquality: {
      const std::string present = KyBooleanToYesNo(GetEnforceEquality());
      // Without stored base case values the mode is treated as 0, which keeps the two branches
      // below from using a null baseCase_.
      const int k = baseCase_ ? kind : 0;
      if (k == 1) {
        a = FA::Txt(KyBooleanToYesNo(baseCase_->EnforceEquality));
      } else if (k == 2) {
        const std::string old = KyBooleanToYesNo(baseCase_->EnforceEquality);
        // In mode 2 both states are shown as present|base, but only when they differ. Equal states
        // appear once.
        a = FA::Txt(present == old ? present : present + "|" + old);
      } else {
        a = FA::Txt(present);
      }
      return location == 0;
    }
    case fIntLPUnenforceableMW:
      a = FA::Txt((opfFlags_ & (KyInterfaceOPFUnenforceable | KyInterfaceOPFUnenforceableCtg))
                      ? "YES"
                      : "   ");
      return location == 0;
    case fLPOPFConstraint: a = FA::Txt(GetConstraintStateText(GetConstraintState())); return location == 0;
    case fLPOPFDeviceConstraintStatus: {
      const std::string present = GetOPFStatusText();
      const int k = baseCase_ ? kind : 0;
      if (k == 1) a = FA::Txt(baseCase_->OPFStatusText);
      else if (k == 2 && present != baseCase_->OPFStatusText)
        a = FA::Txt(present + "|" + baseCase_->OPFStatusText);
      else a = FA::Txt(present);
      return location == 0;
    }
    case fIntMWMC: {
      const double cost = GetMarginalCost(kind);
      // The cost counts as a value only while the constraint state is not 0 and the cost itself is
      // not 0. Otherwise the number is invalid and the text is empty.
      a = FA::Real(cost, GetConstraintState() != 0 && cost != 0);
      return location == 0;
    }
    case fIntHasCTG: {
      const int count = CountContingencyElements(false);
      // The count appears only from two on and is padded to two places: 3 gives "Yes  3" and 12
      // gives "Yes 12".
      a = FA::Txt(count == 0 ? "No" : count == 1 ? "Yes" : "Yes " + BlankPadLeft(std::to_string(count), 2));
      return location == 0;
    }
    case fIntCountMon: {
      std::int64_t linked = 0;
      for (const auto& e : elements_)
        if (e->GetElement()) ++linked;
      a = FA::Int(linked - CountContingencyElements(false));
      return location == 0;
    }
    // Scheduled flow summed over the area elements. With a second area, exports to it count as
    // plus and imports from it as minus: 1.0 out and 0.3 in give 0.7 per unit. A weight of 0.5
    // makes that 0.35, which is 35 at a display base of 100. Without a second area the first one's
    // total scheduled interchange is used.
    case fBGSchedMWFlowToOtherBG: {
      double sum = 0;
      bool any = false;
      for (const auto& e : elements_) {
        if (e->GetElementType() != KyIntElemArea) continue;
        const auto* first = dynamic_cast<const TArea*>(e->GetGroup());
        if (!first) continue;
        // Remembers that at least one element had an area. Without one, the sum of 0 is reported
        // as invalid and not as a real schedule of 0.
        any = true;
        double flow = 0;
        if (const auto* second = dynamic_cast<const TArea*>(e->GetOtherGroup())) {
          for (const TStudyTrans* t : first->StudyTransactions()) {
            if (t->GetExportingArea() == first && t->GetImportingArea() == second)
              flow += t->GetScheduledMW();
            else if (t->GetExportingArea() == second && t->GetImportingArea() == first)
              flow -= t->GetScheduledMW();
          }
        } else {
          flow = first->GetTotalScheduledInterchange();
        }
        if (e->GetWeight() != 1.0F) flow *= e->GetWeight();
        sum += flow;
      }
      // The sum is built in the from-to sense, so it changes sign for an interface defined the
      // other way round.
      if (!IsFromToDirection()) sum = -sum;
      a = FA::Real(sum * base, any);
      return location == 0;
    }
    case fInterfaceMWLoss: a = FA::Real(GetLosses(KyFlowMW) * base); return location == 0;
    case fInterfaceMVRLoss: a = FA::Real(GetLosses(KyFlowMvar) * base); return location == 0;
    // Contingency results: from the interface's violations over all contingencies.
    case fCTGViol: a = FA::Int(violationList_ ? violationList_->Count() : 0); return location == 0;
    case fCTGViolDiff: a = FA::Int(violationList_ ? violationList_->CountNew() : 0); return location == 0;
    case fLineMaxPercentContingency:
    case fLineMaxPercentContingencyName:
    case fLineMaxPercentCTGCompare:
    case fLineMaxPercentCTGDiff:
    case fAggrPercentOverload:
    case fAggrMWOverload: {
      const TContingencyObjectViolList* list = violationList_.get();
      // The answer starts as invalid. An interface with no violation list, or with an empty one,
      // leaves with it, so the calls below can count on at least one violation.
      a = FA::Invalid();
      if (!list || list->Count() == 0) return true;
      double v = 0;
      bool found = false;
      switch (fieldType) {
        case fLineMaxPercentContingencyName: {
          std::string name;
          list->WorstContingencyName(4, name);
          a = FA::Txt(name);
          // The name is a text, so it returns at once and does not reach the numeric answer after
          // the switch.
          return true;
        }
        case fLineMaxPercentContingency: found = list->WorstValue(4, v); break;
        case fLineMaxPercentCTGCompare: found = list->WorstComparedValue(4, v); break;
        // The two flags follow from the location: 0 passes true and false, 1 passes false and
        // true, and 2 passes true for both.
        case fLineMaxPercentCTGDiff: found = list->ExtremeDifference(4, v, location != 1, location != 0); break;
        case fAggrPercentOverload:
          // The aggregates need the case as well as the list. Without a case nothing is computed
          // and the answer stays invalid.
          found = GetCase() != nullptr;
          if (found) v = list->AggregateInterfaceOverload(*GetCase());
          break;
        // The outer case labels leave only fAggrMWOverload for this branch. A field added to them
        // needs its own case here, or it would be answered with this aggregate.
        default:
          found = GetCase() != nullptr;
          if (found) v = list->AggregateOverloadPower(*GetCase());
          break;
      }
      a = FA::Real(v, found);
      return true;
    }
    case fTimeDomainSelected: a = FA::Txt(KyBooleanToYesNo(timeDomainSelected_)); return location == 0;
    case fPVTrackLimits2:
    case fQVTrackLimits2: {
      // Location n: the tracked state at the n-th curve parameter value of the last run.
      const bool pv = fieldType == fPVTrackLimits2;
      float x = 0;
      // A location outside the last run gives an empty text that still counts as an answer.
      a = FA::Txt(RunParameterAt(pv, location, x) ? GetTrackLimitText(pv ? KyTrackLimitsPV : KyTrackLimitsQV, x)
                                                  : std::string());
      return true;
    }
    case fFGPTDFMult: {
      const TDirection* direction = case_ ? case_->GetDirection(location) : nullptr;
      double value = 0;
      // Both the direction and its stored value must exist. A location past the last direction
      // therefore shows a blank and not 0.
      if (direction && GetDirectionPTDF(direction, value))
        a = FA::Real(value * 100.0);
      else
        a = FA::Invalid();
      return true;
    }
    default:
      return false;
  }
}

// Number side of the field protocol. Fields whose answer is a text come back as invalid with 0,
// and fields that AnswerField does not take go to TPSElement.
long double TInterface::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                   bool& valid) const {
  Class().NormalizeFieldType(fieldType, location);
  TFieldAnswer a;
  // Handled ahead of AnswerField, which has no case for this field. The text getter treats it
  // separately in the same way.
  if (fieldType == fAbsValPTDF) {
    valid = true;
    return std::fabs(GetPTDF(nullptr) * 100.0);
  }
  if (AnswerField(fieldType, location, a)) {
    valid = a.Valid && (a.Kind == TFieldAnswer::TKind::Number || a.Kind == TFieldAnswer::TKind::Integer);
    if (!valid) return 0;
    return a.Kind == TFieldAnswer::TKind::Integer ? static_cast<long double>(a.Integer) : a.Number;
  }
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

std::string TInterface::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  Class().NormalizeFieldType(fieldType, location);
  if (fieldType == fAbsValPTDF) {
    // Formats the signed value first and then blanks the minus sign. The width stays the same, so
    // "-12.5" becomes " 12.5".
    std::string text = SGGetFieldText(fFGPTDF, 0, width, decimals, reserved);
    if (const std::size_t minus = text.find('-'); minus != std::string::npos) text[minus] = ' ';
    return text;
  }
  TFieldAnswer a;
  if (!AnswerField(fieldType, location, a))
    return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  // An invalid answer gives a truly empty text, without padding to the width.
  if (!a.Valid) return {};
  switch (a.Kind) {
    case TFieldAnswer::TKind::Number: return FormatRealWithDecimalsDot(width, decimals, a.Number);
    // Whole numbers are padded on the left and texts on the right, so each lines up in its column.
    case TFieldAnswer::TKind::Integer: return BlankPadLeft(std::to_string(a.Integer), width);
    case TFieldAnswer::TKind::Text: return BlankPadRight(a.Text, width);
    default: return {};
  }
}

// Names the fields whose entry level depends on the location. The others, fFGLim among them, are
// left to the base class.
int TInterface::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  Class().NormalizeFieldType(fieldType, location);
  switch (fieldType) {
    case fFGLimA: return location >= 0 && location <= 7 ? A : InterfaceFieldsN;
    case fIntMonEle:
    case fIntLPEnforceMW: return location == 0 ? E : InterfaceFieldsN;
    case fIntMonDir: return location == 0 || location == 1 ? E : InterfaceFieldsN;
    default: return TPSElement::EnterAuthorityLevel(fieldType, location);
  }
}

// ---------------------------------------------------------------------------------------
// Writes and toggles

void TInterface::MarkFastMonitoringStale() const {
  // The method can be const because the flag it sets belongs to the case. An interface without a
  // case has nothing to rebuild.
  if (case_) case_->FastMonitoring().SetNeedsRebuild(true);
}

// Writes one field from its text. False means refused, and accept marks the case as modified
// before it returns true. A few blank texts return true without going through accept, because
// nothing changed.
bool TInterface::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  Class().NormalizeFieldType(fieldType, location);
  const double base = GetDisplaySBase();
  auto accept = [this] {
    MarkCaseModified();
    return true;
  };
  // An unreadable text keeps the value.
  auto number = [&value](double current) {
    const std::string t = TrimCopy(value);
    double v = 0;
    if (StringClass::TryValToDouble(t, v) || StringClass::TryStrToDouble(t, v)) return v;
    return current;
  };
  if (const int m = IndexOf(kMonitorFlagFields, 6, fieldType); m >= 0) {
    if (location != 0) return false;
    monitorFlags_[static_cast<std::size_t>(m)] = TextToBoolean(value);
    return accept();
  }
  if (const int k = IndexOf(kATCFields, 4, fieldType); k >= 0) {
    if (location != 0) return false;
    atc_[static_cast<std::size_t>(k)] = static_cast<float>(number(atc_[static_cast<std::size_t>(k)]));
    return accept();
  }
  switch (fieldType) {
    case fFGName: {
      if (location != 0) return false;
      const std::string name = TrimCopy(value);
      if (name.empty()) return false;
      // A name that the case has on record must be changed by the case, so that its name lookup
      // follows. An interface not yet registered there just takes the new name.
      if (case_ && case_->IndexOfInterfaceName(name_) >= 0)
        case_->RenameInterface(this, name);
      else
        name_ = name;
      return accept();
    }
    case fFGLimA:
      // The display base is the divisor in the next step, so with a base of 0 the write is
      // refused.
      if (location < 0 || location > 7 || base == 0) return false;
      // The entered number is in display units and stored in per unit: 500 at a base of 100 is
      // kept as 5. An unreadable text sends the old limit through the same conversion and back.
      SetLimit(location + 1, number(GetLimit(location + 1) * base) / base);
      return accept();
    case fFGLim: {
      if (location != 0 || base == 0) return false;
      const int rating = GetLimitGroupRatingSet();
      // Writes into the rating set that the limit group uses, so the matching fFGLimA location
      // changes with it.
      SetLimit(rating, number(GetLimit(rating) * base) / base);
      return accept();
    }
    case fFGFlowOffset:
      if (location != 0 || base == 0) return false;
      flowOffset_ = static_cast<float>(number(flowOffset_ * base) / base);
      return accept();
    case fIntNum: {
      if (location != 0) return false;
      std::int32_t n = 0;
      // Unlike the power fields, an unreadable number does not keep the old value but counts as 0.
      if (!StringClass::TryValToInt(TrimCopy(value), n)) n = 0;
      if (n < 0) NoteKyValueRefusal("an interface's number is a whole number of 0 or more; a negative one is kept "
                                    "without its sign");
      SetNumber(n);
      return accept();
    }
    case fIntMonDir:
      if (location == 0) {
        const std::string t = UpperTrim(value);
        // A blank text is accepted without a change and without marking the case as modified.
        if (t.empty()) return true;
        // Only the first letter counts: F sets from-to, and any other letter sets to-from.
        SetFromToDirection(t.front() == 'F');
        return accept();
      }
      if (location == 1) {
        SetMonitorDirection(TextToBoolean(value));
        return accept();
      }
      return false;
    case fIntMonEle: {
      if (location != 0) return false;
      const int magnitude = std::abs(static_cast<int>(limitGroup_));
      // Monitoring is switched through the sign, so the group number survives: 3 becomes -3 when
      // turned off and 3 again when turned on. Turning it on from 0 selects group 1.
      const int group = TextToBoolean(value) ? (magnitude == 0 ? 1 : magnitude) : -magnitude;
      // The fast monitoring data depends on the limit group, so it is flagged for a rebuild when
      // SetLimitGroup returns true.
      if (SetLimitGroup(static_cast<std::int16_t>(group))) MarkFastMonitoringStale();
      return accept();
    }
    case fIntLPEnforceMW:
      if (location != 0) return false;
      SetOPFFlag(KyInterfaceOPFEnforceEquality, TextToBoolean(value));
      return accept();
    case fLSName: {
      if (location != 0) return false;
      // The current group is passed along with the name, since the lookup takes both into account.
      const int group = interfacelinks::LimitGroupFromName(case_, value, limitGroup_);
      if (SetLimitGroup(static_cast<std::int16_t>(group))) MarkFastMonitoringStale();
      return accept();
    }
    case fIntLPEnforceMWEquality:
      if (location != 0) return false;
      SetOPFFlag(KyInterfaceOPFEnforceEquality, TextToBoolean(value));
      return accept();
    case fLPOPFConstraint: {
      if (location != 0) return false;
      const std::string t = UpperTrim(value);
      if (t.empty()) return true;
      // A sets state 2, N state 0 and Y state 1. Another first letter leaves the state as it is.
      if (t.front() == 'A') constraintState_ = 2;
      else if (t.front() == 'N') constraintState_ = 0;
      else if (t.front() == 'Y') constraintState_ = 1;
      return accept();
    }
    case fIntMWMC: {
      if (location != 0) return false;
      marginalCost_ = static_cast<float>(number(marginalCost_));
      // Keeps cost and state in step: a cost of 0 turns the constraint off, and any other cost
      // turns on one that was off. A state of 2 is not lowered to 1.
      if (marginalCost_ == 0) constraintState_ = 0;
      else if (constraintState_ == 0) constraintState_ = 1;
      return accept();
    }
    case fTimeDomainSelected:
      if (location != 0) return false;
      timeDomainSelected_ = TextToBoolean(value);
      return accept();
    default:
      // A field that TInterface declares but that has no case above cannot be written, so it is
      // refused here. Only inherited fields go on to the base class.
      if (Class().FieldDeclaringClass(fieldType) == &StaticClass()) return false;
      return TPSElement::PutDataText(fieldType, value, extraText, location);
  }
}

// Toggles a field or answers a query about it. When both force flags are set, the cases that ask
// the user fill in ask and the caption and return before changing anything. With neither flag set
// the state moves to its next value.
bool TInterface::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                        bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                        const std::string& text) {
  Class().NormalizeFieldType(fieldType, location);
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  auto done = [this, forceOn, forceOff] {
    // Queries end here too, so the case is marked as modified only for a real toggle.
    if (!KyToggleIsQuery(forceOn, forceOff)) MarkCaseModified();
    return true;
  };
  if (const int m = IndexOf(kMonitorFlagFields, 6, fieldType); m >= 0) {
    // A reference into the array, so the assignment below changes the interface's own flag.
    bool& flag = monitorFlags_[static_cast<std::size_t>(m)];
    flag = KyToggledBoolean(flag, forceOn, forceOff);
    return done();
  }
  switch (fieldType) {
    case fTimeDomainSelected:
      timeDomainSelected_ = KyToggledBoolean(timeDomainSelected_, forceOn, forceOff);
      return done();
    case fIntLPEnforceMWEquality:
      SetOPFFlag(KyInterfaceOPFEnforceEquality,
                 KyToggledBoolean(GetEnforceEquality(), forceOn, forceOff));
      return done();
    case fIntMonDir:
      if (location == 1) {
        SetMonitorDirection(KyToggledBoolean(GetMonitorDirection(), forceOn, forceOff));
        return done();
      }
      if (location != 0) return false;
      ask = true;
      yesCaption = UTF8ToWide(kDirectionTexts[IsFromToDirection() ? 0 : 1]);
      if (forceOn && forceOff) return true;
      SetFromToDirection(!IsFromToDirection());
      return done();
    case fIntMonEle:
    case fIntLPEnforceMW: {
      if (location != 0) return false;
      int group = limitGroup_;
      // A query returns true here, before the group is changed.
      if (forceOn && forceOff) return true;
      if (forceOn) group = group < 0 ? -group : group;
      else if (forceOff) group = group > 0 ? -group : group;
      else group = group == 0 ? 1 : -group;
      if (SetLimitGroup(static_cast<std::int16_t>(group))) MarkFastMonitoringStale();
      return done();
    }
    case fLSName: {
      ask = true;
      const int next = interfacelinks::NextLimitGroup(case_, limitGroup_);
      // The caption names the limit set that a plain toggle would select, so it has to be found
      // before anything changes.
      yesCaption = UTF8ToWide(interfacelinks::LimitSetOf(case_, next).Name);
      if (forceOn && forceOff) return true;
      // With forceOn alone the set is chosen by the given text and not by the next group.
      // PutDataText then marks the case and the fast monitoring data itself.
      if (forceOn) return PutDataText(fLSName, text, std::string(), 0);
      if (SetLimitGroup(static_cast<std::int16_t>(next))) MarkFastMonitoringStale();
      return done();
    }
    case fLPOPFConstraint: {
      // The constraint cannot be toggled while the limit of the active rating set is 0 or no
      // element is in service. The query is refused in the same way, so no question is asked.
      if (GetLimit(GetLimitGroupRatingSet()) == 0 || !HasInServiceElement()) return false;
      ask = true;
      // Steps through the three states in a circle: 0, 1, 2 and back to 0.
      const int next = (constraintState_ + 1) % 3;
      yesCaption = UTF8ToWide(GetConstraintStateText(next));
      if (forceOn && forceOff) return true;
      // With forceOn alone the text chooses the state by its first letter, as in PutDataText, and
      // the computed next state is not used.
      if (forceOn) return PutDataText(fLPOPFConstraint, text, std::string(), 0);
      constraintState_ = static_cast<std::uint8_t>(next);
      return done();
    }
    default:
      // The same rule as for writes: an own field without a toggle case is refused, and inherited
      // fields are left to TPSElement.
      if (Class().FieldDeclaringClass(fieldType) == &StaticClass()) return false;
      return TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                                text);
  }
}

}  // namespace ky
