/*
 * Lists a case's three-winding transformers, opens their dialogs through case dialog requests and
 * deletes them with or without their windings and buses. Candidates supplies the rows from the
 * case's own list. On a deletion, ConfirmDelete must run first: it stores two answers in the grid,
 * which DeleteRecord passes on to Remove3WXFormer. That function does the work on the case and can
 * also be called without a grid.
 */
#include "grids/ThreeWindingGrid.h"

#include "case/PowerSystem.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

bool NothingAttached(const TBus& bus) {
  return bus.Generators().empty() && bus.Loads().empty() && bus.SwitchedShunts().empty() &&
         bus.Connections().empty();
}

}  // namespace

// The pointer is only compared with those the case holds until a match is found, so a transformer
// of another case is refused with false before anything is read from it or changed.
bool Remove3WXFormer(TPowerSystem& ps, T3WXFormer* transformer, bool deleteWindings, bool removeBuses) {
  if (!transformer) return false;
  bool held = false;
  for (const auto& xf : ps.ThreeWindingXFs()) held = held || xf.get() == transformer;
  if (!held) return false;
  // Windings and buses are fetched now because the transformer cannot be asked for them once it is
  // deleted. The star bus is the to end of the first winding, the tertiary bus the from end of the
  // third.
  TTRLine* windings[3] = {transformer->GetWinding(0), transformer->GetWinding(1), transformer->GetWinding(2)};
  TBus* star = windings[0] ? windings[0]->GetToBus() : nullptr;
  TBus* tertiary = windings[2] ? windings[2]->GetFromBus() : nullptr;
  // Freeing the transformer releases its windings as ordinary branches.
  const bool removed = ps.DeleteThreeWindingXF(transformer);
  if (removed && deleteWindings) {
    // Branches are deleted before buses, so the test for an empty tertiary bus comes after its own
    // winding has been dealt with.
    for (TTRLine* w : windings)
      if (w) ps.DeleteBranch(w);
    if (removeBuses) {
      if (star) ps.DeleteBus(star);
      // Unlike the star bus, the tertiary bus goes only if it has no generators, loads, shunts or
      // connections. The comparison with the star keeps one bus from being deleted twice.
      if (tertiary && tertiary != star && NothingAttached(*tertiary)) ps.DeleteBus(tertiary);
    }
    ps.SetModified(true);
  }
  ps.FreeLastSolutionState();
  return removed;
}

TKy3WXFGrid::TKy3WXFGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &T3WXFormer::StaticClass(), ps, nullptr) {
  HelpContext = 2052;
}

// Follows the order of the case's list; without a case the list is empty.
std::vector<TKyObject*> TKy3WXFGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const auto& xf : ps->ThreeWindingXFs()) list.push_back(xf.get());
  return list;
}

void TKy3WXFGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {{"BusNum3W", 0, KyDefaultWidth, 0, 5}, {"BusNum3W", 1, KyDefaultWidth, 0, 5},
                       {"BusNum3W", 2, KyDefaultWidth, 0, 5}, {"LineCircuit", 0, KyDefaultWidth, 0, 5},
                       {"MW3W", 0}, {"MVAR3W", 0}, {"MW3W", 1}, {"MVAR3W", 1}, {"MW3W", 2}, {"MVAR3W", 2},
                       {"BusNum3W", 3, KyDefaultWidth, 0, 5}, {"BusName_NomVolt", 4, KyDefaultWidth, 0, 5}},
                      d, true);
}

void TKy3WXFGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_RenumberStarBuses", GetPmiText("XF3WSGrid", "KYS_PMI_RenumberStarBuses"), [this] {
    TKyCaseDialogRequest request;
    request.Dialog = std::string(case_dialog::RenumberStarBuses);
    request.Case = GetPowerSystem();
    // Without a case no dialog is requested and the grid is left as it is.
    if (!request.Case) return;
    KyShowCaseDialog(request);
    MarkRecordsChanged();
    RefreshDisplay();
  });
}

bool TKy3WXFGrid::PrepareLocalMenu() {
  const bool shown = TKyElementStringGrid::PrepareLocalMenu();
  // Evaluated each time the menu is prepared, since edit permission and the number of rows can
  // change between openings.
  if (TKyMenuItem* item = MenuItem("KYS_PMI_RenumberStarBuses")) item->Enabled = EditAllowed() && RecordCount() > 0;
  return shown;
}

void TKy3WXFGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

void TKy3WXFGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  auto* xf = dynamic_cast<T3WXFormer*>(GetRecord(CurrentRow()));
  // A row without a transformer, a missing case or a held Shift key ends the call without a
  // dialog.
  if (!ps || !xf || (MouseDownShift & KyGridShiftKey)) return;
  TKyCaseDialogRequest request;
  request.Dialog = "Three Winding Transformer Information";
  request.Case = ps;
  request.Record = xf;
  // Position is the index in the case's list, counted from 0, and not the grid row.
  for (int i = 0; i < ps->ThreeWindingXFCount(); ++i)
    if (ps->GetThreeWindingXF(i) == xf) request.Position = i;
  request.Modal = false;
  KyShowCaseDialog(request);
}

void TKy3WXFGrid::DoInsert() {
  TKyCaseDialogRequest request;
  request.Dialog = "Three Winding Transformer Information";
  request.Case = GetPowerSystem();
  // No list index is -1, and no Record is set either, which sets this request apart from the one
  // DoShowDialog makes.
  request.Position = -1;
  KyShowCaseDialog(request);
  RefreshData();
}

// Both flags are cleared first so that answers from an earlier deletion cannot carry over. The
// second question is asked only after a Yes to the first: a No there leaves both false, and only
// the transformer itself is deleted.
bool TKy3WXFGrid::ConfirmDelete() {
  deleteWindings_ = false;
  removeBuses_ = false;
  const auto ask = [](std::string_view key) {
    return KyMessageDlg(GetMsgText("XF3WSGrid", key), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) ==
           KyResultYes;
  };
  deleteWindings_ = ask("KYS_Msg_Deletetwowindingequivalenttransformers");
  if (deleteWindings_) removeBuses_ = ask("KYS_Msg_RemoveStaranddisconnectedTertiarybuses");
  return true;
}

// A record of another class casts to null, which Remove3WXFormer answers with false.
bool TKy3WXFGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  return ps && Remove3WXFormer(*ps, dynamic_cast<T3WXFormer*>(record), deleteWindings_, removeBuses_);
}

}  // namespace ky
