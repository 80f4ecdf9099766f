// Storing a custom result choice (see CustomResultSelection.h).
#include "analysis/timestep/CustomResultSelection.h"

#include "analysis/timestep/TimeStepResultsSummary.h"

#include <algorithm>

namespace ky {

TKyCustomResultChoice PresentCustomResultChoice(const TKyOPFTimePointList& list) {
  TKyCustomResultChoice choice;
  for (int k = 0; k < KyCustomResultKinds; ++k) choice[static_cast<std::size_t>(k)] = list.CustomResults[k];
  return choice;
}

TKyCustomResultChanges StoreCustomResultChoice(TKyOPFTimePointList& list, const TKyCustomResultChoice& choice) {
  TKyCustomResultChanges changes{};
  bool clear[KyCustomResultKinds] = {};
  for (int k = 0; k < KyCustomResultKinds; ++k) {
    const TKyCustomResultDefinition& next = choice[static_cast<std::size_t>(k)];
    TKyCustomResultDefinition& present = list.CustomResults[k];
    // Missing locations are location 0.
    std::vector<int> locations = next.FieldLocations;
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
  list.ClearAllPointResults(clear);
  if (std::find(changes.begin(), changes.end(), true) != changes.end()) list.SetModified(true);
  return changes;
}

long long CustomResultChoiceMemoryMB(const TKyCustomResultChoice& choice, int points) {
  std::vector<long long> objects, fields;
  for (const TKyCustomResultDefinition& d : choice) {
    objects.push_back(static_cast<long long>(d.Objects.size()));
    fields.push_back(static_cast<long long>(d.FieldTypes.size()));
  }
  return CustomResultsMemoryMB(objects, fields, points);
}

}  // namespace ky
