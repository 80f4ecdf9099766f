#include "objects/SupplementalData.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataModel.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"

namespace ky {

namespace {

constexpr std::string_view kClassificationType = "SupplementalClassification";
constexpr std::string_view kDataType = "SupplementalData";

std::u16string CaptionOr(std::u16string caption, std::u16string_view fallback) {
  return caption.empty() ? std::u16string(fallback) : caption;
}

class TClassificationClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kClassificationType); }
  std::u16string objectNamePretty() const override {
    return CaptionOr(GetObjectNameCaption(kClassificationType), u"Supplemental Classification");
  }
  std::u16string objectPathPretty() const override {
    return CaptionOr(GetObjectPathCaption(kClassificationType), u"Case Information");
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(KyFieldTypeSDClassification, 0);
  }
};

class TSupplementalDataClass : public TKyDataObjectClass {
 public:
  using TKyDataObjectClass::TKyDataObjectClass;
  std::string objectName() const override { return std::string(kDataType); }
  std::u16string objectNamePretty() const override {
    return CaptionOr(GetObjectNameCaption(kDataType), u"Supplemental Data");
  }
  std::u16string objectPathPretty() const override {
    return CaptionOr(GetObjectPathCaption(kDataType), u"Case Information");
  }
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override {
    list.AddField(KyFieldTypeSDClassification, 0);
    list.AddField(KyFieldTypeSDName, 0);
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    for (std::uint16_t ft : {KyFieldTypeSDClassification, KyFieldTypeSDName, KyFieldTypeLatitude,
                             KyFieldTypeLongitude, KyFieldTypeDatum})
      list.AddField(ft, 0);
  }
};

TKyFieldDef TextRow(std::uint16_t fieldType, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  return d;
}

// The sort key of a record: classification name, a blank and name, trimmed and upper-cased.
std::string RecordKey(std::string_view classification, std::string_view name) {
  return UpperTrim(classification) + " " + UpperTrim(name);
}
std::string RecordKey(const TKySupplementalData& record) {
  return RecordKey(record.GetClassificationName(), record.GetName());
}

template <class Item, class KeyOf>
std::size_t LowerBound(const std::vector<std::unique_ptr<Item>>& items, const std::string& key,
                       KeyOf keyOf) {
  const auto at = std::lower_bound(items.begin(), items.end(), key,
                                   [&keyOf](const std::unique_ptr<Item>& item,
                                            const std::string& k) { return keyOf(*item) < k; });
  return static_cast<std::size_t>(at - items.begin());
}

std::string ClassificationKey(const TKySupplementalClassification& c) { return UpperTrim(c.GetName()); }

bool ReadText16(TKyStream& stream, std::string& utf8, std::string* errorText, const char* what) {
  std::string raw;
  std::string reason;
  if (!ReadString16(stream, raw, &reason)) {
    if (errorText) *errorText = std::string("Supplemental data: the ") + what + " is damaged: " + reason;
    return false;
  }
  utf8 = Windows1252ToUtf8(raw);
  return true;
}

bool WriteText16(TKyStream& stream, const std::string& utf8, std::string* errorText) {
  return WriteString16(Utf8ToWindows1252(utf8), stream, errorText);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Classification

TKySupplementalClassification::TKySupplementalClassification(std::string_view name)
    : TCustomFieldDescription(&TKySupplementalData::StaticClass(), false),
      name_(TrimCopy(name)) {}

const TKyObjectClass& TKySupplementalClassification::StaticClass() {
  static const TClassificationClass cls([] {
    using T = TKySupplementalClassification;
    TKyObjectClassSpec spec;
    spec.ClassName = "TKySupplementalClassification";
    spec.Parent = &TCustomFieldDescription::StaticClass();
    TKyFieldDef name = TextRow(KyFieldTypeSDClassification, KyAuthorityKeyField);
    name.GetText = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetName(); };
    spec.Fields.push_back(std::move(name));
    spec.PrimaryKeyFields = {{KyFieldTypeSDClassification, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TKySupplementalClassification::Class() const { return StaticClass(); }

void TKySupplementalClassification::SetName(std::string_view name) { name_ = TrimCopy(name); }

std::string TKySupplementalClassification::whoAmI(int /*style*/, int /*width*/) const {
  return name_;
}

std::unique_ptr<TKySupplementalClassification> TKySupplementalClassification::CreateFromStream(
    TKyStream& stream, int /*version*/, std::string* errorText) {
  auto item = std::make_unique<TKySupplementalClassification>("");
  std::string error;
  // Every record describes the custom fields of supplemental data.
  const TKyObjectClassResolver resolver = [](std::string_view) {
    return static_cast<const TKyObjectClass*>(&TKySupplementalData::StaticClass());
  };
  if (!item->ReadEntryRecord(stream, resolver, error)) {
    if (errorText) *errorText = "Supplemental classification: " + error;
    return nullptr;
  }
  std::string name;
  if (!ReadText16(stream, name, errorText, "classification name")) return nullptr;
  item->SetName(name);
  return item;
}

bool TKySupplementalClassification::WriteToStream(TKyStream& stream) const {
  return TCustomFieldDescription::WriteToStream(stream) && WriteText16(stream, name_, nullptr);
}

// ---------------------------------------------------------------------------------------
// Record

TKySupplementalData::TKySupplementalData(TKyDataModel* model,
                                         TKySupplementalClassification* classification,
                                         std::string_view name)
    : classification_(classification), name_(TrimCopy(name)), model_(model) {}

const TKyDataObjectClass& TKySupplementalData::StaticClass() {
  static const TSupplementalDataClass cls([] {
    using T = TKySupplementalData;
    TKyObjectClassSpec spec;
    spec.ClassName = "TKySupplementalData";
    spec.Parent = &TKyDataObject::StaticClass();
    TKyFieldDef classification = TextRow(KyFieldTypeSDClassification, KyAuthorityKeyField);
    classification.GetText = [](const TKyObject& o, int) {
      return static_cast<const T&>(o).GetClassificationName();
    };
    TKyFieldDef name = TextRow(KyFieldTypeSDName, KyAuthorityKeyField);
    name.GetText = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetName(); };
    spec.Fields = {std::move(classification), std::move(name)};
    // Position and datum: the record answers their texts and values itself (an unset
    // position shows empty).
    for (const bool latitude : {true, false}) {
      TKyFieldDef d;
      d.FieldType = latitude ? KyFieldTypeLatitude : KyFieldTypeLongitude;
      d.ValueType = TKyFieldValueType::Real;
      d.GetReal = [latitude](const TKyObject& o, int) {
        const auto& r = static_cast<const T&>(o);
        return latitude ? r.GetLatitude() : r.GetLongitude();
      };
      d.SetReal = [latitude](TKyObject& o, int, double v) {
        auto& r = static_cast<T&>(o);
        latitude ? r.SetLatitude(v) : r.SetLongitude(v);
      };
      spec.Fields.push_back(std::move(d));
    }
    for (std::uint16_t ft : {KyFieldTypeLatitudeString, KyFieldTypeLongitudeString,
                             KyFieldTypeDatum}) {
      TKyFieldDef d = TextRow(ft, KyAuthorityEditable);
      d.GetText = [](const TKyObject&, int) { return std::string(); };
      d.SetText = [](TKyObject&, int, const std::string&) {};
      spec.Fields.push_back(std::move(d));
    }
    spec.PrimaryKeyFields = {{KyFieldTypeSDClassification, 0}, {KyFieldTypeSDName, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TKySupplementalData::Class() const { return StaticClass(); }

std::string TKySupplementalData::GetClassificationName() const {
  return classification_ ? classification_->GetName() : std::string();
}

void TKySupplementalData::SetName(std::string_view name) { name_ = TrimCopy(name); }

bool TKySupplementalData::IsLatitudeValid() const { return std::fabs(latitude_) <= 90; }

bool TKySupplementalData::IsLongitudeValid() const { return std::fabs(longitude_) <= 180; }

IKyObjectDataModel* TKySupplementalData::GetDataModel() const { return model_; }

std::string TKySupplementalData::whoAmI(int /*style*/, int /*width*/) const {
  return GetClassificationName() + " " + name_;
}

long double TKySupplementalData::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                            bool& valid) const {
  if (fieldType == KyFieldTypeLatitude) {
    valid = IsLatitudeValid();
    return latitude_;
  }
  if (fieldType == KyFieldTypeLongitude) {
    valid = IsLongitudeValid();
    return longitude_;
  }
  return TKyDataObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TKySupplementalData::SGGetFieldText(std::uint16_t fieldType, int location,
                                                std::uint8_t width, std::uint8_t decimals,
                                                int reserved) const {
  std::string text;
  switch (fieldType) {
    case KyFieldTypeLatitude:
      return IsLatitudeValid() ? FormatRealWithDecimalsDot(width, decimals, latitude_) : text;
    case KyFieldTypeLongitude:
      return IsLongitudeValid() ? FormatRealWithDecimalsDot(width, decimals, longitude_) : text;
    case KyFieldTypeLatitudeString:
      if (IsLatitudeValid()) LatitudeToText(true, text, width, decimals, latitude_);
      return text;
    case KyFieldTypeLongitudeString:
      if (IsLongitudeValid()) LongitudeToText(true, text, width, decimals, longitude_);
      return text;
    case KyFieldTypeDatum:
      return datum_;
    default:
      return TKyDataObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TKySupplementalData::PutDataText(std::uint16_t fieldType, const std::string& value,
                                      const std::string& extraText, int location) {
  switch (fieldType) {
    case KyFieldTypeLatitude:
    case KyFieldTypeLongitude: {
      const bool latitude = fieldType == KyFieldTypeLatitude;
      double& degrees = latitude ? latitude_ : longitude_;
      degrees = ShortStrToRealDef(value, degrees);
      // A position beyond its bound is no position: the record shows none.
      if (std::fabs(degrees) > (latitude ? 90 : 180))
        NoteKyValueRefusal(latitude ? "a latitude is a number of degrees from -90 to 90; another shows no position"
                                    : "a longitude is a number of degrees from -180 to 180; another shows no position");
      return true;
    }
    case KyFieldTypeLatitudeString: {
      double parsed = 0;
      if (ParseLatitudeText(TrimCopy(value), false, parsed)) latitude_ = parsed;
      return true;
    }
    case KyFieldTypeLongitudeString: {
      double parsed = 0;
      if (ParseLongitudeText(TrimCopy(value), false, parsed)) longitude_ = parsed;
      return true;
    }
    case KyFieldTypeDatum:
      datum_ = value;
      return true;
    case KyFieldTypeSDClassification:
    case KyFieldTypeSDName:
      // The keys are given when the record is made.
      return false;
    default:
      return TKyDataObject::PutDataText(fieldType, value, extraText, location);
  }
}

std::unique_ptr<TKySupplementalData> TKySupplementalData::CreateFromStream(TKyStream& stream,
                                                                           TKyDataModel* model,
                                                                           int version,
                                                                           std::string* errorText) {
  auto record = std::make_unique<TKySupplementalData>(model, nullptr, "");
  if (!record->TKyDataObject::CreateFromStream(stream, version, errorText)) return nullptr;
  std::string classification;
  std::string name;
  if (!ReadText16(stream, classification, errorText, "classification name") ||
      !ReadText16(stream, name, errorText, "name"))
    return nullptr;
  record->SetName(name);
  if (version >= KyVersionSupplementalPosition) {
    std::uint8_t flags = 0;
    if (!stream.ReadValue(flags) || ((flags & 1U) && !stream.ReadValue(record->latitude_)) ||
        ((flags & 2U) && !stream.ReadValue(record->longitude_))) {
      if (errorText) *errorText = "Supplemental data " + name + ": the record ends inside its position";
      return nullptr;
    }
    if ((flags & 4U) && !ReadText16(stream, record->datum_, errorText, "datum")) return nullptr;
  }
  if (model) record->classification_ = model->FindSupplementalClassification(classification);
  // The labels go to the case only with a record that is kept (see the data model).
  if (!record->ReadLabels(stream, version, model, errorText)) return nullptr;
  return record;
}

bool TKySupplementalData::WriteToStream(TKyStream& stream, int version,
                                        std::string* errorText) const {
  if (!TKyDataObject::SaveToStream(stream, version, errorText)) return false;
  if (!WriteText16(stream, GetClassificationName(), errorText) ||
      !WriteText16(stream, name_, errorText))
    return false;
  if (version >= KyVersionSupplementalPosition) {
    std::uint8_t flags = 0;
    if (IsLatitudeValid()) flags |= 1U;
    if (IsLongitudeValid()) flags |= 2U;
    if (!datum_.empty()) flags |= 4U;
    bool ok = stream.WriteValue(flags);
    if (ok && (flags & 1U)) ok = stream.WriteValue(latitude_);
    if (ok && (flags & 2U)) ok = stream.WriteValue(longitude_);
    if (!ok || ((flags & 4U) && !WriteText16(stream, datum_, errorText))) {
      if (errorText && errorText->empty()) *errorText = "The stream did not take supplemental data.";
      return false;
    }
  }
  return WriteLabels(stream, version, errorText);
}

// ---------------------------------------------------------------------------------------
// Classification list

TKySupplementalClassificationList::~TKySupplementalClassificationList() = default;

TKySupplementalClassification* TKySupplementalClassificationList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TKySupplementalClassification* TKySupplementalClassificationList::Find(std::string_view name,
                                                                        int& index) const {
  const std::string key = UpperTrim(name);
  const std::size_t at = LowerBound(items_, key, ClassificationKey);
  index = static_cast<int>(at);
  if (at < items_.size() && ClassificationKey(*items_[at]) == key) return items_[at].get();
  return nullptr;
}

TKySupplementalClassification* TKySupplementalClassificationList::FindOrAdd(
    std::string_view name) {
  if (TrimCopy(name).empty()) return nullptr;
  int index = 0;
  if (TKySupplementalClassification* found = Find(name, index)) return found;
  return AddAt(name, index);
}

TKySupplementalClassification* TKySupplementalClassificationList::AddAt(std::string_view name,
                                                                         int index) {
  const std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, Count()));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at),
                std::make_unique<TKySupplementalClassification>(name));
  return items_[at].get();
}

TKySupplementalClassification* TKySupplementalClassificationList::Insert(
    std::unique_ptr<TKySupplementalClassification> item, bool inOrder) {
  std::size_t at = items_.size();
  if (inOrder) at = LowerBound(items_, ClassificationKey(*item), ClassificationKey);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return items_[at].get();
}

bool TKySupplementalClassificationList::Remove(const TKyObject* classification) {
  const auto it = std::find_if(items_.begin(), items_.end(), [classification](const auto& c) {
    return c.get() == classification;
  });
  if (it == items_.end()) return false;
  // The cases drop their records of it while it still exists.
  TKyDataModel::ForgetClassification(it->get());
  items_.erase(std::find_if(items_.begin(), items_.end(), [classification](const auto& c) {
    return c.get() == classification;
  }));
  return true;
}

std::unique_ptr<TKySupplementalClassification> TKySupplementalClassificationList::Take(
    const TKyObject* classification) {
  const auto it = std::find_if(items_.begin(), items_.end(), [classification](const auto& c) {
    return c.get() == classification;
  });
  if (it == items_.end()) return nullptr;
  std::unique_ptr<TKySupplementalClassification> taken = std::move(*it);
  items_.erase(it);
  return taken;
}

void TKySupplementalClassificationList::Clear() {
  while (!items_.empty()) Remove(items_.back().get());
}

void TKySupplementalClassificationList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return ClassificationKey(*a) < ClassificationKey(*b);
  });
}

std::vector<std::string> TKySupplementalClassificationList::Names() const {
  std::vector<std::string> names;
  names.reserve(items_.size());
  for (const auto& c : items_) names.push_back(c->GetName());
  return names;
}

TKySupplementalClassificationList& KySupplementalClassifications() {
  static TKySupplementalClassificationList list;
  return list;
}

// ---------------------------------------------------------------------------------------
// Data list

TKySupplementalDataList::~TKySupplementalDataList() = default;

TKySupplementalData* TKySupplementalDataList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TKySupplementalData* TKySupplementalDataList::Find(std::string_view classification,
                                                   std::string_view name, int& index) const {
  const std::string key = RecordKey(classification, name);
  const std::size_t at = LowerBound(items_, key,
                                    [](const TKySupplementalData& r) { return RecordKey(r); });
  index = static_cast<int>(at);
  if (at < items_.size() && RecordKey(*items_[at]) == key) return items_[at].get();
  return nullptr;
}

TKySupplementalData* TKySupplementalDataList::FindOrAdd(std::string_view classification,
                                                        std::string_view name) {
  int index = 0;
  if (TKySupplementalData* found = Find(classification, name, index)) return found;
  return AddAt(classification, name, index);
}

TKySupplementalData* TKySupplementalDataList::AddAt(std::string_view classification,
                                                    std::string_view name, int index) {
  if (!model_ || TrimCopy(classification).empty() || TrimCopy(name).empty()) return nullptr;
  TKySupplementalClassification* owner = model_->FindSupplementalClassification(classification);
  if (!owner) return nullptr;
  const std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, Count()));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at),
                std::make_unique<TKySupplementalData>(model_, owner, name));
  return items_[at].get();
}

TKySupplementalData* TKySupplementalDataList::Insert(std::unique_ptr<TKySupplementalData> item,
                                                     bool inOrder) {
  std::size_t at = items_.size();
  if (inOrder)
    at = LowerBound(items_, RecordKey(*item),
                    [](const TKySupplementalData& r) { return RecordKey(r); });
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return items_[at].get();
}

bool TKySupplementalDataList::Remove(const TKyObject* record) {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [record](const auto& r) { return r.get() == record; });
  if (it == items_.end()) return false;
  std::unique_ptr<TKySupplementalData> gone = std::move(*it);
  items_.erase(it);
  gone->BeforeDestruction();
  return true;
}

void TKySupplementalDataList::RemoveClassification(const TKyObject* classification) {
  if (!classification) return;
  std::vector<std::unique_ptr<TKySupplementalData>> gone;
  for (auto& r : items_)
    if (r->GetClassification() == classification) gone.push_back(std::move(r));
  items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
  for (auto& r : gone) r->BeforeDestruction();
}

void TKySupplementalDataList::Clear() {
  std::vector<std::unique_ptr<TKySupplementalData>> gone = std::move(items_);
  items_.clear();
  for (auto& r : gone) r->BeforeDestruction();
}

void TKySupplementalDataList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return RecordKey(*a) < RecordKey(*b); });
}

std::vector<std::string> KyFillSupplementalNames(const TKySupplementalDataList& list,
                                                 std::string_view classification) {
  const std::string key = UpperTrim(classification);
  std::vector<std::string> names;
  for (const auto& r : list.Items())
    if (UpperTrim(r->GetClassificationName()) == key) names.push_back(r->GetName());
  return names;
}

void RegisterSupplementalDataLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  if (!layouts.LayoutOfGrid(KyGridSupplementalData))
    layouts.CreateLayout("SupplementalData", KyGridSupplementalData, &TKySupplementalData::StaticClass());
  if (!layouts.LayoutOfGrid(KyGridSupplementalClassification))
    layouts.CreateLayout("SupplementalClassification", KyGridSupplementalClassification,
                         &TKySupplementalClassification::StaticClass());
}

}  // namespace ky
