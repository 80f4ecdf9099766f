// Storing a custom result choice (see CustomResultSelection.h).
#include "analysis/timestep/CustomResultSelection.h"

#include "analysis/timestep/TimeStepResultsSummary.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"

namespace ky {

// The array index is the kind's number, the same index StoreCustomResultChoice uses to write back.
TKyCustomResultChoice PresentCustomResultChoice(const TKyOPFTimePointList& list) {
  TKyCustomResultChoice choice;
  for (int k = 0; k < KyCustomResultKinds; ++k) choice[static_cast<std::size_t>(k)] = list.CustomResults[k];
  return choice;
}

// Each kind is compared with the stored definition, replaced only where it differs, and flagged.
// Field lists are compared in order, so the same fields in another order count as a change,
// because stored values belong to columns by position.
TKyCustomResultChanges StoreCustomResultChoice(TKyOPFTimePointList& list, const TKyCustomResultChoice& choice) {
  TKyCustomResultChanges changes{};
  bool clear[KyCustomResultKinds] = {};
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    const TKyCustomResultDefinition& next = choice[static_cast<std::size_t>(k)];
    TKyCustomResultDefinition& present = list.CustomResults[k];
    // Missing locations are location 0.
    std::vector<int> locations = next.FieldLocations;
    // This both pads and cuts: three field types with locations {2} give {2, 0, 0}, and surplus
    // locations are dropped. Comparing the padded list keeps a choice that merely left out
    // trailing zeros from counting as a change and losing its results.
    locations.resize(next.FieldTypes.size(), 0);
    const bool objects = present.Objects != next.Objects;
    const bool fields = present.FieldTypes != next.FieldTypes || present.FieldLocations != locations;
    if (objects) {
      present.Objects = next.Objects;
      for (TKyObject* o : present.Objects) list.Track(o);
    }
    if (fields) {
      present.FieldTypes = next.FieldTypes;
      present.FieldLocations = std::move(locations);
    }
    clear[k] = changes[static_cast<std::size_t>(k)] = objects || fields;
  }
  // The clearing comes after all definitions are stored and gets one flag per kind, so results of
  // unchanged kinds are kept. With no change the call is still made, with every flag false.
  list.ClearAllPointResults(clear);
  // Confirming the same choice again does not mark the list as modified.
  if (std::find(changes.begin(), changes.end(), true) != changes.end()) list.SetModified(true);
  return changes;
}

long long CustomResultChoiceMemoryMB(const TKyCustomResultChoice& choice, int points) {
  std::vector<long long> objects, fields;
  // A kind with nothing chosen still adds its zeros, so that objects[k] and fields[k] keep
  // describing the same kind.
  for (const TKyCustomResultDefinition& d : choice) {
    objects.push_back(static_cast<long long>(d.Objects.size()));
    fields.push_back(static_cast<long long>(d.FieldTypes.size()));
  }
  return CustomResultsMemoryMB(objects, fields, points);
}

const std::vector<TKyCustomResultPage>& CustomResultPages() {
  using K = TKyCustomResultKind;
  // Each row carries its own Kind, so take the kind from there and not from the row's position.
  // The table is built on the first call and the returned reference stays valid until the program
  // ends.
  static const std::vector<TKyCustomResultPage> kPages = {
      {K::Area, "Areas", "Select Areas", "Area Fields to Store:"},
      {K::Bus, "Buses", "Select Buses", "Bus Fields to Store:"},
      {K::Gen, "Generators", "Select Generators", "Generator Fields to Store"},
      {K::InjectionGroup, "Injection Groups", "Select Injection Groups", "Injection Group Fields to Store:"},
      {K::Interface, "Interfaces", "Select Interfaces", "Interface Fields to Store:"},
      {K::Line, "Lines", "Select Lines", "Line Fields to Store:"},
      {K::Owner, "Owners", "Select Owners", "Owner Fields to Store"},
      {K::SuperArea, "Super Areas", "Select Superareas", "Super Area Fields to Store:"},
      {K::Transformer, "Transformers", "Select Transformers", "Transformer Fields to Store:"},
      {K::Zone, "Zones", "Select Zones", "Zone Fields to Store:"},
  };
  return kPages;
}

// The pointers are borrowed from the case, which keeps the objects; use the list only while the
// case's objects stay in place. Objects come in the case's own order.
std::vector<TKyObject*> CustomResultCandidates(const TPowerSystem& ps, TKyCustomResultKind kind) {
  std::vector<TKyObject*> objects;
  switch (kind) {
    case TKyCustomResultKind::Area:
      for (TArea* a : ps.Areas()) objects.push_back(a);
      break;
    case TKyCustomResultKind::Bus:
      for (TBus* b : ps.Buses()) objects.push_back(b);
      break;
    case TKyCustomResultKind::Gen:
      for (TGen* g : ps.Gens()) objects.push_back(g);
      break;
    case TKyCustomResultKind::InjectionGroup:
      for (const auto& g : ps.InjectionGroups()) objects.push_back(g.get());
      break;
    case TKyCustomResultKind::Interface:
      for (const auto& i : ps.Interfaces()) objects.push_back(i.get());
      break;
    case TKyCustomResultKind::Line:
    case TKyCustomResultKind::Transformer:
      // Both kinds walk the same branch chain. Comparing the two truth values puts each branch
      // under exactly one of them: a branch that is no transformer matches only when Line is asked
      // for.
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
        if (b->IsTransformer() == (kind == TKyCustomResultKind::Transformer)) objects.push_back(b);
      break;
    case TKyCustomResultKind::Owner:
      // GetOwner can answer null for an index, and such entries are skipped; super areas below are
      // treated the same way.
      for (int i = 0; i < ps.Owners().Count(); ++i)
        if (TOwnerObject* o = ps.Owners().GetOwner(i)) objects.push_back(o);
      break;
    case TKyCustomResultKind::SuperArea:
      for (int i = 0; i < ps.SuperAreaCount(); ++i)
        if (TSuperArea* a = ps.GetSuperArea(i)) objects.push_back(a);
      break;
    case TKyCustomResultKind::Zone:
      for (TZone* z : ps.Zones()) objects.push_back(z);
      break;
  }
  return objects;
}

}  // namespace ky
