// A record of a transient-stability model class, with its defaults, on the element it
// attaches to: a generator, a load or a DC line (models of other attachments are left out).
// The tests that need a case holding every model and the fuzz targets' seed writer share it.
#pragma once

#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "case/TransientModelClasses.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"

namespace ky::test {

// True when the record was made and attached; a generator's record becomes the active one of
// its family when Active.
inline bool AttachTransientModel(TPowerSystem& ps, const TTSModelClass& model, TGen* gen, TBusLoad* load,
                                 TDCLine* dcLine, bool active = false) {
  if (model.Attachment() == TTSAttachment::Gen) {
    if (!gen) return false;
    std::unique_ptr<TTSGenericObject> record = model.Create(&ps, true, gen);
    const TTSGenericObject* made = record.get();
    if (!record || !gen->AddModel(std::move(record))) return false;
    if (active) gen->SetActiveModel(made);
    return true;
  }
  TKyObject* owner = model.Attachment() == TTSAttachment::Load     ? static_cast<TKyObject*>(load)
                     : model.Attachment() == TTSAttachment::DCLine ? static_cast<TKyObject*>(dcLine)
                                                                    : nullptr;
  TTSGenericObjectList* list = owner ? ps.GetTSModelListOf(owner, model) : nullptr;
  if (!list) return false;
  std::unique_ptr<TTSGenericObject> record = model.Create(&ps, true, owner);
  if (!record) return false;
  list->Add(std::move(record));
  return true;
}

// Every model class the stability records registered.
inline std::vector<const TTSModelClass*> TransientModelClassList() {
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClasses(classes);
  std::vector<const TTSModelClass*> models;
  for (const TKyObjectClass* cls : classes)
    if (const auto* model = dynamic_cast<const TTSModelClass*>(cls)) models.push_back(model);
  return models;
}

// A record of every model class on the generator, the load or the DC line; the number attached.
inline int AttachEveryTransientModel(TPowerSystem& ps, TGen* gen, TBusLoad* load, TDCLine* dcLine) {
  int attached = 0;
  for (const TTSModelClass* model : TransientModelClassList())
    if (AttachTransientModel(ps, *model, gen, load, dcLine)) ++attached;
  return attached;
}

}  // namespace ky::test
