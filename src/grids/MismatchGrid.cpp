// The bus mismatch display (see MismatchGrid.h).
#include "grids/MismatchGrid.h"

#include <exception>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "case/SolutionData.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Sort field of the default sort under the DC approximation; otherwise RefreshData takes
// kMismatchS.
constexpr std::uint16_t kMismatchP = 26;
constexpr std::uint16_t kMismatchS = 28;
constexpr std::uint8_t kDescending = 1;

// The mismatches of every bus at the present voltages: the DC P balances under the DC
// approximation, else those of the solution method.
void ComputeMismatches(TPowerSystem& ps) {
  const int n = ps.BusCount();
  if (n == 0) return;
  // The mismatches are worked out from the Y-bus, so a missing one is built first; one already
  // built is kept.
  if (!ps.IsYBusBuilt()) ps.BuildYBus(true);
  if (TPowerSystem::UseDCApprox()) {
    CalculateDCPMismatches(1, n, ps);
    // The DC branch marks the mismatches valid here itself, right after they are calculated.
    ps.Solution().MismatchesValid = true;
  } else {
    CalculateBusMismatches(TTesSolutionOptions::getSolutionMethod(), 1, n, false, ps);
  }
}

}  // namespace

TKyBusMismatchStringGrid::TKyBusMismatchStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 75, nullptr, false) {
  HelpContext = 2040;
}

void TKyBusMismatchStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"AreaName"},
                       {"BusCat", 0, 100},
                       {"BusMismatchP", 0, 100},
                       {"BusMismatchQ", 0, 100, 2, 8, true},
                       {"BusMismatchS", 0, 100, 2, 8, true}},
                      75, true);
}

void TKyBusMismatchStringGrid::RefreshData() {
  try {
    // Only a layout with neither a sort field (0) nor an advanced sort gets the default, so a sort
    // already chosen survives each refresh. Without the DC approximation the field becomes 28, and
    // the next refresh finds it set and skips this block.
    if (TKyStringGridCust* layout = Layout(); layout && layout->GetSortFieldType() == 0 && !layout->AdvancedSort()) {
      layout->SetSort(TPowerSystem::UseDCApprox() ? kMismatchP : kMismatchS, 0, kDescending);
      const int col = FindColumn(layout->GetSortFieldType(), 0);
      // A result below 1 means the layout has no such column; the sort itself stays set, only the
      // column's direction is left alone.
      if (col >= 1) layout->SetColumnSortDirection(col, kDescending);
    }
    // This must come before the inherited refresh, so that the rows are filled and sorted from the
    // new mismatches.
    if (TPowerSystem* ps = GetPowerSystem()) ComputeMismatches(*ps);
    TKyBusStringGrid::RefreshData();
  } catch (const std::exception&) {
    // The grid stays as it was.
  }
}

void TKyBusMismatchStringGrid::AddLocalMenuItems() {
  TKyBusStringGrid::AddLocalMenuItems();
  AddLocalMenuTopItem(KyPmiZeroOutMismatches, GetPmiText("Lismisma", KyPmiZeroOutMismatches),
                      [this] { ZeroOutMismatchesAsked(); });
}

void TKyBusMismatchStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  // These calls follow the inherited options so that they have the last word on the items named.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, false);
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
}

bool TKyBusMismatchStringGrid::PrepareLocalMenu() {
  const bool shown = TKyBusStringGrid::PrepareLocalMenu();
  // Visibility is set each time the menu is prepared, because the DC option may have changed since
  // the item was added.
  if (TKyMenuItem* item = MenuItem(KyPmiZeroOutMismatches)) item->Visible = !TPowerSystem::UseDCApprox();
  return shown;
}

void TKyBusMismatchStringGrid::ZeroOutMismatchesAsked() {
  TPowerSystem* ps = GetPowerSystem();
  // The menu hides the item under the DC approximation, but this method is public, so it checks
  // again.
  if (!ps || TPowerSystem::UseDCApprox()) return;
  const char* unit = "LisMisma";
  const std::string key = "KYS_Msg_ThiswillpermanentlychangethebusshuntvaluesBandGate";
  const std::u16string text = GetMsgText(unit, key + ":1") + u"\n" + GetMsgText(unit, key + ":2") + u"\n\n" +
                              GetMsgText(unit, key + ":3");
  // No is the default answer, and any result other than Yes leaves the shunts untouched.
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
  ZeroOutMismatches(*ps);
  // The shunts have changed, so the grid is refreshed to show the mismatches that are left.
  RefreshDisplay();
}

TKyBusZBRStringGrid::TKyBusZBRStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 75, nullptr, false) {
  HelpContext = 2038;
}

void TKyBusZBRStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"AreaName"},
                       {"BusNomVolt"},
                       {"BusZBRBusNum", 0, KyDefaultWidth, 0},
                       {"BusZBRNeighbors", 0, 200, 0}},
                      75, true);
}

}  // namespace ky
