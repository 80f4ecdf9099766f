// The transient-stability model records of the case: the lists that generators, DC lines,
// loads, buses, owners, zones, areas and the case keep, and the case-wide look-up,
// creation, collection, test and clearing of records, and the options object.
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/TransientModelClasses.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "stability/records/LoadModels.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// Finds, creates, gathers and clears the stability model records that are spread over generators,
// DC lines and the load-model lists of loads, buses, owners, zones, areas and the system. A class
// is matched to a list through the list's item class, so the gathering methods can offer any class
// to any list and Collect drops the misfits. Load models share one walk, ForEachLoadModelLists,
// which gathering, testing and clearing all use. Generator lists may be absent, so these passes
// test GetTSModels before they go through the families.
constexpr TTSGenModelFamily kPowerSystemTSModelsFamilies[] = {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                           TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer,
                                           TTSGenModelFamily::Other};

// The groups in the order of the case's look-ups.
constexpr TTSModelClassGroup kLookupOrder[] = {
    TTSModelClassGroup::Machine,    TTSModelClassGroup::Exciter,
    TTSModelClassGroup::Governor,   TTSModelClassGroup::Stabilizer,
    TTSModelClassGroup::OtherGenerator, TTSModelClassGroup::DCLine,
    TTSModelClassGroup::LoadCharacteristic, TTSModelClassGroup::LoadRelay};

// Gives the common base class of a group, against which a requested class is tested. The DC line
// case leaves the switch for the last return, so a value outside the enumerators also ends there.
const TTSModelClass& GroupBase(TTSModelClassGroup group) {
  switch (group) {
    case TTSModelClassGroup::Machine: return TTSGenericMachineModelClass();
    case TTSModelClassGroup::Exciter: return TTSGenericExciter::StaticClass();
    case TTSModelClassGroup::Governor: return TTSGenericGovernor::StaticClass();
    case TTSModelClassGroup::Stabilizer: return TTSGenericStabilizer::StaticClass();
    case TTSModelClassGroup::OtherGenerator: return TTSGenericGenOtherModel::StaticClass();
    case TTSModelClassGroup::LoadCharacteristic: return TTSGenericLoadCharacteristicModel::StaticClass();
    case TTSModelClassGroup::LoadRelay: return TTSGenericLoadRelayModel::StaticClass();
    case TTSModelClassGroup::DCLine: break;
  }
  return TTSGenericDCLineModel::StaticClass();
}

// Compares addresses, so only the record base itself passes and a class derived from it does not.
bool IsEveryClass(const TTSModelClass& cls) { return &cls == &TTSGenericObject::StaticClass(); }

// The records of the class from one list: all of them for the list's own base (or for the
// record base), those of exactly the class otherwise.
void Collect(const TTSGenericObjectList* list, const TTSModelClass& cls,
             std::vector<TTSGenericObject*>& out) {
  if (!list) return;
  // The record base needs its own branch: it stands above the list's item class, so the
  // InheritsFrom test below would turn it away. Asking by the item class instead yields the whole
  // list.
  if (IsEveryClass(cls)) list->GetRecordsOfClass(list->ItemClass(), out);
  else if (cls.InheritsFrom(list->ItemClass())) list->GetRecordsOfClass(cls, out);
}

// Every load-model list pair of the case, with the kind of its place (null for the
// system-wide pair): per bus its loads, then the bus; the owners, zones and areas; last the
// system-wide pair.
template <class Visit>
void ForEachLoadModelLists(const TPowerSystem& ps, Visit visit) {
  for (const TBus* bus : ps.Buses()) {
    for (const TBusLoad* load : bus->Loads()) visit(load->GetTSLoadModels(), &TBusLoad::StaticClass());
    visit(bus->GetTSLoadModels(), &TBus::StaticClass());
  }
  for (int i = 0; i < ps.Owners().Count(); ++i)
    visit(ps.Owners().GetOwner(i)->GetTSLoadModels(), &TOwnerObject::StaticClass());
  for (const TZone* zone : ps.Zones()) visit(zone->GetTSLoadModels(), &TZone::StaticClass());
  for (const TArea* area : ps.Areas()) visit(area->GetTSLoadModels(), &TArea::StaticClass());
  visit(ps.GetSystemTSLoadModels(), static_cast<const TKyObjectClass*>(nullptr));
}

// The records of the class kept at the places asked for: with no kind, every place when
// AllPlaces and the system-wide list always; with a kind, the places of that kind.
void CollectLoadModels(const TPowerSystem& ps, const TTSModelClass& cls,
                       std::vector<TTSGenericObject*>& out, bool allPlaces,
                       const TKyObjectClass* kind, bool relays) {
  ForEachLoadModelLists(ps, [&](const TTSLoadModelLists* lists, const TKyObjectClass* place) {
    // The system-wide pair comes with a null place and is wanted only when no kind is given. For
    // example, kind null with allPlaces false takes the system-wide pair alone, while the bus
    // class as kind takes the pairs of buses, but neither those of their loads nor the system-wide
    // one.
    const bool wanted = place == nullptr ? kind == nullptr : (kind == nullptr ? allPlaces : kind == place);
    if (!lists || !wanted) return;
    Collect(relays ? static_cast<const TTSGenericObjectList*>(&lists->Relays) : &lists->Characteristics, cls, out);
  });
}

}  // namespace

TTSSolution& TPowerSystem::TSSolution() const {
  // Made on first use even through a const case. The solution takes a changeable case, hence the
  // cast.
  if (!tsSolution_) tsSolution_ = std::make_shared<TTSSolution>(const_cast<TPowerSystem*>(this));
  return *tsSolution_;
}

// Searches group by group and returns the first class whose model type matches, whereas
// CreateTSModelByName takes the last one. If two groups share a name, the base class decides which
// groups are searched.
const TTSModelClass* TPowerSystem::FindTSModelClassByName(const TTSModelClass* baseClass,
                                                          std::string_view name) const {
  const std::string wanted = AsciiUpperText(TrimBlankView(name));
  // A null base or the record base opens all groups to the search.
  const bool all = !baseClass || IsEveryClass(*baseClass);
  for (const TTSModelClassGroup group : kLookupOrder) {
    // The base class only selects groups. Given a class derived from the exciter base, the whole
    // exciter group is searched, so the class found need not descend from the one given.
    if (!all && !baseClass->InheritsFrom(GroupBase(group))) continue;
    std::vector<const TKyObjectClass*> classes;
    ListTransientModelClassesOf(group, classes);
    for (const TKyObjectClass* cls : classes) {
      // The listing holds general class pointers; an entry that is not a model class is passed
      // over.
      const auto* model = dynamic_cast<const TTSModelClass*>(cls);
      if (model && AsciiUpperText(TrimBlankView(model->ModelType())) == wanted) return model;
    }
  }
  return nullptr;
}

std::unique_ptr<TTSGenericObject> TPowerSystem::CreateTSModelByName(TKyObject* element,
                                                                    std::string_view name) {
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClasses(classes);
  // The last class of the name holds: later groups override earlier ones.
  for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
    const auto* model = dynamic_cast<const TTSModelClass*>(*it);
    // The new record belongs to the caller and is not put into a list here; GetTSModelListOf gives
    // the list that fits the element and class.
    if (model && AsciiSameText(model->ModelType(), name)) return model->Create(this, true, element);
  }
  return nullptr;
}

// Picks the list by the element's run-time type, then by the model class. Null means that the
// element keeps no list for such a class, so callers must test the result.
TTSGenericObjectList* TPowerSystem::GetTSModelListOf(TKyObject* element, const TTSModelClass& modelClass) {
  auto loadList = [&modelClass](TTSLoadModelLists& lists) -> TTSGenericObjectList* {
    if (modelClass.InheritsFrom(lists.Characteristics.ItemClass())) return &lists.Characteristics;
    if (modelClass.InheritsFrom(lists.Relays.ItemClass())) return &lists.Relays;
    return nullptr;
  };
  // No element stands for the system as a whole.
  if (!element) return loadList(SystemTSLoadModels());
  if (auto* gen = dynamic_cast<TGen*>(element)) {
    // The first family whose item class is the model class or an ancestor of it wins. An exciter
    // class fails the machine test and stops at the exciter list.
    for (TTSGenModelFamily family : kPowerSystemTSModelsFamilies) {
      TTSGenericObjectList& list = gen->TSModels().Of(family);
      if (modelClass.InheritsFrom(list.ItemClass())) return &list;
    }
    return nullptr;
  }
  if (auto* line = dynamic_cast<TDCLine*>(element))
    return modelClass.InheritsFrom(line->TSModels().ItemClass()) ? &line->TSModels() : nullptr;
  if (auto* load = dynamic_cast<TBusLoad*>(element)) return loadList(load->TSLoadModels());
  if (auto* bus = dynamic_cast<TBus*>(element)) return loadList(bus->TSLoadModels());
  if (auto* owner = dynamic_cast<TOwnerObject*>(element)) return loadList(owner->TSLoadModels());
  if (auto* zone = dynamic_cast<TZone*>(element)) return loadList(zone->TSLoadModels());
  if (auto* area = dynamic_cast<TArea*>(element)) return loadList(area->TSLoadModels());
  return nullptr;
}

// Gathers from all places into the one vector, which is not emptied here first. Generators come
// first, then DC lines, load characteristics and load relays.
void TPowerSystem::GetTSModelRecords(const TTSModelClass& modelClass,
                                     std::vector<TTSGenericObject*>& list) const {
  for (const TGen* gen : gens_)
    if (const TGenTSModelLists* lists = gen->GetTSModels())
      for (TTSGenModelFamily family : kPowerSystemTSModelsFamilies) Collect(&lists->Of(family), modelClass, list);
  for (const TDCLine* line : DCLines()) Collect(&line->TSModels(), modelClass, list);
  // The two load passes each walk all buses, owners, zones and areas, so they run only for a class
  // that their lists could hold, or for the record base.
  const bool every = IsEveryClass(modelClass);
  if (every || modelClass.InheritsFrom(TTSGenericLoadCharacteristicModel::StaticClass()))
    GetLoadCharacteristicRecords(modelClass, list, true, nullptr);
  if (every || modelClass.InheritsFrom(TTSGenericLoadRelayModel::StaticClass()))
    GetLoadRelayRecords(modelClass, list, true, nullptr);
}

void TPowerSystem::GetLoadCharacteristicRecords(const TTSModelClass& modelClass,
                                                std::vector<TTSGenericObject*>& list, bool allPlaces,
                                                const TKyObjectClass* kind) const {
  CollectLoadModels(*this, modelClass, list, allPlaces, kind, false);
}

void TPowerSystem::GetLoadRelayRecords(const TTSModelClass& modelClass,
                                       std::vector<TTSGenericObject*>& list, bool allPlaces,
                                       const TKyObjectClass* kind) const {
  CollectLoadModels(*this, modelClass, list, allPlaces, kind, true);
}

bool TPowerSystem::HasTSModelRecords() const {
  for (const TGen* gen : gens_)
    if (const TGenTSModelLists* lists = gen->GetTSModels())
      for (TTSGenModelFamily f : kPowerSystemTSModelsFamilies)
        if (lists->Of(f).GetCount() > 0) return true;
  for (const TDCLine* line : DCLines())
    if (line->TSModels().GetCount() > 0) return true;
  bool any = false;
  // The walk cannot be stopped early, so the visitor sets a flag and the answer is given after the
  // last pair. The cheaper generator and DC line tests above return at once.
  ForEachLoadModelLists(*this, [&any](const TTSLoadModelLists* lists, const TKyObjectClass*) {
    if (lists && (lists->Characteristics.GetCount() > 0 || lists->Relays.GetCount() > 0)) any = true;
  });
  return any;
}

void TPowerSystem::ClearTSModelRecords() {
  for (TGen* gen : gens_)
    if (gen->GetTSModels())
      for (TTSGenModelFamily f : kPowerSystemTSModelsFamilies) gen->TSModels().Of(f).Clear();
  for (TDCLine* line : DCLines()) line->TSModels().Clear();
  ForEachLoadModelLists(*this, [](const TTSLoadModelLists* lists, const TKyObjectClass*) {
    if (!lists) return;
    // The shared walk hands out const lists. This method is not const, so the case may be changed
    // and the cast only undoes what the walk added.
    auto* changeable = const_cast<TTSLoadModelLists*>(lists);
    changeable->Characteristics.Clear();
    changeable->Relays.Clear();
  });
}

void TPowerSystem::KeepOneActiveTSModelPerGenerator(bool log) {
  for (TGen* gen : gens_) {
    if (!gen->GetTSModels()) continue;
    // The rule of one active record is applied to each family by itself: a generator may keep an
    // active machine and an active exciter together. The Other family is exempt and left as it
    // stands.
    for (TTSGenModelFamily f : kPowerSystemTSModelsFamilies)
      if (f != TTSGenModelFamily::Other) gen->TSModels().Of(f).EnforceOneActive(log, nullptr);
  }
}

bool TPowerSystem::WriteLoadCharacteristicRecords(TKyStream& stream, int version,
                                                  std::string& errorText) const {
  return WriteLoadCharacteristicModelsToCase(stream, version, *this, errorText);
}

bool TPowerSystem::ReadLoadCharacteristicRecords(TKyStream& stream, int version, std::string& errorText) {
  TTSLoadCharacteristicBlock block;
  // Reading fills a separate block first, so after a failure nothing from the block is applied to
  // the case.
  if (!ReadLoadCharacteristicModelsFromCase(stream, version, *this, block, errorText)) return false;
  ApplyLoadCharacteristicModels(*this, block);
  return true;
}

}  // namespace ky
