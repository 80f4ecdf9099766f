/*
 * Narrows the bus grid to buses with at least one regulating device and sizes its generator
 * columns to the case. AcceptsRecord filters the rows, while MostRegulatingGens walks the whole
 * bus table for the largest generator count. SetDefaultData turns that count into columns, so a
 * layout built earlier keeps its old number of them.
 */
#include "grids/RemoteRegBusGrid.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "network/buses/Bus.h"

namespace ky {

TKyGRBusStringGrid::TKyGRBusStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyBusStringGrid(ps, columnWidth, layout, true, nullptr) {
  HelpContext = 2039;
}

bool TKyGRBusStringGrid::AcceptsRecord(const TKyObject& record) const {
  const auto* bus = dynamic_cast<const TBus*>(&record);
  return bus && !bus->RegulatingDevices().empty();
}

// Empty slots in the bus table are skipped, and without a case the result is 0.
int TKyGRBusStringGrid::MostRegulatingGens() const {
  int most = 0;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TBus* bus : ps->Buses())
      if (bus) most = std::max(most, static_cast<int>(bus->GetRegulatingGens().size()));
  return most;
}

void TKyGRBusStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 1}, {"BusName", 0, KyDefaultWidth, 1},
                       {"AreaName", 0, KyDefaultWidth, 1}, {"BusPUVolt", 0, KyDefaultWidth, 5},
                       {"BusRGVoltSet", 0, KyDefaultWidth, 3}, {"BusRGVoltDiff", 0, KyDefaultWidth, 4},
                       {"BusRGAVRable", 0, KyDefaultWidth, 1}, {"BusRGVars", 0, KyDefaultWidth, 1},
                       {"BusRGMinVar", 0, KyDefaultWidth, 1}, {"BusRGMaxVar", 0, KyDefaultWidth, 1},
                       {"BusPVRegString", 3, KyDefaultWidth, 1}, {"BusPVRegString", 1, KyDefaultWidth, 1},
                       {"BusPVRegString", 2, KyDefaultWidth, 1}},
                      d, true);
  // The location k picks the generator: a maximum of 3 adds locations 1 to 3, a maximum of 0 adds
  // none.
  for (int k = 1; k <= MostRegulatingGens(); ++k) KyAddLayoutColumn(layout, "BusRGGenNum", k, 40, 1);
}

}  // namespace ky
