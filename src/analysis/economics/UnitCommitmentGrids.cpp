/*
 * Shows the results of a unit commitment run as grids with one row per time point and one column
 * per generator or group, and lists the generators' commitment inputs in a separate grid. A page
 * entry picks the layout, field and decimals, so one grid class serves all result pages. Rows and
 * column counts are read from the case's run, which these grids look up but never create; without
 * a run they have no rows and no matrix columns.
 */
#include "analysis/economics/UnitCommitmentGrids.h"

#include "analysis/economics/UnitCommitment.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"

namespace ky {

namespace {

constexpr std::uint16_t kUnitCommitmentGridsDate = 774, kUnitCommitmentGridsHour = 775;

}  // namespace

// Each entry holds the page title, the grid id, the field number and the decimals. The field
// decides whether the columns run over generators or groups.
const std::vector<TKyUCGridPage>& KyUCGridPages() {
  static const std::vector<TKyUCGridPage> pages = {
      {"Gen Status", KyGridGenUCStatus, 1414, 0},
      {"Gen LMPs", KyGridGenUCLMP, 1413, 2},
      {"Gen MWs", KyGridGenUCMW, 1412, 1},
      {"Gen Profit", KyGridGenUCProfit, 1411, 2},
      {"BG Assumed Lambda", KyGridBusGroupUCAssumedLambda, 1402, 2},
      {"BG Gen Need", KyGridBusGroupUCGenNeeded, 1401, 1},
      {"BG Gen Actual", KyGridBusGroupUCGenActual, 1404, 1},
      {"BG Gen Difference", KyGridBusGroupUCGenDiff, 1405, 1},
  };
  return pages;
}

// page_ is initialised only after the base constructor has returned, so the methods that read it
// must not be reached from that constructor.
TKyUCTimePointGrid::TKyUCTimePointGrid(TPowerSystem* ps, const TKyUCGridPage& page, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, KyProgramLayout(page.GridId), &TKyUCTimePoint::StaticClass(), ps),
      page_(page) {}

// The pointers are borrowed: the run owns its time points, and the records are valid only as long
// as it keeps them.
std::vector<TKyObject*> TKyUCTimePointGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const TKyUCMainObject* run = KyCaseUCRun(GetPowerSystem()))
    for (const auto& point : run->TimePoints()) records.push_back(point.get());
  return records;
}

void TKyUCTimePointGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 8);
  layout.AddColumn(kUnitCommitmentGridsDate, 0, false, 75, 2, 8);
  layout.AddColumn(kUnitCommitmentGridsHour, 0, false, 65, 2, 8);
  // The page's field starts at location 1; ApplyLayout makes it the matrix field and sets how many
  // columns it spreads over.
  layout.AddColumn(page_.Field, 1, false, defaultColumnWidth_, page_.Decimals, 8);
}

void TKyUCTimePointGrid::ApplyLayout(bool fillHeaders) {
  // Field and column count are set before the base class applies the layout. A run with 12
  // generators and 3 groups gives 12 columns on a generator page and 3 on a group page.
  SetMatrixField(false, page_.Field);
  int columns = 0;
  if (const TKyUCMainObject* run = KyCaseUCRun(GetPowerSystem()))
    columns = KyUCIsGeneratorField(page_.Field) ? static_cast<int>(run->Gens().size()) : run->GroupCount();
  SetLvMatrixCols(columns);
  TKyStringGridPS::ApplyLayout(fillHeaders);
}

void TKyUCTimePointGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  // The results belong to the run: nothing is inserted, deleted or pasted here.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", "KYS_PMI_ShowDialog"}, false);
}

std::u16string TKyUCTimePointGrid::GetColHeader(int col) const {
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (field == page_.Field && IsMatrixLayout())
    if (const auto* point = dynamic_cast<const TKyUCTimePoint*>(GetRecord(1)))
      return UTF8ToWide(point->ColumnHeader(field, GetColumnLocation(col)));
  return TKyStringGridPS::GetColHeader(col);
}

TKyUCGenStringGrid::TKyUCGenStringGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyGenStringGrid(ps, defaultColumnWidth, KyProgramLayout(KyGridGenUC)) {}

void TKyUCGenStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"GenID", 0, 50, 4},
                       {"GenStatus", 0, 60, 2},
                       {"GenMW"},
                       {"GenMWMin"},
                       {"GenMWMax"},
                       {"GenUCInclude", 0, 60, 0},
                       {"GenUCMustRun", 0, 60, 0},
                       {"GenUCNeverRun", 0, 60, 0},
                       {"GenUCMinUpTime", 0, 75, 1},
                       {"GenUCMinDownTime", 0, 75, 1},
                       {"GenUCColdStartTime", 0, 75, 1},
                       {"GenUCStartUpCostWarm", 0, 80, 2},
                       {"GenUCStartUpCostCold", 0, 80, 2},
                       {"GenUCShutDownCost", 0, 80, 2}},
                      defaultColumnWidth_, true);
}

}  // namespace ky
