// TKyDataModel, the base of the case: a data model that keeps the case's modified flag.
// The case-wide record lists (model conditions and filters, colour maps, custom case
// information displays, model expressions, supplemental data, export formats) come here too.
//
// With the program's filter records installed (KyDataModelHooks.h) the model also holds
// the advanced filters and their conditions as the record types "Filter" and "Condition":
// auxiliary data finds a filter by its object type (a type of this model) and name, a
// condition by its filter and number, and creates what is missing (a condition's filter
// too) under the usual creation check; after a section of either type the references
// between filters are checked again.
//
// With the case record services installed (KyCaseRecordHooks.h) the model owns its model
// expressions, model conditions and model filters and offers them, the program's custom
// expressions and its calculated fields as record types: auxiliary data find and create
// them by their keys under the usual creation check, deletions of case objects drop the
// references to them, and the model answers model-expression values by name.
#pragma once

#include <memory>

#include "objects/KyCaseRecordHooks.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

class TKyDataModel : public TKyGenericDataModel {
 public:
  TKyDataModel();
  ~TKyDataModel() override;

  // Whether the case changed since it was last saved; dialogs and commands set it after
  // every edit.
  void SetModified(bool flag) { modified_ = flag; }
  bool GetModified() const { return modified_; }

  // The expression and criteria records of the case; null without the services.
  IKyCaseRecords* CaseRecords() const { return caseRecords_.get(); }

  void GetObjectClasses(TKyClassList& list) const override;
  void GetAuxObjectClasses(TKyClassList& list) const override;
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override;
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override;
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t filterKind,
                                                               const TKyObject* filter) override;
  void BeginLoad() override;
  void EndLoad() override;
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) override;
  bool DeleteObject(TKyObject* object) override;
  void ObjectDeleted(TKyObject* object) override;
  bool IsObjectReferenced(const TKyObject* object) const override;
  std::string ModelExpressionText(std::string_view name, int width, int decimals) const override;
  double ModelExpressionValue(std::string_view name, bool& valid) const override;

 private:
  // The installed filter records when the class is one of their two types, else null.
  static IKyFilterRecords* FilterRecordsOf(const TKyObjectClass& cls);
  TKyObject* FindOrCreateFilterRecord(IKyFilterRecords& records, const TKyKeyLayout& keys,
                                      const std::vector<std::string>& values,
                                      std::string& errorText, bool& created,
                                      std::uint8_t& creationMode);
  // The case records when they own the type, else null.
  IKyCaseRecords* CaseRecordsOf(const TKyObjectClass& cls) const;
  TKyObject* FindOrCreateCaseRecord(IKyCaseRecords& records, const TKyKeyLayout& keys,
                                    const std::vector<std::string>& values,
                                    std::string& errorText, bool& created,
                                    std::uint8_t& creationMode);

  bool modified_ = false;
  std::unique_ptr<IKyCaseRecords> caseRecords_;
};

}  // namespace ky
