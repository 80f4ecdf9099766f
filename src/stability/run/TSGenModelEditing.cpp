// A generator's dynamic-model pages without a window (see TSGenModelEditing.h).
#include "stability/run/TSGenModelEditing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"

namespace ky {

// Returns a reference to one shared value, so an assignment through it changes the filter for
// every later reader. It starts with the BPA bit off.
std::uint8_t& ModelTypeSupportFilter() {
  static std::uint8_t filter = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE;
  return filter;
}

// One matching program among PTI, GE and BPA is enough to pass.
bool TSModelTypePassesFilter(const TTSModelClass& cls, std::uint8_t filter) {
  const bool pti = cls.ModelSupport(KyTSProgramPTI);
  const bool ge = cls.ModelSupport(KyTSProgramGE);
  const bool bpa = cls.ModelSupport(KyTSProgramBPA);
  if (((filter & KyTSFilterBPA) && bpa) || ((filter & KyTSFilterGE) && ge) || ((filter & KyTSFilterPTI) && pti))
    return true;
  // The own bit admits only models that none of the other three programs supports. A model
  // supported by Own and BPA therefore fails under the starting filter: the BPA bit is off, and
  // BPA support rules it out here.
  return (filter & KyTSFilterOwn) && cls.ModelSupport(KyTSProgramOwn) && !pti && !ge && !bpa;
}

TTSModelClassGroup TSGroupOfGenFamily(TTSGenModelFamily family) {
  switch (family) {
    case TTSGenModelFamily::Machine: return TTSModelClassGroup::Machine;
    case TTSGenModelFamily::Exciter: return TTSModelClassGroup::Exciter;
    case TTSGenModelFamily::Governor: return TTSModelClassGroup::Governor;
    case TTSGenModelFamily::Stabilizer: return TTSModelClassGroup::Stabilizer;
    case TTSGenModelFamily::Other: break;
  }
  return TTSModelClassGroup::OtherGenerator;
}

// The base class bounds the lookup by name in TSInsertGenModel to the family. Other, like any
// value outside the switch, falls through to the general generator class.
const TTSModelClass& TSGenFamilyBaseClass(TTSGenModelFamily family) {
  switch (family) {
    case TTSGenModelFamily::Machine: return TTSGenericMachineModelClass();
    case TTSGenModelFamily::Exciter: return TTSGenericExciter::StaticClass();
    case TTSGenModelFamily::Governor: return TTSGenericGovernor::StaticClass();
    case TTSGenModelFamily::Stabilizer: return TTSGenericStabilizer::StaticClass();
    case TTSGenModelFamily::Other: break;
  }
  return TTSGenericGenOtherModel::StaticClass();
}

std::vector<const TTSModelClass*> TSModelTypesOfGroup(TTSModelClassGroup group, std::uint8_t filter) {
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClassesOf(group, classes);
  std::vector<const TTSModelClass*> types;
  for (const TKyObjectClass* c : classes) {
    const auto* model = dynamic_cast<const TTSModelClass*>(c);
    // Keeps only classes that can be created and have a type name to show.
    if (!model || !model->Info().Make || model->ModelType().empty()) continue;
    // A class listed twice is taken once; the linear search compares class addresses, not names.
    if (std::find(types.begin(), types.end(), model) != types.end()) continue;
    if (TSModelTypePassesFilter(*model, filter)) types.push_back(model);
  }
  std::stable_sort(types.begin(), types.end(),
                   [](const TTSModelClass* a, const TTSModelClass* b) { return a->ModelType() < b->ModelType(); });
  return types;
}

// Drops a decimal as the number grows, one power of ten earlier for negatives because the minus
// sign takes a place: 1500 gets 3 decimals (1500.000) and -1500 gets 2 (-1500.00), eight
// characters each.
int TSParameterDecimals(double value) {
  int decimals = 4;
  if (value >= 1000 || value <= -100) decimals = 3;
  if (value >= 10000 || value <= -1000) decimals = 2;
  if (value >= 100000 || value <= -10000) decimals = 1;
  return decimals;
}

// Option 1 selects the device base. With a system base of 100 and a device base of 50 the factor
// is 2, so a stored 0.1 is shown as 0.2; without a positive device base the stored value is shown
// unchanged.
double TSGenDisplayFactor(int mvaBaseOption, double systemBase, double deviceBase) {
  return mvaBaseOption == 1 && deviceBase > 0 ? systemBase / deviceBase : 1.0;
}

// Goes the other way for positive bases: with 100 and 50 the factor is 0.5, which turns a typed
// 0.2 back into 0.1.
double TSGenEntryFactor(int mvaBaseOption, double systemBase, double deviceBase) {
  // A system base of 0 would make the factor infinite: the entry is then stored as typed.
  return mvaBaseOption == 1 && deviceBase != 0 && systemBase != 0 ? deviceBase / systemBase : 1.0;
}

// The base is shown with one decimal, so 100 reads "100.0".
std::string TSBaseChoiceText(bool system, double base) {
  char number[64];
  std::snprintf(number, sizeof number, "%.1f", base);
  return std::string("PU values shown/entered using ") + (system ? "system" : "device") + " base of " +
         TrimBlank(number) + " MVA";
}

int TSLeadingFieldCount(const TTSModelClass& cls) {
  if (!cls.CanHaveSecondKyObjectClass()) return 0;
  return cls.SecondElementIsBus() ? 1 : 2;
}

std::vector<TTSModelEntry> TSGenModelEntries(const TGen& gen, TTSGenModelFamily family) {
  std::vector<TTSModelEntry> entries;
  const TGenTSModelLists* lists = gen.GetTSModels();
  // A generator without model lists gives no entries; the lists are not created just for showing.
  if (!lists) return entries;
  const TTSGenericObjectList& list = lists->Of(family);
  for (int i = 0; i < list.GetCount(); ++i) {
    TTSGenericObject* model = list.GetItem(i);
    if (!model) continue;
    // The leading space of " Active - " sorts before letters and digits, so the sort below puts
    // the active models first. Each entry also carries the model's pointer, because its text is no
    // longer the bare type name.
    entries.push_back({(model->IsActive() ? " Active - " : "") + model->ModelType(), model});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TTSModelEntry& a, const TTSModelEntry& b) { return a.Text < b.Text; });
  return entries;
}

// On Existed, target is the model already there; on Added, the new one; on Refused it is null,
// since it is set to the new record only after the list has accepted it.
TTSInsertOutcome TSInsertGenModel(TPowerSystem& ps, TGen& gen, TTSGenModelFamily family, const std::string& modelType,
                                  TTSGenericObject*& target) {
  TTSGenericObjectList& list = gen.TSModels().Of(family);
  target = list.FindByModelType(modelType);
  if (target) return TTSInsertOutcome::Existed;
  const TTSModelClass* cls = ps.FindTSModelClassByName(&TSGenFamilyBaseClass(family), modelType);
  if (!cls) return TTSInsertOutcome::Refused;
  std::unique_ptr<TTSGenericObject> record = cls->Create(&ps, true, &gen);
  if (!record) return TTSInsertOutcome::Refused;
  // In a list that allows a single active model, the new one starts active only if no other is, so
  // inserting never displaces the current choice.
  record->SetActive(list.AllowsMultipleActive() || list.GetActiveModel() == nullptr);
  // The plain pointer is taken before AddModel, which receives the unique_ptr itself and may leave
  // it empty.
  TTSGenericObject* made = record.get();
  if (!list.AddModel(record, false)) return TTSInsertOutcome::Refused;
  target = made;
  // Reached only when a model was really added, so an existing or refused one does not mark the
  // case as modified here.
  ps.SetModified(true);
  return TTSInsertOutcome::Added;
}

std::string TSModelExistsText(const std::string& modelType, const TGen& gen) {
  return "A " + modelType + " already exists at " + gen.whoAmI(0, 0) + ".\nThe dialog will be refreshed to show this " +
         modelType + ".";
}

// Clearing acts on this model alone. Activation goes through the generator first, and the flag is
// set directly only if that call returns false.
void TSSetGenModelActive(TGen& gen, TTSGenericObject& model, bool active) {
  if (!active) {
    model.SetActive(false);
  } else if (!gen.SetActiveModel(&model)) {
    // The other models: several may be active, so checking the box makes this one active
    // without touching the others.
    model.SetActive(true);
  }
}

std::string TSDeleteModelQuestion(const TTSGenericObject& model) {
  return "Delete generator " + model.ModelKindName() + " of type " + model.ModelType() + "?";
}

}  // namespace ky
