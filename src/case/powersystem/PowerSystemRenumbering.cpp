// The case's part of renumbering: its two swap lists, the numbers its DC lines and buses keep
// of other buses, and the re-sorting of its tables after numbers changed.
#include <algorithm>

#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/groups/Substation.h"

namespace ky {

// The list is made on the first call and kept by the case, so later calls return the same object
// and swaps gathered earlier are still in it.
TBusNumberSwapList& TPowerSystem::BusSwapList() {
  if (!busSwapList_) busSwapList_ = std::make_shared<TBusNumberSwapList>(this);
  return *busSwapList_;
}

TBusGroupSwapList& TPowerSystem::BusGroupSwapList() {
  if (!groupSwapList_) groupSwapList_ = std::make_shared<TBusGroupSwapList>(this);
  return *groupSwapList_;
}

// A second bus number of 0 means that the bus has none and is not passed to newNumber. Other
// stored numbers are passed unchecked, so the function must accept a number that no bus carries.
void TPowerSystem::RefreshDCLineBusNumbers(const std::function<std::int32_t(std::int32_t)>& newNumber) {
  for (TDCLine* line : dcLines_) line->RenumberStoredBuses(newNumber);
  for (TBus* bus : buses_)
    if (bus->GetSecondBusNum() != 0) bus->SetSecondBusNum(newNumber(bus->GetSecondBusNum()));
}

// Copies numbers from the linked objects into the lines' stored fields. An end without a link
// keeps what it had stored.
void TPowerSystem::RememberDCLineReferenceNumbers() {
  for (TDCLine* line : dcLines_)
    for (const int end : {KyDCRectifier, KyDCInverter}) {
      if (const TBus* bus = line->GetMeasuringBus(end)) line->SetMeasuringBusNumber(end, bus->GetBusNum());
      if (const TTRLine* branch = line->GetControllingTransformer(end); branch && branch->GetFromBus() && branch->GetToBus())
        line->SetWinding(end, branch->GetFromBus()->GetBusNum(), branch->GetToBus()->GetBusNum(),
                         line->GetWindingCircuit(end));
    }
}

// Sorting comes first, so that the indexes are taken from the final table order.
void TPowerSystem::ResortAfterBusRenumbering() {
  SortAllTables();
  IndexBuses(1);
  IndexAreas();
  IndexZones();
  Substations().EnsureSorted();
  FreeSortedAreaNameList();
  FreeSortedZoneNameList();
  FreeSortedSubstationNameList();
  InvalidateGroupTieLists();
}

}  // namespace ky
