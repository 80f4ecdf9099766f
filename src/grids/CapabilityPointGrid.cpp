/*
 * Shows the points of the generators' capability curves and sends editing to the generator that
 * owns a point. Candidates gathers the points for the base grid, which filters them into rows.
 * DoShowDialog and DoInsert both start from the record of the current row, and only a row without
 * a point leads to the dialog of a new generator.
 */
#include "grids/CapabilityPointGrid.h"

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"

namespace ky {

TGenVarLimStringGrid::TGenVarLimStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TGenVarLim::StaticClass(), ps, nullptr) {
  EmptyText1 = "None";
  EmptyText2 = "Defined";
}

std::vector<TKyObject*> TGenVarLimStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  // A generator without a curve adds nothing, so curves of 3, 0 and 2 points give 5 rows, in
  // generator order.
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TGen* gen : ps->Gens())
      if (TGenVarLimList* curve = gen->GetCapabilityCurve())
        for (int i = 0; i < curve->Count(); ++i) list.push_back(curve->GetItem(i));
  return list;
}

void TGenVarLimStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"BusNum"}, {"GenID"}, {"GenMW"}, {"GenMVRMin"}, {"GenMVRMax"}}, defaultColumnWidth_,
                      true);
}

void TGenVarLimStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", "KYS_PMI_Paste"}, true);
}

void TGenVarLimStringGrid::DoShowDialog() {
  const auto* point = dynamic_cast<const TGenVarLim*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  TGen* gen = point ? point->GetGenerator() : nullptr;
  if (!gen || !ps) return;
  // The request names the generator rather than the point; a generator without a bus passes bus
  // number 0.
  ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, gen, ps->GetGenIndex(gen), gen->GetID(),
                    gen->GetBus() ? gen->GetBus()->GetBusNum() : 0);
}

void TGenVarLimStringGrid::DoInsert() {
  if (dynamic_cast<const TGenVarLim*>(GetRecord(CurrentRow()))) {
    DoShowDialog();
    return;
  }
  InsertWithDialog(case_dialog::GenOptions, "1");
}

}  // namespace ky
