// The tie lines of one substation as the run-mode substation dialog lists them: from bus,
// the far end's substation, area and zone, to bus, circuit, flow, status and losses.
#pragma once

#include "grids/BranchGrids.h"

namespace ky {

class TSubstation;

class TKySubTieLineStringGrid : public TKyTieLineStringGrid {
 public:
  TKySubTieLineStringGrid(TPowerSystem* ps, TSubstation* substation, TKyStringGridCust* layout = nullptr,
                          int defaultColumnWidth = 75);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

}  // namespace ky
