// The grids of transfer limiters (see TransferLimiterGrids.h).
#include "analysis/transfer/TransferLimiterGrids.h"

#include "analysis/atc/TransferLimiter.h"
#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridFrontEnd.h"

namespace ky {

namespace {

// Fills a grid with transfer limiters, either from the one list given to SetLimiterList or, in
// scenario mode, from the lists of the case's scenarios. Candidates collects the rows and passes
// each limiter through the kind filter in Shows. Kind and mode together also choose the saved
// layout's id and the default columns, so a change of mode rebuilds the columns before the rows
// are reloaded. Rows are records standing for limiters, and LimiterAt and DeleteRecord go back
// from record to limiter before they act.
constexpr std::uint16_t kTransferLimiterGridsCTGSkip = 205;
// CellEdited compares a column's field type with these two numbers; an edit in a column of another
// type gets the base handling and nothing more.
constexpr std::uint16_t kTransferLimiterGridsLineMonEle = 450;

}  // namespace

int TransferLimiterGridID(TLimiterGridKind kind, bool scenarioMode) {
  switch (kind) {
    case TLimiterGridKind::Branches: return scenarioMode ? 416 : 116;
    case TLimiterGridKind::Interfaces: return scenarioMode ? 417 : 150;
    case TLimiterGridKind::NomogramInterfaces: return scenarioMode ? 418 : 209;
    default: return scenarioMode ? 415 : 109;
  }
}

// The base class is built before kind_ and scenarioMode_ are set, so the layout id has to come
// from the parameters. Branches, for example, gives 116 for a single run and 416 in scenario mode.
TKyTransferLimiterStringGrid::TKyTransferLimiterStringGrid(TPowerSystem* ps, TLimiterGridKind kind, bool scenarioMode)
    : TKyElementStringGrid(75, KyProgramLayout(TransferLimiterGridID(kind, scenarioMode)), &TransferLimiterRecordClass(),
                           ps, nullptr),
      kind_(kind),
      scenarioMode_(scenarioMode) {
  HelpContext = 15;
  EmptyText1 = scenarioMode ? "None" : "Not";
  EmptyText2 = scenarioMode ? "Defined" : "Determined";
}

bool TKyTransferLimiterStringGrid::Shows(const TTransferLimiter& limiter) const {
  switch (kind_) {
    case TLimiterGridKind::Branches: return limiter.GetKind() == TTransferLimiterKind::Branch;
    case TLimiterGridKind::Interfaces: return limiter.GetKind() == TTransferLimiterKind::Interface;
    case TLimiterGridKind::NomogramInterfaces: return limiter.GetKind() == TTransferLimiterKind::NomogramInterface;
    default: return true;
  }
}

std::vector<TKyObject*> TKyTransferLimiterStringGrid::Candidates() const {
  std::vector<TKyObject*> out;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return out;
  // A null list adds no rows, because the loop condition tests it before Count is called.
  const auto take = [&](const TTransferLimiterList* list) {
    for (int i = 0; list && i < list->Count(); ++i)
      if (Shows(*list->Items(i))) out.push_back(TransferLimiterRecord(*ps, *list->Items(i)));
  };
  if (scenarioMode_) {
    // The lookup that does not create a state is used, so filling a grid leaves a case without
    // transfer analysis as it was.
    if (const TATCCaseState* state = FindATCCaseState(*ps))
      for (int s = 0; s < state->Scenarios.Count(); ++s) take(state->Scenarios.Items(s)->GetLimiterList());
  } else {
    take(list_);
  }
  return out;
}

// The grid keeps the bare pointer and reads it again at each reload, so the list must stay alive
// until another one, or null, is set here.
void TKyTransferLimiterStringGrid::SetLimiterList(const TTransferLimiterList* list, bool scenarioMode) {
  list_ = list;
  if (scenarioMode != scenarioMode_ && Layout()) {
    // The other mode has other default columns.
    scenarioMode_ = scenarioMode;
    while (Layout()->ColumnCount() > 0) Layout()->DeleteColumn(Layout()->ColumnCount() - 1);
    // SetDefaultData reads scenarioMode_ to decide on the three index columns, so the new mode has
    // to be stored before this call.
    SetDefaultData(*Layout());
    ApplyLayout(true);
  }
  // Needed for a grid without a layout, which skips the block above and would otherwise keep the
  // old mode.
  scenarioMode_ = scenarioMode;
  // An empty list reads "None Defined", a missing one outside scenario mode "Not Determined".
  EmptyText1 = list_ || scenarioMode_ ? "None" : "Not";
  EmptyText2 = list_ || scenarioMode_ ? "Defined" : "Determined";
  MarkRecordsChanged();
  RefreshData();
}

TTransferLimiter* TKyTransferLimiterStringGrid::LimiterAt(int row) const { return LimiterOfRecord(GetRecord(row)); }

// Columns that share a field name are told apart by the number after it, as with the two BusNum
// columns of a branch. A branch grid gets 11 columns from here, and 14 in scenario mode.
void TKyTransferLimiterStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  if (scenarioMode_)
    for (const char* v : {"ATCLineZoneChanges", "ATCGenChanges", "ATCInterfaceChanges"})
      KyAddLayoutColumn(layout, v, 0, 40, 2, 10);
  KyAddLayoutColumn(layout, "CTGViolMaxLine", 0, 70, 2, 10);
  switch (kind_) {
    case TLimiterGridKind::All:
      // Wide enough for a branch's text with its voltages.
      KyAddLayoutColumn(layout, "LimViolID", 1, 360, 2, 8);
      break;
    case TLimiterGridKind::Branches:
      KyAddLayoutColumn(layout, "BusNum", 0, 80, 1, 9);
      KyAddLayoutColumn(layout, "BusName", 0, 80, 1, 9);
      KyAddLayoutColumn(layout, "BusNum", 1, 80, 1, 9);
      KyAddLayoutColumn(layout, "BusName", 1, 80, 1, 9);
      KyAddLayoutColumn(layout, "LineCircuit", 0, 50, 1, 9);
      break;
    case TLimiterGridKind::Interfaces:
      KyAddLayoutColumn(layout, "IntNum", 0, 80, 1, 8);
      KyAddLayoutColumn(layout, "FGName", 0, 200, 1, 30);
      break;
    case TLimiterGridKind::NomogramInterfaces:
      KyAddLayoutColumn(layout, "FGName", 1, 200, 1, 30);
      KyAddLayoutColumn(layout, "IntNum", 1, 80, 1, 8);
      break;
  }
  KyAddLayoutColumn(layout, "CTGLabel", 0, 120, 2, 8);
  // Numbers fit in 50 pixels; the headers need more.
  KyAddLayoutColumn(layout, "LinePTDF", 1, 60, 2, 6);
  KyAddLayoutColumn(layout, "LimViolValue", 0, 90, 2, 6);
  KyAddLayoutColumn(layout, "LimViolLimit", 0, 70, 2, 6);
}

void TKyTransferLimiterStringGrid::SetLocalMenuOptions() {
  // The base call goes first so that the two settings below have the last word on Insert and
  // Delete.
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert"}, false);
  ShowLocalMenuItems({"KYS_PMI_Delete"}, true);
}

bool TKyTransferLimiterStringGrid::DeleteRecord(TKyObject* record) {
  TTransferLimiter* limiter = LimiterOfRecord(record);
  // The limiter itself names its list. In scenario mode the rows come from several lists and list_
  // is not consulted, so it could not serve here.
  TTransferLimiterList* owner = limiter ? limiter->GetOwner() : nullptr;
  if (!owner) return false;
  for (int i = 0; i < owner->Count(); ++i)
    if (owner->Items(i) == limiter) {
      owner->Extract(i);
      // Its record goes at once, not at the next reload.
      if (TPowerSystem* ps = GetPowerSystem()) DropStaleTransferLimiterRecords(*ps);
      return true;
    }
  return false;
}

void TKyTransferLimiterStringGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (field != kTransferLimiterGridsCTGSkip && field != kTransferLimiterGridsLineMonEle) return;
  // Contingency and element lists elsewhere show the same flags.
  RequestRefreshAllDisplays();
  // The handler is optional, and calling an empty std::function would throw.
  if (OnFlagsEdited) OnFlagsEdited();
}

}  // namespace ky
