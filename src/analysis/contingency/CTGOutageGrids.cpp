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
  return bus && !Energised(bus);
}

TKyMSLineOutageStringGrid::TKyMSLineOutageStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, &TMSLine::StaticClass(), ps) {
  SetDataModel(ps);
}

void TKyMSLineOutageStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 80},
                       {"BusName"},
                       {"BusNum", 1, 80},
                       {"BusName", 1},
                       {"LineCircuit", 0, 55},
                       {"MSLineName", 0, 120},
                       {"MSLineStatus"},
                       {"MSLineNSections", 0, 60, 0}},
                      defaultColumnWidth_, true);
}

int TKyMSLineOutageStringGrid::BusIndexOfCell(int col, int row) const {
  const auto* line = dynamic_cast<const TMSLine*>(GetRecord(row));
  if (!line) return 0;
  return IndexOfBus(GetColumnLocation(col) == 1 ? line->GetToBus() : line->GetFromBus());
}

std::vector<TKyObject*> TKyMSLineOutageStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const TKyObject* filter = GetFilter();
  for (TMSLine* line = ps->FirstMSLine(); line; line = line->NextMSLine()) {
    const bool inService = line->GetStatusCode() != 0;
    const bool out = !inService || (AlsoCheckBusStatus && (!Energised(line->GetFromBus()) ||
                                                           !Energised(line->GetToBus())));
    if (!out) continue;
    if (filter && !line->MeetsFilter(filter, true)) continue;
    records.push_back(line);
  }
  return records;
}

}  // namespace ky
