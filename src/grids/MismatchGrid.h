// The bus mismatch display: every bus with its real and reactive power mismatches (the P
// mismatch only under the DC approximation), largest first unless the layout sorts
// otherwise, and an item that moves the remaining mismatches into the bus shunts. Beside it
// the display of the groupings of buses joined by zero-impedance branches.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

inline constexpr const char* KyPmiZeroOutMismatches = "KYS_PMI_ZerooutMismatchValues";

class TKyBusMismatchStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusMismatchStringGrid(TPowerSystem* ps);

  std::string PasteID() const override { return "Bus Mismatches"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The caption, the mismatches computed again, then the bus grid's refresh; a layout without
  // a sort sorts by the largest mismatch. Errors leave the grid as it was.
  void RefreshData() override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // Asks (Yes/No) before the shunts change; Yes zeroes the mismatches out and refreshes.
  void ZeroOutMismatchesAsked();

 protected:
  std::u16string GridTextTail() const override { return u"Bus Mismatches"; }
};

// The buses with the group of buses each is joined to by zero-impedance branches: its
// primary bus and its neighbours.
class TKyBusZBRStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusZBRStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

}  // namespace ky
