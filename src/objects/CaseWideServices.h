// What the case's data model (TKyDataModel) asks of the subsystems whose case-wide records it
// lists, finds, makes and deletes without owning their code: custom case information
// displays with their row lists, keyboard shortcuts and the real-time study options. Those
// subsystems implement the interfaces below and the program installs one IKyCaseWideServices
// at start-up (an explicit call, before the first case is made). A family that is not
// installed has no records and its types are not registered. (Advanced filters come through
// IKyFilterRecords of KyDataModelHooks.h; expressions and model criteria through
// KyCaseRecordHooks.h.)
//
// Records are reached as TKyObject; the lists own them unless said otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyObject;
class TKyObjectClass;
class TKyGenericDataModel;

// The custom case information displays of one model and their row lists.
class IKyCustomCaseInfo {
 public:
  virtual ~IKyCustomCaseInfo() = default;
  virtual const TKyObjectClass& DisplayClass() const = 0;
  virtual const TKyObjectClass& RowListClass() const = 0;
  virtual TKyObject* FindDisplay(std::string_view name) const = 0;
  virtual TKyObject* AddDisplay(std::string_view name) = 0;
  virtual bool RemoveDisplay(TKyObject* display) = 0;
  // The row list of that number of the display; null when none.
  virtual TKyObject* FindRowList(TKyObject& display, int number) const = 0;
  virtual TKyObject* AddRowList(TKyObject& display, int number) = 0;
  // Removes and frees a row list the model holds (the later rows of its display are numbered
  // down by one); false, freeing nothing, for one it does not hold.
  virtual bool RemoveRowList(TKyObject* rowList) = 0;
  virtual std::vector<TKyObject*> Displays() const = 0;
  virtual std::vector<TKyObject*> RowLists() const = 0;
  virtual void DropReferencesTo(const TKyObject* object) = 0;
  virtual bool RefersTo(const TKyObject* object) const = 0;
  // The source's displays and row lists, copied (the present ones go first).
  virtual void CopyFrom(const IKyCustomCaseInfo& source) = 0;
};

// The program's keyboard shortcuts.
class IKyShortCutRecords {
 public:
  virtual ~IKyShortCutRecords() = default;
  virtual const TKyObjectClass& ShortCutClass() const = 0;
  // The code of a shortcut text ("Ctrl+F5"); false for a text that names none.
  virtual bool TextToShortCut(std::string_view text, int& code) const = 0;
  virtual TKyObject* Find(int code) const = 0;
  virtual TKyObject* Make(int code) = 0;
  virtual std::vector<TKyObject*> Items() const = 0;
  virtual bool Remove(TKyObject* shortCut) = 0;
};

// The installed families; each answer may be null (a family not installed).
class IKyCaseWideServices {
 public:
  virtual ~IKyCaseWideServices() = default;
  virtual IKyShortCutRecords* ShortCuts() { return nullptr; }
  // The real-time study options: one process-wide object, never made or deleted here.
  virtual const TKyObjectClass* TopologyOptionsClass() { return nullptr; }
  virtual TKyObject* TopologyOptions() { return nullptr; }
  // The custom displays a new case owns; null when they are not installed. The model is
  // still being built when they are made.
  virtual std::unique_ptr<IKyCustomCaseInfo> NewCustomCaseInfo(TKyGenericDataModel& /*model*/) {
    return nullptr;
  }
};

// The installed services; null until the program installs them.
IKyCaseWideServices* KyCaseWideServices();
// Installs the services (not owned; null removes them) and answers the former ones. Cases
// keep the lists they were made with: install before the first case is made and remove
// only after the last one is gone.
IKyCaseWideServices* SetKyCaseWideServices(IKyCaseWideServices* services);

}  // namespace ky
