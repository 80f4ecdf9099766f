// The device grids of the edit-mode substation dialog: the generators, loads and switched
// shunts at the buses of one substation, or, with none bound ("Unassigned Buses"), at the
// buses that belong to no substation.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

class TSubstation;

// Whether the device's bus lies in the substation (with none: in no substation).
bool KyDeviceAtSubstation(const TKyObject& device, const TSubstation* substation);

template <class TBaseGrid>
class TKySpecialSubDeviceGrid : public TBaseGrid {
 public:
  TKySpecialSubDeviceGrid(TPowerSystem* ps, TSubstation* substation) : TBaseGrid(ps), substation_(substation) {}
  bool InBusGroup(const TKyObject& record) const override { return KyDeviceAtSubstation(record, substation_); }
  std::u16string IgnorePreFilterString() const override { return {}; }

 private:
  TSubstation* substation_;
};

using TKySpecialSubBusGroupGenStringGrid = TKySpecialSubDeviceGrid<TKyGenStringGrid>;
using TKySpecialSubBusGroupLoadStringGrid = TKySpecialSubDeviceGrid<TKyLoadStringGrid>;
using TKySpecialSubBusGroupSSStringGrid = TKySpecialSubDeviceGrid<TKySSStringGrid>;

}  // namespace ky
