// The grid of all contingencies' violations (see CTGGrids.h).
#include <algorithm>

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "objects/GridLayoutContainer.h"
#include "grids/KyGridMenu.h"
#include "grids/KyStringGridCust.h"
#include "grids/ViolationGrids.h"
#include "network/ContingencyObjectViolList.h"

namespace ky {

namespace {

constexpr std::string_view kCreateInterface = "KYS_PMI_CreateContingentInterfaceForSelection";

}  // namespace

TKyViolationCTGGenericStringGrid::TKyViolationCTGGenericStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, &TViolationCTG::StaticClass(), ps) {
  SetDataModel(ps);
}

void TKyViolationCTGGenericStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"CTGLabel", 0, 140},
                       {"LimViolID", 0, 140},
                       {"LimViolCat"},
                       {"LimViolValue"},
                       {"LimViolLimit"},
                       {"LimViolPct"}},
                      defaultColumnWidth_, true);
}

void TKyViolationCTGGenericStringGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  AddLocalMenuItem(std::string(kCreateInterface), GetPmiText("Lisviol", kCreateInterface),
                   [this] { CreateContingentInterfaces(); });
}

void TKyViolationCTGGenericStringGrid::UpdateExtraMenuItems() {
  TKyStringGridPS::UpdateExtraMenuItems();
  const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(CurrentRow()));
  if (TKyMenuItem* item = MenuItem(kCreateInterface))
    item->Enabled = pair && pair->Contingency && KyContingencyOnlySwitchesBranches(*pair->Contingency);
}

TKyObject* TKyViolationCTGGenericStringGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(row));
  return pair ? pair->GetElement() : nullptr;
}

int TKyViolationCTGGenericStringGrid::CreateContingentInterfaces() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return 0;
  int made = 0;
  const TKyGridRect& s = Selection();
  for (int row = std::max(s.Top, 1); row <= s.Bottom; ++row) {
    const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(row));
    if (pair && pair->Contingency && pair->Violation &&
        KyCreateContingentInterface(*ps, *pair->Violation, *pair->Contingency))
      ++made;
  }
  if (made > 0) ps->SetModified(true);
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
  return made;
}

}  // namespace ky
