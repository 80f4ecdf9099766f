/*
 * Builds injection groups in bulk from a set of rules. Candidates turns the rules into a list of
 * name parts with their member devices, and AutoInsertInjectionGroups asks for confirmation,
 * optionally deletes the old groups, and makes one group for each candidate whose name is free.
 * The factor choice is first adjusted to the element kind and then mapped to a factor kind, which
 * decides whether a point's factor is given here or worked out by the point. The rules travel to
 * and from the static auto-insert options through FromOptions and Store, and the remaining
 * functions serve the dialog's button state, name preview and options file.
 */
#include "dialogs/injection/InjectionGroupAutoInsert.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "case/PowerSystem.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PartPoint.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"
#include "objects/KyObjectText.h"
#include "options/PPointsAutoInsertOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The unit name under which the message and log texts of this code are looked up.
constexpr const char* kAutoUnit = "PPointsAuto";

// One grouping object (or custom value) and the devices that become its points, each with
// the share its owner holds (1 outside owners).
struct TCandidate {
  std::string NamePart;
  std::vector<std::pair<TPSElement*, double>> Members;
};

// Null for any other kind; MaxCustomFieldLocations turns that into "no fields".
const TKyObjectClass* ElementClass(int kind) {
  switch (kind) {
    case KyAutoElementGens: return &TGen::StaticClass();
    case KyAutoElementLoads: return &TBusLoad::StaticClass();
    case KyAutoElementShunts: return &TSwitchedSHunt::StaticClass();
    default: return nullptr;
  }
}

// For number 7 and name "East", by 1 gives "Area East", 2 gives "Area East (7)" and any other
// value "Area 7".
std::string Identified(std::string_view objectName, std::string_view name, std::int32_t number, int by) {
  const std::string n = TrimBlank(name);
  const std::string num = std::to_string(number);
  std::string id = by == 1 ? n : by == 2 ? n + " (" + num + ")" : num;
  return std::string(objectName) + " " + id;
}

// The devices of the kind in an area or zone, all of them, online or not.
void AddGroupMembers(const TBusGroup& group, int kind, TCandidate& c) {
  // Appends to the candidate without clearing it, which lets a super area collect the devices of
  // its areas one after another. The share is 1.0 throughout, so the factors are not scaled later.
  if (kind == KyAutoElementGens) {
    std::vector<TGen*> gens;
    group.GetGenList(gens, false, false, false);
    for (TGen* g : gens) c.Members.emplace_back(g, 1.0);
  } else if (kind == KyAutoElementLoads) {
    std::vector<TBusLoad*> loads;
    group.GetLoadList(loads);
    for (TBusLoad* l : loads) c.Members.emplace_back(l, 1.0);
  } else if (kind == KyAutoElementShunts) {
    std::vector<TSwitchedSHunt*> shunts;
    group.GetSwitchedShuntList(shunts, true);
    for (TSwitchedSHunt* s : shunts) c.Members.emplace_back(s, 1.0);
  }
}

// The devices of the kind: generators in table order, loads and switched shunts bus by bus.
std::vector<TPSElement*> ElementsOfKind(const TPowerSystem& ps, int kind) {
  std::vector<TPSElement*> list;
  if (kind == KyAutoElementGens) {
    // Null entries in the generator table are passed over, as are null buses below.
    for (TGen* g : ps.Gens())
      if (g) list.push_back(g);
    return list;
  }
  for (TBus* bus : ps.Buses()) {
    if (!bus) continue;
    if (kind == KyAutoElementLoads)
      for (TBusLoad* l : bus->Loads()) list.push_back(l);
    else if (kind == KyAutoElementShunts)
      for (TSwitchedSHunt* s : bus->SwitchedShunts()) list.push_back(s);
  }
  return list;
}

// The custom field text the grouping compares: a float with 16 decimals, or the text.
std::string CustomFieldText(const TPSElement& element, bool isFloat, int location) {
  // An element that is not a TKyDataObject has no custom fields; its empty text keeps it out of
  // the grouping.
  const auto* data = dynamic_cast<const TKyDataObject*>(&element);
  if (!data) return {};
  return isFloat ? data->CustomRealText(location, 0, 0, 16) : data->GetCustomText(location);
}

std::vector<TCandidate> CustomCandidates(const TPowerSystem& ps, const TAutoInsertGroupsRules& r) {
  // GroupingField is one index over floats, then strings. With a highest float location of 4,
  // field 3 is float 3 and field 6 is string 6 - 4 - 1 = 1. Without floats the highest is -1, so
  // field 0 is string 0.
  const int highestFloat = MaxCustomFieldLocations(r.ElementKind).first;
  const bool isFloat = r.GroupingField <= highestFloat;
  const int location = isFloat ? r.GroupingField : r.GroupingField - highestFloat - 1;
  const std::vector<TPSElement*> elements = ElementsOfKind(ps, r.ElementKind);
  // Each element's text, worked out once.
  std::vector<std::string> values;
  values.reserve(elements.size());
  for (TPSElement* e : elements) values.push_back(CustomFieldText(*e, isFloat, location));
  // Distinct texts without regard to letter case, sorted by their keys; the first spelling met
  // stands.
  std::vector<std::string> texts;
  std::vector<std::string> keys;
  for (const std::string& text : values) {
    // Blank texts and a plain "0" count as no value and form no group.
    if (text.empty() || text == "0") continue;
    std::string key = UpperTrim(text);
    // keys stays sorted and runs parallel to texts, so the position found in one is the insertion
    // point in the other. texts is inserted into first because inserting into keys invalidates the
    // iterator.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at != keys.end() && *at == key) continue;
    texts.insert(texts.begin() + (at - keys.begin()), text);
    keys.insert(at, std::move(key));
  }
  std::vector<TCandidate> out;
  for (const std::string& text : texts) {
    TCandidate c;
    // Only the first five characters of the value go into the name: "1.23456" gives "CustFloat
    // 1.234". Values that share them still get different names through the running number added
    // later.
    c.NamePart = std::string(isFloat ? "CustFloat " : "CustString ") + text.substr(0, 5);
    for (std::size_t i = 0; i < elements.size(); ++i)
      if (values[i] == text) c.Members.emplace_back(elements[i], 1.0);
    out.push_back(std::move(c));
  }
  return out;
}

// Lists the grouping objects in case order, which also sets the numbering of the new groups. An
// object without matching devices is still listed and leads to a group without points; an unknown
// GroupBy gives an empty list.
std::vector<TCandidate> Candidates(const TPowerSystem& ps, const TAutoInsertGroupsRules& r) {
  std::vector<TCandidate> out;
  // OnlySelected looks at the selected flag of the area, zone, super area or owner, not at that of
  // the devices.
  auto wanted = [&r](const TKyObject& o) { return !r.OnlySelected || o.GetSelected(); };
  switch (r.GroupBy) {
    case KyAutoGroupByArea:
    case KyAutoGroupByZone: {
      const bool areas = r.GroupBy == KyAutoGroupByArea;
      std::vector<TBusGroup*> groups;
      if (areas)
        groups.assign(ps.Areas().begin(), ps.Areas().end());
      else
        groups.assign(ps.Zones().begin(), ps.Zones().end());
      for (TBusGroup* g : groups) {
        if (!g || !wanted(*g)) continue;
        TCandidate c;
        c.NamePart = Identified(areas ? "Area" : "Zone", g->GetName(), g->GetNumber(), r.IdentifyBy);
        AddGroupMembers(*g, r.ElementKind, c);
        out.push_back(std::move(c));
      }
      break;
    }
    case KyAutoGroupBySuperArea:
      for (int i = 0; i < ps.SuperAreaCount(); ++i) {
        TSuperArea* s = ps.GetSuperArea(i);
        if (!s || !wanted(*s)) continue;
        TCandidate c;
        // Super areas are named by name alone; IdentifyBy plays no part.
        c.NamePart = "SuperArea " + TrimBlank(s->GetName());
        for (int a = 0; a < s->GetAreaCount(); ++a)
          if (TArea* area = s->GetArea(a)) AddGroupMembers(*area, r.ElementKind, c);
        out.push_back(std::move(c));
      }
      break;
    case KyAutoGroupByOwner:
      // Owners are counted from 0, but the generators and loads of an owner from 1. Generators
      // carry the owner's fraction as their share, so one owned by two owners can appear in both
      // groups with its factor split.
      for (int i = 0; i < ps.Owners().Count(); ++i) {
        TOwnerObject* o = ps.Owners().GetOwner(i);
        if (!o || !wanted(*o)) continue;
        TCandidate c;
        c.NamePart = Identified("Owner", o->GetName(), o->GetNumber(), r.IdentifyBy);
        if (r.ElementKind == KyAutoElementGens)
          for (int g = 1; g <= o->GenCount(); ++g) c.Members.emplace_back(o->GetGen(g), o->GetGenOwnedFraction(g));
        else if (r.ElementKind == KyAutoElementLoads)
          for (int l = 1; l <= o->LoadCount(); ++l) c.Members.emplace_back(o->GetLoad(l), 1.0);
        out.push_back(std::move(c));
      }
      break;
    case KyAutoGroupByCustom: return CustomCandidates(ps, r);
    default: break;
  }
  return out;
}

// Gives the looked-up text followed by the count; the caller appends the rest of the sentence.
std::u16string Counted(std::string_view key, int count) {
  return GetMsgText(kAutoUnit, std::string(key)) + UTF8ToWide(std::to_string(count));
}

}  // namespace

// The two custom field positions share one option array: slot 0 is the grouping field and slot 1
// the factor field. Store must use the same slots.
TAutoInsertGroupsRules TAutoInsertGroupsRules::FromOptions() {
  using O = TPPointsAutoInsertOptions;
  TAutoInsertGroupsRules r;
  r.GroupBy = O::getGroupBy();
  r.OnlySelected = O::getOnlySelected();
  r.SpecifiedFactor = O::getPPntParFac();
  r.GroupingField = O::getUseField(0);
  r.FactorField = O::getUseField(1);
  r.ElementKind = O::getPPntType();
  r.FactorChoice = O::getPPntPFInit();
  r.UseFixed = O::getPPntUseFixedParFac();
  r.Prefix = O::getPrefix();
  r.StartAt = O::getStartAt();
  r.IdentifyBy = O::getBusIdentifier();
  r.DeleteExisting = O::getDeleteExisting();
  return r;
}

void TAutoInsertGroupsRules::Store() const {
  using O = TPPointsAutoInsertOptions;
  O::setGroupBy(GroupBy);
  O::setOnlySelected(OnlySelected);
  // The option takes a float, so digits of the double beyond float precision are lost here.
  O::setPPntParFac(static_cast<float>(SpecifiedFactor));
  O::setUseField(0, GroupingField);
  O::setUseField(1, FactorField);
  O::setPPntType(ElementKind);
  O::setPPntPFInit(FactorChoice);
  O::setPPntUseFixedParFac(UseFixed);
  O::setPrefix(Prefix);
  O::setStartAt(StartAt);
  O::setBusIdentifier(IdentifyBy);
  O::setDeleteExisting(DeleteExisting);
}

// Anything without a kind of its own becomes KyPFSpecified, which means the caller must supply the
// number. That includes a generator's present factor and custom field factors. Expects a choice
// that has been through EffectiveFactorChoice.
std::uint8_t FactorKindForChoice(int elementKind, int factorChoice) {
  if (elementKind == KyAutoElementGens) {
    switch (factorChoice) {
      case KyAutoFactorPositive: return KyPFMaxGenInc;
      case KyAutoFactorNegative: return KyPFMaxGenDec;
      case KyAutoFactorCapability: return KyPFMaxGenMW;
      default: return KyPFSpecified;
    }
  }
  if (elementKind == KyAutoElementLoads) return factorChoice == KyAutoFactorPresent ? KyPFLoadMW : KyPFSpecified;
  if (elementKind == KyAutoElementShunts) {
    switch (factorChoice) {
      case KyAutoFactorPositive: return KyPFMaxShuntInc;
      case KyAutoFactorNegative: return KyPFMaxShuntDec;
      case KyAutoFactorCapability: return KyPFMaxShuntMvar;
      default: return KyPFSpecified;
    }
  }
  return KyPFSpecified;
}

// Without this step a load with the capability choice would map to KyPFSpecified and get a factor
// of 0; turned into the present choice, it maps to KyPFLoadMW. Choices for generators pass through
// unchanged.
int EffectiveFactorChoice(int elementKind, int factorChoice) {
  const bool byDevice = factorChoice == KyAutoFactorPositive || factorChoice == KyAutoFactorNegative ||
                        factorChoice == KyAutoFactorCapability;
  if (elementKind == KyAutoElementLoads && byDevice) return KyAutoFactorPresent;
  if (elementKind == KyAutoElementShunts && factorChoice == KyAutoFactorPresent) return KyAutoFactorPositive;
  return factorChoice;
}

std::pair<int, int> MaxCustomFieldLocations(int elementKind) {
  const TKyObjectClass* cls = ElementClass(elementKind);
  if (!cls) return {-1, -1};
  // Starts from -1, the mark for "no such field". The captions are not used; the calls are made
  // for the highest location they report in the last argument.
  int floats = -1;
  int strings = -1;
  const TCustomFieldTypeDescriptionList& list = KyCustomFieldDescriptionList();
  list.GetFieldCaption(cls, KyFieldTypeCustomSingle, 0, false, floats);
  list.GetFieldCaption(cls, KyFieldTypeCustomString, 0, false, strings);
  return {floats, strings};
}

bool AutoInsertButtonEnabled(const TAutoInsertGroupsRules& rules, std::string_view valueText) {
  const auto [floats, strings] = MaxCustomFieldLocations(rules.ElementKind);
  // Only emptiness is tested here, not whether the text is a number.
  if (rules.FactorChoice == KyAutoFactorSpecified && TrimBlank(valueText).empty()) return false;
  // The last valid index is floats + strings + 1, as both locations count from 0: highest float 4
  // and highest string 2 give 0 to 7, and 7 is string 2. With no fields at all the limit is -1, so
  // no index passes.
  if (rules.GroupBy == KyAutoGroupByCustom && (rules.GroupingField < 0 || rules.GroupingField > floats + strings + 1))
    return false;
  if (rules.FactorChoice == KyAutoFactorCustom && (rules.FactorField < 0 || rules.FactorField > floats)) return false;
  return true;
}

std::string AutoInsertNamePreview(const TAutoInsertGroupsRules& rules) {
  std::string text = rules.Prefix + std::to_string(rules.StartAt) + "_";
  static const char* const kWords[] = {"Area ", "Zone ", "SuperArea ", "Owner "};
  // The range test protects the array access, since GroupBy is used directly as the index; the
  // words must stay in the order of the KyAutoGroupBy constants.
  if (rules.GroupBy >= KyAutoGroupByArea && rules.GroupBy <= KyAutoGroupByOwner) {
    text += kWords[rules.GroupBy];
    text += rules.IdentifyBy == 1 ? "name" : rules.IdentifyBy == 2 ? "name (#)" : "#";
  } else {
    // A fixed sample, not a value taken from the case.
    text += "CustFloat 1.20";
  }
  return text;
}

void DeleteAllInjectionGroups(TPowerSystem& ps) {
  while (ps.InjectionGroupCount() > 0) {
    int index = 0;
    // A refused deletion leaves the count unchanged, so without the break the loop would never
    // end. The index is only there to receive the call's output.
    if (!ps.DeleteInjectionGroup(ps.GetInjectionGroup(ps.InjectionGroupCount() - 1), index)) break;
  }
}

int AutoInsertInjectionGroups(TPowerSystem& ps, const TAutoInsertGroupsRules& rules, IObjectDialogPort& port) {
  // Collected before anything changes, because the question quotes the number of candidates and a
  // No must leave the case as it was.
  const std::vector<TCandidate> candidates = Candidates(ps, rules);
  if (candidates.empty()) {
    port.ShowMessage(GetMsgText(kAutoUnit, "KYS_Msg_NoinjectiongroupsexistforyourcurrentsettingsCancel"));
    return 0;
  }
  const std::string key = "KYS_Msg_DeleteAndAutoinsertnewinjectiongroups";
  std::u16string question;
  // The wording that announces a deletion is used only if there are groups to delete; otherwise
  // the plain insert question is asked.
  if (rules.DeleteExisting && ps.InjectionGroupCount() > 0)
    question = Counted(key + ":1", ps.InjectionGroupCount()) + GetMsgText(kAutoUnit, key + ":2");
  else
    question = GetMsgText(kAutoUnit, key + ":3");
  question += UTF8ToWide(std::to_string(candidates.size())) + GetMsgText(kAutoUnit, key + ":4");
  if (!port.Confirm(question)) return 0;

  // Done before the loop so that names held by the old groups are free again and do not cause
  // skips.
  if (rules.DeleteExisting) DeleteAllInjectionGroups(ps);
  const int choice = EffectiveFactorChoice(rules.ElementKind, rules.FactorChoice);
  const std::uint8_t kind = FactorKindForChoice(rules.ElementKind, choice);
  // The element kind constants double as point types, so the value is passed on by a plain cast.
  const auto type = static_cast<std::uint8_t>(rules.ElementKind);
  int made = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const TCandidate& c = candidates[i];
    // The number follows the candidate's position, not the count of groups made, so a skipped name
    // leaves a gap. StartAt 5 and the third candidate, area 3, give "INJGRP:7_Area 3" with the
    // default prefix. The cast keeps the sum signed; a negative StartAt would otherwise wrap
    // around.
    const std::string name = TrimBlank(rules.Prefix + std::to_string(static_cast<long long>(i) + rules.StartAt) +
                                       "_" + c.NamePart);
    if (ps.FindInjectionGroupByName(name)) {
      AddMessageToLog(GetLogText(kAutoUnit, "KYS_Log_InjectionGroupExistsSkipped:1") + UTF8ToWide(name) +
                          GetLogText(kAutoUnit, "KYS_Log_InjectionGroupExistsSkipped:2"),
                      false);
      continue;
    }
    auto group = std::make_unique<TInjectionGroup>(name, &ps);
    for (const auto& [device, share] : c.Members) {
      if (!device) continue;
      double factor = 0;
      if (choice == KyAutoFactorSpecified) factor = rules.SpecifiedFactor;
      // The type test makes the cast to TGen valid. For loads the present choice keeps 0 here, as
      // their kind is KyPFLoadMW and the point supplies the value.
      if (choice == KyAutoFactorPresent && type == KyPointGen) factor = static_cast<TGen*>(device)->GetParFac(0);
      if (choice == KyAutoFactorCustom) {
        bool valid = false;
        const double v = device->GetCustomReal(rules.FactorField, valid, 0);
        // A device without a valid value in the field still becomes a point, with factor 0.
        factor = valid ? v : 0.0;
      }
      TPartPoint* point = group->AddOrUpdatePoint(device, type, rules.UseFixed, kind, factor);
      if (!point) continue;
      // For a computed kind the local factor is still 0, so the point's own value is fetched
      // before the share is applied.
      if (kind != KyPFSpecified) factor = point->GetParFac(true);
      // An owner's part scales the factor: a specified 10 with a share of 0.25 is set to 2.5. Full
      // shares leave the point as AddOrUpdatePoint made it.
      if (share != 1.0) point->SetFactor(factor * share);
    }
    // Ownership passes to the case only once the group has its points.
    ps.AddInjectionGroup(std::move(group));
    ++made;
  }
  // Runs once after the whole batch instead of after each group.
  ps.CheckInjectionGroups();
  ps.SetModified(true);
  return made;
}

bool SaveAutoInsertOptionsToAux(TKyGenericDataModel& model, const TAutoInsertGroupsRules& rules,
                                const std::string& fileName, std::string& errorText) {
  // The writer is given the model and not the rules, so the rules must be in the options before it
  // runs. They stay there even if writing fails.
  rules.Store();
  std::ostringstream out;
  // The text is built in memory first, and the file is not touched unless that succeeds.
  return WriteAutoInsertOptionsToAux(out, model, errorText) && WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
