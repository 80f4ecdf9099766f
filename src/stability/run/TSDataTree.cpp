// The data window's tree of model types (see TSDataTree.h).
#include "stability/run/TSDataTree.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/TSGenModelEditing.h"

namespace ky {

namespace {

// Both the tree builder and the node resolver walk this array, so a group added here is shown and
// recognised alike. All is left out because it is the resolver's fallback, not a group node.
constexpr TTSLoadOwners kTSDataTreeGroups[] = {TTSLoadOwners::Loads, TTSLoadOwners::Buses, TTSLoadOwners::Owners,
                                               TTSLoadOwners::Zones, TTSLoadOwners::Areas, TTSLoadOwners::System};

// System has no object class and so an empty caption; its text is therefore spelled out here.
std::string TSDataTreeGroupText(TTSLoadOwners owners) {
  return owners == TTSLoadOwners::System ? std::string("System") + "-Specific" : TSLoadOwnersCaption(owners) + "-Specific";
}

}  // namespace

const TKyObjectClass* TSLoadOwnersClass(TTSLoadOwners owners) {
  switch (owners) {
    case TTSLoadOwners::Loads: return &TBusLoad::StaticClass();
    case TTSLoadOwners::Buses: return &TBus::StaticClass();
    case TTSLoadOwners::Owners: return &TOwnerObject::StaticClass();
    case TTSLoadOwners::Zones: return &TZone::StaticClass();
    case TTSLoadOwners::Areas: return &TArea::StaticClass();
    case TTSLoadOwners::System:
    case TTSLoadOwners::All: break;
  }
  return nullptr;
}

std::string TSLoadOwnersCaption(TTSLoadOwners owners) {
  const TKyObjectClass* cls = TSLoadOwnersClass(owners);
  return cls != nullptr ? WideToUTF8(cls->objectNamePretty()) : std::string();
}

// Gathers records in a fixed order: loads, buses, owners, zones, areas, then the system list. With
// All every step runs; with another value just the matching one does.
std::vector<TTSGenericObject*> CollectTSLoadModels(const TPowerSystem& ps, const TTSModelClass& cls,
                                                   TTSLoadModelKind kind, TTSLoadOwners owners) {
  std::vector<TTSGenericObject*> records;
  const TTSModelClass& family = TSLoadFamilyBaseClass(kind);
  const auto take = [&](const TTSLoadModelLists* lists) {
    if (lists == nullptr) return;
    // The cast gives both branches one list type, so the reference binds to the owner's own list.
    const TTSGenericObjectList& list =
        kind == TTSLoadModelKind::Relay ? static_cast<const TTSGenericObjectList&>(lists->Relays) : lists->Characteristics;
    for (int i = 0; i < list.GetCount(); ++i)
      if (TTSGenericObject* r = list.GetItem(i); &cls == &family || &r->ModelClass() == &cls) records.push_back(r);
  };
  const bool all = owners == TTSLoadOwners::All;
  if (all || owners == TTSLoadOwners::Loads)
    for (const TBus* bus : ps.Buses())
      for (const TBusLoad* load : bus->Loads()) take(load->GetTSLoadModels());
  if (all || owners == TTSLoadOwners::Buses)
    for (const TBus* bus : ps.Buses()) take(bus->GetTSLoadModels());
  if (all || owners == TTSLoadOwners::Owners)
    for (int i = 0; i < ps.Owners().Count(); ++i) take(ps.Owners().GetOwner(i)->GetTSLoadModels());
  if (all || owners == TTSLoadOwners::Zones)
    for (const TZone* zone : ps.Zones()) take(zone->GetTSLoadModels());
  if (all || owners == TTSLoadOwners::Areas)
    for (const TArea* area : ps.Areas()) take(area->GetTSLoadModels());
  if (all || owners == TTSLoadOwners::System) take(ps.GetSystemTSLoadModels());
  return records;
}

// Tries the generator families, then the DC line base, then the two load bases. Only the base
// object itself matches; a model type inside a family gives no group, and BuildTSDataTree then
// returns an empty tree.
std::optional<TTSModelClassGroup> TSGroupOfFamilyBase(const TTSModelClass& family) {
  for (int f = 0; f < KyTSGenModelFamilyCount; ++f)
    if (&TSGenFamilyBaseClass(static_cast<TTSGenModelFamily>(f)) == &family)
      return TSGroupOfGenFamily(static_cast<TTSGenModelFamily>(f));
  if (&family == &TTSGenericDCLineModel::StaticClass()) return TTSModelClassGroup::DCLine;
  if (const std::optional<TTSLoadModelKind> kind = TSLoadKindOfFamilyBase(family)) return TSGroupOfLoadKind(*kind);
  return std::nullopt;
}

std::optional<TTSLoadModelKind> TSLoadKindOfFamilyBase(const TTSModelClass& family) {
  for (TTSLoadModelKind kind : {TTSLoadModelKind::Characteristic, TTSLoadModelKind::Relay})
    if (&family == &TSLoadFamilyBaseClass(kind)) return kind;
  return std::nullopt;
}

std::vector<TTSDataTreeNode> BuildTSDataTree(const TTSModelClass& family, std::uint8_t filter) {
  std::vector<TTSDataTreeNode> roots;
  const std::optional<TTSModelClassGroup> group = TSGroupOfFamilyBase(family);
  if (!group) return roots;
  std::vector<const TTSModelClass*> types = TSModelTypesOfGroup(*group, filter);
  // Having a load kind is what decides whether the tree gets owner groups, here and in
  // ResolveTSDataNode.
  const bool load = TSLoadKindOfFamilyBase(family).has_value();
  if (load)
    std::stable_sort(types.begin(), types.end(), [](const TTSModelClass* a, const TTSModelClass* b) {
      return AsciiUpperText(a->ModelType()) < AsciiUpperText(b->ModelType());
    });
  std::vector<TTSDataTreeNode> typeNodes;
  // Inner bases that carry the family's own type text ("Generic") would only stand for the
  // whole family again: "All" does that.
  const std::string familyType = AsciiUpperText(TrimBlank(family.ModelType()));
  for (const TTSModelClass* cls : types)
    if (AsciiUpperText(TrimBlank(cls->ModelType())) != familyType)
      typeNodes.push_back({cls->ModelType(), KyTSNodeImagePlain, {}});
  roots.push_back({"All", KyTSNodeImagePlain, {}});
  // The type nodes are copied, not moved, because each owner group below needs them again.
  roots.insert(roots.end(), typeNodes.begin(), typeNodes.end());
  if (!load) return roots;
  for (TTSLoadOwners owners : kTSDataTreeGroups) {
    TTSDataTreeNode node{TSDataTreeGroupText(owners), KyTSNodeImageGroup, {}};
    node.Children.push_back({"All", KyTSNodeImagePlain, {}});
    node.Children.insert(node.Children.end(), typeNodes.begin(), typeNodes.end());
    roots.push_back(std::move(node));
  }
  return roots;
}

// "GENROU (12)" becomes "GENROU". Text without a parenthesis comes back untrimmed, and text that
// starts with one comes back empty.
std::string StripTSDataCount(const std::string& text) {
  const std::size_t open = text.find('(');
  return open == std::string::npos ? text : TrimBlank(text.substr(0, open));
}

// Any old count is stripped first, so repeated updates do not pile up: "GENROU (3)" with a count
// of 5 gives "GENROU (5)".
std::string WithTSDataCount(const std::string& text, int count) {
  return StripTSDataCount(text) + " (" + std::to_string(count) + ")";
}

// Turns the displayed texts back into a class and owners, ignoring counts and case. For a load
// family, root "System-Specific (4)" with node "All (4)" gives the family base and System. The
// texts must therefore stay in the form that BuildTSDataTree gives them.
TTSDataNodeTarget ResolveTSDataNode(const TPowerSystem& ps, const TTSModelClass& family, const std::string& rootText,
                                    const std::string& nodeText) {
  TTSDataNodeTarget target;
  const std::string root = AsciiUpperText(StripTSDataCount(rootText));
  const std::string node = AsciiUpperText(StripTSDataCount(nodeText));
  const bool load = TSLoadKindOfFamilyBase(family).has_value();
  target.Class = &family;
  if (node != "ALL") {
    // The class can be null after this lookup. Load families fall back to the family base below;
    // for other families the null stays in the target, and CountTSDataNodeRecords counts it as 0.
    target.Class = ps.FindTSModelClassByName(&family, TrimBlank(node));
    // A group node stands for its whole family.
    if (target.Class == nullptr && load) target.Class = &family;
  }
  if (!load) return target;
  target.Owners = TTSLoadOwners::All;
  // A root that matches no group, such as "All" or a model type at the top level, leaves All in
  // place, so the lists of every kind of owner are read.
  for (TTSLoadOwners owners : kTSDataTreeGroups)
    if (root == AsciiUpperText(TSDataTreeGroupText(owners))) target.Owners = owners;
  return target;
}

// For a load family the kind picks characteristic or relay lists and the target's owners narrow
// them. Other families are counted by class alone, and Owners is ignored.
int CountTSDataNodeRecords(const TPowerSystem& ps, const TTSModelClass& family, const TTSDataNodeTarget& target) {
  if (target.Class == nullptr) return 0;
  if (const std::optional<TTSLoadModelKind> kind = TSLoadKindOfFamilyBase(family))
    return static_cast<int>(CollectTSLoadModels(ps, *target.Class, *kind, target.Owners).size());
  return static_cast<int>(CollectTSModels(ps, *target.Class).size());
}

}  // namespace ky
