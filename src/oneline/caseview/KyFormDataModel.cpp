#include "oneline/caseview/KyFormDataModel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <sstream>

#include "case/PowerSystem.h"
#include "contour/Contour.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/SavedViews.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GeographyOptions.h"
#include "oneline/GraphicObject.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

template <class F>
void ForEachWindowObject(const TNWin& window, bool selectedOnly, F&& f) {
  if (selectedOnly) {
    ForEachObjectAndMember(window.Selection(), f);
  } else {
    ForEachObjectAndMember(window.Objects(), f);
  }
}

bool IsViewClass(const TKyObjectClass& cls) { return &cls == &TSaveViewListElem::StaticClass(); }

// The values an object made for a display file record starts with beyond its class's
// construction values: the group symbols are light blue boxes of thickness 1 (10 by 5, a
// substation 10 by 10), geographic data view symbols 150 by 100, the case memo box shows
// the case description without its field name line, a oneline link reads "Oneline Link",
// and a transformer or series capacitor draws its symbol on the first segment.
void GiveStartingValues(TScreenObject& object) {
  constexpr std::int32_t kGroupFill = 16763080;  // red 200, green 200, blue 255
  constexpr std::uint16_t kShowHeaderField = 1662;  // the memo box's field name line
  const std::string& name = object.Class().ClassName();
  const auto box = [&](double width, double height, bool groupLook) {
    auto* shape = dynamic_cast<TGraphicObject*>(&object);
    if (!shape) return;
    shape->Width = width;
    shape->Height = height;
    if (!groupLook) return;
    shape->FillColor = kGroupFill;
    shape->Thickness = 1;
  };
  if (name == "TAreaObject" || name == "TZoneObject" || name == "TSuperAreaObject" || name == "TKyOwnerObject" ||
      name == "TInjectionGroupObject")
    box(10, 5, true);
  else if (name == "TSubstationObject")
    box(10, 10, true);
  else if (name.rfind("TGDV", 0) == 0)
    box(150, 100, false);
  else if (name == "TKyCaseInformationTextBoxObject")
    object.PutData(kShowHeaderField, "NO", 0);
  else if (name == "TOnelinePokeObject")
    object.PutData(KyFieldTypeTextObjectFullText, "Oneline Link", 0);
  if (auto* series = dynamic_cast<TACLineSeriesGenericObject*>(&object)) {
    series->SymbolSegment = 1;
    if (name == "TSeriesCapacitorObject") series->PendingSymbolSegment = 1;
  }
  if (auto* poke = dynamic_cast<TPokeObject*>(&object)) poke->SetPokeRegion();
}

bool IsTransientStabilitySymbol(std::string_view name) {
  return name == "TGDVTSBusShuntObject" || name == "TGDVTSGenObject";
}

// How a record of the type names its element: by one bus, by the two buses of a branch, a
// multi-section line or a DC line, or by a bus and a device ID; areas and zones by number;
// three-winding transformers by their three buses.
enum class TNameKeyedGroup { None, Bus, Branch, Device, MSLine, DCLine, AreaZone, ThreeWinding };

const TKyObjectClass* LinkClassOf(const TKyObjectClass& cls) {
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(&cls);
  return screen ? screen->LinkClass() : nullptr;
}

TNameKeyedGroup NameKeyedGroupOf(const TKyObjectClass& cls) {
  static const std::array<std::string_view, 8> areaZone{
      "TAreaObject", "TAreaAnaObject", "TAreaPieChartGaugeObject", "TGDVAreaObject",
      "TZoneObject", "TZoneAnaObject", "TZonePieChartGaugeObject", "TGDVZoneObject"};
  if (std::find(areaZone.begin(), areaZone.end(), cls.ClassName()) != areaZone.end()) return TNameKeyedGroup::AreaZone;
  // The geographic data view members are keyed by their record's keys without a link class.
  static const std::array<std::pair<std::string_view, TNameKeyedGroup>, 5> views{
      {{"TGDVBusObject", TNameKeyedGroup::Bus},
       {"TGDVGenObject", TNameKeyedGroup::Device},
       {"TGDVLoadObject", TNameKeyedGroup::Device},
       {"TGDVSwitchedShuntObject", TNameKeyedGroup::Device},
       {"TGDVTRLineSymbolObject", TNameKeyedGroup::Branch}}};
  for (const auto& [viewName, group] : views)
    if (cls.ClassName() == viewName) return group;
  const TKyObjectClass* link = LinkClassOf(cls);
  if (!link) return TNameKeyedGroup::None;
  const std::string& name = link->ClassName();
  if (name == "TBus") return TNameKeyedGroup::Bus;
  if (name == "TTRLine") return TNameKeyedGroup::Branch;
  if (name == "TGen" || name == "TBusLoad" || name == "TSwitchedSHunt") return TNameKeyedGroup::Device;
  if (name == "TMSLine") return TNameKeyedGroup::MSLine;
  if (name == "TDCLine") return TNameKeyedGroup::DCLine;
  if (name == "T3WXFormer") return TNameKeyedGroup::ThreeWinding;
  return TNameKeyedGroup::None;
}

// The type of a class list that bears that class name (null when none): the writers take the
// types they write by name from the display's or the case's list.
const TKyObjectClass* KyFormDataModelClassNamed(const TKyClassList& list, std::string_view name) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const TKyObjectClass* c) { return c && c->ClassName() == name; });
  return it == list.end() ? nullptr : *it;
}

// The items of a label key: blanks part them, "//" ends them, single quotes group words and
// a doubled quote inside a group stands for one.
std::vector<std::string> LabelKeyItems(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const auto blank = [&](std::size_t at) { return text[at] == ' ' || text[at] == '\t'; };
  while (true) {
    while (i < text.size() && blank(i)) ++i;
    if (i >= text.size() || text.substr(i, 2) == "//") break;
    std::string item;
    if (text[i] == '\'') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '\'') {
          item += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\'') {
          item += '\'';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < text.size() && !blank(i)) item += text[i++];
    }
    items.push_back(std::move(item));
  }
  return items;
}

// A label key naming the element through its buses: n bus labels, then the circuit or ID.
// False unless the first bus (and the second when there are two) has the label and the
// circuit is not empty.
bool ParseBusLabelKeys(TPowerSystem& system, const std::string& key, int n, std::array<TBus*, 3>& buses,
                       std::string& circuit) {
  buses = {nullptr, nullptr, nullptr};
  const std::vector<std::string> items = LabelKeyItems(key);
  if (n < 1 || n > 3 || static_cast<int>(items.size()) < n + 1) return false;
  for (int k = 0; k < n; ++k)
    buses[static_cast<std::size_t>(k)] =
        dynamic_cast<TBus*>(system.FindObjectByLabel(TrimCopy(items[static_cast<std::size_t>(k)]), &TBus::StaticClass()));
  circuit = TrimCopy(items[static_cast<std::size_t>(n)]);
  return buses[0] && (n < 2 || buses[1]) && !circuit.empty();
}

// The case element that a label key names: the element of the type's element class with
// that label, else the one its bus labels and circuit or ID name.
TKyObject* FindElementByLabel(TPowerSystem& system, TNameKeyedGroup group, const TKyObjectClass& link,
                              const std::string& key) {
  if (TKyObject* labelled = system.FindObjectByLabel(TrimCopy(key), &link)) return labelled;
  const int busCount = group == TNameKeyedGroup::Bus || group == TNameKeyedGroup::Device ? 1 : 2;
  std::array<TBus*, 3> buses{};
  std::string circuit;
  if (group == TNameKeyedGroup::Bus || !ParseBusLabelKeys(system, key, busCount, buses, circuit)) return nullptr;
  const std::string& name = link.ClassName();
  switch (group) {
    case TNameKeyedGroup::Branch:
      return buses[0]->FindBranch(buses[1], circuit);
    case TNameKeyedGroup::MSLine:
      return buses[0]->FindMSLine(buses[1], circuit);
    case TNameKeyedGroup::DCLine:
      return buses[0]->FindDCLine(buses[1], circuit.substr(0, 1));
    case TNameKeyedGroup::Device:
      if (name == "TGen") return buses[0]->FindGen(circuit);
      if (name == "TBusLoad") return buses[0]->FindLoad(circuit);
      return buses[0]->FindSwitchedShunt(circuit);
    case TNameKeyedGroup::None:
    case TNameKeyedGroup::Bus:
    case TNameKeyedGroup::AreaZone:
    case TNameKeyedGroup::ThreeWinding:
      break;
  }
  return nullptr;
}

// The display type's primary key values as its element gives them; none when the two key
// lists differ.
std::optional<std::vector<std::string>> KeyValuesOfElement(const TKyObjectClass& display, const TKyObject& element) {
  const std::vector<TKyFieldAddress> own = display.GetPrimaryKeyFields();
  const std::vector<TKyFieldAddress> theirs = element.Class().GetPrimaryKeyFields();
  if (own.empty() || own.size() != theirs.size()) return std::nullopt;
  std::vector<std::string> values;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (own[i].FieldType != theirs[i].FieldType) return std::nullopt;
    values.push_back(TrimCopy(element.SGGetField(theirs[i].FieldType, theirs[i].Location, 0, 0)));
  }
  return values;
}

// Whether a type's secondary keys are its primary ones (or it has none of its own).
bool SameKeyFields(const std::vector<TKyFieldAddress>& secondary, const std::vector<TKyFieldAddress>& primary) {
  if (secondary.empty()) return true;
  return std::equal(secondary.begin(), secondary.end(), primary.begin(), primary.end(),
                    [](const TKyFieldAddress& a, const TKyFieldAddress& b) {
                      return a.FieldType == b.FieldType && a.Location == b.Location;
                    });
}

// A bus key written by name ("name_kV") as the case's bus number (0 when the case has no
// such bus); nothing when the text does not split into a name and a voltage.
std::optional<int> BusNumberOfNameKey(TPowerSystem& system, const std::string& text) {
  const std::string trimmed = TrimCopy(text);
  const std::size_t split = trimmed.rfind('_');
  double kV = 0;
  if (split == std::string::npos || split == 0 ||
      !StringClass::TryValToDouble(TrimCopy(std::string_view(trimmed).substr(split + 1)), kV) || !(kV > 0))
    return std::nullopt;
  return system.GetBusNumberByNameKV(trimmed);
}

// Whether the object's "Label" field (its element's label) is not empty.
bool HasLabelField(const TKyObject& object) {
  return !TrimCopy(object.SGGetField(KyFieldTypeLabel, 0, 0, 0)).empty();
}

// The option types of a case diagram that belong to the case: records of them are the
// case's, found and made by the case.
bool IsCaseOptionClassName(std::string_view name) {
  return name == "TKyFormOptions" || name == "TDisplayObjectConditionPS" || name == "TGeoDataViewStyle" ||
         name == "TColorMap";
}

// The record type of the window's contour types ("Contour").
const TKyObjectClass& ContourRecordClass(const TKyForm& form) {
  return form.Contour()->TypeInfos.TypeClass().RecordClass();
}

bool IsContourClass(const TKyForm* form, const TKyObjectClass& cls) {
  return form && form->Contour() && &ContourRecordClass(*form) == &cls;
}

}  // namespace

const std::vector<std::string>& KyFormDisplayClassNames() {
  static const std::vector<std::string> names{
      "TBusObject", "TBusAnaObject", "TAreaObject", "TAreaAnaObject", "TLoadObject", "TLoadAnaObject", "TGenObject",
      "TGenAnaObject", "TShuntAnaObject", "TSwitchedShuntObject", "TCBObject", "TDCLineObject", "TDCLineAnaObject",
      "TZoneObject", "TZoneAnaObject", "TSuperAreaObject", "TSuperAreaAnaObject", "TInjectionGroupObject",
      "TInterfaceObject", "TInterfaceFieldObject", "TInterfacePieObject", "TLineAnaObject", "TLinePieChartObject",
      "TOnelinePokeObject", "TSubstationObject", "TSubstationAnaObject", "TKyCaseInformationTextBoxObject",
      "TTransformerObject", "TTransAnaObject", "T3WXformerObject", "TSeriesCapacitorObject", "TSeriesCapAnaObject",
      "TACTransmissionLineObject", "TMSLineObject", "TMSLineAnaObject", "TMSLinePieChartObject", "TLineFlowObject",
      "TPSKyAnalogDataObject", "TKyOwnerObject", "TOwnerAnaObject", "TLineGaugeObject", "TKyFormGenericFieldObject",
      "TAreaPieChartGaugeObject", "TBusPieChartGaugeObject", "TGenPieChartGaugeObject",
      "TInjectionGroupPieChartGaugeObject", "TOwnerPieChartGaugeObject", "TSuperAreaPieChartGaugeObject",
      "TSwitchedShuntPieChartGaugeObject", "TSubstationPieChartGaugeObject", "TTransformerPieChartGaugeObject",
      "TLinePieChartGaugeObject", "TZonePieChartGaugeObject", "TGDVAreaObject", "TGDVBusObject", "TGDVGenObject",
      "TGDVInjectionGroupObject", "TGDVLoadObject", "TGDVSubstationObject", "TGDVSuperAreaObject",
      "TGDVSwitchedShuntObject", "TGDVTRLineSymbolObject", "TGDVTSBusShuntObject", "TGDVTSGenObject",
      "TGDVZoneObject"};
  return names;
}

const std::vector<std::string>& KyFormAuxWriteClassNames() {
  static const std::vector<std::string> names{
      "TBusObject", "TBusAnaObject", "TSubstationObject", "TSubstationAnaObject", "TAreaObject", "TAreaAnaObject",
      "TLoadObject", "TLoadAnaObject", "TGenObject", "TGenAnaObject", "TShuntAnaObject", "TSwitchedShuntObject",
      "TDCLineObject", "TDCLineAnaObject", "TZoneObject", "TZoneAnaObject", "TSuperAreaObject", "TSuperAreaAnaObject",
      "TInjectionGroupObject", "TInterfaceObject", "TInterfaceFieldObject", "TInterfacePieObject",
      "TACTransmissionLineObject", "TLineAnaObject", "TTransformerObject", "TTransAnaObject", "T3WXformerObject",
      "TSeriesCapacitorObject", "TSeriesCapAnaObject", "TLinePieChartObject", "TOnelinePokeObject",
      "TKyCaseInformationTextBoxObject", "TMSLineObject", "TMSLineAnaObject", "TMSLinePieChartObject", "TCBObject",
      "TLineFlowObject", "TPSKyAnalogDataObject", "TKyOwnerObject", "TOwnerAnaObject", "TLineGaugeObject",
      "TKyFormGenericFieldObject", "TAreaPieChartGaugeObject", "TBusPieChartGaugeObject", "TGenPieChartGaugeObject",
      "TInjectionGroupPieChartGaugeObject", "TOwnerPieChartGaugeObject", "TSuperAreaPieChartGaugeObject",
      "TSwitchedShuntPieChartGaugeObject", "TSubstationPieChartGaugeObject", "TLinePieChartGaugeObject",
      "TZonePieChartGaugeObject", "TGDVAreaObject", "TGDVBusObject", "TGDVGenObject", "TGDVInjectionGroupObject",
      "TGDVLoadObject", "TGDVSubstationObject", "TGDVSuperAreaObject", "TGDVSwitchedShuntObject",
      "TGDVTRLineSymbolObject", "TGDVTSBusShuntObject", "TGDVTSGenObject", "TGDVZoneObject"};
  return names;
}

TKyFormDataModel::TKyFormDataModel(TKyForm* window) : TNWinDataModel(window), form_(window) {}

void TKyFormDataModel::GetObjectClasses(TKyClassList& list) const {
  TNWinDataModel::GetObjectClasses(list);
  for (const std::string& name : KyFormDisplayClassNames())
    if (const TKyObjectClass* cls = FindCaseOnelineClass(name)) list.push_back(cls);
  // Asked of any window: one without a case lists none of the case's types, unreported.
  if (auto* system = form_ ? dynamic_cast<TPowerSystem*>(form_->CaseModelReference()) : nullptr)
    for (const TKyObjectClass* cls : system->RegisteredClasses())
      if (IsCaseOptionClassName(cls->ClassName())) list.push_back(cls);
  if (form_ && form_->Contour()) list.push_back(&ContourRecordClass(*form_));
  if (form_) list.push_back(&TSaveViewListElem::StaticClass());
}

TPowerSystem* TKyFormDataModel::CaseOfOptionClass(const TKyObjectClass& cls) const {
  if (!form_ || !IsCaseOptionClassName(cls.ClassName())) return nullptr;
  auto* system = dynamic_cast<TPowerSystem*>(form_->CaseModelReference());
  return system && system->FindObjectClass(cls.objectName(), false) == &cls ? system : nullptr;
}

int TKyFormDataModel::GetClassAuthorityLevel(const TKyObjectClass& cls) const {
  const int inherited = TNWinDataModel::GetClassAuthorityLevel(cls);
  if (inherited != -1) return inherited;
  if (CaseOfOptionClass(cls)) return 10000;
  if (form_ && IsViewClass(cls)) return KyAuthorityAlways;
  // The contour types belong to the diagram: made and changed in either mode.
  if (IsContourClass(form_, cls)) return KyAuthorityAlways;
  const auto& names = KyFormDisplayClassNames();
  const std::string& name = cls.ClassName();
  if (FindCaseOnelineClass(name) == &cls && std::find(names.begin(), names.end(), name) != names.end() &&
      !IsTransientStabilitySymbol(name))
    return 10000;
  return -1;
}

int TKyFormDataModel::GetMaxAuthorityLevel() const {
  const TAppSubModeRecord* mode = KyCurrentAppSubModeRecord();
  return !mode || mode->Mode <= KyAppModeRun ? 1000 : 10001;
}

std::optional<std::vector<TKyObject*>> TKyFormDataModel::GetFilteredObjectList(const TKyObjectClass& cls,
                                                                               std::uint8_t filterKind,
                                                                               const TKyObject* filter) {
  if (form_ && IsViewClass(cls)) {
    std::vector<TKyObject*> views;
    for (int i = 0; form_->SavedViews && i < form_->SavedViews->Count(); ++i)
      if (TSaveViewListElem* view = form_->SavedViews->GetItem(i); PassesFilterKind(*view, filterKind, filter))
        views.push_back(view);
    return views;
  }
  if (IsContourClass(form_, cls)) {
    std::vector<TKyObject*> types;
    for (const auto& type : form_->Contour()->TypeInfos.Items())
      if (PassesFilterKind(*type, filterKind, filter)) types.push_back(type.get());
    return types;
  }
  const std::string& name = cls.ClassName();
  if (form_ && FindCaseOnelineClass(name) == &cls && name != "TTransformerPieChartGaugeObject" &&
      name.rfind("TGDV", 0) != 0) {
    return DisplayObjectsOf(*form_, &cls, filterKind, filter);
  }
  return TNWinDataModel::GetFilteredObjectList(cls, filterKind, filter);
}

TKyObject* TKyFormDataModel::FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                                std::string& errorText, bool& created, std::uint8_t& creationMode) {
  created = false;
  if (keys.Class)
    if (TPowerSystem* system = CaseOfOptionClass(*keys.Class))
      return system->FindOrCreateObject(keys, values, errorText, created, creationMode);
  // A contour type by its object type and field; a new one takes that key's defaults.
  if (keys.Class && IsContourClass(form_, *keys.Class)) {
    TContour& contour = *form_->Contour();
    const TKyObjectClass* objectClass = nullptr;
    std::uint16_t fieldType = 0;
    int location = 0;
    if (keys.KeyCount < 2 ||
        !contour.TypeInfos.TypeClass().ParseRecordKey(KyRecordValue(values, keys.KeyPositions[0]),
                                                      KyRecordValue(values, keys.KeyPositions[1]), objectClass,
                                                      fieldType, location)) {
      errorText = "The contour type's object type or variable name names no contourable field";
      return nullptr;
    }
    if (TContourTypeInfo* found = contour.TypeInfos.Find(objectClass, fieldType, location, false)) return found;
    if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    created = true;
    return contour.TypeInfos.Find(objectClass, fieldType, location, true);
  }
  // A case-bound type that the plain window draws too is found here alone: the plain
  // window would take its name keys for numbers.
  const TDrawnDisplayMaker* caseMaker = keys.Class && form_ ? CaseDisplayMakerOf(*keys.Class) : nullptr;
  if (!caseMaker)
    if (TKyObject* found = TNWinDataModel::FindOrCreateObject(keys, values, errorText, created, creationMode))
      return found;
  if (created || !keys.Class || !form_) return nullptr;
  // A view by its name; a new one shows display information at 100 percent.
  if (IsViewClass(*keys.Class)) {
    const std::string name = keys.KeyCount > 0 ? TrimCopy(KyRecordValue(values, keys.KeyPositions[0])) : std::string();
    if (name.empty()) return nullptr;
    if (form_->SavedViews)
      if (TSaveViewListElem* view = form_->SavedViews->FindByName(name)) return view;
    // The view of the current display is made without asking, for this record alone (the
    // section's mode stays as it was).
    std::uint8_t currentViewMode = KyCreateWithoutAsking;
    const bool currentView = AsciiUpperText(name) == KyCurrentDisplayViewName;
    if (!CanCreateObject(keys, values, errorText, currentView ? currentViewMode : creationMode)) return nullptr;
    if (!form_->SavedViews) form_->SavedViews = std::make_shared<TSaveViewList>();
    created = true;
    return form_->SavedViews->Add(name, 100, 0, 0);
  }
  if (!caseMaker) return nullptr;
  TKyObject* object = FindOrCreateCaseBound(*caseMaker, keys, values, errorText, created, creationMode);
  // A new object has its starting values and stands for its element at once.
  if (auto* screen = created ? dynamic_cast<TScreenObject*>(object) : nullptr) {
    GiveStartingValues(*screen);
    screen->LinkObject();
  }
  return object;
}

TKyObject* TKyFormDataModel::FindOrCreateCaseBound(const TDrawnDisplayMaker& maker, const TKyKeyLayout& keys,
                                                   const std::vector<std::string>& values, std::string& errorText,
                                                   bool& created, std::uint8_t& creationMode) {
  TNameKeyedGroup group = NameKeyedGroupOf(*keys.Class);
  if (keys.LookupKind == KyLookupLabel && group != TNameKeyedGroup::None)
    return FindOrCreateByLabel(maker, static_cast<int>(group), keys, values, errorText, created, creationMode);
  const bool byName = keys.LookupKind == KyLookupSecondaryKey;
  if (group == TNameKeyedGroup::AreaZone)
    return FindOrCreateAreaOrZone(maker, keys, values, errorText, created, creationMode);
  // Name keys resolve through the buses of bus, branch and device symbols only.
  if (group != TNameKeyedGroup::Bus && group != TNameKeyedGroup::Branch && group != TNameKeyedGroup::Device)
    group = TNameKeyedGroup::None;
  if (group == TNameKeyedGroup::None)
    return !byName || SameKeyFields(keys.Class->GetSecondaryKeyFields(), keys.Class->GetPrimaryKeyFields())
               ? FindOrMakeDisplayObject(maker, keys, values, errorText, created, creationMode)
               : nullptr;
  // The bus keys as numbers: given (an integer), or the case's buses of the names.
  TPowerSystem* system = byName ? form_->GetPowerSystem() : nullptr;
  const int busKeys = group == TNameKeyedGroup::Branch ? 2 : 1;
  if ((byName && !system) || keys.KeyCount < busKeys) return nullptr;
  std::vector<std::string> numbered = values;
  int firstBus = 0;
  for (int k = 0; k < busKeys; ++k) {
    const int position = keys.KeyPositions[static_cast<std::size_t>(k)];
    if (position < 0 || position >= static_cast<int>(numbered.size())) return nullptr;
    std::string& text = numbered[static_cast<std::size_t>(position)];
    const std::optional<int> number = byName ? BusNumberOfNameKey(*system, text) : WholeTextToInt(TrimCopy(text));
    if (!number) return nullptr;
    if (k == 0) firstBus = *number;
    text = std::to_string(*number);
  }
  TKyKeyLayout byNumber = keys;
  byNumber.LookupKind = KyLookupPrimaryKey;
  // A bus or device symbol needs a bus above 0 to be created; a branch symbol is created
  // whatever its buses (unlinked when the case lacks them).
  if (group != TNameKeyedGroup::Branch && firstBus <= 0) {
    std::uint8_t never = KyCreateNever;
    return FindOrMakeDisplayObject(maker, byNumber, numbered, errorText, created, never);
  }
  return FindOrMakeDisplayObject(maker, byNumber, numbered, errorText, created, creationMode);
}

TKyObject* TKyFormDataModel::FindOrCreateAreaOrZone(const TDrawnDisplayMaker& maker, const TKyKeyLayout& keys,
                                                    const std::vector<std::string>& values, std::string& errorText,
                                                    bool& created, std::uint8_t& creationMode) {
  if (keys.KeyCount < 1) return nullptr;
  const int position = keys.KeyPositions[0];
  if (position < 0 || position >= static_cast<int>(values.size())) return nullptr;
  const bool isArea = keys.Class->ClassName().find("Area") != std::string::npos;
  const std::string key = TrimCopy(values[static_cast<std::size_t>(position)]);
  std::optional<int> number;
  if (keys.LookupKind != KyLookupSecondaryKey) {
    number = WholeTextToInt(key);
  } else if (TPowerSystem* system = form_->GetPowerSystem()) {
    // By name: the case's group of that name (an area named by a blank key is area 0).
    number = isArea ? (key.empty() ? 0 : system->GetAreaNumberByName(key)) : system->GetZoneNumberByName(key);
  }
  if (!number) return nullptr;
  std::vector<std::string> numbered = values;
  numbered[static_cast<std::size_t>(position)] = std::to_string(*number);
  TKyKeyLayout byNumber = keys;
  byNumber.LookupKind = KyLookupPrimaryKey;
  // Area 0 stands for no area chosen; zones start at 1.
  if (*number < (isArea ? 0 : 1)) {
    std::uint8_t never = KyCreateNever;
    return FindOrMakeDisplayObject(maker, byNumber, numbered, errorText, created, never);
  }
  return FindOrMakeDisplayObject(maker, byNumber, numbered, errorText, created, creationMode);
}

TKyObject* TKyFormDataModel::FindOrCreateByLabel(const TDrawnDisplayMaker& maker, int groupCode,
                                                 const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                                 std::string& errorText, bool& created, std::uint8_t& creationMode) {
  const auto group = static_cast<TNameKeyedGroup>(groupCode);
  // Areas and zones take no labels, and a three-winding symbol's keys are not its
  // transformer's: such a record names nothing.
  if (group == TNameKeyedGroup::AreaZone || group == TNameKeyedGroup::ThreeWinding || keys.KeyCount < 1)
    return nullptr;
  TPowerSystem* system = form_->GetPowerSystem();
  const TKyObjectClass* link = LinkClassOf(*keys.Class);
  if (!system || !link) return nullptr;
  const TKyObject* element =
      FindElementByLabel(*system, group, *link, KyRecordValue(values, keys.KeyPositions[0]));
  const std::optional<std::vector<std::string>> numbers =
      element ? KeyValuesOfElement(*keys.Class, *element) : std::nullopt;
  if (!numbers) return nullptr;
  // The record again, keyed by the element's numbers after its own values.
  std::vector<std::string> numbered = values;
  TKyKeyLayout byNumber = keys;
  byNumber.LookupKind = KyLookupPrimaryKey;
  byNumber.KeyCount = static_cast<int>(std::min<std::size_t>(numbers->size(), 3));
  byNumber.RequiredPositions.clear();
  for (int k = 0; k < byNumber.KeyCount; ++k) {
    byNumber.KeyPositions[static_cast<std::size_t>(k)] = static_cast<int>(numbered.size());
    numbered.push_back((*numbers)[static_cast<std::size_t>(k)]);
  }
  return FindOrMakeDisplayObject(maker, byNumber, numbered, errorText, created, creationMode);
}

bool TKyFormDataModel::DeleteObject(TKyObject* object) {
  if (!object || !form_ || !IsViewClass(object->Class())) return TNWinDataModel::DeleteObject(object);
  auto* view = static_cast<TSaveViewListElem*>(object);
  TSaveViewList* views = form_->SavedViews.get();
  for (int i = 0; views && i < views->Count(); ++i)
    if (views->GetItem(i) == view) {
      ObjectDeleted(view);
      views->Remove(view);
      return true;
    }
  return false;
}

void TKyFormDataModel::BeginClassLoad(const TKyObjectClass& cls) {
  TNWinDataModel::BeginClassLoad(cls);
  if (TPowerSystem* system = CaseOfOptionClass(cls)) system->BeginClassLoad(cls);
}

void TKyFormDataModel::EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) {
  // The view of the current display a file carried is applied once its views are read.
  if (form_ && IsViewClass(cls) && form_->SavedViews) {
    const std::unique_ptr<ISavedViewWindow> window = MakeSavedViewWindow(*form_);
    form_->SavedViews->ApplyAndRemoveCurrentDisplayView(*window);
  }
  // The current display's set goes to this window before the case's own end of the type,
  // which drops it for want of a window.
  if (form_ && cls.ClassName() == "TKyFormOptions" && KyDisplayOptionSets().FindByName(KyCurrentDisplayOptionsName)) {
    TOnelineDisplayState state;
    form_->FillDisplayState(state);
    KyDisplayOptionSets().ApplyCurrentDisplaySet(&state);
    form_->ApplyDisplayState(state);
  }
  // The types read anew: the contour re-orders and recomputes.
  if (IsContourClass(form_, cls)) form_->Contour()->ContourTypesLoaded();
  if (TPowerSystem* system = CaseOfOptionClass(cls)) system->EndClassLoad(cls, log);
  TNWinDataModel::EndClassLoad(cls, log);
}

// A case diagram writes every section itself, in its own order.
bool TKyFormDataModel::WritesInExtraSections(const TKyObjectClass& /*cls*/) const { return form_ != nullptr; }

bool TKyFormDataModel::WriteExtraDisplaySections(std::ostream& out, bool selectedOnly, std::string& errorText) {
  if (!form_) return true;
  const int keyKind = KeyIdentifierChoice.load();
  TAuxWriteOptions options;
  // Records written by names carry no numbers, so that a reader finds them by the names.
  options.SecondaryKeysSuffice = true;
  bool ok = true;
  const auto section = [&](const TKyObjectClass& cls, const std::vector<TKyObject*>& objects) {
    if (ok && !objects.empty()) ok = TCustomAuxFileData::WriteDataSection(out, *this, errorText, options, objects, nullptr, cls);
  };
  // The window's drawn and option types of the plain diagram window by class name, and the
  // case's option lists.
  TKyClassList inherited;
  TNWinDataModel::GetDisplayObjectClasses(inherited);
  const auto wholeInherited = [&](std::string_view name) {
    if (const TKyObjectClass* cls = KyFormDataModelClassNamed(inherited, name))
      if (const auto list = TNWinDataModel::GetFilteredObjectList(*cls, KyFilterKindAll, nullptr)) section(*cls, *list);
  };
  TKyGenericDataModel* caseModel = form_->CaseModelReference();
  TKyClassList caseClasses;
  if (caseModel) caseModel->GetObjectClasses(caseClasses);
  const auto wholeOfCase = [&](std::string_view name) {
    if (const TKyObjectClass* cls = KyFormDataModelClassNamed(caseClasses, name))
      if (const auto list = caseModel->GetFilteredObjectList(*cls, KyFilterKindAll, nullptr)) section(*cls, *list);
  };
  // Colours, filters, selection conditions, formatting sets and layers, whole.
  wholeInherited("TCustomColors");
  if (IKyFilterRecords* filters = KyFilterRecords())
    wholeInherited(filters->FilterRecordClass().ClassName());
  wholeOfCase("TDisplayObjectConditionPS");
  wholeInherited("TConditionalDynamicFormatting");
  wholeInherited("TScreenLayer");
  // The case's display option sets with one more taken from the window under the name that
  // a reader applies to its own window (added for this section only).
  {
    TOnelineDisplayState state;
    form_->FillDisplayState(state);
    TNWinOptionsList& sets = KyDisplayOptionSets();
    TKyFormOptions* current = sets.Add(std::make_unique<TKyFormOptions>(KyCurrentDisplayOptionsName, &state));
    std::vector<TKyObject*> objects;
    for (int i = 0; i < sets.Count(); ++i) objects.push_back(&DisplayOptionSetObject(*sets.GetItem(i)));
    section(DisplayOptionSetClass(), objects);
    sets.Delete(current);
  }
  // The window's geography settings, as a reader's window takes them.
  {
    TGeographyFormOptions geography(form_);
    section(TGeographyFormOptions::StaticClass(), {&geography});
  }
  // Colour maps, geographic view styles (with geographic symbols on the window) and the pie
  // chart and gauge styles, whole.
  wholeOfCase("TColorMap");
  if (form_->Contour())
    if (const auto list = GetFilteredObjectList(ContourRecordClass(*form_), KyFilterKindAll, nullptr))
      section(ContourRecordClass(*form_), *list);
  bool geographic = false;
  ForEachObjectAndMember(form_->Objects(), [&](TScreenObject* o) {
    geographic = geographic || o->Class().ClassName().rfind("TGDV", 0) == 0;
  });
  if (geographic) wholeOfCase("TGeoDataViewStyle");
  wholeInherited("TKyPieChartGaugeStyle");
  // The drawn types of the plain window, then the case-bound types, each by identifier (the
  // selected objects only when asked); with label keys the labelled ones first.
  std::vector<const TKyObjectClass*> caseBound;
  for (const std::string& name : KyFormAuxWriteClassNames())
    if (const TKyObjectClass* cls = FindCaseOnelineClass(name)) caseBound.push_back(cls);
  // A case-bound type that is drawn too is written once, among the case-bound types.
  std::vector<const TKyObjectClass*> written;
  for (const auto& [cls, maker] : DrawnDisplayClasses())
    if (std::find(caseBound.begin(), caseBound.end(), cls) == caseBound.end()) written.push_back(cls);
  written.insert(written.end(), caseBound.begin(), caseBound.end());
  for (const TKyObjectClass* cls : written) {
    std::vector<std::pair<std::string, TKyObject*>> sorted;
    ForEachWindowObject(*form_, selectedOnly, [&](TScreenObject* o) {
      if (&o->Class() == cls) sorted.emplace_back(o->GetIdentifierText(), o);
    });
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TKyObject*> labelled, others;
    for (const auto& [key, object] : sorted)
      (keyKind == KyKeyIdentifierLabel && HasLabelField(*object) ? labelled : others).push_back(object);
    section(*cls, labelled);
    if (keyKind == KyKeyIdentifierLabel) KeyIdentifierChoice = KyKeyIdentifierPrimary;
    section(*cls, others);
    KeyIdentifierChoice = keyKind;
  }
  KeyIdentifierChoice = keyKind;
  // The window's views and one that describes the present display.
  if (ok) {
    if (!form_->SavedViews) form_->SavedViews = std::make_shared<TSaveViewList>();
    TSaveViewList& views = *form_->SavedViews;
    // Taken out again by itself: a view of the list that bears the same name stays.
    TSaveViewListElem* present = views.AddCurrentDisplayView(*MakeSavedViewWindow(*form_));
    std::vector<TKyObject*> objects;
    for (int i = 0; i < views.Count(); ++i) objects.push_back(views.GetItem(i));
    section(TSaveViewListElem::StaticClass(), objects);
    views.Remove(present);
  }
  return ok;
}

bool TKyFormDataModel::WriteDisplayAuxFile(std::ostream& out, bool selectedOnly, std::string& errorText) {
  return ky::WriteDisplayAuxFile(*this, out, selectedOnly, errorText);
}

bool TKyFormDataModel::WriteDisplayAuxFile(const std::string& fileName, bool selectedOnly, std::string& errorText) {
  return ky::WriteDisplayAuxFile(*this, fileName, selectedOnly, errorText);
}

bool TKyFormDataModel::WriteWholeSections(std::ostream& out, const std::vector<TKyObject*>& filters,
                                          const std::vector<std::string_view>& classNames, std::string& errorText) {
  const TAuxWriteOptions options;
  const auto section = [&](const TKyObjectClass& cls, const std::vector<TKyObject*>& objects) {
    return objects.empty() || TCustomAuxFileData::WriteDataSection(out, *this, errorText, options, objects, nullptr, cls);
  };
  if (IKyFilterRecords* records = KyFilterRecords())
    if (!section(records->FilterRecordClass(), filters)) return false;
  // The types by class name, in this order, from the display or else from the case.
  TKyClassList own, caseClasses;
  GetObjectClasses(own);
  TKyGenericDataModel* caseModel = form_->CaseModelReference();
  if (caseModel) caseModel->GetObjectClasses(caseClasses);
  for (std::string_view name : classNames) {
    std::optional<std::vector<TKyObject*>> objects;
    const TKyObjectClass* cls = KyFormDataModelClassNamed(own, name);
    if (cls) objects = GetFilteredObjectList(*cls, KyFilterKindAll, nullptr);
    if (const TKyObjectClass* inCase = KyFormDataModelClassNamed(caseClasses, name); !objects && inCase) {
      cls = inCase;
      objects = caseModel->GetFilteredObjectList(*cls, KyFilterKindAll, nullptr);
    }
    if (objects && !section(*cls, *objects)) return false;
  }
  return true;
}

bool TKyFormDataModel::WriteSavedViewsAuxData(std::ostream& out, std::string& errorText) {
  if (!form_) return false;
  std::vector<TKyObject*> used;
  KyDisplayObjectConditions().CollectFilters(used);
  return WriteWholeSections(out, used,
                            {"TCustomColors", "TColorMap", "TPSContourTypeInfo", "TScreenLayer",
                             "TDisplayObjectConditionPS", "TKyFormOptions", "TSaveViewListElem"},
                            errorText);
}

bool TKyFormDataModel::WriteContourAuxData(std::ostream& out, std::string& errorText) {
  if (!form_ || !form_->Contour()) return false;
  std::vector<TKyObject*> used;
  form_->Contour()->TypeInfos.CollectFilters(used);
  const std::string contourClass(ContourRecordClass(*form_).ClassName());
  return WriteWholeSections(out, used, {"TCustomColors", "TColorMap", contourClass}, errorText);
}

bool TKyFormDataModel::WriteContourAuxData(const std::string& fileName, std::string& errorText) {
  std::ostringstream text;
  if (!WriteContourAuxData(text, errorText)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

bool TKyFormDataModel::WriteSavedViewsAuxData(const std::string& fileName, std::string& errorText) {
  std::ostringstream text;
  if (!WriteSavedViewsAuxData(text, errorText)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

}  // namespace ky
