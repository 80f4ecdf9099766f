// The case records of TKyDataModel: model expressions, model criteria, and the program's
// custom expressions and calculated fields as record types of the case.
#include <atomic>

#include "objects/KyDataModel.h"

namespace ky {

namespace {
// Holds a plain pointer and no ownership: nothing here deletes the services, so whoever installs
// them has to keep them alive while models can still ask for records.
std::atomic<IKyCaseRecordServices*> gCaseRecordServices{nullptr};
}  // namespace

IKyCaseRecordServices* KyCaseRecordServices() { return gCaseRecordServices.load(); }

// Hands back the services that were installed before, so a caller can put them back later. Models
// that already exist keep the records they were built with.
IKyCaseRecordServices* SetKyCaseRecordServices(IKyCaseRecordServices* services) {
  return gCaseRecordServices.exchange(services);
}

// The services are asked once, at construction. Without them caseRecords_ stays null, which is why
// the other methods test it before use.
TKyDataModel::TKyDataModel() {
  if (IKyCaseRecordServices* services = KyCaseRecordServices())
    caseRecords_ = services->NewCaseRecords(*this);
}

// The records go first and alone: while they are freed the model no longer hands them the
// deletion notices of their own members.
TKyDataModel::~TKyDataModel() { caseRecords_.reset(); }

IKyCaseRecords* TKyDataModel::CaseRecordsOf(const TKyObjectClass& cls) const {
  return caseRecords_ && caseRecords_->OwnsClass(cls) ? caseRecords_.get() : nullptr;
}

void TKyDataModel::GetAuxObjectClasses(TKyClassList& list) const {
  TKyGenericDataModel::GetAuxObjectClasses(list);
  if (caseRecords_) caseRecords_->AddObjectClasses(list);
}

// Searches first and asks for permission only when nothing was found, so an existing record is
// returned without CanCreateObject being called. The caller should pass errorText empty: text in
// it after a failed search counts as an error and stops the creation. The flag created is written
// only once AddRecord has been tried.
TKyObject* TKyDataModel::FindOrCreateCaseRecord(IKyCaseRecords& records, const TKyKeyLayout& keys,
                                                const std::vector<std::string>& values,
                                                std::string& errorText, bool& created,
                                                std::uint8_t& creationMode) {
  std::vector<std::string> keyValues;
  // The second bound guards against a layout whose KeyCount is larger than its list of positions.
  for (int k = 0; k < keys.KeyCount && k < static_cast<int>(keys.KeyPositions.size()); ++k)
    keyValues.push_back(KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]));
  if (TKyObject* found = records.FindRecord(*keys.Class, keyValues, errorText)) return found;
  if (!errorText.empty()) return nullptr;
  if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  TKyObject* made = records.AddRecord(*keys.Class, keyValues, errorText);
  created = made != nullptr;
  return made;
}

void TKyDataModel::BeginLoad() {
  TKyGenericDataModel::BeginLoad();
  if (caseRecords_) caseRecords_->BeginLoad();
}

void TKyDataModel::EndLoad() {
  TKyGenericDataModel::EndLoad();
  if (caseRecords_) caseRecords_->EndLoad();
}

void TKyDataModel::ObjectDeleted(TKyObject* object) {
  TKyGenericDataModel::ObjectDeleted(object);
  if (caseRecords_) caseRecords_->ObjectDeleted(object);
}

bool TKyDataModel::IsObjectReferenced(const TKyObject* object) const {
  return TKyGenericDataModel::IsObjectReferenced(object) ||
         (caseRecords_ && caseRecords_->IsObjectReferenced(object));
}

std::string TKyDataModel::ModelExpressionText(std::string_view name, int width,
                                              int decimals) const {
  return caseRecords_ ? caseRecords_->ModelExpressionText(name, width, decimals) : std::string();
}

// Clearing valid first makes a model without case records answer 0.0 and not valid.
double TKyDataModel::ModelExpressionValue(std::string_view name, bool& valid) const {
  valid = false;
  return caseRecords_ ? caseRecords_->ModelExpressionValue(name, valid) : 0.0;
}

}  // namespace ky
