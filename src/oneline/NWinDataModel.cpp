#include "oneline/NWinDataModel.h"

#include <algorithm>
#include <utility>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/GeographyOptions.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/ScreenLayer.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using TDrawnList = std::vector<std::pair<const TKyObjectClass*, TDrawnDisplayMaker>>;

TDrawnList& Drawn() {
  static TDrawnList list;
  return list;
}

const TDrawnDisplayMaker* MakerOf(const TKyObjectClass& cls) {
  for (const auto& [c, maker] : Drawn())
    if (c == &cls) return &maker;
  return nullptr;
}

std::string NWinDataModelUpperTrimmed(std::string_view text) { return AsciiUpperText(TrimCopy(text)); }

// The window's pie chart and gauge styles when the class is theirs.
TKyPieChartGaugeStyleVector* StylesOf(TNWin* window, const TKyObjectClass& cls) {
  return window && &cls == &TKyPieChartGaugeStyle::StaticClass() ? window->GetPieChartGaugeStyles() : nullptr;
}


}  // namespace

namespace {
std::vector<std::pair<const TKyObjectClass*, TDisplayRecordSource>>& RecordSources() {
  static std::vector<std::pair<const TKyObjectClass*, TDisplayRecordSource>> sources;
  return sources;
}
const TDisplayRecordSource* RecordSourceOf(const TKyObjectClass& cls) {
  for (const auto& [c, source] : RecordSources())
    if (c == &cls) return &source;
  return nullptr;
}
}  // namespace

void RegisterDisplayRecordClass(const TKyObjectClass& cls, TDisplayRecordSource source) {
  if (!RecordSourceOf(cls)) RecordSources().emplace_back(&cls, std::move(source));
}

void RegisterDrawnDisplayClass(const TKyObjectClass& cls, TDrawnDisplayMaker maker) {
  if (MakerOf(cls)) return;
  Drawn().emplace_back(&cls, std::move(maker));
  // Every diagram window shows the drawn types, so every window's formatting sets may name them.
  RegisterDFScreenObjectClass("TNWin", cls);
}

const TDrawnList& DrawnDisplayClasses() { return Drawn(); }

TNWinDataModel::TNWinDataModel(TNWin* window) : window_(window) {}

TNWinDataModel::~TNWinDataModel() = default;

namespace {
bool IsGeographyClass(const TKyObjectClass& cls) { return &cls == &TGeographyFormOptions::StaticClass(); }

// The geography records read reach the window in file order, and go.
void NWinDataModelApplyGeography(std::vector<std::unique_ptr<TGeographyFormOptions>>& records) {
  for (std::unique_ptr<TGeographyFormOptions>& options : records) TGeographyFormOptions::CheckAfterAuxRead(options);
  records.clear();
}
}  // namespace

void TNWinDataModel::GetObjectClasses(TKyClassList& list) const {
  TKyGenericDataModel::GetObjectClasses(list);
  for (const auto& entry : Drawn()) list.push_back(entry.first);
  if (IKyFilterRecords* filters = KyFilterRecords()) list.push_back(&filters->FilterRecordClass());
  list.push_back(&TScreenLayer::StaticClass());
  list.push_back(&TGeographyFormOptions::StaticClass());
  if (window_ && window_->GetPieChartGaugeStyles()) list.push_back(&TKyPieChartGaugeStyle::StaticClass());
  for (const auto& entry : RecordSources()) list.push_back(entry.first);
  list.push_back(&TScreenObject::StaticClass());
}

void TNWinDataModel::GetDisplayObjectClasses(TKyClassList& list) const {
  TKyGenericDataModel::GetDisplayObjectClasses(list);
  if (IKyFilterRecords* filters = KyFilterRecords()) list.push_back(&filters->FilterRecordClass());
  list.push_back(&TScreenLayer::StaticClass());
  list.push_back(&TGeographyFormOptions::StaticClass());
  if (window_ && window_->GetPieChartGaugeStyles()) list.push_back(&TKyPieChartGaugeStyle::StaticClass());
  for (const auto& entry : RecordSources()) list.push_back(entry.first);
  for (const auto& entry : Drawn()) list.push_back(entry.first);
}

int TNWinDataModel::GetClassAuthorityLevel(const TKyObjectClass& cls) const {
  const int inherited = TKyGenericDataModel::GetClassAuthorityLevel(cls);
  if (inherited != KyAuthorityNever) return inherited;
  if (MakerOf(cls) || &cls == &TScreenLayer::StaticClass() || IsGeographyClass(cls) || StylesOf(window_, cls) ||
      RecordSourceOf(cls))
    return KyAuthorityAlways;
  if (IKyFilterRecords* filters = KyFilterRecords())
    if (&cls == &filters->FilterRecordClass()) return KyAuthorityAlways;
  return KyAuthorityNever;
}

bool TNWinDataModel::CanCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                     std::string& errorText, std::uint8_t& creationMode) {
  if (!keys.Class) return false;
  const TKyObjectClass& cls = *keys.Class;
  if (GetClassAuthorityLevel(cls) < GetMaxAuthorityLevel()) {
    creationMode = KyCreateNever;
    errorText = "Records can not be created in Run Mode";
    return false;
  }
  if (creationMode != KyCreateWithoutAsking && creationMode != KyCreateAsk) return false;
  for (int position : keys.RequiredPositions)
    if (KyRecordValue(values, position).empty()) {
      errorText = "The required fields can not be blank";
      return false;
    }
  if (creationMode == KyCreateWithoutAsking) return true;
  std::string description;
  const int keyCount = std::clamp(keys.KeyCount, 0, 3);
  for (int k = 0; k < keyCount; ++k) {
    if (k > 0) description += ' ';
    description += KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]);
  }
  for (int position : keys.ExtraKeyPositions)
    if (position >= 0 && !KyRecordValue(values, position).empty()) {
      if (!description.empty()) description += ' ';
      description += KyRecordValue(values, position);
    }
  constexpr std::string_view key = "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew";
  auto piece = [&](int n) { return GetMsgText("NWinDataModel", std::string(key) + ":" + std::to_string(n)); };
  const std::u16string name = UTF8ToWide(cls.objectName());
  const std::u16string question = piece(1) + name + piece(2) + UTF8ToWide(description) + piece(3) +
                                  u"\n\n" + piece(4) + name + piece(5);
  switch (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll, 0,
                       KyResultYesToAll, false)) {
    case KyResultYes:
      return true;
    case KyResultNoToAll:
      creationMode = KyCreateNever;
      return false;
    case KyResultYesToAll:
      creationMode = KyCreateWithoutAsking;
      return true;
    default:
      return false;
  }
}

std::string TNWinDataModel::BuildKeyText(const TKyObjectClass& cls, const TKyKeyLayout& keys,
                                         const std::vector<std::string>& values, int extraStart,
                                         bool omitClassName, const std::string& idText) const {
  std::string text = omitClassName ? std::string() : cls.objectName();
  const int keyCount = std::clamp(keys.KeyCount, 0, 3);
  for (int k = 0; k < keyCount; ++k)
    text += " '" + TrimCopy(KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)])) + "'";
  const int extraCount = static_cast<int>(keys.ExtraKeyPositions.size());
  auto extra = [&](int i) {
    const int position = keys.ExtraKeyPositions[static_cast<std::size_t>(i)];
    if (position >= 0 && position < static_cast<int>(values.size()))
      text += " '" + KyRecordValue(values, position) + "'";
    else
      text += " 'ExtraKey " + std::to_string(i + 1) + "'";
  };
  if (extraStart >= 0) {
    for (int i = 0; i < extraCount - extraStart; ++i) extra(i);
    text += " '" + TrimCopy(idText) + "'";
  } else {
    for (int i = 0; i < extraCount; ++i) extra(i);
  }
  return text;
}

void TNWinDataModel::BuildLookup(const TKyObjectClass& cls, bool byName) {
  lookup_ = std::make_unique<std::vector<std::pair<std::string, TKyObject*>>>();
  lookupClass_ = &cls;
  lookupByName_ = byName;
  if (!window_) return;
  ForEachObjectAndMember(window_->Objects(), [&](TScreenObject* o) {
    if (&o->Class() != &cls) return;
    std::string key = NWinDataModelUpperTrimmed(byName ? o->GetKeyText() : o->GetIdentifierText());
    const auto it = std::lower_bound(lookup_->begin(), lookup_->end(), key,
                                     [](const auto& e, const std::string& k) { return e.first < k; });
    if (it != lookup_->end() && it->first == key) return;
    lookup_->insert(it, {std::move(key), o});
  });
}

TKyObject* TNWinDataModel::FindInLookup(const std::string& key, bool byName, int& position,
                                        const TKyObjectClass& cls) {
  position = 0;
  if (!lookup_ && loading_) BuildLookup(cls, byName);
  const std::string wanted = NWinDataModelUpperTrimmed(key);
  if (!lookup_) {
    position = -1;
    if (!window_) return nullptr;
    TKyObject* found = nullptr;
    ForEachObjectAndMember(window_->Objects(), [&](TScreenObject* o) {
      if (!found && &o->Class() == &cls &&
          NWinDataModelUpperTrimmed(byName ? o->GetKeyText() : o->GetIdentifierText()) == wanted)
        found = o;
    });
    return found;
  }
  if (lookup_->empty()) return nullptr;
  if (&cls != lookupClass_) {
    position = -1;
    return nullptr;
  }
  const auto it = std::lower_bound(lookup_->begin(), lookup_->end(), wanted,
                                   [](const auto& e, const std::string& k) { return e.first < k; });
  position = static_cast<int>(it - lookup_->begin());
  return it != lookup_->end() && it->first == wanted ? it->second : nullptr;
}

void TNWinDataModel::AddGroupToLookup(TMultiplePokeObject* group) {
  if (!lookup_ || !group || lookupClass_ != &TMultiplePokeObject::StaticClass()) return;
  std::string key = NWinDataModelUpperTrimmed(group->GetIdentifierText());
  const auto it = std::lower_bound(lookup_->begin(), lookup_->end(), key,
                                   [](const auto& e, const std::string& k) { return e.first < k; });
  if (it != lookup_->end() && it->first == key) return;
  lookup_->insert(it, {std::move(key), group});
}

TKyObject* TNWinDataModel::FindOrMakeDisplayObject(const TDrawnDisplayMaker& maker, const TKyKeyLayout& keys,
                                                  const std::vector<std::string>& values, std::string& errorText,
                                                  bool& created, std::uint8_t& creationMode) {
  created = false;
  if (!keys.Class || !window_) return nullptr;
  const TKyObjectClass& cls = *keys.Class;
  std::string id = "1";
  if (!keys.ExtraKeyPositions.empty()) {
    const int position = keys.ExtraKeyPositions.back();
    if (position >= 0 && position < static_cast<int>(values.size()))
      if (std::string given = TrimCopy(values[static_cast<std::size_t>(position)]); !given.empty())
        id = given;
  }
  const std::string key = BuildKeyText(cls, keys, values, 1, false, id);
  int position = 0;
  if (TKyObject* found = FindInLookup(key, false, position, cls)) return found;
  if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  std::unique_ptr<TScreenObject> object = maker(*window_);
  if (!object) return nullptr;
  object->AuxiliaryID = id;
  // A type keyed by a case record's keys (its linked record's or its own): the new object
  // takes them.
  if (dynamic_cast<const TScreenObjectClass*>(&cls)) {
    const std::vector<TKyFieldAddress> fields = cls.GetPrimaryKeyFields();
    for (int i = 0; i < keys.KeyCount && i < static_cast<int>(fields.size()); ++i)
      object->PutData(fields[static_cast<std::size_t>(i)].FieldType,
                      KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(i)]),
                      fields[static_cast<std::size_t>(i)].Location);
  }
  TScreenObject* added = window_->AddObject(std::move(object));
  created = true;
  if (lookup_ && lookupClass_ == &cls) {
    std::string upper = NWinDataModelUpperTrimmed(added->GetIdentifierText());
    const auto it = std::lower_bound(lookup_->begin(), lookup_->end(), upper,
                                     [](const auto& e, const std::string& k) { return e.first < k; });
    lookup_->insert(it, {std::move(upper), added});
  }
  return added;
}

TKyObject* TNWinDataModel::FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                              std::string& errorText, bool& created,
                                              std::uint8_t& creationMode) {
  created = false;
  if (TKyObject* found = TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created, creationMode))
    return found;
  if (keys.LookupKind == KyLookupLabel || !keys.Class || !window_) return nullptr;
  const TKyObjectClass& cls = *keys.Class;

  if (const TDrawnDisplayMaker* maker = MakerOf(cls))
    return FindOrMakeDisplayObject(*maker, keys, values, errorText, created, creationMode);

  if (const TDisplayRecordSource* source = RecordSourceOf(cls); source && source->Find) {
    std::vector<std::string> keyValues;
    for (int k = 0; k < keys.KeyCount && k < static_cast<int>(keys.KeyPositions.size()); ++k)
      keyValues.push_back(TrimCopy(KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)])));
    return source->Find(*window_, keyValues, created);
  }

  if (&cls == &TScreenLayer::StaticClass()) {
    const std::string name = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
    if (name.empty()) return nullptr;
    if (TScreenLayer* layer = window_->Layers().FindLayerByName(name)) return layer;
    if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    created = true;
    return window_->Layers().Add(TScreenLayer::NewPlain(name, window_));
  }

  // Every record of the window's geography options read in a section is a new object taken
  // from the window (a look-up outside a section finds none: the options have no keys). The
  // record before reaches the window first, so a setting this one leaves alone is the one
  // read last.
  if (IsGeographyClass(cls)) {
    if (!loading_) return nullptr;
    NWinDataModelApplyGeography(geography_);
    geography_.push_back(std::make_unique<TGeographyFormOptions>(window_));
    created = true;
    return geography_.back().get();
  }

  // A style is found by its trimmed name without regard to case; a missing one is made as a
  // style of its own (not a default style).
  if (TKyPieChartGaugeStyleVector* styles = StylesOf(window_, cls)) {
    const std::string name = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
    if (name.empty()) return nullptr;
    if (TKyPieChartGaugeStyle* style = styles->FindPieStyle(name)) return style;
    if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    auto* made = static_cast<TKyPieChartGaugeStyle*>(styles->Add(styles->CreateStyle(name, false)));
    created = made != nullptr;
    return made;
  }

  if (IKyFilterRecords* filters = KyFilterRecords(); filters && &cls == &filters->FilterRecordClass()) {
    const std::string typeName = TrimCopy(KyRecordValue(values, keys.KeyPositions[0]));
    const std::string name = TrimCopy(KyRecordValue(values, keys.KeyPositions[1]));
    const TKyObjectClass* objectClass = FindObjectClass(typeName, false);
    if (!objectClass)
      if (TKyGenericDataModel* caseModel = window_->CaseModelReference())
        objectClass = caseModel->FindObjectClass(typeName, false);
    if (!objectClass || name.empty()) return nullptr;
    if (TKyObject* found = filters->FindFilter(*objectClass, name)) return found;
    if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    TKyObject* made = filters->AddFilter(*objectClass, name);
    created = made != nullptr;
    return made;
  }
  return nullptr;
}

const TKyObjectClass& TNWinDataModel::SectionObjectClass(const TKyObjectClass& named,
                                                        const std::vector<std::string>& fieldNames) const {
  if (!dynamic_cast<const TScreenObjectClass*>(&named) || TKyObject::ParseFieldVariable(named, "VariableName").Ok)
    return named;
  const bool namesAField = std::any_of(fieldNames.begin(), fieldNames.end(), [](const std::string& name) {
    return NWinDataModelUpperTrimmed(name) == "VARIABLENAME";
  });
  if (!namesAField) return named;
  const TKyObjectClass* field = FindObjectClass(named.objectName() + "Field", false);
  return field && TKyObject::ParseFieldVariable(*field, "VariableName").Ok ? *field : named;
}

std::vector<TKyObject*> TNWinDataModel::DisplayObjectsOf(const TNWin& window, const TKyObjectClass* cls,
                                                         std::uint8_t filterKind, const TKyObject* filter) {
  std::vector<TKyObject*> list;
  ForEachObjectAndMember(window.Objects(), [&](TScreenObject* o) {
    if ((!cls || &o->Class() == cls) && PassesFilterKind(*o, filterKind, filter)) list.push_back(o);
  });
  return list;
}

std::optional<std::vector<TKyObject*>> TNWinDataModel::GetFilteredObjectList(const TKyObjectClass& cls,
                                                                             std::uint8_t filterKind,
                                                                             const TKyObject* filter) {
  if (!window_) return TKyGenericDataModel::GetFilteredObjectList(cls, filterKind, filter);
  const bool any = &cls == &TScreenObject::StaticClass();
  if (any || MakerOf(cls)) {
    return DisplayObjectsOf(*window_, any ? nullptr : &cls, filterKind, filter);
  }
  if (const TDisplayRecordSource* source = RecordSourceOf(cls); source && source->List) {
    std::vector<TKyObject*> list;
    for (TKyObject* record : source->List(*window_))
      if (PassesFilterKind(*record, filterKind, filter)) list.push_back(record);
    return list;
  }
  if (&cls == &TScreenLayer::StaticClass()) {
    std::vector<TKyObject*> list;
    for (const auto& layer : window_->Layers().Items())
      if (PassesFilterKind(*layer, filterKind, filter)) list.push_back(layer.get());
    return list;
  }
  if (TKyPieChartGaugeStyleVector* styles = StylesOf(window_, cls)) {
    std::vector<TKyObject*> list;
    for (int i = 1; i <= styles->Count(); ++i)
      if (TScreenObjectStyle* style = styles->GetStyle(i); PassesFilterKind(*style, filterKind, filter))
        list.push_back(style);
    return list;
  }
  if (IKyFilterRecords* filters = KyFilterRecords(); filters && &cls == &filters->FilterRecordClass())
    return FilterObjects();
  return TKyGenericDataModel::GetFilteredObjectList(cls, filterKind, filter);
}

bool TNWinDataModel::DeleteObject(TKyObject* object) {
  const auto it = std::find_if(geography_.begin(), geography_.end(), [&](const auto& g) { return g.get() == object; });
  if (it == geography_.end()) return TKyGenericDataModel::DeleteObject(object);
  geography_.erase(it);
  return true;
}

void TNWinDataModel::BeginClassLoad(const TKyObjectClass& cls) {
  loading_ = true;
  if (window_) {
    savedUserNotices_ = window_->UserNotices;
    window_->UserNotices = false;
  }
  TKyGenericDataModel::BeginClassLoad(cls);
}

void TNWinDataModel::RemoveAfterLoad(TScreenObject* object) {
  if (!object || std::find(removeAfterLoad_.begin(), removeAfterLoad_.end(), object) != removeAfterLoad_.end()) return;
  removeAfterLoad_.push_back(object);
  if (!loading_) RemoveQueuedObjects();
}

void TNWinDataModel::RemoveQueuedObjects() {
  const std::vector<TScreenObject*> queued = std::move(removeAfterLoad_);
  removeAfterLoad_.clear();
  if (!window_) return;
  for (TScreenObject* object : queued)
    if (window_->Objects().FindRecord(object)) window_->DeleteObject(object, true, false);
}

void TNWinDataModel::EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) {
  loading_ = false;
  RemoveQueuedObjects();
  for (const std::string& warning : std::exchange(loadWarnings_, {}))
    if (log) log->AddLine(UTF8ToWide(warning), false);
  NWinDataModelApplyGeography(geography_);
  lookup_.reset();
  lookupClass_ = nullptr;
  TKyGenericDataModel::EndClassLoad(cls, log);
  if (window_) {
    window_->UserNotices = savedUserNotices_;
    window_->Modified = true;
    window_->RepaintView();
  }
}

}  // namespace ky
