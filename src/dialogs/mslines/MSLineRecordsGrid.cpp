/*
 * Lists the case's multi-section lines as grid rows and carries out the commands on them.
 * Candidates supplies the rows and SetDefaultData the columns; the local menu is built, shown and
 * enabled in three separate overrides. Dialogs are opened by name through a request to
 * KyShowCaseDialog, and commands that can change lines refresh the grid afterwards. Deleting takes
 * two steps that share withContents_: ConfirmDelete sets it and DeleteRecord reads it.
 */
#include "dialogs/mslines/MSLineRecordsGrid.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/BranchGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/PowerFlowList.h"
#include "network/branches/MSLine.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kMSLineRecordsGridUnit = "LisMSLin";

// Any result other than the expected one counts as a no. The caller names that result because some
// questions are answered with Yes and others with OK.
bool AskedYes(const WideString& text, int type, int buttons, int yes) {
  return KyMessageDlg(text, type, buttons, 0, yes, false) == yes;
}

}  // namespace

TKyMSLineStringGrid::TKyMSLineStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TMSLine::StaticClass(), ps, nullptr) {
  HelpContext = 2050;
}

void TKyMSLineStringGrid::BeforeAuxSave() { KyAskBusIdentifierBeforeAuxSave("LisMSLin"); }

// Rows follow the order of the case's own chain of lines, with no filter applied here; without a
// case the list is empty.
std::vector<TKyObject*> TKyMSLineStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TMSLine* line = ps->FirstMSLine(); line; line = line->NextMSLine()) list.push_back(line);
  return list;
}

void TKyMSLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The second value is the column's location: 0 and 1 tell the from bus and the to bus apart for
  // the repeated BusNum and BusName. BusIndexOfCell relies on the same numbers.
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 2, 6},
                       {"BusName", 0, KyDefaultWidth, 2, 6},
                       {"BusNum", 1, KyDefaultWidth, 2, 6},
                       {"BusName", 1, KyDefaultWidth, 2, 6},
                       {"LineCircuit", 0, KyDefaultWidth, 2, 6},
                       {"MSLineNSections", 0, KyDefaultWidth, 2, 6},
                       {"MSLineAllowMixedStatuses", 0, KyDefaultWidth, 2, 6},
                       {"MSLineStatus", 0, KyDefaultWidth, 2, 6}},
                      defaultColumnWidth_, true);
}

int TKyMSLineStringGrid::BusIndexOfCell(int col, int row) const {
  const auto* line = dynamic_cast<const TMSLine*>(GetRecord(row));
  if (!line) return 0;
  // Location 0 means the from bus, and that includes columns such as LineCircuit which belong to
  // neither end. Among the default columns only the second BusNum and BusName give the to bus.
  return IndexOfBus(GetColumnLocation(col) == 0 ? line->GetFromBus() : line->GetToBus());
}

void TKyMSLineStringGrid::AddLocalMenuItems() {
  // The base items are added first, so the three commands of this grid follow them in the menu.
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem(std::string(KyPmiLongLineVoltageProfile), UTF8ToWide(std::string(KyPmiLongLineVoltageProfile)),
                   [this] { ShowLongLineVoltageProfile(); });
  AddLocalMenuItem(std::string(KyPmiMergeSections), GetPmiText(kMSLineRecordsGridUnit, KyPmiMergeSections), [this] { MergeSections(); });
  AddLocalMenuItem(std::string(KyPmiRenumberDummyBuses), GetPmiText(kMSLineRecordsGridUnit, KyPmiRenumberDummyBuses),
                   [this] { RenumberDummyBuses(); });
}

void TKyMSLineStringGrid::SetLocalMenuOptions() {
  // The base class sets its own choice first; the call below then shows the items this grid needs.
  // Both the list and the items added in AddLocalMenuItems go by the same keys, so a key must
  // match in both places.
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", KyPmiQuickPowerFlowList, KyPmiBusViewOneline,
                      KyPmiSubstationViewOneline, KyPmiLongLineVoltageProfile, KyPmiMergeSections,
                      KyPmiRenumberDummyBuses},
                     true);
}

bool TKyMSLineStringGrid::PrepareLocalMenu() {
  const bool shown = TKyElementStringGrid::PrepareLocalMenu();
  // Merging and renumbering change the case, so they are enabled only when editing is allowed and
  // there is at least one row. The voltage profile is not tied to this.
  const bool editable = EditAllowed() && RecordCount() > 0;
  for (std::string_view key : {KyPmiMergeSections, KyPmiRenumberDummyBuses})
    if (TKyMenuItem* item = MenuItem(key)) item->Enabled = editable;
  return shown;
}

void TKyMSLineStringGrid::DoInsert() {
  // No record is named in the request, which sets inserting apart from DoShowDialog. The run mode
  // chooses between the information and the options dialog in both.
  TKyCaseDialogRequest request;
  request.Dialog = std::string(IsRunMode() ? case_dialog::MSLineInformation : case_dialog::MSLineOptions);
  request.Case = GetPowerSystem();
  request.Position = -1;
  KyShowCaseDialog(request);
  RefreshData();
}

void TKyMSLineStringGrid::DoShowDialog() {
  auto* line = dynamic_cast<TMSLine*>(GetRecord(CurrentRow()));
  // A row that holds no line, or a grid without a case, opens nothing.
  if (!line || !GetPowerSystem()) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(IsRunMode() ? case_dialog::MSLineInformation : case_dialog::MSLineOptions);
  request.Case = GetPowerSystem();
  request.Record = line;
  KyShowCaseDialog(request);
  RefreshData();
}

bool TKyMSLineStringGrid::ConfirmDelete() {
  // The answer chooses how to delete, not whether to: No still returns true, and the lines are
  // then deleted without their parts. It stays in withContents_ for each DeleteRecord call until
  // the next ConfirmDelete.
  withContents_ = AskedYes(GetMsgText(kMSLineRecordsGridUnit, "KYS_Msg_Deletethelinesanddummybusesinthemultisectionlines"),
                           KyDlgConfirmation, KyBtnYes | KyBtnNo, KyResultYes);
  return true;
}

bool TKyMSLineStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* line = dynamic_cast<TMSLine*>(record);
  if (!ps || !line) return false;
  // With contents the line goes together with its parts; otherwise only the multi-section record
  // is deleted. The case is marked as modified only when the deletion succeeded.
  const bool done = withContents_ ? ps->DeleteObjectWithParts(line) : ps->DeleteMSLine(line);
  if (done) ps->SetModified(true);
  return done;
}

std::vector<TMSLine*> TKyMSLineStringGrid::SelectedLines() const {
  std::vector<TMSLine*> lines;
  // Selected records that are not multi-section lines are dropped, so the result can be empty even
  // with a selection.
  for (TKyObject* record : SelectedRecordsWithinRows())
    if (auto* line = dynamic_cast<TMSLine*>(record)) lines.push_back(line);
  return lines;
}

// Converts the selected lines after two questions, and both must be agreed to. Returns true only
// when at least one line was passed to the conversion.
bool TKyMSLineStringGrid::MergeSections() {
  bool merged = false;
  TPowerSystem* ps = GetPowerSystem();
  if (ps && AskedYes(GetMsgText(kMSLineRecordsGridUnit, "KYS_Msg_Wouldyouliketoconverttheselectiontosinglelinerecords"),
                     KyDlgInformation, KyBtnYes | KyBtnNo, KyResultYes)) {
    const std::string key = "KYS_Msg_MultiSectionLineswithseriescapacitorsortransformers";
    const WideString warning =
        GetMsgText(kMSLineRecordsGridUnit, key + ":1") + GetMsgText(kMSLineRecordsGridUnit, key + ":2") + GetMsgText(kMSLineRecordsGridUnit, key + ":3");
    if (AskedYes(warning, KyDlgInformation, KyBtnOK | KyBtnCancel, KyResultOK)) {
      const std::vector<TMSLine*> lines = SelectedLines();
      if (!lines.empty()) {
        ps->ConvertMultiSectionLinesToBranches(lines);
        // The conversion changes which branches the buses join, so the connection lists are
        // emptied and then built anew. Without the clearing step the old entries would still be
        // there when the new ones are made.
        ps->ClearBusConnections();
        ps->CreateBusConnections();
        ps->SetModified(true);
        // Runs after the connections are rebuilt, so that the onelines are linked to the case in
        // its new state.
        RelinkOnelinesAfterGridChange();
        merged = true;
      }
    }
  }
  // Outside the questions on purpose of order: the grid is marked and refreshed after a declined
  // merge as well.
  MarkRecordsChanged();
  RefreshData();
  return merged;
}

void TKyMSLineStringGrid::RenumberDummyBuses() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::RenumberDummyBuses);
  request.Case = GetPowerSystem();
  // Without a case the method leaves before the dialog opens, and the grid is not refreshed.
  if (!request.Case) return;
  KyShowCaseDialog(request);
  MarkRecordsChanged();
  RefreshData();
}

void TKyMSLineStringGrid::ShowLongLineVoltageProfile() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LineVoltageProfile);
  request.Case = GetPowerSystem();
  for (TMSLine* line : SelectedLines()) request.Records.push_back(line);
  // An empty selection opens no dialog. The lines travel in Records, the list, where DoShowDialog
  // uses the single Record; the grid is not refreshed afterwards.
  if (!request.Records.empty()) KyShowCaseDialog(request);
}

}  // namespace ky
