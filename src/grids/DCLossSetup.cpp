/*
 * Gives areas and zones their loss multipliers and passes these on to the buses. The value is
 * either one number for all areas, which must pass a confirmation and a range check, or one per
 * group worked out from its losses and load.
 */
#include "grids/DCLossSetup.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr double kChangeThreshold = 5e-7;

// Losses of 3 on a load of 100 give 3 / 100 + 1 = 1.03. A zero or negative load gives 1.0 and
// avoids the division. Store the value before the push, which takes no argument.
void SetFromLosses(TBusGroup& group) {
  const double losses = group.GetLosses(1, false);
  const double load = group.GetTotalLoad(1, true);
  group.SetDCLossMultiplier(static_cast<float>(load > 0 ? losses / load + 1.0 : 1.0));
  group.PushDCLossMultiplierToBuses();
}

}  // namespace

bool IsValidDCLossMultiplier(double value) { return value > 0 && value < 2; }

void TDCLossSetup::ApplyCaseMultiplier(double value) {
  for (int slot = 1; slot <= case_->AreaCount(); ++slot)
    if (TArea* area = case_->GetArea(slot)) {
      area->SetDCLossMultiplier(static_cast<float>(value));
      area->PushDCLossMultiplierToBuses();
    }
}

TDCLossSetup::TOutcome TDCLossSetup::CaseMultiplierEntered(double value, bool leaving) {
  // With 1.0 accepted last, leaving at 1.0000003 asks nothing. The negated comparison also makes a
  // NaN count as unchanged.
  if (leaving && !(std::fabs(value - lastAccepted_) >= kChangeThreshold)) return TOutcome::Unchanged;
  if (KyMessageDlg(GetMsgText("DCLoss", "KYS_Msg_WishToChangeDCLoss"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return TOutcome::Declined;
  // The range is tested only after the user has said yes. A refusal returns before lastAccepted_
  // or an area is touched.
  if (!IsValidDCLossMultiplier(value)) {
    KyMessageDlg(GetMsgText("DCLoss", "KYS_Msg_DCLossMultiplierMustBe"), KyDlgInformation, KyBtnOK, 0, KyResultOK,
                 false);
    return TOutcome::Refused;
  }
  lastAccepted_ = value;
  ApplyCaseMultiplier(value);
  return TOutcome::Accepted;
}

void TDCLossSetup::SetAreaMultipliersFromLosses() {
  for (int slot = 1; slot <= case_->AreaCount(); ++slot)
    if (TArea* area = case_->GetArea(slot)) SetFromLosses(*area);
}

void TDCLossSetup::SetZoneMultipliersFromLosses() {
  for (int slot = 1; slot <= case_->ZoneCount(); ++slot)
    if (TZone* zone = case_->GetZone(slot)) SetFromLosses(*zone);
}

bool TDCLossSetup::AutoButtonsEnabled() { return !TPowerSystem::UseDCApprox(); }

}  // namespace ky
