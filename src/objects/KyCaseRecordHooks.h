// The records that the filters and expressions subsystem keeps for a case: each case data
// model owns its model expressions, model conditions and model filters, and offers the
// program's custom expressions and calculated fields as record types too. That subsystem
// implements IKyCaseRecords and installs one IKyCaseRecordServices at start-up (before the
// first case is made); TKyDataModel then makes its records with it and hands them the
// questions below. Without the services a case has none of these records.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyGenericDataModel.h"

namespace ky {

class IKyLogSink;
class TKyDataModel;

class IKyCaseRecords {
 public:
  virtual ~IKyCaseRecords() = default;

  // The record types, added to the model's types.
  virtual void AddObjectClasses(TKyClassList& list) const = 0;
  virtual bool OwnsClass(const TKyObjectClass& cls) const = 0;
  // The record that the key values of a DATA record name (in key order); null when there is
  // none, with an error text when the key cannot name one.
  virtual TKyObject* FindRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                                std::string& errorText) = 0;
  // Makes the record the key values name (after the model's creation check); null with an
  // error text when the key cannot make one.
  virtual TKyObject* AddRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                               std::string& errorText) = 0;
  // The records of a type in list order.
  virtual std::vector<TKyObject*> Records(const TKyObjectClass& cls) const = 0;
  // Removes and frees a record; false for anything else.
  virtual bool Remove(TKyObject* record) = 0;

  // Auxiliary data are read between these two calls (nested calls allowed).
  virtual void BeginLoad() = 0;
  virtual void EndLoad() = 0;
  // A DATA section of the type was read.
  virtual void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) = 0;

  // An object of the case goes away: references to it are dropped.
  virtual void ObjectDeleted(TKyObject* object) = 0;
  // The records' conditions that use another filter of the old name name the new one.
  virtual void RenameFilterReferences(std::string_view /*oldName*/, std::string_view /*newName*/) {}
  virtual bool IsObjectReferenced(const TKyObject* object) const = 0;

  // The model expression of that name (compared without regard to case).
  virtual double ModelExpressionValue(std::string_view name, bool& valid) const = 0;
  virtual std::string ModelExpressionText(std::string_view name, int width, int decimals) const = 0;

  // Copies the model expressions of another case's records (objects looked up again here).
  virtual void AssignFrom(const IKyCaseRecords& other) = 0;
};

class IKyCaseRecordServices {
 public:
  virtual ~IKyCaseRecordServices() = default;
  // The records of a new case (the model is still being built: keep it, ask it nothing).
  virtual std::unique_ptr<IKyCaseRecords> NewCaseRecords(TKyDataModel& model) = 0;
};

// The installed services; null until the program installs them.
IKyCaseRecordServices* KyCaseRecordServices();
// Installs them (not owned; null removes them) and answers the ones they replace. Cases keep
// the records they were made with: install before the first case and remove after the last.
IKyCaseRecordServices* SetKyCaseRecordServices(IKyCaseRecordServices* services);

}  // namespace ky
