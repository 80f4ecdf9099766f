// The outage lists of the system outages window (see CTGGrids.h).
#include <algorithm>

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {

namespace {

// Narrows the lists of the system outages window to what is out of service. The line list takes
// its base grid's records and erases those in service, while the others judge one record at a time
// in AcceptsRecord. An element's own status decides first, and its buses count only while
// AlsoCheckBusStatus is set; the bus list looks at the bus connection alone.
bool Energised(const TBus* bus) { return bus && bus->IsConnected(); }

// An element at a bus is out when it is open, or (with the bus check) closed at a bus that
// is not energised.
template <class TDevice>
bool DeviceOut(const TKyObject& record, bool checkBus) {
  const auto* device = dynamic_cast<const TDevice*>(&record);
  if (!device) return false;
  return !device->GetStatus() || (checkBus && !Energised(device->GetBus()));
}

}  // namespace

std::vector<TKyObject*> TKyLineOutageStringGrid::SourceRecords() {
  std::vector<TKyObject*> records = TKyLineStringGrid::SourceRecords();
  // The predicate answers true for what is dropped, so a record that is not a branch returns true
  // and the outage test is negated at the end.
  std::erase_if(records, [this](const TKyObject* record) {
    const auto* branch = dynamic_cast<const TTRLine*>(record);
    if (!branch) return true;
    const bool out = !branch->GetStatus() || (AlsoCheckBusStatus && (!Energised(branch->GetFromBus()) ||
                                                                     !Energised(branch->GetToBus())));
    return !out;
  });
  return records;
}

bool TKyGenOutageStringGrid::AcceptsRecord(const TKyObject& record) const {
  return DeviceOut<TGen>(record, AlsoCheckBusStatus);
}

bool TKyLoadOutageStringGrid::AcceptsRecord(const TKyObject& record) const {
  return DeviceOut<TBusLoad>(record, AlsoCheckBusStatus);
}

bool TKyShuntOutageStringGrid::AcceptsRecord(const TKyObject& record) const {
  return DeviceOut<TSwitchedSHunt>(record, AlsoCheckBusStatus);
}

bool TKyBusOutageStringGrid::AcceptsRecord(const TKyObject& record) const {
  const auto* bus = dynamic_cast<const TBus*>(&record);
  // The null test comes first because Energised(nullptr) is false, and its negation alone would
  // let records that are not buses into the list.
  return bus && !Energised(bus);
}

TKyMSLineOutageStringGrid::TKyMSLineOutageStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyMSLineStringGrid(ps, 75, layout) {}

bool TKyMSLineOutageStringGrid::AcceptsRecord(const TKyObject& record) const {
  const auto* line = dynamic_cast<const TMSLine*>(&record);
  if (!line) return false;
  // One dead end is enough: a line with a nonzero status code, a connected from bus and an
  // unconnected to bus is listed with the bus check and left out without it.
  return line->GetStatusCode() == 0 ||
         (AlsoCheckBusStatus && (!Energised(line->GetFromBus()) || !Energised(line->GetToBus())));
}

}  // namespace ky
