/*
 * Turns the values of a criteria dialog into stored condition sets, and uses such sets to select a
 * window's objects or collect them for shapefile export. ApplyCriteriaValues checks the values and
 * writes them to a set, CriteriaValuesOf reads them back, and CommitCriteria decides which sets in
 * the list receive them. Type choices live in per-class entries, which two conversion functions
 * translate to and from broader groups. Further functions set the Selected field of records behind
 * selected symbols, find unused bus numbers, and write and load the sets as aux data.
 */
#include "oneline/geography/SelectionByCriteria.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>

#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "grids/filters/Filter.h"

#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/GroupObject.h"
#include "oneline/NWinDataModel.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/WindowListeners.h"
#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

bool IsRangeText(const std::string& text, TIntegerRangeList& out) {
  return out.ParseText(text, true);
}

// Every object of the window, or of its selection, with the members of group objects.
std::vector<TScreenObject*> Candidates(TNWin& window, bool onlyPresentSelection, bool withMembers) {
  // The result is a snapshot, so a caller may change the selection while working through it.
  std::vector<TScreenObject*> all;
  // Casting both sides to the common base lets the conditional bind a reference to either list
  // without copying it.
  const TScreenLList& source = onlyPresentSelection ? static_cast<const TScreenLList&>(window.Selection())
                                                    : static_cast<const TScreenLList&>(window.Objects());
  source.ForEach([&](TScreenObject* o) {
    all.push_back(o);
    if (!withMembers) return;
    // Members follow their group object, which itself stays in the result; a caller that wants
    // only the members has to drop it.
    if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(o)) group->CollectMembers(nullptr, all, 0);
  });
  return all;
}

}  // namespace

// The general criteria classes come first, followed by the screen object classes that only this
// window's model supplies. The search prevents a class from appearing twice, and a window without
// a model gets just the general ones.
std::vector<const TKyObjectClass*> CriteriaTypesOfWindow(const TNWin& window) {
  TKyClassList classes = CriteriaDisplayClasses();
  TKyClassList own;
  if (const TNWinDataModel* model = window.GetDisplayModel()) model->GetObjectClasses(own);
  for (const TKyObjectClass* cls : own)
    if (cls->InheritsFrom(TScreenObject::StaticClass()) && std::find(classes.begin(), classes.end(), cls) == classes.end())
      classes.push_back(cls);
  return classes;
}

// All checks come before the first write to the set, so rejected values leave it exactly as it
// was. The first failing check decides the message. typeCheck set to false lets a set be stored
// with no object type selected.
TCriteriaCheck ApplyCriteriaValues(const TCriteriaDialogValues& v, const TDOCScreenObjectManagerList& entries,
                                   TDisplayObjectConditionPS& set, bool typeCheck) {
  TCriteriaCheck check;
  TIntegerRangeList areas, zones;
  // The text is parsed only when the restriction is on, so leftover invalid text next to a ticked
  // "all" choice does not block the dialog.
  if (!v.AllAreas && !IsRangeText(v.AreaText, areas)) return {"KYS_Msg_InvalidAreaNumbers", true};
  if (!v.AllZones && !IsRangeText(v.ZoneText, zones)) return {"KYS_Msg_InvalidZoneNumbers", true};
  if (v.LayersRange && v.CheckedLayers.empty()) return {"KYS_Msg_InvalidLayerNames", true};
  // Equal limits are accepted: 138 to 138 passes, while a minimum of 200 with a maximum of 100
  // fails.
  if (!v.AllVoltages && v.VoltageMax < v.VoltageMin) return {"KYS_Msg_MaxVoltageLessMinimum", true};
  if (typeCheck && !entries.AnySelected()) return {"KYS_Msg_NoTypesOfDrawingObjectsSelected", false};
  set.AreasRestricted = !v.AllAreas;
  set.AreaNumbers.Assign(areas);
  // An unrestricted set keeps no numbers, so none can reappear if the restriction is switched on
  // later.
  if (v.AllAreas) set.AreaNumbers.ClearAndFree();
  set.ZonesRestricted = !v.AllZones;
  set.ZoneNumbers.Assign(zones);
  if (v.AllZones) set.ZoneNumbers.ClearAndFree();
  set.LayersRestricted = v.LayersRange;
  // Without a layer restriction the stored names are left alone; the flag above is what marks them
  // as not in force.
  if (v.LayersRange) {
    set.LayerNames.clear();
    for (const std::string& name : v.CheckedLayers) set.AddLayerName(name);
  }
  set.KVRestricted = !v.AllVoltages;
  // The limits are stored even when voltage is unrestricted, and they are narrowed from the
  // dialog's values to float.
  set.KVRange = TMaxMin(static_cast<float>(v.VoltageMin), static_cast<float>(v.VoltageMax));
  set.GroupByType = v.GroupByType;
  set.OnlyTypesOnDisplay = v.OnlyTypesOnDisplay;
  CopyCriteriaEntries(entries, set.Managers);
  set.AllExceptCriteria = v.AllExceptCriteria;
  set.OnlyVisible = v.OnlyVisible;
  return check;
}

// The reverse of ApplyCriteriaValues: each "all" value is the negation of a stored restriction
// flag. Type entries are not part of these values and are copied separately by
// CopyCriteriaEntries.
TCriteriaDialogValues CriteriaValuesOf(const TDisplayObjectConditionPS& set) {
  TCriteriaDialogValues v;
  v.AllAreas = !set.AreasRestricted;
  v.AreaText = set.AreasRestricted ? set.AreaNumbers.ToText() : std::string();
  v.AllZones = !set.ZonesRestricted;
  v.ZoneText = set.ZonesRestricted ? set.ZoneNumbers.ToText() : std::string();
  v.LayersRange = set.LayersRestricted;
  if (set.LayersRestricted) v.CheckedLayers = set.LayerNames;
  v.AllVoltages = !set.KVRestricted;
  // An unrestricted set shows 0 to 9999 whatever range it has stored, so a stored 100 to 200
  // appears only while the restriction is on.
  v.VoltageMax = set.KVRestricted ? set.KVRange.Max : 9999;
  v.VoltageMin = set.KVRestricted ? set.KVRange.Min : 0;
  v.GroupByType = set.GroupByType;
  v.OnlyTypesOnDisplay = set.OnlyTypesOnDisplay;
  v.AllExceptCriteria = set.AllExceptCriteria;
  v.OnlyVisible = set.OnlyVisible;
  return v;
}

// Entries are matched by object class, not by position, so the two lists may differ in length and
// order. A class the target lacks is skipped, and target entries with no counterpart keep their
// settings. The lists must be different objects, because each target's fields are cleared before
// the source's fields are read.
void CopyCriteriaEntries(const TDOCScreenObjectManagerList& from, TDOCScreenObjectManagerList& to) {
  for (int i = 0; i < from.Count(); ++i) {
    const TDOCScreenObjectManager* source = from.Get(i);
    TDOCScreenObjectManager* target = to.ManagerFor(*source->ObjectClass);
    if (!target) continue;
    target->Selected = source->Selected;
    target->SetFilter(source->Filter());
    target->RestrictToFields = source->RestrictToFields;
    target->CommonFieldsOnly = source->CommonFieldsOnly;
    target->FieldList.Clear();
    for (const TSGFieldTypeBusLoc& f : source->FieldList) target->FieldList.AddField(f.FieldType, f.Location);
  }
}

// A field restriction with an empty field list names nothing to restrict to, so the flag is
// dropped. Entries that do not use the field test are left unchanged.
void MakeEntryCurrent(TDOCScreenObjectManager& entry) {
  if (entry.UsesFieldTest() && entry.RestrictToFields && entry.FieldList.Count() == 0) entry.RestrictToFields = false;
}

// Members and representatives are given as class names and looked up as text, so each must match
// the name its class reports. A name without an entry in the list at hand is passed over. The
// representative is one of the members, and its entry alone supplies the group's check mark. A
// class that appears in no group is untouched by changes made at group level.
std::vector<TCriteriaTypeGroup> CriteriaTypeGroups() {
  const auto g = [](const char* key, const char* caption, const char* rep, std::vector<std::string> members) {
    TCriteriaTypeGroup group;
    group.KeyName = key;
    group.CaptionKey = caption;
    group.Representative = rep;
    group.Members = std::move(members);
    return group;
  };
  return {
      g("AreaGroupList", "KYS_BMC_AllAreaObjects", "TAreaObject", {"TAreaObject", "TAreaAnaObject", "TAreaPieChartGaugeObject"}),
      g("ZoneGroupList", "KYS_BMC_AllZoneObjects", "TZoneObject", {"TZoneObject", "TZoneAnaObject", "TZonePieChartGaugeObject"}),
      g("SuperAreaGroupList", "KYS_BMC_AllSuperAreaObjects", "TSuperAreaObject",
        {"TSuperAreaObject", "TSuperAreaAnaObject", "TSuperAreaPieChartGaugeObject"}),
      g("BusGroupList", "KYS_BMC_AllBusObjects", "TBusObject", {"TBusObject", "TBusAnaObject", "TBusGauge", "TBusPieChartGaugeObject"}),
      g("GenGroupList", "KYS_BMC_AllGeneratorObjects", "TGenObject", {"TGenObject", "TGenAnaObject", "TGenPieChartGaugeObject"}),
      g("LoadGroupList", "KYS_BMC_AllLoadObjects", "TLoadObject", {"TLoadObject", "TLoadAnaObject"}),
      g("InterfaceGroupList", "KYS_BMC_AllInterfaceObjects", "TInterfaceObject",
        {"TInterfaceObject", "TInterfaceFieldObject", "TInterfacePieObject"}),
      g("ShuntGroupList", "KYS_BMC_AllSwitchedShuntObjects", "TSwitchedShuntObject",
        {"TSwitchedShuntObject", "TShuntAnaObject", "TSwitchedShuntPieChartGaugeObject"}),
      g("SubstationGroupList", "KYS_BMC_AllSubstationObjects", "TSubstationObject",
        {"TSubstationObject", "TSubstationAnaObject", "TSubstationPieChartGaugeObject"}),
      g("OwnerGroupList", "KYS_BMC_AllOwnerObjects", "TKyOwnerObject", {"TKyOwnerObject", "TOwnerAnaObject", "TOwnerPieChartGaugeObject"}),
      g("TransmissionLineGroupList", "KYS_BMC_AllTransmissionLineObjects", "TACTransmissionLineObject",
        {"TACTransmissionLineObject", "TLineAnaObject", "TCBObject", "TLineGaugeObject", "TLineFlowObject",
         "TLinePieChartObject", "TSeriesCapacitorObject", "TSeriesCapAnaObject", "TTransformerObject", "TTransAnaObject",
         "T3WXformerObject"}),
      g("DCLineGroupList", "KYS_BMC_AllDCTransmissionLineObjects", "TDCLineObject", {"TDCLineObject"}),
      g("BackgroundGroupList", "KYS_BMC_AllBackgroundObjects", "TLine", {"TRectangleObject", "TEllipseObject", "TLine", "TImageObject"}),
      g("InjectionGroupGroupList", "KYS_BMC_AllInjectionGroupObjects", "TInjectionGroupObject",
        {"TInjectionGroupObject", "TInjectionGroupPieChartGaugeObject"}),
      g("MSLineGroupList", "KYS_BMC_AllMSTransmissionLineObjects", "TMSLineObject",
        {"TMSLineObject", "TMSLineAnaObject", "TMSLinePieChartObject"}),
      g("TextGroupList", "KYS_BMC_MiscellaneousTextObjects", "TTextObject",
        {"TKyCaseInformationTextBoxObject", "TTextBoxObject", "TPSKyAnalogDataObject", "THTMLLinkObject",
         "TOnelinePokeObject", "TTextObject", "TKyFormGenericFieldObject"}),
  };
}

std::u16string CriteriaGroupCaption(const TCriteriaTypeGroup& group) { return GetBmcText("MulSelctPS", group.CaptionKey); }

namespace {

// Names are compared after UpperTrim on both sides, and the first match is returned. Null means
// that the list has no entry for the class, which callers treat as a normal case.
TDOCScreenObjectManager* SelectionByCriteriaEntryNamed(const TDOCScreenObjectManagerList& entries, const std::string& className) {
  for (int i = 0; i < entries.Count(); ++i)
    if (UpperTrim(entries.Get(i)->ObjectClass->ClassName()) == UpperTrim(className)) return entries.Get(i);
  return nullptr;
}

// Accepts null and answers false for it, so a representative that was not found can be passed in
// directly. A class that is not a screen object class also gives false.
bool SelectionByCriteriaLinksToCase(const TDOCScreenObjectManager* entry) {
  const auto* screen = entry ? dynamic_cast<const TScreenObjectClass*>(entry->ObjectClass) : nullptr;
  return screen && screen->LinkClass();
}

}  // namespace

TDOCScreenObjectManager* RepresentativeEntry(const TCriteriaTypeGroup& group, const TDOCScreenObjectManagerList& entries) {
  return SelectionByCriteriaEntryNamed(entries, group.Representative);
}

// Summarises the per-class entries for each group. The check mark follows the representative even
// when other members differ, so converting back must not blindly copy it to all members; the
// derived values stored at the end exist for that purpose.
void CriteriaEntriesToGroups(const TDOCScreenObjectManagerList& entries, std::vector<TCriteriaTypeGroup>& groups) {
  for (TCriteriaTypeGroup& group : groups) {
    const TDOCScreenObjectManager* rep = RepresentativeEntry(group, entries);
    group.Checked = rep && rep->Selected;
    group.Filter = nullptr;
    if (SelectionByCriteriaLinksToCase(rep)) {
      // The group shows a filter only when the members that have one agree. Filters A, none and A
      // give A; A and B give none. The flag stays set once two filters differ, so a later match
      // cannot hide the conflict.
      bool differ = false;
      for (const std::string& name : group.Members) {
        const TDOCScreenObjectManager* member = SelectionByCriteriaEntryNamed(entries, name);
        if (!member || !member->Filter()) continue;
        if (group.Filter && group.Filter != member->Filter()) differ = true;
        group.Filter = member->Filter();
      }
      if (differ) group.Filter = nullptr;
    }
    // Remembers what was derived, so CriteriaGroupsToEntries can tell a changed group from an
    // unchanged one.
    group.DerivedChecked = group.Checked;
    group.DerivedFilter = group.Filter;
  }
}

// Writes back only groups whose check mark or filter differs from the derived values. If the bus
// symbol is selected and the bus gauge is not, the group shows as checked; left alone, the gauge
// stays unselected, while unchecking the group clears every member found. The groups should
// therefore have come from CriteriaEntriesToGroups on the same entries.
void CriteriaGroupsToEntries(const std::vector<TCriteriaTypeGroup>& groups, TDOCScreenObjectManagerList& entries) {
  for (const TCriteriaTypeGroup& group : groups) {
    if (group.Checked == group.DerivedChecked && group.Filter == group.DerivedFilter) continue;
    for (const std::string& name : group.Members) {
      TDOCScreenObjectManager* member = SelectionByCriteriaEntryNamed(entries, name);
      if (!member) continue;
      member->Selected = group.Checked;
      // A filter is kept only for members whose class links to the case; for the others it is
      // cleared.
      member->SetFilter(SelectionByCriteriaLinksToCase(member) ? group.Filter : nullptr);
      // A change at group level replaces the finer choice of fields, so the field restriction is
      // removed together with its list.
      if (member->UsesFieldTest()) {
        member->RestrictToFields = false;
        member->FieldList.Clear();
      }
    }
  }
}

// Overwrites the selection of every entry and does not add to it. An entry is selected when any of
// the lowest four format bits of its class is set: a value of 4 selects it and 16 does not.
// Classes that are not screen object classes are deselected.
void CheckOnlyTextTypes(TDOCScreenObjectManagerList& entries) {
  for (int i = 0; i < entries.Count(); ++i) {
    TDOCScreenObjectManager* e = entries.Get(i);
    const auto* screen = dynamic_cast<const TScreenObjectClass*>(e->ObjectClass);
    e->Selected = screen && (screen->FormatKinds() & 0xFu) != 0;
  }
}

// A count of 0 gives false for both flags, 1 to 10 sets only the first, and 11 or more sets both.
TPresentSelectionBox PresentSelectionBoxFor(int selectedCount) { return {selectedCount >= 1, selectedCount > 10}; }

// Finds the set or adds it on first use, so the caller always gets one. The static cast relies on
// the factory making a TDisplayObjectConditionPS, as nothing checks the type of the new object.
TDisplayObjectConditionPS& PreviousCriteriaSet(TDisplayObjectConditionList& list, const TCriteriaSetFactory& make,
                                               const std::string& previousName) {
  if (auto* found = dynamic_cast<TDisplayObjectConditionPS*>(list.FindByName(previousName))) return *found;
  return static_cast<TDisplayObjectConditionPS&>(*list.Add(make(previousName)));
}

// With a chosen name, the values go to that set and also to the previous set, which thus holds the
// last accepted values. A blank name uses the previous set alone. The result is the set to work
// with, or null when the values were refused, with the reason in check.
TDisplayObjectConditionPS* CommitCriteria(TDisplayObjectConditionList& list, const TCriteriaSetFactory& make,
                                          const std::string& previousName, const std::string& chosenName,
                                          const TCriteriaDialogValues& values,
                                          const TDOCScreenObjectManagerList& entries, TCriteriaCheck& check,
                                          bool typeCheck) {
  TDisplayObjectConditionPS* working = nullptr;
  // Trimming makes a name of spaces count as blank, which leads to the previous set.
  const std::string name = TrimCopy(chosenName);
  if (!name.empty()) {
    auto* named = dynamic_cast<TDisplayObjectConditionPS*>(list.FindByName(name));
    if (!named) named = static_cast<TDisplayObjectConditionPS*>(list.Add(make(name)));
    check = ApplyCriteriaValues(values, entries, *named, typeCheck);
    // Returning here keeps refused values away from the previous set.
    if (!check.Passed()) return nullptr;
    working = named;
  }
  TDisplayObjectConditionPS& previous = PreviousCriteriaSet(list, make, previousName);
  // The previous set is written without the type check. Its result reaches the caller only when no
  // name was chosen.
  const TCriteriaCheck previousCheck = ApplyCriteriaValues(values, entries, previous, false);
  if (!working) {
    check = previousCheck;
    if (!check.Passed()) return nullptr;
    working = &previous;
  }
  return working;
}

// Selects the matching objects and returns how many were added. Members of group objects are not
// considered one by one, because the candidates are collected without them.
int SelectObjectsByCriteria(TNWin& window, const TDisplayObjectConditionPS& set, bool onlyPresentSelection) {
  // Must come before the selection is cleared: when only the present selection is searched, the
  // candidates are taken from it.
  const std::vector<TScreenObject*> candidates = Candidates(window, onlyPresentSelection, false);
  TGroup& selection = window.Selection();
  selection.ClearAndRedraw();
  int selected = 0;
  for (TScreenObject* o : candidates) {
    // Objects that are not poke objects are passed over even if they meet the criteria.
    auto* poke = dynamic_cast<TPokeObject*>(o);
    if (!poke || !set.ObjectMeets(*o, false)) continue;
    poke->SetPokeRegion();
    // Only an Add that returns zero or more counts as selected.
    if (selection.Add(o, true) >= 0) ++selected;
  }
  window.RequestRepaint();
  return selected;
}

// Unlike the selection above, this looks inside group objects: each member is tested on its own
// and the group object itself is left out. The window's selection is not changed.
std::vector<TScreenObject*> CollectShapefileExportObjects(TNWin& window, const TDisplayObjectConditionPS& set,
                                                          bool onlyPresentSelection) {
  std::vector<TScreenObject*> out;
  for (TScreenObject* o : Candidates(window, onlyPresentSelection, true))
    if (!dynamic_cast<TMultiplePokeObject*>(o) && set.ObjectMeets(*o, false)) out.push_back(o);
  return out;
}

// The fields come from the first selected entry only, as the loop stops there; later selected
// types do not add to them. That entry gives its own field list when restricted to fields, and
// otherwise all fields available for its class. With nothing selected the list is empty.
TSGFieldList ShapefileExportFields(const TShapeFileExportDescription& set) {
  TSGFieldList fields;
  for (int i = 0; i < set.Managers.Count(); ++i) {
    const TDOCScreenObjectManager* entry = set.Managers.Get(i);
    if (!entry->Selected) continue;
    if (entry->RestrictToFields)
      for (const TSGFieldTypeBusLoc& f : entry->FieldList) fields.AddField(f.FieldType, f.Location);
    else
      AddAllAvailableFields(*entry->ObjectClass, fields);
    break;
  }
  return fields;
}

// Works on the case records behind the selected symbols; symbols without a linked record are
// ignored. The returned count is per symbol, so two symbols of one bus count as 2.
int SetSelectedFieldFromSelection(TKyGenericDataModel& model, TNWin& window, bool value, bool clearFirst) {
  std::vector<TKyObject*> records;
  std::vector<const TKyObjectClass*> classes;
  window.Selection().ForEach([&](TScreenObject* o) {
    TKyObject* record = o->GetLinkedObject();
    if (!record) return;
    records.push_back(record);
    if (std::find(classes.begin(), classes.end(), &record->Class()) == classes.end()) classes.push_back(&record->Class());
  });
  // Clearing covers every record of the classes found in the selection, not just the selected
  // ones. It has to precede the loop that sets the value, or it would undo that loop's work.
  // Classes with no symbol in the selection keep their flags.
  if (clearFirst)
    for (const TKyObjectClass* cls : classes)
      if (auto list = model.GetObjectList(*cls))
        for (TKyObject* record : *list) record->SetSelected(false);
  for (TKyObject* record : records) record->SetSelected(value);
  return static_cast<int>(records.size());
}

void RegisterSelectionCommands() {
  // Initialising the static runs the lambda on the first call only, so repeated calls do not
  // register the command again.
  static const bool registered = [] {
    SetOnelineSelectedFieldCommand([](TNWin& window) {
      TKyGenericDataModel* model = window.GetCaseModel();
      // Without a case model, or in run mode, the command ends before asking anything.
      if (!model || window.Mode == KyOnelineRunMode) return;
      const int answer = KyMessageDlg(GetMsgText("KyBuild", "KYS_Msg_DoyouwanttosetalltherecordsSelectedFieldtoNOfirst"),
                                      KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false);
      // Only Yes clears the other records first. No, like any other answer, still sets the field
      // for the selected ones.
      SetSelectedFieldFromSelection(*model, window, true, answer == KyResultYes);
      window.RequestRepaint();
    });
    return true;
  }();
  (void)registered;
}

// Starts from the whole typed range and takes out the numbers in use: 1 through 10 with buses 2, 5
// and 20 leaves 1, 3, 4 and 6 through 10. Blank text or text that does not parse gives false and
// leaves unused as it was.
bool UnusedBusNumbers(const std::string& rangeText, const std::vector<std::int32_t>& busNumbers,
                      TIntegerRangeList& unused) {
  TIntegerRangeList list;
  if (TrimCopy(rangeText).empty() || !list.ParseText(rangeText, true)) return false;
  // The limits are read once before anything is removed, since taking out the first or last number
  // would shift them. They only screen out numbers beyond the range, such as 20 in a range ending
  // at 10.
  const std::int32_t low = list.FirstValue(), high = list.LastValue();
  for (std::int32_t number : busNumbers)
    if (number >= low && number <= high) list.RemoveRange(number, number);
  unused.Assign(list);
  return true;
}

// Shows the range as the user typed it, while the numbers below it come from the parsed list.
std::string UnusedBusNumbersReport(const std::string& typedRange, const TIntegerRangeList& unused) {
  std::ostringstream text;
  text << "The following is a listing of bus numbers inside the range\n";
  text << "   " << typedRange << "\n";
  text << "which are not presently used.\n";
  unused.WriteLines(text);
  return text.str();
}

// Writes either the plain criteria sets or the shapefile export sets, never both in one call. With
// no matching set it writes nothing and still returns true.
bool WriteCriteriaSetsAux(std::ostream& out, TKyGenericDataModel& model, const TDisplayObjectConditionList& list,
                          bool exports, std::string& errorText) {
  std::vector<TKyObject*> sets;
  std::vector<TKyObject*> filters;
  for (int i = 0; i < list.Count(); ++i) {
    auto* set = dynamic_cast<TDisplayObjectConditionPS*>(list.Item(i));
    // An export description is also a TDisplayObjectConditionPS, so the first cast accepts both
    // kinds. Comparing the second cast with exports separates them: with exports false, a
    // shapefile description is skipped.
    if (!set || (dynamic_cast<TShapeFileExportDescription*>(set) != nullptr) != exports) continue;
    sets.push_back(set);
    set->CollectFilters(filters);
  }
  if (sets.empty()) return true;
  const TKyObjectClass& cls =
      exports ? TShapeFileExportDescription::StaticClass() : TDisplayObjectConditionPS::StaticClass();
  TAuxWriteOptions options;
  // Filters go out ahead of the sets that refer to them, under a heading naming the set type. The
  // heading is left out when no set uses a filter.
  if (!filters.empty()) {
    std::string typeName = cls.objectName();
    std::transform(typeName.begin(), typeName.end(), typeName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string hyphens = "//" + std::string(80, '-');
    out << hyphens << "\n// THE FOLLOWING FILTERS ARE USED BY THE " << typeName << " OBJECTS\n" << hyphens << "\n";
    if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, filters, nullptr, TFilter::StaticClass()))
      return false;
  }
  if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, sets, nullptr, cls)) return false;
  // A section can be reported as written while the stream itself has failed, so the stream's state
  // has the last word.
  return static_cast<bool>(out);
}

bool LoadCriteriaSetsAux(const std::string& fileName, TKyGenericDataModel*& model, std::string& errorText) {
  return LoadAuxFileSection(fileName, model, errorText, "", 2, nullptr, nullptr, true);
}

}  // namespace ky
