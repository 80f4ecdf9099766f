// Facility analysis: the fewest AC branches whose opening separates the facility (study
// buses whose Selected field is set) from the external system (external buses that are not
// selected), found by unit-capacity augmenting paths over the closed branches.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TPowerSystem;

struct TCutBranch {
  int FromBus = 0;
  int ToBus = 0;
  std::string Circuit;
  bool operator==(const TCutBranch&) const = default;
};

struct TMinimumCutResult {
  // Bus counts: external (E), facility (F) and external buses that are selected (X).
  int ExternalCount = 0;
  int FacilityCount = 0;
  int ConflictCount = 0;
  // The sum over E (F) buses of their usable branches less one.
  int ExternalCapacity = 0;
  int FacilityCapacity = 0;
  // False when there is no E bus, no F bus or any X bus: nothing was searched.
  bool Ready = false;
  // Every augmenting path as its bus numbers, from the facility end.
  std::vector<std::vector<int>> Paths;
  std::vector<TCutBranch> Cut;
  // "Graph structure incomplete", "No path exists" or "Min Cut Found".
  std::string Status;
};

TMinimumCutResult FindMinimumCut(const TPowerSystem& ps);

}  // namespace ky
