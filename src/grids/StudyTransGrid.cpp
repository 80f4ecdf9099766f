#include "grids/StudyTransGrid.h"

#include "case/PowerSystem.h"
#include "case/tools/TieLineTransactions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "ui/MessageSink.h"

namespace ky {

std::string KyNextStudyTransactionID(const TArea& from, const TArea& to) {
  const std::string last = from.GetLastStudyTransactionName(&to);
  if (last.empty()) return "1";
  return StringClass::IncrementID(last, static_cast<int>(last.size()));
}

TKyAreaStudyTransGrid::TKyAreaStudyTransGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TStudyTrans::StaticClass(), ps, nullptr) {
  HelpContext = 2059;
}

std::vector<TKyObject*> TKyAreaStudyTransGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TArea* area : ps->Areas())
      for (TStudyTrans* t : area->StudyTransactions()) list.push_back(t);
  return list;
}

void TKyAreaStudyTransGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"AreaNum", 0, 50}, {"AreaName", 0, 80}, {"AreaNum", 1, 50}, {"AreaName", 1, 80},
                       {"MWTRID", 0, 50}, {"MWTRSched", 0, 80}, {"MWTREnabled"}, {"MWTROPFDispatchable"},
                       {"MWTROPFAutoPrice"}, {"MWTRMinMW"}, {"MWTRMaxMW"}, {"MWTRExportTransmissionCharge"},
                       {"MWTRImportTransmissionCharge"}},
                      defaultColumnWidth_, true);
}

void TKyAreaStudyTransGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

void TKyAreaStudyTransGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  TArea* from = nullptr;
  TArea* to = nullptr;
  if (const auto* row = dynamic_cast<const TStudyTrans*>(GetRecord(CurrentRow()))) {
    from = row->GetExportingArea();
    to = row->GetImportingArea();
  } else if (RecordCount() == 0) {
    if (ps->Areas().size() < 2) {
      KyMessageDlg(GetMsgText("LisStudyTrans", "KYS_Msg_CaseonlyhasoneareaAreaToAreatransactionscanonlybed:1") +
                       GetMsgText("LisStudyTrans", "KYS_Msg_CaseonlyhasoneareaAreaToAreatransactionscanonlybed:2"),
                   KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
      return;
    }
    from = ps->Areas()[0];
    to = ps->Areas()[1];
  }
  if (!from || !to) return;
  // The dialog adds the pair on OK.
  TKyCaseDialogRequest request;
  request.Dialog = "Transaction Dialog";
  request.Case = ps;
  request.Records = {from, to};
  request.ID = KyNextStudyTransactionID(*from, *to);
  if (KyShowCaseDialog(request) == KyResultOK) RefreshDisplay();
}

void TKyAreaStudyTransGrid::DoShowDialog() {
  auto* t = dynamic_cast<TStudyTrans*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!t || !ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = "Transaction Dialog";
  request.Case = ps;
  request.Record = t;
  if (KyShowCaseDialog(request) == KyResultOK) {
    for (TArea* area : ps->Areas()) area->SortStudyTransactions();
    RefreshDisplay();
  }
}

bool TKyAreaStudyTransGrid::DeleteRecord(TKyObject* record) {
  // The mirror of a side deleted before is gone already: only sides the case still holds
  // are looked at.
  bool held = false;
  for (TKyObject* present : Candidates()) held = held || present == record;
  if (!held) return false;
  auto* t = static_cast<TStudyTrans*>(record);
  if (!t->GetExportingArea()) return false;
  const std::string id = t->GetID();
  TArea* from = t->GetExportingArea();
  TArea* to = t->GetImportingArea();
  from->DeleteStudyTransaction(id, to);
  MarkRecordsChanged();
  return false;
}

void TKyAreaStudyTransGrid::ClearAndAutoInsert() {
  if (TPowerSystem* ps = GetPowerSystem()) AutoInsertTieLineTransactions(*ps);
  RefreshDisplay();
}

}  // namespace ky
