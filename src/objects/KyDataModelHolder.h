// The two process-wide registries above the data models.
//
// The data model holder lists the kinds of data model the program has (the case, the
// diagrams' model ...), so that an object type can be found by its name before any model
// is open (script commands, the automation interface). Each kind is registered at start-up
// by an explicit call, in the order in which look-ups ask them.
//
// The data model list holds the open case models: slot 0 the full case, slot 1 the
// consolidated case that topology processing derives from it. One slot is current; the
// main window's commands, grids and scripts act on the model in it. The list owns its
// models.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyGenericDataModel.h"

namespace ky {

// ---- Data model holder ----

// One kind of data model: its name and the function that lists its object types (what
// GetObjectClasses of a model of that kind adds).
struct TKyDataModelClass {
  std::string Name;
  std::function<void(TKyClassList&)> ListObjectClasses;
};

// Registers a kind of data model (a kind of the same name replaces the earlier entry in its
// place). Its type list is asked for once, on the first look-up after registration.
void RegisterDataModelClass(TKyDataModelClass modelClass);
// Removes the kind of that name (for tests and the end of the process).
void UnregisterDataModelClass(std::string_view name);
// The names of the registered kinds in registration order.
std::vector<std::string> RegisteredDataModelClassNames();

// The first answer of the registered kinds, asked in registration order, for the object
// type of that name (without regard to case and surrounding blanks; with AlsoSubData also
// SUBDATA types). Null when none knows it.
const TKyObjectClass* FindObjectClassInModels(std::string_view typeName, bool alsoSubData);
// The object type whose class name (for example "TBus") equals Name without regard to ASCII
// case, among the registered kinds' types and their SUBDATA types; null when none.
const TKyObjectClass* FindObjectClassByClassName(std::string_view className);
// The object type named by the first item of a text split at blanks (double quotes keep
// blanks inside an item and are removed); SUBDATA types are not found. Null for an empty
// text.
const TKyObjectClass* FindObjectClassFromText(std::string_view text);

// ---- Data model list ----

inline constexpr int KyFullCaseSlot = 0;
inline constexpr int KyConsolidatedCaseSlot = 1;
inline constexpr int KyDataModelSlotCount = 2;

class TKyDataModelList {
 public:
  TKyDataModelList() = default;
  ~TKyDataModelList();
  TKyDataModelList(const TKyDataModelList&) = delete;
  TKyDataModelList& operator=(const TKyDataModelList&) = delete;

  // Frees the model in the slot (taken modulo 128) and stores the new one (may be empty).
  // A slot the list does not have leaves the model with the caller and answers false.
  // Storing the model that is already in the slot changes nothing.
  bool SetModel(std::unique_ptr<TKyGenericDataModel>&& model, int slot);
  // The model in the slot; null for an empty slot or one the list does not have.
  TKyGenericDataModel* GetModel(int slot) const;
  // Frees the model in the slot and empties it.
  void FreeModel(int slot);
  // Takes the model out of the slot without freeing it.
  std::unique_ptr<TKyGenericDataModel> ReleaseModel(int slot);

  // Told just before a model is freed from its slot (FreeModel, or SetModel putting another
  // in its place), while it is still whole: the front end closes the windows that work on
  // it. Answers the handler it replaces.
  using TModelGoingHandler = std::function<void(TKyGenericDataModel& model, int slot)>;
  TModelGoingHandler SetModelGoingHandler(TModelGoingHandler handler);

  void SetCurrentIndex(std::uint8_t index) { currentIndex_ = index; }
  std::uint8_t GetCurrentIndex() const { return currentIndex_; }
  // The model in the current slot; null when it is empty.
  TKyGenericDataModel* GetCurrentModel() const { return GetModel(currentIndex_); }

  // An object that classifies others (an area, a zone, an owner ...) went away: every
  // occupied slot whose model has its notify flag set is told, slot 0 first.
  void ClassificationDeleted(TKyObject* classification);

 private:
  static int SlotIndex(int slot);

  std::unique_ptr<TKyGenericDataModel> models_[KyDataModelSlotCount];
  std::uint8_t currentIndex_ = 0;
  TModelGoingHandler goingHandler_;

  void ModelGoing(int index);
};

// The process's data model list (made on first use, never freed: models still in it at the
// end of the process stay unfreed, as what they would reach may already be gone).
TKyDataModelList& KyDataModels();

struct TKyCurrentDataModel {
  TKyGenericDataModel* Model = nullptr;
  std::uint8_t Index = 0;
};
// The current model and index; when the current slot is empty and FallBack is set, the
// model of slot 0 and index 0.
TKyCurrentDataModel GetCurrentDataModel(bool fallBack);

std::uint8_t GetCurrentModelIndex();
void SetCurrentModelIndex(std::uint8_t index);
TKyGenericDataModel* GetModelAt(int slot);
bool SetModelAt(std::unique_ptr<TKyGenericDataModel>&& model, int slot);
void FreeModelAt(int slot);
void NotifyClassificationDeleted(TKyObject* classification);
TKyGenericDataModel* GetModelAtCurrentIndex();

// The file name that belongs to the current model: with the consolidated case current (and
// present) "_Consolidated" is put before the extension unless the name already holds it;
// with the full case current (and present) every "_Consolidated" is removed; otherwise the
// name stays.
std::string ConsolidatedFileName(std::string_view fileName);

}  // namespace ky
