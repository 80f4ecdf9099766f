#include "objects/KyDataModel.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr std::string_view kCaptionSection = "KyDataModel";

std::string LogCaption(std::string_view key) {
  return WideToUTF8(GetLogText(kCaptionSection, key));
}

}  // namespace

IKyFilterRecords* TKyDataModel::FilterRecordsOf(const TKyObjectClass& cls) {
  IKyFilterRecords* records = KyFilterRecords();
  if (!records) return nullptr;
  if (&cls == &records->FilterRecordClass() || &cls == &records->ConditionRecordClass())
    return records;
  return nullptr;
}

void TKyDataModel::GetObjectClasses(TKyClassList& list) const {
  TKyGenericDataModel::GetObjectClasses(list);
  if (const IKyFilterRecords* records = KyFilterRecords()) {
    list.push_back(&records->FilterRecordClass());
    list.push_back(&records->ConditionRecordClass());
  }
  if (caseRecords_) caseRecords_->AddObjectClasses(list);
}

int TKyDataModel::GetClassAuthorityLevel(const TKyObjectClass& cls) const {
  const int inherited = TKyGenericDataModel::GetClassAuthorityLevel(cls);
  if (inherited != KyAuthorityNever) return inherited;
  // Filters, expressions and criteria are the user's own definitions: made and changed in
  // every mode.
  return FilterRecordsOf(cls) || CaseRecordsOf(cls) ? KyAuthorityEditable : KyAuthorityNever;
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
  return TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created,
                                                 creationMode);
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

std::optional<std::vector<TKyObject*>> TKyDataModel::GetFilteredObjectList(
    const TKyObjectClass& cls, std::uint8_t filterKind, const TKyObject* filter) {
  if (const IKyFilterRecords* records = FilterRecordsOf(cls)) {
    std::vector<TKyObject*> list = records->Records(cls);
    std::erase_if(list, [&](const TKyObject* record) {
      return !record || !PassesFilterKind(*record, filterKind, filter);
    });
    return list;
  }
  if (const IKyCaseRecords* records = CaseRecordsOf(cls)) {
    std::vector<TKyObject*> list = records->Records(cls);
    std::erase_if(list, [&](const TKyObject* record) {
      return !record || !PassesFilterKind(*record, filterKind, filter);
    });
    return list;
  }
  return TKyGenericDataModel::GetFilteredObjectList(cls, filterKind, filter);
}

void TKyDataModel::EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) {
  TKyGenericDataModel::EndClassLoad(cls, log);
  if (IKyFilterRecords* records = FilterRecordsOf(cls)) records->CheckAll();
  if (IKyCaseRecords* records = CaseRecordsOf(cls)) records->EndClassLoad(cls, log);
}

bool TKyDataModel::DeleteObject(TKyObject* object) {
  if (object)
    if (IKyFilterRecords* records = FilterRecordsOf(object->Class()))
      return records->Remove(object);
  if (object)
    if (IKyCaseRecords* records = CaseRecordsOf(object->Class())) return records->Remove(object);
  return TKyGenericDataModel::DeleteObject(object);
}

}  // namespace ky
