/*
 * Adapts a data-model grid to one window's pie chart and gauge styles: its menu, columns, cell
 * editing and deletion. Showing and inserting take the same path through the installed case pie
 * front end, and the grid refreshes when the dialog reports true. Deletion narrows the records to
 * styles and hands them, with question callbacks, to a shared routine. These paths depend on the
 * window given at construction; without it no dialog opens and nothing is deleted.
 */
#include "oneline/casepies/PieStyleGrid.h"

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/fields/PieChartGauge.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kSection = "PowerObjGeneric";
constexpr std::string_view kDeleteKey = "KYS_Msg_DeleterecordsdefaultstylescannotbedeletedDefaultst";

// The delete messages are stored as numbered pieces under one key, so piece 3 is looked up as the
// key followed by ":3". Pieces 1 and 2 surround a count; 3 and 4 go to the refusal box.
std::u16string DeletePiece(int n) { return GetMsgText(kSection, std::string(kDeleteKey) + ":" + std::to_string(n)); }

}  // namespace

TKyPieChartGaugeStyleGrid::TKyPieChartGaugeStyleGrid(TKyStringGridCust* layout, TKyFormGeneric* window,
                                                     TKyGenericDataModel* model)
    : TKyGenericDataModelStringGrid(75, layout, &TKyPieChartGaugeStyle::StaticClass(), window, model),
      window_(window) {
  // The questions depend on which rows are default styles; DeleteRecords asks them.
  ConfirmDeletes = false;
}

void TKyPieChartGaugeStyleGrid::SetLocalMenuOptions() {
  // The base runs first because the lookups below work on the menu as it leaves it; an item that
  // is not found is skipped.
  TKyGenericDataModelStringGrid::SetLocalMenuOptions();
  TKyMenuItem& m = LocalMenu();
  for (std::string_view key : {"KYS_PMI_Delete", "KYS_PMI_Insert", "KYS_PMI_Paste"})
    if (TKyMenuItem* item = m.Find(key)) item->Visible = true;
  const auto caption = [&](std::string_view key, std::u16string text) {
    if (TKyMenuItem* item = m.Find(key)) item->Caption = std::move(text);
  };
  const auto pmi = [](std::string_view key) { return GetPmiText(kSection, key); };
  caption("KYS_PMI_AuxiliaryFile", pmi("KYS_PMI_DisplayAuxiliaryFile"));
  caption("Auxiliary File (only selected records)...", pmi("KYS_PMI_DisplayAuxiliaryFileonlyselectedrecords"));
  caption("KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns",
          pmi("KYS_PMI_DisplayAuxiliaryFileonlyselectedrecordscolumns"));
  caption("KYS_PMI_AuxiliaryFileanydata", pmi("KYS_PMI_DisplayAuxiliaryFileanydata"));
  caption("KYS_PMI_AuxiliaryFileonlydata", pmi("KYS_PMI_DisplayAuxiliaryFileonlydata:1") +
                                               UTF8ToWide(TKyPieChartGaugeStyle::StaticClass().objectName()) +
                                               pmi("KYS_PMI_DisplayAuxiliaryFileonlydata:2"));
}

void TKyPieChartGaugeStyleGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  struct TColumn {
    std::uint16_t Field;
    int Width, Decimals;
  };
  const int normal = defaultColumnWidth_;
  static constexpr TColumn kColumns[] = {{1613, 150, 0}, {1629, 0, 0},  {1614, 0, 2},  {1615, 70, 0}, {1682, 70, 2},
                                         {1664, 70, 0},  {1665, 70, 0}, {1656, 70, 0}, {1630, 70, 0}, {1638, 70, 0},
                                         {1639, 70, 0},  {1636, 70, 2}};
  // Width 0 in the table stands for the default width: field 1629 gets defaultColumnWidth_, while
  // 1613 keeps its 150.
  for (const TColumn& c : kColumns) layout.AddColumn(c.Field, 0, false, c.Width ? c.Width : normal, c.Decimals, 8);
}

void TKyPieChartGaugeStyleGrid::OpenStyleDialog() {
  IKyCasePieFrontEnd* frontEnd = CasePieFrontEnd();
  if (!window_ || !frontEnd) return;
  // The cast gives null when the row yields no style, and the dialog is still opened with that
  // null.
  auto* style = dynamic_cast<TKyPieChartGaugeStyle*>(GetRecord(CurrentRow()));
  if (frontEnd->ShowStyleDialog(*window_, style)) RefreshDisplay();
}

void TKyPieChartGaugeStyleGrid::DoShowDialog() { OpenStyleDialog(); }
void TKyPieChartGaugeStyleGrid::DoInsert() { OpenStyleDialog(); }

int TKyPieChartGaugeStyleGrid::CanEditCells() const {
  // Returns 0 only for a window that is not in edit mode; without a window the base class decides.
  return window_ && !window_->IsEditMode() ? 0 : TKyGenericDataModelStringGrid::CanEditCells();
}

bool TKyPieChartGaugeStyleGrid::DeleteRecords(std::vector<TKyObject*>& records) {
  if (!window_) return false;
  std::vector<TScreenObjectStyle*> selected;
  // Records of another class are left out here but still count in the result below.
  for (TKyObject* record : records)
    if (auto* style = dynamic_cast<TScreenObjectStyle*>(record)) selected.push_back(style);
  TStyleDeleteQuestions questions;
  questions.Refuse = [] { KyMessageBox(DeletePiece(3), DeletePiece(4)); };
  questions.Confirm = [](int deletable) {
    const std::u16string question = DeletePiece(1) + UTF8ToWide(std::to_string(deletable)) + DeletePiece(2);
    return KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
  };
  questions.ConfirmAll = [this](int deletable) { return DeleteConfirmText(deletable); };
  TKyFormGeneric& window = *window_;
  const int deleted = DeletePieChartGaugeStyles(
      window.PieGaugeStyles, selected, questions,
      [&window](TScreenObjectStyle& from, TScreenObjectStyle& to) { SwitchPieGaugeStyle(window, from, to); });
  if (deleted > 0) window.RequestRepaint();
  // True only when every record passed in was deleted: with 5 records of which 2 are kept, 3 == 5
  // gives false although the window was repainted.
  return deleted == static_cast<int>(records.size());
}

}  // namespace ky
