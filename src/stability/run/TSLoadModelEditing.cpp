// The load model lists of an owner and their editing (see TSLoadModelEditing.h).
#include "stability/run/TSLoadModelEditing.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/BusGroup.h"
#include "network/groups/OwnerObject.h"
#include "stability/records/RelayModels.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSModelSearch.h"

namespace ky {

namespace {

// Finds the pair of lists by the owner's run-time type. Zones and areas come in through TBusGroup.
// A type that matches none gives null, which the functions below pass on as no list, no entries or
// a refused insert.
TTSLoadModelLists* TSLoadModelEditingLists(TPowerSystem& ps, TKyObject* owner) {
  if (owner == nullptr) return &ps.SystemTSLoadModels();
  if (auto* load = dynamic_cast<TBusLoad*>(owner)) return &load->TSLoadModels();
  if (auto* bus = dynamic_cast<TBus*>(owner)) return &bus->TSLoadModels();
  if (auto* o = dynamic_cast<TOwnerObject*>(owner)) return &o->TSLoadModels();
  if (auto* group = dynamic_cast<TBusGroup*>(owner)) return &group->TSLoadModels();
  return nullptr;
}

}  // namespace

TTSGenericObjectList* TSLoadModelListOf(TPowerSystem& ps, TKyObject* owner, TTSLoadModelKind kind) {
  TTSLoadModelLists* lists = TSLoadModelEditingLists(ps, owner);
  if (lists == nullptr) return nullptr;
  if (kind == TTSLoadModelKind::Relay) return &lists->Relays;
  return &lists->Characteristics;
}

const TTSModelClass& TSLoadFamilyBaseClass(TTSLoadModelKind kind) {
  return kind == TTSLoadModelKind::Relay ? TTSGenericLoadRelayModel::StaticClass()
                                         : TTSGenericLoadCharacteristicModel::StaticClass();
}

TTSModelClassGroup TSGroupOfLoadKind(TTSLoadModelKind kind) {
  return kind == TTSLoadModelKind::Relay ? TTSModelClassGroup::LoadRelay : TTSModelClassGroup::LoadCharacteristic;
}

std::string TSLoadOwnerText(const TKyObject* owner) {
  return owner == nullptr ? std::string("System") : owner->GetDescription(2, true);
}

std::vector<TTSModelEntry> TSLoadModelEntries(TPowerSystem& ps, TKyObject* owner, TTSLoadModelKind kind,
                                              bool inherited) {
  std::vector<TTSModelEntry> entries;
  TTSGenericObjectList* own = TSLoadModelListOf(ps, owner, kind);
  if (own == nullptr) return entries;
  auto* load = dynamic_cast<TBusLoad*>(owner);
  // An active own model overrides what the owners above hold, so inherited ones are looked up only
  // when there is none or when several may act together. For an owner other than a load the flag
  // has no effect.
  if (inherited && load != nullptr && (own->GetActiveModel() == nullptr || own->AllowsMultipleActive())) {
    std::vector<TTSGenericObject*> found;
    if (kind == TTSLoadModelKind::Relay) {
      // Every active relay over the load's chain of owners, in that order.
      const TBus* bus = load->GetBus();
      TKyObject* chain[] = {load,
                            const_cast<TBus*>(bus),
                            load->GetOwner(),
                            bus != nullptr ? static_cast<TKyObject*>(bus->GetZone()) : nullptr,
                            bus != nullptr ? static_cast<TKyObject*>(bus->GetArea()) : nullptr};
      for (TKyObject* o : chain)
        if (o != nullptr)
          if (TTSGenericObjectList* l = TSLoadModelListOf(ps, o, kind)) l->AddActiveRecordsTo(found);
      ps.SystemTSLoadModels().Relays.AddActiveRecordsTo(found);
    } else if (TTSGenericObject* effective = FindTSLoadModel(
                   ps, *load, [](const TTSGenericObjectList& l) { return dynamic_cast<TTSLoadModelObject*>(l.GetActiveModel()); })) {
      found.push_back(effective);
    }
    for (TTSGenericObject* model : found) {
      // The search starts at the load itself, so its own models can be among those found. They are
      // left out here because the loop over the own list adds them.
      if (model->GetOwner() == load) continue;
      std::string text = " Inherited - " + model->ModelType() + " - from " + TSLoadOwnerText(model->GetOwner());
      if (model->IsActive()) text = " Active - " + text;
      entries.push_back({text, model});
    }
  }
  for (int i = 0; i < own->GetCount(); ++i)
    if (TTSGenericObject* model = own->GetItem(i))
      entries.push_back({(model->IsActive() ? " Active - " : "") + model->ModelType(), model});
  // The leading space does the grouping: it sorts before letters and digits, so " Active - " comes
  // first, then " Inherited - ", then the plain types. An active inherited model has a second
  // space behind " Active - ", which puts it ahead of the load's own active ones. Equal texts keep
  // the order they were added in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TTSModelEntry& a, const TTSModelEntry& b) { return a.Text < b.Text; });
  return entries;
}

// Target is null after a refusal, the present record after Existed and the new one after Added.
// The case is marked modified only for Added.
TTSInsertOutcome TSInsertModelIntoList(TPowerSystem& ps, TTSGenericObjectList* list, const TTSModelClass& family,
                                       TKyObject* owner, const std::string& modelType, TTSGenericObject*& target) {
  target = nullptr;
  if (list == nullptr) return TTSInsertOutcome::Refused;
  target = list->FindByModelType(modelType);
  if (target != nullptr) return TTSInsertOutcome::Existed;
  const TTSModelClass* cls = ps.FindTSModelClassByName(&family, modelType);
  if (cls == nullptr) return TTSInsertOutcome::Refused;
  std::unique_ptr<TTSGenericObject> record = cls->Create(&ps, true, owner);
  if (!record) return TTSInsertOutcome::Refused;
  // A second record starts inactive even where several may be active together.
  record->SetActive(list->GetActiveModel() == nullptr);
  // The plain pointer is taken before AddModel, which gets the owning pointer by name and may
  // empty it. A refused record that is still held here is destroyed on return.
  TTSGenericObject* made = record.get();
  if (!list->AddModel(record, true)) return TTSInsertOutcome::Refused;
  target = made;
  ps.SetModified(true);
  return TTSInsertOutcome::Added;
}

TTSInsertOutcome TSInsertLoadModel(TPowerSystem& ps, TKyObject* owner, TTSLoadModelKind kind,
                                   const std::string& modelType, TTSGenericObject*& target) {
  return TSInsertModelIntoList(ps, TSLoadModelListOf(ps, owner, kind), TSLoadFamilyBaseClass(kind), owner, modelType,
                               target);
}

std::string TSLoadModelExistsText(const std::string& modelType, const TKyObject* owner) {
  return "A " + modelType + " already exists for " + TSLoadOwnerText(owner) +
         ".\nThe dialog will be refreshed to show this " + modelType + ".";
}

void TSSetLoadModelActive(TTSGenericObject& model, bool active) {
  TTSGenericObjectList* list = model.GetModelList();
  // Switching off, a model without a list and a list with several active models need just the
  // model's own flag. Where one may be active, the list makes the change, since the model that was
  // active has to give way. Switching off a load's last active model lets inherited ones appear in
  // TSLoadModelEntries.
  if (!active || list == nullptr || list->AllowsMultipleActive()) {
    model.SetActive(active);
    return;
  }
  list->EnforceOneActive(false, &model);
}

std::string TSDeleteLoadModelQuestion(const TTSGenericObject& model) {
  return "Delete load " + model.ModelKindName() + " of type " + model.ModelType() + "?";
}

// Each kind has a stamp of its own, so a change to relays does not make a list of characteristics
// look stale.
std::uint16_t TSLoadModelChangeStamp(TTSLoadModelKind kind) {
  return kind == TTSLoadModelKind::Relay ? TTSLoadRelayRecord::ChangeStamp() : TTSLoadCharacteristicRecord::ChangeStamp();
}

bool TSLoadModelsChangedSince(TTSLoadModelKind kind, std::uint16_t stamp) {
  return TSLoadModelChangeStamp(kind) != stamp;
}

}  // namespace ky
