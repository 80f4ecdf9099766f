// A user reads the results of the flow tools in the program's grids, whose rows are records
// of the field protocol under their stored captions: the line loading replicator's changes,
// the overload correction's generators and substations (opened from a branch's menu on a
// oneline in Run mode) and the PTDF window's direction list with its automatic insertion.
#include "journeys/JourneyToolWindows.h"
#include "journeys/JourneyOnelines.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "analysis/sensitivity/forms/LineCorrectionForm.h"
#include "analysis/sensitivity/forms/LineLoadingReplicatorForm.h"
#include "analysis/sensitivity/forms/PTDFForm.h"
#include "analysis/sensitivity/forms/SensitivityRecordGrids.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "case/forms/AutoInsertDirectionsDialog.h"
#include "case/forms/DirectionDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "objects/FileTypeTable.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/symbols/LineSymbols.h"
#include "options/EnvironmentOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace sensitivity_records_journey {

// Adds only a caption reader to the shared tool window fixture. Each test opens its own case,
// enters run mode and then brings up one tool, so no test rests on what another left behind.
class SensitivityRecordsJourney : public test::JourneyToolWindowCase {
 protected:
  // Grid columns count from 1. The wide caption is turned into UTF-8 so that it compares with
  // plain literals.
  static std::string Header(const TKyStringGrid& grid, int col) { return WideToUTF8(grid.GetColHeader(col)); }
};

TEST_F(SensitivityRecordsJourney, TheReplicatorListsItsChangesAsInjectionChangeRecords) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  // An injection group of the units with room to move.
  const int index = ps->AddInjectionGroup(std::make_unique<TInjectionGroup>("Movers", ps));
  TInjectionGroup* group = ps->GetInjectionGroup(index);
  // Units at the slack bus stay out of the group, since the slack takes up the mismatch that the
  // other injections leave.
  for (TGen* gen : ps->Gens())
    if (gen->IsOnline(false) && gen->GetBus()->GetBusTypeCode() != KyBusTypeSlack) {
      // GetMW is per unit here, so 1.0 is one whole system base: with a base of 100 MVA, a unit at
      // 0.4 gets a maximum of 1.4, which is 140 MW.
      gen->SetMWMax(static_cast<float>(gen->GetMW(false) + 1.0));
      group->AddOrUpdatePoint(gen, KyPointGen, true, KyPFSpecified, 1);
    }
  ASSERT_TRUE(RunByName("LineLoadingReplicator"));
  auto* form = OpenWindowOf<TfrmLineLoadingReplicator>();
  ASSERT_NE(form, nullptr);
  TTRLine* branch = ps->FirstBranch();
  form->ChooseBranch(branch, false);
  form->ChooseInjectionGroup(group);
  // The box is read after the branch and group are chosen, so the target is relative to what it
  // then shows: 12 becomes 17. A spin box clamps values to its range, so a narrow range would
  // shrink the step.
  form->DesiredFlowBox()->setValue(form->DesiredFlowBox()->value() + 5.0);
  // On failure the last message box explains why. The empty check comes first because back() on an
  // empty container is undefined.
  ASSERT_TRUE(form->CalculateInjectionChanges()) << (sink_.boxes.empty() ? "" : WideToUTF8(sink_.boxes.back().Text));
  TInjectionChangeStringGrid& grid = form->ChangeGrid();
  ASSERT_GT(grid.RecordCount(), 1);
  EXPECT_EQ(grid.RecordCount(), form->Changes().Count());
  const std::vector<std::string> headers{"Type", "Bus Num", "Bus Name", "ID", "Distribution Factor",
                                         "Injection Change (MW)", "Present Injection (MW)", "New Injection (MW)"};
  // Columns start at 1 and the vector at 0, so column 1 is checked against headers[0]. The
  // streamed number tells which column failed.
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(Header(grid, col), headers[static_cast<std::size_t>(col - 1)]) << col;
  TInjectionChangeRecord* first = grid.ChangeOfRow(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->objectName(), "InjectionChange");
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 1)), "Gen");
  // The cast to TGen rests on the group having been filled with generator points only.
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 2)), std::to_string(static_cast<TGen*>(first->Change().Device)->GetBus()->GetBusNum()));
  SnapshotOf(*form, "replicator_change_records");
  // "Set Max and Min Load Values" (with the loads' own limits chosen) opens the load records.
  QPushButton* loadLimits = nullptr;
  // The button is found by its caption, so a reworded caption leaves the pointer null and stops
  // the test at the assertion.
  for (QPushButton* button : form->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Set Max and Min Load Values")) loadLimits = button;
  ASSERT_NE(loadLimits, nullptr);
  EXPECT_TRUE(loadLimits->isEnabled());
  // Counts the windows afresh at each call, so one newly opened window shows up as a difference of
  // one.
  const auto windows = [this] { return window_->findChildren<QMdiSubWindow*>().size(); };
  const auto before = windows();
  loadLimits->click();
  QApplication::processEvents();
  EXPECT_EQ(windows(), before + 1);
  form->UseMultiplierButton()->setChecked(true);
  EXPECT_FALSE(loadLimits->isEnabled());
  // The grid's auxiliary-file save writes the changes as InjectionChange records.
  const std::string file = ky::test::TestFolder().string() + "/injection_changes.aux";
  ASSERT_TRUE(grid.SaveRecords(file, false, false, nullptr, AuxFormAuxDef));
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match only at the very start, so the result is 0 when
  // the file opens with this header and npos otherwise.
  EXPECT_EQ(text.rfind("DATA (InjectionChange, [", 0), 0U) << text;
  EXPECT_NE(text.find("GenericMW:1"), std::string::npos) << text;
}

// The branch is overloaded by lowering its rating instead of raising its flow: a flow of 50 gives
// a rating of 40, a loading of 125%. The correction is then started through the menu item's own
// action.
TEST_F(SensitivityRecordsJourney, TheOverloadCorrectionFromABranchsMenuListsGeneratorAndSubstationRecords) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  TKyForm* oneline = test::DrawOnelineByAutomaticInsertion(*window_, 6, 5);
  ASSERT_NE(oneline, nullptr);
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TMultiLineGenericObject* symbol = nullptr;
  // ForEach visits every object, so the test on symbol keeps the first match. Multi-line objects
  // linked to something other than a branch are passed over, which makes the later static cast
  // valid.
  oneline->Objects().ForEach([&symbol](TScreenObject* o) {
    if (auto* line = dynamic_cast<TMultiLineGenericObject*>(o); line && !symbol && dynamic_cast<TTRLine*>(line->GetLinkedObject()))
      symbol = line;
  });
  ASSERT_NE(symbol, nullptr);
  auto* branch = static_cast<TTRLine*>(symbol->GetLinkedObject());
  // Its rating below its flow.
  branch->SetRatingMVA(branch->GetLimitRatingIndex(),
                       static_cast<float>(branch->GetMVAFlowAtBus(branch->GetFromBus(), false) * 0.8));
  // This one assignment accounts for the single row expected in the substation grid further down.
  ps->SetBusSubstationByNumber(ps->Gens().front()->GetBus(), 1, false, 0, "", "First");
  // The items are held in a named vector because the iterator found next points into it and is
  // used again to run the action.
  std::vector<TKyCaseMenuItem> items = BranchMenuItems(*symbol, KyMenuModeRun);
  auto correct = std::find_if(items.begin(), items.end(),
                              [](const TKyCaseMenuItem& item) { return item.CaptionKey == "KYS_PMI_CorrectLineOverloads"; });
  ASSERT_NE(correct, items.end());
  bool seen = false;
  // Queued before the action runs, because the action may not return until its form closes. The
  // zero timer fires as soon as an event loop turns, and closing the form at the end lets control
  // come back.
  QTimer::singleShot(0, [&] {
    TLineCorrectionForm* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TLineCorrectionForm*>(w); f && f->isVisible()) form = f;
    // With no visible form the flag stays false, and the check after the action fails instead of
    // passing with nothing examined.
    if (!form) return;
    seen = true;
    EXPECT_EQ(form->IncreaseGrid().RecordCount(), static_cast<int>(ps->Gens().size()));
    EXPECT_EQ(Header(form->IncreaseGrid(), 4), "Gen MW, Actual + Proposed");
    EXPECT_EQ(Header(form->DecreaseGrid(), 6), "Sensitivity Decrease Flow Decrease Gen");
    EXPECT_EQ(form->IncreaseGrid().GetRecord(1)->objectName(), "Gen");
    form->Pages()->setCurrentIndex(TLineCorrectionForm::GeneratorPage);
    SnapshotOf(*form, "overload_correction_generators");
    form->Pages()->setCurrentIndex(TLineCorrectionForm::SubstationPage);
    ASSERT_EQ(form->SubstationIncreaseGrid().RecordCount(), 1);
    EXPECT_EQ(form->SubstationIncreaseGrid().GetRecord(1)->objectName(), "Substation");
    EXPECT_EQ(Header(form->SubstationDecreaseGrid(), 5), "Gen Decrease Range");
    SnapshotOf(*form, "overload_correction_substations");
    form->close();
  });
  correct->Action();
  QApplication::processEvents();
  EXPECT_TRUE(seen);
}

TEST_F(SensitivityRecordsJourney, TheDirectionListInsertsDirectionsAndShowsThemByNumber) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/kundur_v32_andes.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(RunByName("TransDist1"));
  auto* form = OpenWindowOf<TTransactionDistributionFactors>();
  ASSERT_NE(form, nullptr);
  form->SetMultipleMode(true);
  TKyDirectionStringGrid& grid = form->DirectionGrid();
  const std::vector<std::string> headers{"Name", "Source Name", "Sink Name", "Include?", "Processed"};
  for (int col = 1; col <= 5; ++col) EXPECT_EQ(Header(grid, col), headers[static_cast<std::size_t>(col - 1)]) << col;
  // The grid's "Auto Insert Directions...": every area to the slack, numbered from 1.
  ASSERT_GE(ps->Areas().size(), 2U);
  TKyMenuItem* item = grid.MenuItem("KYS_PMI_AutoInsertDirections");
  ASSERT_NE(item, nullptr);
  // Stands in for the user at any modal dialog and hands back the previous runner, which is
  // restored right after the command. The lambda refers to locals of this test, so it must not
  // outlive them. Dialogs of another type are rejected.
  const TModalRunner before = SetModalRunner([&](QDialog& dialog) {
    auto* insert = dynamic_cast<TAutoInsertDirections*>(&dialog);
    if (!insert) return static_cast<int>(QDialog::Rejected);
    insert->SetDirectionType(0);
    // The answer is queued before the insertion starts, ready for a question asked during it.
    sink_.answers.push_back(KyResultYes);
    SnapshotOf(*insert, "auto_insert_directions");
    // A negative result means failure and is reported as a rejected dialog.
    return insert->InsertDirections() >= 0 ? static_cast<int>(QDialog::Accepted) : static_cast<int>(QDialog::Rejected);
  });
  item->Command();
  SetModalRunner(before);
  ASSERT_EQ(ps->DirectionCount(), static_cast<int>(ps->Areas().size()));
  ASSERT_EQ(grid.RecordCount(), ps->DirectionCount());
  // The directions numbered backwards are listed by number.
  for (int i = 0; i < ps->DirectionCount(); ++i) ps->GetDirection(i)->SetNumber(ps->DirectionCount() - i);
  // The numbers were changed directly on the directions, so the grid is told that its records
  // changed before it redraws.
  grid.MarkRecordsChanged();
  grid.RefreshDisplay();
  // With two directions, index 0 got number 2 and index 1 got number 1, so the last one in the
  // case heads the list.
  EXPECT_EQ(grid.GetRecord(1), ps->GetDirection(ps->DirectionCount() - 1));
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 4)), "YES");
  // Its dialog (the row's, as a double click opens it): taken out of the monitored list.
  grid.SetCurrentCell(1, 1);
  const TModalRunner runner = SetModalRunner([&](QDialog& dialog) {
    auto* edit = dynamic_cast<TfrmDirectionDialog*>(&dialog);
    if (!edit) return static_cast<int>(QDialog::Rejected);
    EXPECT_EQ(edit->Shown(), grid.GetRecord(1));
    edit->IncludeBox()->setChecked(false);
    SnapshotOf(*edit, "direction_dialog");
    edit->accept();
    // Returns the result that accept() has just set, as running the dialog would.
    return edit->result();
  });
  grid.DoShowDialog();
  SetModalRunner(runner);
  // Both the direction and its cell are checked, so an edit that reaches the record but not the
  // display is caught too.
  EXPECT_FALSE(static_cast<TDirection*>(grid.GetRecord(1))->GetInclude());
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 4)), "NO");
  SnapshotOf(*form, "ptdf_direction_list");
}

}  // namespace sensitivity_records_journey
}  // namespace ky
