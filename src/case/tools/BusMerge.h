// Merging buses into one: the number a merge proposes for the remaining bus, the new bus a
// merge makes, and the checks and steps of one merge (the bus merging dialog, the bus grid's
// merge and the script command share them).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;

// Erases every display object of a record from the open diagrams (the program installs it;
// none: a merge leaves the diagrams alone).
using TKyDiagramEraser = std::function<void(const TKyObject& record)>;
void SetBusMergeDiagramEraser(TKyDiagramEraser eraser);
// Merges the listed buses into Kept (which keeps its number; the others are deleted), the
// branches between two of them (Kept included) and every listed bus that goes leaving the
// open diagrams first.
void MergeBusesOffDiagrams(TPowerSystem& ps, const std::vector<TBus*>& buses, TBus* kept);

// The first gap above the smallest listed number in the case's run of consecutive bus
// numbers (the highest number plus 1 when the run reaches the end, or for an empty list);
// 0 when that is 100000 or more.
int SuggestMergedBusNumber(const TPowerSystem& ps, const std::vector<TBus*>& buses);

// A new bus for the listed buses: their mean voltage (1.0 when the mean is 0) and mean
// angle, the suggested number when a listed bus has Number, the number as its name when the
// name is empty; joined to the substation of that number when one exists. Null when the
// case cannot take another bus.
TBus* CreateMergedBus(TPowerSystem& ps, const std::vector<TBus*>& buses, int number, std::string name,
                      float nominalKV, int substationNumber, int zoneNumber, int areaNumber);

// The remaining bus's properties and the buses to merge (the list is the caller's; a kept
// listed bus is taken out of it).
struct TBusMergeRequest {
  std::vector<TBus*> Buses;
  int Number = 1;
  std::string Name = "new bus";
  double NominalKV = 138.0;
  int Area = 1;
  int Zone = 1;
  int Substation = 0;
};

// Why a merge was refused (the case unchanged): a listed bus left the case, the number
// belongs to another bus, a nominal voltage not above 0, a DC terminal (the case's own
// message), or no room for the new bus.
enum class TBusMergeOutcome { Merged, MissingBus, NumberTaken, BadVoltage, NotMergeable, CaseFull };

// The merge: the listed bus of the requested number is kept (moved to the area, zone and
// substation, renamed, given the nominal voltage), else a new bus is made; every other
// listed bus gives up its devices and branch ends to it and is deleted, with the branches
// between merged buses. Message gets the refusal text for MissingBus, NumberTaken and
// CaseFull. Remaining gets the bus that stays.
TBusMergeOutcome MergeBusList(TPowerSystem& ps, TBusMergeRequest& request, TBus*& remaining, std::u16string& message);

}  // namespace ky
