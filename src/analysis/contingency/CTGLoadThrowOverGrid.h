// The buses of the case with the bus each one's load is thrown over to, and the reading of a
// load throw-over file into the case from that grid.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

class TPowerSystem;

// Asks for a load throw-over file and reads it; a read that applied no record says so and
// points at the log. False when nothing was read (also on Cancel).
bool ChooseAndReadPTILoadThrowOverFile(TPowerSystem& ps);

// The bus rows of the case with their throw-over bus (number and name); its layout does not
// follow the area and zone filters.
class TCTGBusLoadThrowOverGrid : public TKyBusStringGrid {
 public:
  explicit TCTGBusLoadThrowOverGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  // The columns of the throw-over bus (location 1) say so.
  std::u16string GetColHeader(int col) const override;
  // Reads a chosen throw-over file, then refreshes.
  void ReadThrowOverFile();
};

}  // namespace ky
