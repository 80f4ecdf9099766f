/*
 * Answers object type look-ups from the registered kinds of data model, and owns the open models
 * by slot. The look-ups share one vector of kinds, each with a type list that is filled the first
 * time a search reaches it and then reused, so registration order decides which kind wins when two
 * know a name. The model list turns each slot number into an array index, and tells the going
 * handler before it frees or replaces a model. The free functions near the end forward to the
 * single process-wide list, whose current index also decides how a case file name is marked.
 */
#include "objects/KyDataModelHolder.h"
#include "objects/ObjectClassNameIndex.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/StringClass.h"

namespace ky {

namespace {

// An empty optional means the kind was not asked yet, which differs from a kind that was asked and
// listed nothing.
struct THeldModelClass {
  TKyDataModelClass Class;
  // The kind's object types, listed on the first look-up.
  std::optional<TKyClassList> Types;
};

// Made on the first call, so registration doesn't depend on the initialisation order of other
// source files. Adding or removing a kind can move the entries: a ListObjectClasses function must
// not register or unregister kinds while a look-up walks this vector.
std::vector<THeldModelClass>& HeldModelClasses() {
  static std::vector<THeldModelClass> held;
  return held;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Data model holder

void RegisterDataModelClass(TKyDataModelClass modelClass) {
  std::vector<THeldModelClass>& held = HeldModelClasses();
  for (THeldModelClass& entry : held) {
    if (AsciiSameText(entry.Class.Name, modelClass.Name)) {
      // Replacing the whole entry also drops the cached type list, so the next look-up asks the
      // new function. The place in the vector, and with it the look-up priority, stays.
      entry = THeldModelClass{std::move(modelClass), std::nullopt};
      return;
    }
  }
  held.push_back(THeldModelClass{std::move(modelClass), std::nullopt});
}

void UnregisterDataModelClass(std::string_view name) {
  std::vector<THeldModelClass>& held = HeldModelClasses();
  std::erase_if(held, [name](const THeldModelClass& e) { return AsciiSameText(e.Class.Name, name); });
}

std::vector<std::string> RegisteredDataModelClassNames() {
  std::vector<std::string> names;
  for (const THeldModelClass& entry : HeldModelClasses()) names.push_back(entry.Class.Name);
  return names;
}

const TKyObjectClass* FindObjectClassInModels(std::string_view typeName, bool alsoSubData) {
  typeName = TrimBlankView(typeName);
  for (THeldModelClass& entry : HeldModelClasses()) {
    if (!entry.Types) {
      // Filled before the function check, so a kind without a function keeps an empty list and is
      // not asked again.
      entry.Types.emplace();
      if (entry.Class.ListObjectClasses) entry.Class.ListObjectClasses(*entry.Types);
    }
    // The search stops at the first kind that knows the name; kinds registered after it may stay
    // unlisted.
    if (const TKyObjectClass* found =
            TKyGenericDataModel::FindObjectClassByName(*entry.Types, typeName, alsoSubData))
      return found;
  }
  return nullptr;
}

namespace {

// Shows Visit the registered kinds' types, each followed by its SUBDATA types, in look-up
// order, until it answers true.
template <class TVisit>
void VisitHeldClasses(TVisit visit) {
  for (THeldModelClass& entry : HeldModelClasses()) {
    if (!entry.Types) {
      entry.Types.emplace();
      if (entry.Class.ListObjectClasses) entry.Class.ListObjectClasses(*entry.Types);
    }
    for (const TKyObjectClass* type : *entry.Types) {
      if (!type) continue;
      if (visit(type)) return;
      for (const TKyObjectClass* sub : type->GetSubDataClasses())
        if (sub && visit(sub)) return;
    }
  }
}

}  // namespace

// Compares the descriptor's ClassName, whereas FindObjectClassInModels searches by object type
// name.
const TKyObjectClass* FindObjectClassByClassName(std::string_view className) {
  className = TrimBlankView(className);
  const TKyObjectClass* found = nullptr;
  VisitHeldClasses([&](const TKyObjectClass* type) {
    if (AsciiSameText(type->ClassName(), className)) found = type;
    return found != nullptr;
  });
  return found;
}

// Answering false throughout makes the visit cover every kind, which lists them all. The index is
// a snapshot: kinds registered or replaced later don't appear in it.
TKyObjectClassNameIndex::TKyObjectClassNameIndex() {
  // The first of a name is kept, as FindObjectClassByClassName answers it.
  VisitHeldClasses([this](const TKyObjectClass* type) {
    byName_.emplace(AsciiUpperText(type->ClassName()), type);
    return false;
  });
}

const TKyObjectClass* TKyObjectClassNameIndex::Find(std::string_view className) const {
  // Keys were stored upper-cased, so the name must get the same conversion, after trimming, to
  // match.
  const auto it = byName_.find(AsciiUpperText(TrimBlankView(className)));
  return it == byName_.end() ? nullptr : it->second;
}

const TKyObjectClass* FindObjectClassFromText(std::string_view text) {
  if (text.empty()) return nullptr;
  std::vector<std::string> items = StringClass::SplitQuoted(text, " ", '"');
  if (items.empty()) return nullptr;
  StringClass::ExtractQuotedItems(items);
  const std::string first = TrimBlank(items.front());
  // An item that is blank once its quotes are gone gives null here instead of being looked up as
  // an empty name.
  if (first.empty()) return nullptr;
  return FindObjectClassInModels(first, false);
}

// ---------------------------------------------------------------------------------------
// Data model list

TKyDataModelList::~TKyDataModelList() {
  // The consolidated case is derived from the full case: let it go first.
  for (int slot = KyDataModelSlotCount - 1; slot >= 0; --slot) models_[slot].reset();
}

int TKyDataModelList::SlotIndex(int slot) {
  // The second modulo brings negative slots into 0..127, since % keeps the sign in C++. So 128
  // gives 0 and -127 gives 1, while -1 and 255 both give 127, which is no slot and answers -1.
  const int index = ((slot % 128) + 128) % 128;
  return index < KyDataModelSlotCount ? index : -1;
}

bool TKyDataModelList::SetModel(std::unique_ptr<TKyGenericDataModel>&& model, int slot) {
  const int index = SlotIndex(slot);
  // Nothing was moved from the reference yet, so the caller's pointer still owns the model.
  if (index < 0) return false;
  if (model && model.get() == models_[index].get()) {
    // The same object twice: keep the one owner.
    static_cast<void>(model.release());
    return true;
  }
  // The handler must run while the old model is still in its slot. The separate reset then leaves
  // the slot empty during the old model's destructor; a plain move assignment would already show
  // the new model there.
  ModelGoing(index);
  models_[index].reset();
  models_[index] = std::move(model);
  return true;
}

TKyGenericDataModel* TKyDataModelList::GetModel(int slot) const {
  const int index = SlotIndex(slot);
  return index < 0 ? nullptr : models_[index].get();
}

void TKyDataModelList::FreeModel(int slot) {
  const int index = SlotIndex(slot);
  if (index < 0) return;
  ModelGoing(index);
  models_[index].reset();
}

TKyDataModelList::TModelGoingHandler TKyDataModelList::SetModelGoingHandler(TModelGoingHandler handler) {
  // After the swap the parameter holds the former handler, which is returned. An empty handler
  // turns the notice off.
  std::swap(goingHandler_, handler);
  return handler;
}

// SetModel and FreeModel come through here; ReleaseModel and the list's destructor don't, so the
// handler hears nothing from them.
void TKyDataModelList::ModelGoing(int index) {
  if (!models_[index] || !goingHandler_) return;
  // A copy: the handler may replace itself.
  const TModelGoingHandler handler = goingHandler_;
  handler(*models_[index], index);
}

std::unique_ptr<TKyGenericDataModel> TKyDataModelList::ReleaseModel(int slot) {
  const int index = SlotIndex(slot);
  if (index < 0) return nullptr;
  // Moving from the slot leaves it null, and the caller becomes the owner.
  return std::move(models_[index]);
}

void TKyDataModelList::ClassificationDeleted(TKyObject* classification) {
  for (std::unique_ptr<TKyGenericDataModel>& model : models_)
    if (model && model->GetNotify()) model->ObjectDeleted(classification);
}

TKyDataModelList& KyDataModels() {
  // Never destroyed. A model still in it when the process ends would be freed after every
  // process-wide object made later than the list (object types made on first use, the list
  // of live models, hooks ...) and reach them gone. What is still open then (a test's case,
  // a case a run left open) is given back with the process, unfreed.
  static TKyDataModelList* const list = new TKyDataModelList;
  return *list;
}

TKyCurrentDataModel GetCurrentDataModel(bool fallBack) {
  TKyDataModelList& list = KyDataModels();
  TKyCurrentDataModel current{list.GetCurrentModel(), list.GetCurrentIndex()};
  // Only the answer falls back; the list's current index stays. Model is still null when slot 0 is
  // empty too.
  if (!current.Model && fallBack) current = {list.GetModel(KyFullCaseSlot), 0};
  return current;
}

std::uint8_t GetCurrentModelIndex() { return KyDataModels().GetCurrentIndex(); }
void SetCurrentModelIndex(std::uint8_t index) { KyDataModels().SetCurrentIndex(index); }
TKyGenericDataModel* GetModelAt(int slot) { return KyDataModels().GetModel(slot); }
bool SetModelAt(std::unique_ptr<TKyGenericDataModel>&& model, int slot) {
  return KyDataModels().SetModel(std::move(model), slot);
}
void FreeModelAt(int slot) { KyDataModels().FreeModel(slot); }
void NotifyClassificationDeleted(TKyObject* classification) {
  KyDataModels().ClassificationDeleted(classification);
}
TKyGenericDataModel* GetModelAtCurrentIndex() { return KyDataModels().GetCurrentModel(); }

// ---------------------------------------------------------------------------------------
// File names of the consolidated case

std::string ConsolidatedFileName(std::string_view fileName) {
  static constexpr std::string_view kMark = "_Consolidated";
  const TKyDataModelList& list = KyDataModels();
  std::string name(fileName);
  if (list.GetCurrentIndex() == KyConsolidatedCaseSlot && list.GetModel(KyConsolidatedCaseSlot)) {
    if (name.find(kMark) != std::string::npos) return name;
    const std::size_t folderEnd = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder: "runs.v2/case" has no extension and
    // becomes "runs.v2/case_Consolidated", while "case.dat" becomes "case_Consolidated.dat".
    const bool hasExtension =
        dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    if (!hasExtension) return name + std::string(kMark);
    return name.substr(0, dot) + std::string(kMark) + name.substr(dot);
  }
  if (list.GetCurrentIndex() != KyFullCaseSlot || !list.GetModel(KyFullCaseSlot)) return name;
  // The search resumes at the same position because the erase pulls the following text down to it;
  // a mark directly behind the removed one is found this way.
  for (std::size_t at = name.find(kMark); at != std::string::npos; at = name.find(kMark, at))
    name.erase(at, kMark.size());
  return name;
}

}  // namespace ky
