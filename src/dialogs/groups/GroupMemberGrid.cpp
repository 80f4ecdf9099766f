/*
 * Sets the switches that group member grids share at construction, and adds to the local menu they
 * inherit.
 */
#include "dialogs/groups/GroupMemberGrid.h"

namespace ky {

TKyGroupMemberGrid::TKyGroupMemberGrid(TPowerSystem* ps, const TKyObjectClass* recordClass, int helpContext,
                                       int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, recordClass, ps, nullptr) {
  HelpContext = helpContext;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

void TKyGroupMemberGrid::SetLocalMenuOptions() {
  // The inherited options come first, so the items shown below are applied on top of them.
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste", KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
}

}  // namespace ky
