// The buses that generators regulate from elsewhere: a bus grid listing the buses with
// regulating devices, with one BusRGGenNum column per regulating generator of the bus that
// has the most (counted when the layout is built).
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

class TKyGRBusStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyGRBusStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Remotely Regulated Bus Records"; }
  bool AcceptsRecord(const TKyObject& record) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The largest number of regulating generators of any bus of the case.
  int MostRegulatingGens() const;
};

}  // namespace ky
