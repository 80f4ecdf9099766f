#include "objects/KyDataModel.h"

#include <algorithm>
#include <atomic>

#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/ExportFormats.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyDataObject.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SupplementalData.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Services and the live cases

namespace {

std::atomic<IKyCaseWideServices*> gServices{nullptr};
std::atomic<IKyCaseRecordServices*> gCaseRecordServices{nullptr};

// Every case in existence, so that a classification that goes never leaves a record of any
// case pointing at it (main thread only, like the models themselves).
std::vector<TKyDataModel*>& LiveModels() {
  static std::vector<TKyDataModel*> models;
  return models;
}

IKyDisplayNotices& KyDataModelNotices() {
  static IKyDisplayNotices neutral;
  IKyDisplayNotices* installed = KyDisplayNotices();
  return installed ? *installed : neutral;
}

const std::string& Key(const TKyKeyLayout& keys, const std::vector<std::string>& values, int k) {
  return KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]);
}

// The integer of a whole trimmed text.
std::optional<int> IntegerText(std::string_view text) {
  std::int32_t value = 0;
  const std::string t = TrimCopy(text);
  if (t.empty() || !StringClass::TryValToInt(t, value)) return std::nullopt;
  return value;
}

bool IsClassOf(const TKyObjectClass& cls, const TKyObjectClass* wanted) {
  return wanted && &cls == wanted;
}

constexpr std::string_view kCaptionSection = "KyDataModel";

std::string LogCaption(std::string_view key) {
  return WideToUTF8(GetLogText(kCaptionSection, key));
}

}  // namespace

IKyCaseWideServices* KyCaseWideServices() { return gServices.load(); }

IKyCaseWideServices* SetKyCaseWideServices(IKyCaseWideServices* services) {
  return gServices.exchange(services);
}

IKyCaseRecordServices* KyCaseRecordServices() { return gCaseRecordServices.load(); }

IKyCaseRecordServices* SetKyCaseRecordServices(IKyCaseRecordServices* services) {
  return gCaseRecordServices.exchange(services);
}

// ---------------------------------------------------------------------------------------
// Life

TKyDataModel::TKyDataModel()
    : services_(KyCaseWideServices()),
      supplementalData_(std::make_unique<TKySupplementalDataList>(this)),
      heldClassifications_(std::make_unique<TKySupplementalClassificationList>()) {
  if (IKyCaseRecordServices* records = KyCaseRecordServices())
    caseRecords_ = records->NewCaseRecords(*this);
  if (services_) customInfo_ = services_->NewCustomCaseInfo(*this);
  LiveModels().push_back(this);
}

TKyDataModel::~TKyDataModel() {
  auto& live = LiveModels();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The expression records go first and alone: while they are freed the model no longer
  // hands them the deletion notices of their own members. The other records go with the
  // case: nobody is told about each one.
  caseRecords_.reset();
  SetNotify(false);
  colorMaps_.Clear();
  customInfo_.reset();
  dataExportFormats_.clear();
  displayExportFormats_.clear();
  kmlExportFormats_.clear();
  supplementalData_.reset();
  // Its records are gone: the classifications it held from its file go without notices.
  heldClassifications_.reset();
}

void TKyDataModel::SetModified(bool flag) {
  modified_ = flag;
  if (flag) AnnounceCaseDataChanged();
}

void TKyDataModel::ForgetClassification(const TKyObject* classification) {
  if (!classification) return;
  NotifyClassificationDeleted(const_cast<TKyObject*>(classification));
  for (TKyDataModel* model : LiveModels())
    model->supplementalData_->RemoveClassification(classification);
}

// ---------------------------------------------------------------------------------------
// Object types and authority

void TKyDataModel::GetObjectClasses(TKyClassList& list) const {
  TKyGenericDataModel::GetObjectClasses(list);
  list.push_back(&TAuxFileExportFormatData::StaticClass());
  list.push_back(&TAuxFileExportFormatDisplay::StaticClass());
  list.push_back(&TKMLExportFormatData::StaticClass());
  if (const IKyFilterRecords* filters = KyFilterRecords()) {
    list.push_back(&filters->FilterRecordClass());
    list.push_back(&filters->ConditionRecordClass());
  }
  if (caseRecords_) caseRecords_->AddObjectClasses(list);
  if (IKyGridLayoutFactory* layouts = KyGridLayoutFactory()) {
    list.push_back(&layouts->LayoutClass());
    list.push_back(&layouts->UserDefinedLayoutClass());
  }
  list.push_back(&TColorMap::StaticClass());
  if (IKyShortCutRecords* shortCuts = services_ ? services_->ShortCuts() : nullptr)
    list.push_back(&shortCuts->ShortCutClass());
  if (customInfo_) {
    list.push_back(&customInfo_->RowListClass());
    list.push_back(&customInfo_->DisplayClass());
  }
  list.push_back(&TKySupplementalData::StaticClass());
  list.push_back(&TKySupplementalClassification::StaticClass());
  list.push_back(&TCustomFieldTypeDescription::StaticClass());
  if (const TKyObjectClass* options = services_ ? services_->TopologyOptionsClass() : nullptr)
    list.push_back(options);
}

TKyClassList TKyDataModel::NewMainClassList() const { return {}; }

int TKyDataModel::GetClassAuthorityLevel(const TKyObjectClass& cls) const {
  const int inherited = TKyGenericDataModel::GetClassAuthorityLevel(cls);
  if (inherited != KyAuthorityNever) return inherited;
  // Filters, expressions and criteria are the user's own definitions: made and changed in
  // every mode.
  if (CaseRecordsOf(cls)) return KyAuthorityEditable;
  const IKyFilterRecords* filters = KyFilterRecords();
  IKyShortCutRecords* shortCuts = services_ ? services_->ShortCuts() : nullptr;
  IKyGridLayoutFactory* layouts = KyGridLayoutFactory();
  const TKyObjectClass* const editable[] = {
      filters ? &filters->FilterRecordClass() : nullptr,
      filters ? &filters->ConditionRecordClass() : nullptr,
      &TColorMap::StaticClass(),
      shortCuts ? &shortCuts->ShortCutClass() : nullptr,
      customInfo_ ? &customInfo_->RowListClass() : nullptr,
      customInfo_ ? &customInfo_->DisplayClass() : nullptr,
      layouts ? &layouts->UserDefinedLayoutClass() : nullptr,
      &TKySupplementalData::StaticClass(),
      &TKySupplementalClassification::StaticClass(),
      &TCustomFieldTypeDescription::StaticClass(),
  };
  for (const TKyObjectClass* c : editable)
    if (IsClassOf(cls, c)) return KyAuthorityEditable;
  for (const TKyObjectClass* family :
       {&TAuxFileExportFormatData::StaticClass(), &TAuxFileExportFormatDisplay::StaticClass(),
        &TKMLExportFormatData::StaticClass()})
    if (cls.InheritsFrom(*family)) return KyAuthorityEditable;
  return KyAuthorityNever;
}

// ---------------------------------------------------------------------------------------
// Finding and making records

TKyDataModel::TExportFormatList* TKyDataModel::ExportFormatListOf(const TKyObjectClass& cls) {
  if (cls.InheritsFrom(TAuxFileExportFormatDisplay::StaticClass())) return &displayExportFormats_;
  if (cls.InheritsFrom(TKMLExportFormatData::StaticClass())) return &kmlExportFormats_;
  if (cls.InheritsFrom(TAuxFileExportFormatData::StaticClass())) return &dataExportFormats_;
  return nullptr;
}

std::unique_ptr<TAuxFileExportFormatData> TKyDataModel::NewAuxDataExportFormat(
    std::string_view name) {
  return std::make_unique<TAuxFileExportFormatData>(name);
}

std::unique_ptr<TAuxFileExportFormatData> TKyDataModel::NewAuxDisplayExportFormat(
    std::string_view name) {
  return std::make_unique<TAuxFileExportFormatDisplay>(name);
}

TAuxFileExportFormatData* TKyDataModel::FindExportFormat(const TKyObjectClass& family, std::string_view name,
                                                         bool add) {
  TExportFormatList* list = ExportFormatListOf(family);
  const std::string key = UpperTrim(name);
  if (!list || key.empty()) return nullptr;
  for (const auto& format : *list)
    if (UpperTrim(format->GetName()) == key) return format.get();
  if (!add) return nullptr;
  const bool kml = list == &kmlExportFormats_;
  std::unique_ptr<TAuxFileExportFormatData> made =
      kml ? NewKMLExportFormat(TrimBlankView(name))
          : list == &displayExportFormats_ ? NewAuxDisplayExportFormat(TrimBlankView(name))
                                           : NewAuxDataExportFormat(TrimBlankView(name));
  if (!made) return nullptr;
  if (kml) {
    made->TotalDigits = 8;
    made->DecimalPlaces = 2;
  }
  list->push_back(std::move(made));
  return list->back().get();
}

bool TKyDataModel::RemoveExportFormat(const TKyObjectClass& family, std::string_view name) {
  TExportFormatList* list = ExportFormatListOf(family);
  const std::string key = UpperTrim(name);
  if (!list) return false;
  const auto it = std::find_if(list->begin(), list->end(),
                               [&key](const auto& format) { return UpperTrim(format->GetName()) == key; });
  if (it == list->end()) return false;
  list->erase(it);
  return true;
}

TAuxFileExportFormatData* TKyDataModel::FindKMLExportFormat(std::string_view name, bool add) {
  return FindExportFormat(TKMLExportFormatData::StaticClass(), name, add);
}

bool TKyDataModel::RemoveKMLExportFormat(std::string_view name) {
  return RemoveExportFormat(TKMLExportFormatData::StaticClass(), name);
}

std::unique_ptr<TAuxFileExportFormatData> TKyDataModel::NewKMLExportFormat(std::string_view name) {
  return std::make_unique<TKMLExportFormatData>(name);
}

IKyFilterRecords* TKyDataModel::FilterRecordsOf(const TKyObjectClass& cls) {
  IKyFilterRecords* records = KyFilterRecords();
  if (!records) return nullptr;
  if (&cls == &records->FilterRecordClass() || &cls == &records->ConditionRecordClass())
    return records;
  return nullptr;
}

TKyObject* TKyDataModel::FindOrCreateObject(const TKyKeyLayout& keys,
                                            const std::vector<std::string>& values,
                                            std::string& errorText, bool& created,
                                            std::uint8_t& creationMode) {
  created = false;
  if (keys.Class && keys.LookupKind == KyLookupPrimaryKey) {
    if (IKyFilterRecords* records = FilterRecordsOf(*keys.Class))
      return FindOrCreateFilterRecord(*records, keys, values, errorText, created, creationMode);
    if (IKyCaseRecords* records = CaseRecordsOf(*keys.Class))
      return FindOrCreateCaseRecord(*records, keys, values, errorText, created, creationMode);
  }
  TKyObject* found =
      TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created, creationMode);
  if (found || keys.LookupKind == KyLookupLabel || !keys.Class) return found;
  return FindOrCreateOwnRecord(*keys.Class, keys, values, errorText, created, creationMode);
}

TKyObject* TKyDataModel::FindOrCreateFilterRecord(IKyFilterRecords& records,
                                                  const TKyKeyLayout& keys,
                                                  const std::vector<std::string>& values,
                                                  std::string& errorText, bool& created,
                                                  std::uint8_t& creationMode) {
  const std::string typeName = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
  const std::string name = TrimCopy(KyRecordValue(values, keys.KeyPositions[1]));
  const TKyObjectClass* objectClass = FindObjectClass(typeName, false);
  if (!objectClass) {
    errorText = LogCaption("KYS_Log_FilterObjectTypeUnknown") + "\"" + typeName + "\".";
    return nullptr;
  }
  if (name.empty()) {
    errorText = LogCaption("KYS_Log_Therequiredfieldscannotbeblank");
    return nullptr;
  }
  const bool isCondition = keys.Class == &records.ConditionRecordClass();
  int number = 0;
  if (isCondition) {
    const std::optional<std::int32_t> n = WholeTextToInt(
        TrimCopy(KyRecordValue(values, keys.ExtraKeyPositions.empty()
                                            ? -1
                                            : keys.ExtraKeyPositions.front())));
    if (!n || *n < 1) {
      errorText = LogCaption("KYS_Log_ConditionNumberInvalid");
      return nullptr;
    }
    number = *n;
  }

  TKyObject* filter = records.FindFilter(*objectClass, name);
  if (filter && !isCondition) return filter;
  if (filter)
    if (TKyObject* condition = records.FindCondition(*filter, number)) return condition;
  if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  if (!filter) filter = records.AddFilter(*objectClass, name);
  if (!filter) return nullptr;
  TKyObject* made = isCondition ? records.AddCondition(*filter, number) : filter;
  created = made != nullptr;
  return made;
}

IKyCaseRecords* TKyDataModel::CaseRecordsOf(const TKyObjectClass& cls) const {
  return caseRecords_ && caseRecords_->OwnsClass(cls) ? caseRecords_.get() : nullptr;
}

TKyObject* TKyDataModel::FindOrCreateCaseRecord(IKyCaseRecords& records, const TKyKeyLayout& keys,
                                                const std::vector<std::string>& values,
                                                std::string& errorText, bool& created,
                                                std::uint8_t& creationMode) {
  std::vector<std::string> keyValues;
  for (int k = 0; k < keys.KeyCount && k < static_cast<int>(keys.KeyPositions.size()); ++k)
    keyValues.push_back(KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]));
  if (TKyObject* found = records.FindRecord(*keys.Class, keyValues, errorText)) return found;
  if (!errorText.empty()) return nullptr;
  if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  TKyObject* made = records.AddRecord(*keys.Class, keyValues, errorText);
  created = made != nullptr;
  return made;
}

TKyObject* TKyDataModel::FindOrCreateOwnRecord(const TKyObjectClass& cls,
                                                const TKyKeyLayout& keys,
                                                const std::vector<std::string>& values,
                                                std::string& errorText, bool& created,
                                                std::uint8_t& creationMode) {
  auto mayCreate = [&] { return CanCreateObject(keys, values, errorText, creationMode); };
  // Rows and displays of custom case information are made whatever the section's mode
  // (under the authority rule); never by a look-up.
  auto mayCreateLocally = [&] {
    if (LookingUpOnly()) return false;
    std::uint8_t local = KyCreateWithoutAsking;
    return CanCreateObject(keys, values, errorText, local);
  };
  auto made = [&created](TKyObject* object) {
    created = object != nullptr;
    return object;
  };
  const std::string key1 = Key(keys, values, 0);
  const std::string key2 = Key(keys, values, 1);
  // ---- Grid layouts and user-defined displays ----
  if (IKyGridLayoutFactory* layouts = KyGridLayoutFactory()) {
    if (IsClassOf(cls, &layouts->LayoutClass())) {
      IKyGridLayout* layout = KyGridLayouts().FindLayoutByName(key1);
      return layout ? &layout->LayoutObject() : nullptr;
    }
    if (IsClassOf(cls, &layouts->UserDefinedLayoutClass())) {
      const TKyObjectClass* objectType = FindObjectClass(TrimCopy(key2), false);
      const std::string name = TrimCopy(key1);
      if (!objectType || name.empty()) return nullptr;
      if (IKyGridLayout* layout = KyUserDefinedDisplays().FindUserDefinedDisplay(name, objectType))
        return &layout->LayoutObject();
      if (!mayCreate()) return nullptr;
      TGUINodeObjectUserDefined* node =
          KyUserDefinedDisplays().AddUserDefinedDisplay(name, objectType, nullptr);
      return made(node ? node->LinkedObject : nullptr);
    }
  }

  // ---- Colour maps: made whatever the section's mode, never by a look-up ----
  if (IsClassOf(cls, &TColorMap::StaticClass())) {
    const std::string name = TrimCopy(key1);
    if (TColorMap* map = colorMaps_.FindByName(name)) return map;
    if (name.empty() || LookingUpOnly()) return nullptr;
    return made(colorMaps_.Add(std::make_unique<TColorMap>(name)));
  }

  // ---- Keyboard shortcuts ----
  if (IKyShortCutRecords* shortCuts = services_ ? services_->ShortCuts() : nullptr;
      shortCuts && IsClassOf(cls, &shortCuts->ShortCutClass())) {
    int code = 0;
    if (!shortCuts->TextToShortCut(TrimCopy(key1), code)) return nullptr;
    if (TKyObject* found = shortCuts->Find(code)) return found;
    if (!mayCreate()) return nullptr;
    return made(shortCuts->Make(code));
  }

  // ---- Custom case information ----
  if (customInfo_ && IsClassOf(cls, &customInfo_->RowListClass())) {
    const std::string name = TrimCopy(key1);
    const std::optional<int> number = IntegerText(key2);
    if (!number) return nullptr;
    TKyObject* display = customInfo_->FindDisplay(name);
    if (display)
      if (TKyObject* rows = customInfo_->FindRowList(*display, *number)) return rows;
    if (!mayCreateLocally()) return nullptr;
    if (!display) display = customInfo_->AddDisplay(name);
    return display ? made(customInfo_->AddRowList(*display, *number)) : nullptr;
  }
  if (customInfo_ && IsClassOf(cls, &customInfo_->DisplayClass())) {
    const std::string name = TrimCopy(key1);
    if (name.empty()) return nullptr;
    if (TKyObject* display = customInfo_->FindDisplay(name)) return display;
    if (!mayCreateLocally()) return nullptr;
    return made(customInfo_->AddDisplay(name));
  }

  // ---- Export format descriptions (the last of one name counts) ----
  if (TExportFormatList* formats = ExportFormatListOf(cls)) {
    const std::string name = TrimCopy(key1);
    if (name.empty()) return nullptr;
    for (auto it = formats->rbegin(); it != formats->rend(); ++it)
      if ((*it)->GetName() == name) return it->get();
    if (!mayCreate()) return nullptr;
    std::unique_ptr<TAuxFileExportFormatData> format =
        formats == &displayExportFormats_ ? NewAuxDisplayExportFormat(name)
        : formats == &kmlExportFormats_   ? NewKMLExportFormat(name)
                                          : NewAuxDataExportFormat(name);
    if (!format) return nullptr;
    formats->push_back(std::move(format));
    return made(formats->back().get());
  }

  // ---- Supplemental data and classifications ----
  if (IsClassOf(cls, &TKySupplementalData::StaticClass())) {
    const std::string classification = TrimCopy(key1);
    const std::string name = TrimCopy(key2);
    if (classification.empty() || name.empty()) return nullptr;
    int index = 0;
    if (TKySupplementalData* found = FindSupplementalDataAt(classification, name, index))
      return found;
    if (!mayCreate()) return nullptr;
    // Nothing is made for a classification the program does not know.
    return made(supplementalData_->AddAt(classification, name, index));
  }
  if (IsClassOf(cls, &TKySupplementalClassification::StaticClass())) {
    const std::string name = TrimCopy(key1);
    if (name.empty()) return nullptr;
    int index = 0;
    if (TKySupplementalClassification* found = FindSupplementalClassificationAt(name, index))
      return found;
    if (!mayCreate()) return nullptr;
    return made(KySupplementalClassifications().AddAt(name, index));
  }

  // ---- Custom field descriptions ----
  if (IsClassOf(cls, &TCustomFieldTypeDescription::StaticClass())) {
    const std::string typeName = TrimCopy(key1);
    const TKyObjectClass* objectType = nullptr;
    if (!AsciiSameText(typeName, "Default")) {
      objectType = FindObjectClass(typeName, true);
      if (!objectType) return nullptr;
    }
    const std::string kindName = TrimCopy(key2);
    const auto kind = std::find_if(KyCustomFieldKinds.begin(), KyCustomFieldKinds.end(),
                                   [&kindName](const TKyCustomFieldKind& k) {
                                     return AsciiSameText(k.Name, kindName);
                                   });
    if (kind == KyCustomFieldKinds.end()) return nullptr;
    TCustomFieldTypeDescriptionList& list = KyCustomFieldDescriptionList();
    if (TKyObject* found = list.FindTypeDescription(objectType, kind->FieldType)) return found;
    if (!mayCreate()) return nullptr;
    return made(list.GetOrCreateTypeDescription(objectType, kind->FieldType));
  }

  // ---- The real-time study options: the one object, never made ----
  if (services_ && IsClassOf(cls, services_->TopologyOptionsClass()))
    return services_->TopologyOptions();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Lists

std::optional<std::vector<TKyObject*>> TKyDataModel::GetFilteredObjectList(
    const TKyObjectClass& cls, std::uint8_t filterKind, const TKyObject* filter) {
  std::vector<TKyObject*> out;
  auto offer = [&](TKyObject* object) {
    if (object && PassesFilterKind(*object, filterKind, filter)) out.push_back(object);
  };
  auto offerAll = [&](const std::vector<TKyObject*>& objects) {
    for (TKyObject* object : objects) offer(object);
  };
  IKyShortCutRecords* shortCuts = services_ ? services_->ShortCuts() : nullptr;
  IKyGridLayoutFactory* layouts = KyGridLayoutFactory();

  if (const IKyFilterRecords* filters = FilterRecordsOf(cls)) {
    offerAll(filters->Records(cls));
  } else if (const IKyCaseRecords* records = CaseRecordsOf(cls)) {
    offerAll(records->Records(cls));
  } else if (layouts && IsClassOf(cls, &layouts->LayoutClass())) {
    for (int i = 0; i < KyGridLayouts().LayoutCount(); ++i) {
      IKyGridLayout* layout = KyGridLayouts().GetLayout(i);
      if (!TrimCopy(layout->LayoutName()).empty() && layout->InUse())
        offer(&layout->LayoutObject());
    }
  } else if (layouts && IsClassOf(cls, &layouts->UserDefinedLayoutClass())) {
    for (int i = 0; i < KyUserDefinedDisplays().UserDefinedCount(); ++i) {
      IKyGridLayout* layout = KyUserDefinedDisplays().GetUserDefined(i);
      const TKyObjectClass* type = layout->RecordClass();
      if (!TrimCopy(layout->LayoutName()).empty() && type &&
          FindObjectClass(type->objectName(), false))
        offer(&layout->LayoutObject());
    }
  } else if (IsClassOf(cls, &TColorMap::StaticClass())) {
    for (const auto& map : colorMaps_.Items()) offer(map.get());
  } else if (shortCuts && IsClassOf(cls, &shortCuts->ShortCutClass())) {
    offerAll(shortCuts->Items());
  } else if (customInfo_ && IsClassOf(cls, &customInfo_->RowListClass())) {
    offerAll(customInfo_->RowLists());
  } else if (customInfo_ && IsClassOf(cls, &customInfo_->DisplayClass())) {
    offerAll(customInfo_->Displays());
  } else if (TExportFormatList* formats = ExportFormatListOf(cls)) {
    // Every description, without the filter test.
    for (const auto& format : *formats) out.push_back(format.get());
  } else if (IsClassOf(cls, &TKySupplementalData::StaticClass())) {
    for (const auto& record : supplementalData_->Items()) offer(record.get());
  } else if (IsClassOf(cls, &TKySupplementalClassification::StaticClass())) {
    for (const auto& c : KySupplementalClassifications().Items()) offer(c.get());
  } else if (IsClassOf(cls, &TCustomFieldTypeDescription::StaticClass())) {
    std::vector<TCustomFieldTypeDescription*> descriptions;
    KyCustomFieldDescriptionList().ListTypeDescriptions(descriptions);
    for (TCustomFieldTypeDescription* d : descriptions) offer(d);
  } else {
    return TKyGenericDataModel::GetFilteredObjectList(cls, filterKind, filter);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Sections of auxiliary data

void TKyDataModel::BeginLoad() {
  TKyGenericDataModel::BeginLoad();
  if (caseRecords_) caseRecords_->BeginLoad();
}

void TKyDataModel::EndLoad() {
  TKyGenericDataModel::EndLoad();
  if (caseRecords_) caseRecords_->EndLoad();
}

void TKyDataModel::GetAuxObjectClasses(TKyClassList& list) const {
  TKyGenericDataModel::GetAuxObjectClasses(list);
  if (caseRecords_) caseRecords_->AddObjectClasses(list);
}

void TKyDataModel::EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) {
  TKyGenericDataModel::EndClassLoad(cls, log);
  IKyGridLayoutFactory* layouts = KyGridLayoutFactory();
  if (layouts && IsClassOf(cls, &layouts->LayoutClass())) {
    KyDataModelNotices().RefreshAllGridForms();
  } else if (layouts && IsClassOf(cls, &layouts->UserDefinedLayoutClass())) {
    KyDataModelNotices().RefreshAllGridForms();
    KyDataModelNotices().UserDefinedDisplaysLoaded();
  } else if (IKyFilterRecords* filters = FilterRecordsOf(cls)) {
    filters->CheckAll();
  } else if (IKyCaseRecords* records = CaseRecordsOf(cls)) {
    records->EndClassLoad(cls, log);
  } else if (IsClassOf(cls, &TCustomFieldTypeDescription::StaticClass())) {
    KyDataModelNotices().RefreshAllGridForms();
  }
}

// ---------------------------------------------------------------------------------------
// Deletion and references

bool TKyDataModel::DeleteObject(TKyObject* object) {
  if (TKyGenericDataModel::DeleteObject(object)) return true;
  if (!object) return false;
  const TKyObjectClass& cls = object->Class();
  IKyGridLayoutFactory* layouts = KyGridLayoutFactory();
  const bool layoutFamily =
      (layouts && cls.InheritsFrom(layouts->LayoutClass())) ||
      (customInfo_ && cls.InheritsFrom(customInfo_->DisplayClass()));
  if (GetClassAuthorityLevel(cls) < GetMaxAuthorityLevel() && !layoutFamily) return false;

  IKyShortCutRecords* shortCuts = services_ ? services_->ShortCuts() : nullptr;
  if (IKyFilterRecords* filters = FilterRecordsOf(cls)) return filters->Remove(object);
  if (IKyCaseRecords* records = CaseRecordsOf(cls)) return records->Remove(object);
  if (IsClassOf(cls, &TColorMap::StaticClass()))
    return colorMaps_.Remove(static_cast<TColorMap*>(object));
  if (shortCuts && IsClassOf(cls, &shortCuts->ShortCutClass())) return shortCuts->Remove(object);
  if (IsClassOf(cls, &TKySupplementalData::StaticClass())) return supplementalData_->Remove(object);
  if (IsClassOf(cls, &TKySupplementalClassification::StaticClass()))
    return KySupplementalClassifications().Remove(object);
  if (customInfo_ && IsClassOf(cls, &customInfo_->DisplayClass())) {
    customInfo_->RemoveDisplay(object);
    return true;
  }
  // A row list is freed only when this case holds it.
  if (customInfo_ && IsClassOf(cls, &customInfo_->RowListClass()))
    return customInfo_->RemoveRowList(object);
  if (layouts && IsClassOf(cls, &layouts->UserDefinedLayoutClass()))
    return KyUserDefinedDisplays().RemoveUserDefinedDisplay(object);
  if (layouts && IsClassOf(cls, &layouts->LayoutClass())) {
    for (int i = 0; i < KyGridLayouts().LayoutCount(); ++i) {
      IKyGridLayout* layout = KyGridLayouts().GetLayout(i);
      if (&layout->LayoutObject() != object) continue;
      KyDataModelNotices().RefreshGridsWithLayout(object);
      layout->SetInUse(false);
      return true;
    }
    return false;
  }
  if (IsClassOf(cls, &TCustomFieldTypeDescription::StaticClass()))
    return KyCustomFieldDescriptionList().RemoveTypeDescription(
        static_cast<TCustomFieldTypeDescription*>(object));
  return false;
}

void TKyDataModel::ObjectDeleted(TKyObject* object) {
  TKyGenericDataModel::ObjectDeleted(object);
  if (!object) return;
  if (caseRecords_) caseRecords_->ObjectDeleted(object);
  if (customInfo_) customInfo_->DropReferencesTo(object);
  if (IsClassOf(object->Class(), &TKySupplementalClassification::StaticClass()))
    supplementalData_->RemoveClassification(object);
}

bool TKyDataModel::IsObjectReferenced(const TKyObject* object) const {
  if (TKyGenericDataModel::IsObjectReferenced(object)) return true;
  return (caseRecords_ && caseRecords_->IsObjectReferenced(object)) ||
         (customInfo_ && customInfo_->RefersTo(object));
}

std::string TKyDataModel::ModelExpressionText(std::string_view name, int width,
                                              int decimals) const {
  return caseRecords_ ? caseRecords_->ModelExpressionText(name, width, decimals) : std::string();
}

double TKyDataModel::ModelExpressionValue(std::string_view name, bool& valid) const {
  valid = false;
  return caseRecords_ ? caseRecords_->ModelExpressionValue(name, valid) : 0.0;
}

void TKyDataModel::RenameFilterReferences(std::string_view oldName, std::string_view newName) {
  if (IKyFilterRecords* filters = KyFilterRecords()) filters->RenameFilterReferences(oldName, newName);
  if (caseRecords_) caseRecords_->RenameFilterReferences(oldName, newName);
}

void TKyDataModel::Assign(const TKyDataModel& source) {
  if (&source == this) return;
  if (caseRecords_ && source.caseRecords_) caseRecords_->AssignFrom(*source.caseRecords_);
  colorMaps_.Clear();
  for (const auto& map : source.colorMaps_.Items()) {
    auto copy = std::make_unique<TColorMap>();
    copy->Assign(*map);
    colorMaps_.Add(std::move(copy));
  }
  if (customInfo_ && source.customInfo_) customInfo_->CopyFrom(*source.customInfo_);
}

// ---------------------------------------------------------------------------------------
// Colour maps

std::vector<std::string> TKyDataModel::ListColorMapNames(int kind) const {
  std::vector<std::string> names;
  for (const auto& map : colorMaps_.Items())
    if (kind == 2 || map->GetUseDirectValues() == (kind == 1)) names.push_back(map->GetName());
  if (kind == 0 || kind == 2)
    for (std::string_view name : PreDefinedColorMapNames()) names.emplace_back(name);
  return names;
}

TColorMap* TKyDataModel::FindColorMap(std::string_view name) const {
  const std::string key = UpperTrim(name);
  for (const auto& map : colorMaps_.Items())
    if (UpperTrim(map->GetName()) == key) return map.get();
  return nullptr;
}

void TKyDataModel::ApplyColorMap(TColorMap& target, std::string_view name,
                                 int defaultIndex) const {
  if (const TColorMap* map = FindColorMap(name)) {
    target.Assign(*map);
    return;
  }
  if (const int builtIn = PreDefinedColorMapIndex(name); builtIn >= 0) {
    target.LoadPreDefined(builtIn);
    return;
  }
  if (defaultIndex >= 0) target.LoadPreDefined(defaultIndex);
}

// ---------------------------------------------------------------------------------------
// Supplemental data

TKySupplementalData* TKyDataModel::FindSupplementalData(std::string_view classification,
                                                        std::string_view name) const {
  int index = 0;
  return FindSupplementalDataAt(classification, name, index);
}

TKySupplementalData* TKyDataModel::FindSupplementalDataAt(std::string_view classification,
                                                          std::string_view name,
                                                          int& index) const {
  return supplementalData_->Find(classification, name, index);
}

TKySupplementalClassification* TKyDataModel::FindSupplementalClassification(
    std::string_view name) const {
  int index = 0;
  if (holdEveryFileClassification_)
    if (TKySupplementalClassification* held = heldClassifications_->Find(name, index)) return held;
  if (TKySupplementalClassification* listed = FindSupplementalClassificationAt(name, index))
    return listed;
  return heldClassifications_->Find(name, index);
}

TKySupplementalClassification* TKyDataModel::FindSupplementalClassificationAt(
    std::string_view name, int& index) const {
  return KySupplementalClassifications().Find(name, index);
}

void TKyDataModel::SortSupplementalData() { supplementalData_->Sort(); }

void TKyDataModel::SortSupplementalClassifications() { KySupplementalClassifications().Sort(); }

std::vector<std::string> TKyDataModel::ClassificationNames() const {
  return KySupplementalClassifications().Names();
}

std::vector<std::string> TKyDataModel::SupplementalDataNames(
    std::string_view classification) const {
  return KyFillSupplementalNames(*supplementalData_, classification);
}

namespace {

bool ReadRecordCount(TKyStream& stream, std::int32_t& count, const char* what,
                     std::string* errorText) {
  if (stream.ReadValue(count) && count >= 0 && count <= stream.Remaining()) return true;
  if (errorText) *errorText = std::string("The count of the ") + what + " is missing or too large.";
  return false;
}

// An int32 count and that many classification records, read whole; false for a damaged block.
bool ReadClassificationRecords(TKyStream& stream, int version,
                               std::vector<std::unique_ptr<TKySupplementalClassification>>& read,
                               std::string* errorText) {
  std::int32_t count = 0;
  if (!ReadRecordCount(stream, count, "supplemental classifications", errorText)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TKySupplementalClassification> item =
        TKySupplementalClassification::CreateFromStream(stream, version, errorText);
    if (!item) return false;
    read.push_back(std::move(item));
  }
  return true;
}

}  // namespace

bool TKyDataModel::ReadSupplementalData(TKyStream& stream, int version, bool merge,
                                        std::string* errorText) {
  std::int32_t count = 0;
  if (!ReadRecordCount(stream, count, "supplemental data records", errorText)) return false;
  std::vector<std::unique_ptr<TKySupplementalData>> read;
  bool ok = true;
  for (std::int32_t i = 0; i < count && ok; ++i) {
    std::unique_ptr<TKySupplementalData> record =
        TKySupplementalData::CreateFromStream(stream, this, version, errorText);
    if (record)
      read.push_back(std::move(record));
    else
      ok = false;
  }
  if (!ok) {
    // The records read before the damage go, with the labels they gave the case.
    if (TKyLabelObjectManager* labels = LabelManager())
      for (const auto& r : read) labels->RemoveLabels(r.get());
    return false;
  }
  for (auto& record : read) {
    if (merge && FindSupplementalData(record->GetClassificationName(), record->GetName())) {
      if (TKyLabelObjectManager* labels = LabelManager()) labels->RemoveLabels(record.get());
      continue;
    }
    supplementalData_->Insert(std::move(record), merge);
  }
  supplementalData_->Sort();
  return true;
}

bool TKyDataModel::ReadSupplementalClassifications(TKyStream& stream, int version, bool keep,
                                                   bool merge, std::string* errorText) {
  std::vector<std::unique_ptr<TKySupplementalClassification>> read;
  if (!ReadClassificationRecords(stream, version, read, errorText)) return false;
  TKySupplementalClassificationList& list = KySupplementalClassifications();
  const bool keepPresent = keep || merge;
  if (!keepPresent) list.Clear();
  for (auto& item : read) {
    if (keepPresent) {
      int index = 0;
      if (list.Find(item->GetName(), index)) continue;
    }
    list.Insert(std::move(item), keepPresent);
  }
  list.Sort();
  return true;
}

bool TKyDataModel::ReadFileClassifications(TKyStream& stream, int version,
                                           std::string* errorText) {
  std::vector<std::unique_ptr<TKySupplementalClassification>> read;
  if (!ReadClassificationRecords(stream, version, read, errorText)) return false;
  // A name the program knows is its classification (unless the case holds every one); a name
  // twice in the file is one.
  int index = 0;
  for (auto& item : read)
    if (holdEveryFileClassification_ ? !heldClassifications_->Find(item->GetName(), index)
                                     : !FindSupplementalClassification(item->GetName()))
      heldClassifications_->Insert(std::move(item), true);
  return true;
}

void TKyDataModel::TakeFileClassifications() {
  TKySupplementalClassificationList& list = KySupplementalClassifications();
  while (heldClassifications_->Count() > 0) {
    std::unique_ptr<TKySupplementalClassification> held =
        heldClassifications_->Take(heldClassifications_->GetItem(0));
    int index = 0;
    if (TKySupplementalClassification* listed = list.Find(held->GetName(), index)) {
      for (const auto& record : supplementalData_->Items())
        if (record->GetClassification() == held.get()) record->SetClassification(listed);
      continue;
    }
    list.Insert(std::move(held), true);
  }
  holdEveryFileClassification_ = false;
}

int TKyDataModel::HeldClassificationCount() const { return heldClassifications_->Count(); }

bool TKyDataModel::WriteSupplementalData(TKyStream& stream, int version,
                                         std::string* errorText) const {
  if (!stream.WriteValue(static_cast<std::int32_t>(supplementalData_->Count()))) {
    if (errorText) *errorText = "The stream did not take the supplemental data count.";
    return false;
  }
  for (const auto& record : supplementalData_->Items())
    if (!record->WriteToStream(stream, version, errorText)) return false;
  return true;
}

bool TKyDataModel::WriteSupplementalClassifications(TKyStream& stream, int /*version*/,
                                                    std::string* errorText) const {
  const TKySupplementalClassificationList& list = KySupplementalClassifications();
  const TKySupplementalClassificationList& held = *heldClassifications_;
  bool ok = stream.WriteValue(static_cast<std::int32_t>(list.Count() + held.Count()));
  for (const auto& item : list.Items()) ok = ok && item->WriteToStream(stream);
  for (const auto& item : held.Items()) ok = ok && item->WriteToStream(stream);
  if (!ok && errorText) *errorText = "The stream did not take the supplemental classifications.";
  return ok;
}

}  // namespace ky
