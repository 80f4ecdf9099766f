// The topology of the present case against the stored base case, over fifteen kinds of
// elements: a present element is added when it has no base-case record and in both when it
// has one; a base-case record is removed when its link status is not 0. The links are the
// base case's (TPSBaseCase::LinkToCase relinks them by the base case's key kind).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TPowerSystem;
class TPSBaseCase;

enum TKyTopologyKind : int {
  KyTopoBuses,
  KyTopoLoads,
  KyTopoSwitchedShunts,
  KyTopoGenerators,
  KyTopoBranches,
  KyTopoDCLines,
  KyTopoAreas,
  KyTopoZones,
  KyTopoSuperAreas,
  KyTopoTransformers,
  KyTopoInterfaces,
  KyTopoInjectionGroups,
  KyTopoSubstations,
  KyTopoNomograms,
  KyTopoMTDCRecords,
};
inline constexpr int KyTopologyKindCount = 15;

// "Buses" ... "MT DC Records" (tab captions) and "Bus" ... "MT DC Record" (summary rows).
std::string_view TopologyKindCaption(int kind);
std::string_view TopologyKindRowCaption(int kind);
// The present object type of the kind (transformers: the branches of the transformer kind).
const TKyObjectClass& TopologyKindClass(int kind);

// Whether a present element of the kind is added (no base-case record; a transformer also
// when its branch's record has no transformer record).
bool TopologyIsAdded(const TKyObject& element, int kind);
// The present elements of the kind that are added (Added) or in both, in the case's order.
std::vector<TKyObject*> TopologyPresentElements(TPowerSystem& ps, int kind, bool added);
// The base-case records of the kind whose link status is not 0, in the base case's order
// (none without a base case).
std::vector<TKyObject*> TopologyRemovedRecords(const TPSBaseCase* baseCase, int kind);

struct TTopologyCounts {
  int Added = 0;
  int Removed = 0;
  int Both = 0;
};
std::array<TTopologyCounts, KyTopologyKindCount> CountTopologyDifferences(TPowerSystem& ps,
                                                                         const TPSBaseCase* baseCase);

// The key fields (variable names) by which a removed record of the kind is addressed in the
// present kind's auxiliary data (ByName: names and nominal kV), and the values of every removed
// record of the kind; with UseFilters only records that meet the area/zone filters.
std::vector<std::string> TopologyRemovedKeyFields(int kind, bool byName);
std::vector<std::vector<std::string>> TopologyRemovedKeys(const TPSBaseCase& baseCase,
                                                          const TPowerSystem& ps, int kind,
                                                          bool byName, bool useFilters);

}  // namespace ky
