// The group side of the injection group definitions (see InjectionGroupDefGroups.h).
#include "dialogs/injection/InjectionGroupDefGroups.h"

#include "foundation/CaptionLookup.h"
#include "network/groups/InjectionGroup.h"

namespace ky {

// UpdateDetail runs after the base refresh so that the record count and current row it reads are
// the refreshed ones.
void TKyDefInjectionGroupStringGrid::RefreshData() {
  TKyParticipationGroupGrid::RefreshData();
  UpdateDetail();
}

// The cell is made current before UpdateDetail, which finds its group through CurrentRow(). The
// point grids therefore hold the new group by the time NotifyGridChanged and GridSelectCell run.
void TKyDefInjectionGroupStringGrid::SelectCell(int col, int row) {
  SetCurrentCell(col, row);
  UpdateDetail();
  NotifyGridChanged();
  GridSelectCell(col, row);
}

void TKyDefInjectionGroupStringGrid::UpdateDetail() {
  TInjectionGroup* subject = nullptr;
  if (RecordCount() > 0) {
    subject = dynamic_cast<TInjectionGroup*>(GetRecord(CurrentRow()));
    if (!subject) return;
  }
  for (TKyPPointGrid* grid : Details)
    if (grid) grid->SetGroupQuiet(subject);
}

std::u16string KyPointsCreatedOnlyByMessage(std::u16string_view allPointsCaption) {
  return GetMsgText("lisInjGrps", "KYS_Msg_ParticipationPointsCanOnlyBeCreatedBy:1") + std::u16string(allPointsCaption) +
         GetMsgText("lisInjGrps", "KYS_Msg_ParticipationPointsCanOnlyBeCreatedBy:2");
}

}  // namespace ky
