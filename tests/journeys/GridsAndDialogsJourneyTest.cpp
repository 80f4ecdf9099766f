// Grids and their dialogs reached from the window: the branch grid's "Tap Transmission
// Line" taps the line chosen in its dialog's chooser as a near bus and one of its lines; the model conditions
// grid's Insert opens the condition dialog over the case's chooser; "Islands..." lists the
// case's islands under the slack bus's own headers, whose Show Dialog opens the island's
// information window in Edit mode; "Limit Monitoring..." lists the monitored lines by their
// largest end percent though no column shows it; the bus grid's "Merge Selected Buses" opens
// the bus merging dialog on the selected rows' buses, and a contingency violation grid's
// contingent interface opens "Interface Definitions", or brings the open one to the front;
// the bus records' "Send All to Open Office Calc" puts the grid into a running Calc, asking in
// "Send To Open Office Calc" once Calc has a document.
#include "journeys/JourneyTestCase.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <deque>
#include <set>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "analysis/limitmonitoring/forms/MonEleForm.h"
#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "case/forms/MergeBusDialog.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/forms/FacilityAnalysisPage.h"
#include "dialogs/branches/forms/AutoTapLineDialog.h"
#include "dialogs/interfaces/forms/InterfaceDefinitionsForm.h"
#include "dialogs/interfaces/InterfaceDefinitions.h"
#include "files/CaseFileDispatch.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/ViolationGrids.h"
#include "foundation/KyRegistry.h"
#include "grids/forms/ExplorerFieldPane.h"
#include "grids/forms/GridFrontEnd.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/IslandRunOptionsForm.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/ModelExplorerForm.h"
#include "grids/forms/ModelConditionDialog.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "objects/FieldChooserTree.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "ui/forms/ExplorerTree.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/ProgressWindow.h"
#include "ui/forms/ShowProgress.h"
#include "ui/forms/UpDownEdit.h"
#include "support/RunningCalc.h"
#include "support/TestTempPath.h"

namespace ky {
namespace grids_dialogs_journey {

namespace fs = std::filesystem;

class GridsAndDialogsJourney : public test::JourneyTestCase {
 protected:
  static void Picture(QWidget& widget, const char* name) {
    const fs::path picture = ky::test::TestFolder() / (std::string(name) + ".png");
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(picture.string()), "PNG"));
  }
  // The case information display a command opens: the one new window's grid form.
  TKyStringGridContainerForm* OpenListing(const char* command) {
    const std::vector<QString> before = window_->OpenWindowCaptionsNow();
    window_->Command(command)->setEnabled(true);
    if (!Press(command)) return nullptr;
    const std::vector<QString> after = window_->OpenWindowCaptionsNow();
    if (after.size() != before.size() + 1) return nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TKyStringGridContainerForm*>(widget); form && form->windowTitle() == after.back())
        return form;
    return nullptr;
  }
  // The shared 14-bus case, whose branches carry no ratings, with every branch rated at the
  // given MVA and solved in Run mode; null (with a failure) when that does not come off.
  TPowerSystem* SolvedWithRatings(double mva) {
    if (!OpenSharedCase("cases/raw/mp_case14_v33.raw")) return nullptr;
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return nullptr;
    for (TTRLine* line = ps->FirstBranch(); line; line = line->NextBranch()) line->SetRatingMVA(1, mva);
    if (!Press("dxBarBtnRunMode") || !Press("SingleSolution1")) return nullptr;
    return ps->GetSolutionStatus() == 0 ? ps : nullptr;
  }
  static std::vector<TIslandRunOptions*> IslandWindows() {
    std::vector<TIslandRunOptions*> open;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TIslandRunOptions*>(widget); form && form->isVisible()) open.push_back(form);
    return open;
  }
};

// "Facility Analysis..." finds the minimum cut between the external buses and the facility and
// lists the case's branches of the cut in the cut-line grid; with those branches open no path
// of closed branches joins the two any more.
TEST_F(GridsAndDialogsJourney, TheFacilityAnalysisListsTheCutsBranchesInTheCutLineGrid) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  const std::set<int> external{1, 2, 5};
  for (int n : external) ps->GetBusByNumber(n)->SetExternal(true);
  ps->GetBusByNumber(14)->SetSelected(true);
  ASSERT_TRUE(RunByName("FacilityAnalysis"));
  TFacilityAnalysisPage* page = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = qobject_cast<TFacilityAnalysisPage*>(widget)) page = found;
  ASSERT_NE(page, nullptr);
  // The page as a click on its tab shows it (showing builds the graph again).
  if (auto* tabs = page->window()->findChild<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(page) || tabs->widget(i) == page) tabs->setCurrentIndex(i);
  QApplication::processEvents();
  ASSERT_TRUE(page->FindButton()->isEnabled()) << page->Status()->text().toStdString();
  page->FindButton()->click();
  EXPECT_EQ(page->Status()->text(), QString("Min Cut Found"));
  const std::vector<TTRLine*>& cut = page->CutGrid()->CutLines();
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(page->CutGrid()->RecordCount(), static_cast<int>(cut.size()));
  // Without the cut's branches the facility is out of reach of the external buses.
  const std::set<const TTRLine*> open(cut.begin(), cut.end());
  std::set<int> reached{14};
  std::deque<int> queue{14};
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
      if (!b->IsClosed() || open.count(b)) continue;
      const int from = b->GetFromBus()->GetBusNum(), to = b->GetToBus()->GetBusNum();
      const int other = from == at ? to : (to == at ? from : 0);
      if (other != 0 && reached.insert(other).second) queue.push_back(other);
    }
  }
  for (int n : external) EXPECT_EQ(reached.count(n), 0U) << n;
  page->window()->resize(900, 600);
  Picture(*page->window(), "facility_analysis");
  // A new graph clears the grid.
  page->BuildGraph(false);
  EXPECT_TRUE(page->CutGrid()->CutLines().empty());
  EXPECT_EQ(page->CutGrid()->RecordCount(), 0);
}

TEST_F(GridsAndDialogsJourney, TheBranchGridsTapTapsTheLineChosenFromItsNearBus) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(program_->Modes().EnterEditMode());  // a tool that changes the case
  QApplication::processEvents();
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TTRLine* line = ps->FindBranch(2, 4, "1");
  ASSERT_NE(line, nullptr);
  const double x = line->GetX();
  const int buses = ps->BusCount();
  ASSERT_TRUE(Press("LineTransformerRecords1"));
  TKyStringGrid* lines = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = qobject_cast<TKyStringGridContainerForm*>(widget))
      if (dynamic_cast<TKyBasicLineStringGrid*>(&form->Grid())) lines = &form->Grid();
  ASSERT_NE(lines, nullptr);
  TKyStringGrid& grid = *lines;
  int lineRow = 0;
  for (int row = 1; row <= grid.RecordCount(); ++row)
    if (grid.GetRecord(row) == static_cast<TKyObject*>(line)) lineRow = row;
  ASSERT_GT(lineRow, 0) << grid.RecordCount();
  grid.SetCurrentCell(1, lineRow);
  ASSERT_EQ(grid.GetRecord(grid.CurrentRow()), static_cast<TKyObject*>(line));
  grid.PrepareLocalMenu();
  TKyMenuItem* tap = grid.MenuItem("KYS_PMI_TapTransmissionLine");
  ASSERT_TRUE(tap && tap->Visible && tap->Enabled);
  bool tapped = false;
  TTRLine* offered = nullptr;
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TAutoTapLineDlg*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    offered = dialog->ChosenLine();
    // The other end as near bus, then the line among its lines, as two clicks choose them.
    dialog->Chooser().SelectObjectPair(ps->GetBusByNumber(4), line);
    dialog->LineChosen();
    dialog->Percent()->setValue(30);
    dialog->ShuntModel(0)->setChecked(true);
    dialog->BusNumber()->setValue(15);
    Picture(*dialog, "AutoTapLineChooser");
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "Tap") button->click();
    tapped = dialog->TapDone();
    if (dialog->isVisible()) dialog->close();
  });
  tap->Command();
  QApplication::processEvents();
  EXPECT_EQ(offered, line);  // the dialog starts on the grid's line
  ASSERT_TRUE(tapped);
  EXPECT_EQ(ps->BusCount(), buses + 1);
  EXPECT_EQ(ps->FindBranch(2, 4, "1"), nullptr);
  // Thirty percent from bus 4 is seventy from bus 2.
  TTRLine* first = ps->FindBranch(2, 15, "1");
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->GetX(), 0.7 * x, 1e-6);
  EXPECT_NE(ps->FindBranch(15, 4, "1"), nullptr);
}

TEST_F(GridsAndDialogsJourney, TheModelConditionsGridsInsertEmbedsTheCasesChooser) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TKyStringGridContainerForm* listing = OpenListing("ModelConditions1");
  ASSERT_NE(listing, nullptr);
  bool caseChooser = false;
  std::string firstBus;
  ky::testing::WhenModal([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<TfrmModelCondition*>(modal)) {
      caseChooser = dynamic_cast<TfrmReturnObject*>(dialog->Chooser) != nullptr;
      for (std::size_t i = 0; i < dialog->ElementTypeButtons.size(); ++i)
        if (dialog->ElementTypeButtons[i]->text() == "Bus") dialog->ChooseElementType(static_cast<int>(i));
      if (dialog->Chooser->GetFirstListStrings().Count() > 0) firstBus = dialog->Chooser->GetItemText(0);
      Picture(*dialog, "ModelConditionCaseChooser");
    }
    modal->close();
  });
  listing->Grid().DoInsert();
  QApplication::processEvents();
  EXPECT_TRUE(caseChooser);
  EXPECT_NE(firstBus.find('1'), std::string::npos) << firstBus;
}

TEST_F(GridsAndDialogsJourney, TheIslandGridsShowDialogOpensTheIslandsWindowInEditModeOnly) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  QApplication::processEvents();
  TKyStringGridContainerForm* listing = OpenListing("IslandRecords1");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Grid().PasteID(), "Island Records");
  TKyStringGrid& grid = listing->Grid();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RowCount(), 2);  // the header and the one island
  grid.SetCurrentCell(1, 1);
  // The slack bus of the one island, and its fourteen buses.
  EXPECT_EQ(TrimCopy(grid.CellText(1, 1)), "1");
  std::vector<std::string> headers;
  for (int col = 1; col < grid.ColCount(); ++col) headers.push_back(grid.CellText(0, col));
  const std::vector<std::string> expected{"Number",  "Name",     "Area Name", "Total Buses",
                                          "Energized", "Gen MW", "Gen Mvar", "Load MW",
                                          "Load Mvar", "Scheduled MW Exports", "DC MW Exports"};
  EXPECT_EQ(headers, expected);
  EXPECT_EQ(TrimCopy(grid.CellText(1, 4)), "14");
  // The slack bus's name is not cut at the factory width.
  ASSERT_NE(grid.View(), nullptr);
  const std::string name = TrimCopy(grid.CellText(1, 2));
  EXPECT_FALSE(name.empty());
  EXPECT_GT(grid.ColWidth(2), grid.View()->TextWidth(name)) << name;
  Picture(*listing, "IslandGrid");
  grid.DoShowDialog();
  QApplication::processEvents();
  EXPECT_TRUE(IslandWindows().empty());  // Run mode: nothing
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  QApplication::processEvents();
  grid.RefreshDisplay();
  grid.SetCurrentCell(1, 1);
  grid.DoShowDialog();
  QApplication::processEvents();
  const std::vector<TIslandRunOptions*> open = IslandWindows();
  ASSERT_EQ(open.size(), 1U);
  ASSERT_NE(open[0]->ShownIsland(), nullptr);
  EXPECT_EQ(TrimCopy(open[0]->Edit(4)->text().toStdString()), "14");
  Picture(*open[0], "IslandInformation");
  open[0]->close();
  QApplication::processEvents();
}

TEST_F(GridsAndDialogsJourney, TheLimitMonitoringLinesAreSortedByTheirLargestPercentThoughNoColumnShowsIt) {
  // 100 MVA each, then a solve gives the branches their loadings.
  TPowerSystem* ps = SolvedWithRatings(100.0);
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(Press("MonitoredElements1"));
  QApplication::processEvents();
  TMonEleForm* form = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = qobject_cast<TMonEleForm*>(widget)) form = found;
  ASSERT_NE(form, nullptr);
  form->SetElementsShown(TLimitElementsShown::Monitored);
  form->ShowPage(TMonEleForm::Lines);
  QApplication::processEvents();
  TKyStringGrid& lines = form->Grid(TMonEleForm::Lines);
  ASSERT_GT(lines.RecordCount(), 2);
  const std::uint16_t maxPercent = *FindFieldTypeByVariableName("LineMaxPercent");
  EXPECT_LT(lines.FindColumn(maxPercent, 0), 1);
  std::vector<double> percents;
  for (int row = 1; row <= lines.RecordCount(); ++row) {
    bool valid = false;
    percents.push_back(static_cast<double>(lines.GetRecord(row)->SGGetValue(maxPercent, 0, 0, valid)));
  }
  EXPECT_TRUE(std::is_sorted(percents.rbegin(), percents.rend())) << ::testing::PrintToString(percents);
  EXPECT_GT(percents.front(), percents.back());
  EXPECT_EQ(lines.Layout()->GetSortFieldType(), 0);  // a default, not the user's sort
  Picture(*form, "LimitMonitoringLines");
  form->close();
  QApplication::processEvents();
}

// The limit monitoring window's "Save Monitoring Settings" offers the monitored elements
// file beside the settings file: the file chosen there lists the monitored elements, and
// "Load Monitoring Settings" of the same type (the overwrite confirmed) gives the case its
// monitoring back after it was changed.
TEST_F(GridsAndDialogsJourney, TheLimitMonitoringWindowSavesAndLoadsTheMonitoredElementsFile) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ps->FastMonitoring().ClearMonitorFlags();
  for (int number : {3, 9, 14}) ASSERT_TRUE(ps->GetBusByNumber(number)->SetLimitGroup(1));
  ps->FirstBranch()->SetLimitGroup(1);
  const auto groups = [ps] {
    std::vector<int> out;
    for (TBus* bus : ps->Buses()) out.push_back(bus->GetLimitGroup());
    for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) out.push_back(b->GetLimitGroup());
    return out;
  };
  const std::vector<int> monitored = groups();
  ASSERT_TRUE(Press("MonitoredElements1"));
  TMonEleForm* form = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = qobject_cast<TMonEleForm*>(widget)) form = found;
  ASSERT_NE(form, nullptr);
  const auto button = [form](const char* text) {
    for (QPushButton* b : form->findChildren<QPushButton*>())
      if (b->text() == QString::fromLatin1(text)) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  const std::filesystem::path folder = test::UniqueTempPath("limit_monitoring_journey");
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "summer").string();
  // The file dialog: the second type, a name without extension; the types it offered.
  QStringList offered;
  const auto chooseMonitoredElements = [&offered](const std::string& name) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, &offered] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      timer->stop();
      timer->deleteLater();
      offered = dialog->nameFilters();
      dialog->selectNameFilter(offered.value(1));
      Picture(*dialog, "MonitoredElementsFileDialog");
      // The name typed into the dialog's name box, as a user types it.
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QString::fromStdString(name));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start();
  };
  ASSERT_NE(button("Save Monitoring Settings"), nullptr);
  chooseMonitoredElements(file);
  button("Save Monitoring Settings")->click();
  QApplication::processEvents();
  ASSERT_EQ(offered.size(), 2);
  EXPECT_EQ(offered.value(1), QStringLiteral("Monitored Element Files (*.mon)"));
  std::ifstream saved(file + ".mon");
  ASSERT_TRUE(saved.is_open());
  std::vector<std::string> lines;
  for (std::string line; std::getline(saved, line);)
    if (!line.starts_with("//")) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Bus '3'", "Bus '9'", "Bus '14'", ps->FirstBranch()->GetIdentifierText()}));

  // Every bus with a group monitored.
  for (TBus* bus : ps->Buses()) bus->SetLimitGroup(static_cast<std::int16_t>(std::abs(bus->GetLimitGroup())));
  ASSERT_NE(groups(), monitored);
  sink_.answers = {KyResultYes};
  chooseMonitoredElements(file + ".mon");
  button("Load Monitoring Settings")->click();
  QApplication::processEvents();
  EXPECT_EQ(groups(), monitored);
  form->close();
  QApplication::processEvents();
  std::filesystem::remove_all(folder);
}

// The area grid's "Limit Count" column counts the case's limit violations: after a solve with
// 1 MVA ratings a monitored branch is over its limit, counted in the areas of its two ends.
TEST_F(GridsAndDialogsJourney, TheAreaGridsLimitCountShowsTheViolatedBranches) {
  TPowerSystem* ps = SolvedWithRatings(1.0);
  ASSERT_NE(ps, nullptr);
  // The ratings changed behind the monitoring's back: its lists are made again.
  ps->FastMonitoring().SetNeedsRebuild(true);
  window_->Command("AreaRecords1")->setEnabled(true);
  ASSERT_TRUE(Press("AreaRecords1"));
  QApplication::processEvents();
  TAreaRecList* listing = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = qobject_cast<TAreaRecList*>(widget)) listing = found;
  ASSERT_NE(listing, nullptr);
  TKyStringGrid& grid = listing->Grid();
  ASSERT_NE(grid.Layout(), nullptr);
  const std::uint16_t count = *FindFieldTypeByVariableName("BGLimCount");
  // The violated branches' count, after the area's name.
  ASSERT_NE(grid.Layout()->InsertColumn(3, count, 80, 0, 0, 2), nullptr);
  grid.RefreshDisplay();
  ASSERT_GE(grid.RecordCount(), 1);
  const int col = grid.FindColumn(count, 2);
  ASSERT_GT(col, 0);
  EXPECT_GT(ps->FastMonitoring().CountViolatingLines(nullptr), 0);
  int shown = 0;
  for (int row = 1; row <= grid.RecordCount(); ++row) {
    const auto* area = dynamic_cast<const TBusGroup*>(grid.GetRecord(row));
    ASSERT_NE(area, nullptr);
    const int violated = ps->FastMonitoring().CountViolatingLines(area);
    EXPECT_EQ(TrimCopy(grid.CellText(row, col)), std::to_string(violated)) << row;
    shown += violated;
  }
  EXPECT_GE(shown, ps->FastMonitoring().CountViolatingLines(nullptr));
  Picture(*listing, "AreaLimitCount");
  listing->close();
  QApplication::processEvents();
}

// The case explorer's bus grid: a column dragged with Ctrl out of its header onto the Fields
// pane leaves the grid, and the field is no longer greyed in the tree; dragged from the tree
// back onto the header it is a column again where it drops.
TEST_F(GridsAndDialogsJourney, AColumnDraggedFromTheExplorersGridOntoItsFieldPaneIsRemoved) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(Press("dxBarLargeButtonModelExplorer"));
  TfrmModelExplorerModel* explorer = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = qobject_cast<TfrmModelExplorerModel*>(widget); form && form->isVisible()) explorer = form;
  ASSERT_NE(explorer, nullptr);
  TKyStringGrid* grid = explorer->GetActiveGrid();
  ASSERT_NE(grid, nullptr);
  TKyGridHeaderView* header = nullptr;
  for (auto* view : explorer->findChildren<TKyStringGridView*>())
    if (&view->Grid() == grid) header = static_cast<TKyGridHeaderView*>(view->horizontalHeader());
  ASSERT_NE(header, nullptr);
  explorer->Panes()->setCurrentWidget(explorer->FieldPane());
  explorer->UpdateToolbar();
  QApplication::processEvents();
  TExplorerFieldPane& pane = *explorer->FieldPane();
  ASSERT_FALSE(pane.Editor()->isHidden());
  TKyStringGridCust& layout = *grid->Layout();
  // A value column (the key columns' fields stand in the tree's key group only).
  const int col = layout.ColumnCount() - 2;
  ASSERT_GT(col, grid->FixedCols());
  const std::uint16_t field = layout.GetColumnFieldType(col);
  const int columns = layout.ColumnCount();
  const auto greyed = [&] {
    int grey = 0;
    for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it)
      if (const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(*it));
          node && node->FieldType == field && IsOutsideKeyGroup(*it) && !node->HasObjects())
        ++grey;
    return grey;
  };
  EXPECT_EQ(greyed(), 1);
  // The Ctrl press on the header and the move start the drag; the pane takes the drop.
  const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, 5);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  std::unique_ptr<QMimeData> dragged(header->StartColumnDrag(col));
  ASSERT_NE(dragged, nullptr);
  QWidget* target = pane.Tree()->viewport();
  QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(layout.ColumnCount(), columns - 1);
  for (int c = 0; c < layout.ColumnCount(); ++c) EXPECT_NE(layout.GetColumnFieldType(c), field) << c;
  EXPECT_EQ(greyed(), 0);
  Picture(*explorer, "ExplorerColumnDraggedToFieldPane");
  // The field picked in the tree and dragged back onto the header is a column again.
  pane.Tree()->clearSelection();
  for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it)
    if (const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(*it));
        node && node->FieldType == field && IsOutsideKeyGroup(*it))
      (*it)->setSelected(true);
  std::unique_ptr<QMimeData> fields(pane.Tree()->model()->mimeData(pane.Tree()->selectionModel()->selectedIndexes()));
  ASSERT_NE(fields, nullptr);
  header->DropFields(header->sectionViewportPosition(col) + 3, *fields);
  EXPECT_EQ(layout.ColumnCount(), columns);
  EXPECT_EQ(layout.GetColumnFieldType(col), field);
}

TEST_F(GridsAndDialogsJourney, TheBusGridsMergeOpensTheMergingDialogOnTheSelectedBuses) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(program_->Modes().EnterEditMode());  // merging changes the case
  QApplication::processEvents();
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  const int buses = ps->BusCount();
  TKyStringGridContainerForm* listing = OpenListing("BusRecords1");
  ASSERT_NE(listing, nullptr);
  auto* grid = dynamic_cast<TKyBusStringGrid*>(&listing->Grid());
  ASSERT_NE(grid, nullptr);
  grid->RefreshDisplay();
  // Two adjacent rows: buses 13 and 14 of the number-sorted list.
  int first = 0;
  for (int row = 1; row <= grid->RecordCount(); ++row)
    if (grid->GetRecord(row) == static_cast<TKyObject*>(ps->GetBusByNumber(13))) first = row;
  ASSERT_GT(first, 0);
  ASSERT_EQ(grid->GetRecord(first + 1), static_cast<TKyObject*>(ps->GetBusByNumber(14)));
  grid->SetCurrentCell(1, first);
  grid->SetSelection({1, first, 1, first + 1});
  grid->PrepareLocalMenu();
  TKyMenuItem* merge = grid->MenuItem("KYS_PMI_MergeSelectedBuses");
  ASSERT_TRUE(merge && merge->Visible && merge->Enabled);
  std::vector<std::string> listed;
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TMergeBusDlg*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    for (int line = 0; line < dialog->BusList()->count(); ++line)
      listed.push_back(dialog->BusList()->item(line)->text().toStdString());
    dialog->NumberEdit()->SetValue(13);  // keep bus 13
    Picture(*dialog, "BusMergingDialogFromTheBusGrid");
    dialog->Merge();
    if (dialog->isVisible()) dialog->close();
  });
  merge->Command();
  QApplication::processEvents();
  ASSERT_EQ(listed.size(), 2U);
  EXPECT_NE(listed[0].find("(13)") == std::string::npos, listed[1].find("(13)") == std::string::npos);
  EXPECT_EQ(ps->BusCount(), buses - 1);
  EXPECT_NE(ps->GetBusByNumber(13), nullptr);
  EXPECT_EQ(ps->GetBusByNumber(14), nullptr);
}

TEST_F(GridsAndDialogsJourney, AContingentInterfaceOpensTheInterfaceDefinitionsOrBringsItToTheFront) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  // Tight ratings, so that the outage of line 2-4 leaves branch violations.
  for (TTRLine* line = ps->FirstBranch(); line; line = line->NextBranch()) line->SetRatingMVA(1, 0.2);  // per unit: 20 MVA
  TTRLine* outage = ps->FindBranch(2, 4, "1");
  ASSERT_NE(outage, nullptr);
  ps->CTGSet().AddBranchOutage("Out12", *outage);
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("SingleSolution1"));
  ASSERT_TRUE(RunByName("ContingencyAnalysis"));  // hidden in this edition
  TfrmContingencyAnalysis* form = nullptr;
  for (QWidget* open : window_->CaseToolWindows())
    if (auto* found = qobject_cast<TfrmContingencyAnalysis*>(open)) form = found;
  ASSERT_NE(form, nullptr);
  form->ControlRun()->click();
  QApplication::processEvents();
  ASSERT_EQ(ps->CTGSet().GetRunState(), KyCTGRunFinished);
  form->ShowRelated(ps->CTGSet().Records().front().get(), nullptr);
  TKyViolWithCTGStringGrid& violations = *form->ViolationGrid();
  std::vector<int> branchRows;
  for (int row = 1; row <= violations.RecordCount(); ++row)
    if (const auto* v = dynamic_cast<const TLimitViol*>(violations.GetRecord(row));
        v && dynamic_cast<const TTRLine*>(v->Element))
      branchRows.push_back(row);
  ASSERT_GE(branchRows.size(), 2U) << violations.RecordCount();
  const auto definitions = [ps] {
    std::vector<TfrmInterfaceDefinitions*> open;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* found = qobject_cast<TfrmInterfaceDefinitions*>(widget); found && found->isVisible() && &found->Case() == ps)
        open.push_back(found);
    return open;
  };
  const auto create = [&](int row) {
    violations.SetCurrentCell(1, row);
    violations.SetSelection({1, row, 1, row});
    violations.PrepareLocalMenu();
    TKyMenuItem* item = violations.MenuItem("KYS_PMI_CreateContingentInterfaceForSelection");
    ASSERT_TRUE(item && item->Visible && item->Enabled);
    item->Command();
    QApplication::processEvents();
  };
  create(branchRows[0]);
  std::vector<TfrmInterfaceDefinitions*> open = definitions();
  ASSERT_EQ(open.size(), 1U);
  ASSERT_EQ(ps->InterfaceCount(), 1);
  // The browser lists the interface made, with its elements, once the grids refreshed.
  EXPECT_EQ(open[0]->InterfaceGrid().RecordCount(), 1);
  EXPECT_GE(ps->GetInterfaceByIndex(0)->ElementCount(), 2);
  Picture(*open[0], "InterfaceDefinitionsFromAViolation");
  // A second interface: the same browser, in front, with both.
  form->raise();
  create(branchRows[1]);
  const std::vector<TfrmInterfaceDefinitions*> again = definitions();
  ASSERT_EQ(again.size(), 1U);
  EXPECT_EQ(again[0], open[0]);
  EXPECT_EQ(ps->InterfaceCount(), 2);
  EXPECT_EQ(again[0]->InterfaceGrid().RecordCount(), 2);
  again[0]->close();
  QApplication::processEvents();
}

// The program shows a core operation's progress (the flowgate book's read, among others) in a
// progress window that follows it and goes when the operation ends; it does not stay above a
// question the operation may ask.
TEST_F(GridsAndDialogsJourney, ACoreOperationsProgressShowsInAProgressWindow) {
  const auto windows = [] {
    std::vector<TfrmShowProgress*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TfrmShowProgress*>(widget); form && form->isVisible()) open.push_back(form);
    return open;
  };
  {
    TKyProgress progress(u"Opening NERC Flowgate Excel File", u"Opening the Excel File", 100);
    ASSERT_TRUE(progress.ShownInWindow());
    progress.SetMessage(u"Reading data into Korvanto");
    progress.StepBy(40);
    const std::vector<TfrmShowProgress*> open = windows();
    ASSERT_EQ(open.size(), 1U);
    EXPECT_EQ(open[0]->windowTitle(), "Opening NERC Flowgate Excel File");
    EXPECT_EQ(open[0]->panTop()->text(), "Reading data into Korvanto");
    EXPECT_EQ(open[0]->ProgressBar1()->value(), 40);
    EXPECT_EQ(open[0]->ProgressBar1()->maximum(), 100);
    EXPECT_FALSE(open[0]->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Picture(*open[0], "FlowgateBookProgress");
  }
  QApplication::processEvents();
  EXPECT_TRUE(windows().empty());
}


// The bus records' "Send All to Open Office Calc" with a Calc running that the program
// reaches: the first send makes a document of the grid's sheet without asking, a bus number
// a number there; the second asks in "Send To Open Office Calc", which offers Calc's document
// and a new workbook, and the document chosen with OK gets a new sheet of a unique name first.
TEST_F(GridsAndDialogsJourney, SendAllToOpenOfficeCalcPutsTheBusRecordsIntoTheRunningCalc) {
  const test::TRunningCalc calc;
  ASSERT_TRUE(calc.Ready()) << "Calc did not start";
  KyRegistry().WriteString(std::string(KyRegistryRootKey) + "Environment", "CalcConnection", calc.Connection());
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TKyStringGridContainerForm* listing = OpenListing("BusRecords1");
  ASSERT_NE(listing, nullptr);
  TKyStringGrid& grid = listing->Grid();
  grid.RefreshDisplay();
  grid.PrepareLocalMenu();
  TKyMenuItem* send = grid.MenuItem("KYS_PMI_SendAlltoOpenOfficeCalc");
  ASSERT_TRUE(send && send->Visible && send->Enabled);
  send->Command();
  QApplication::processEvents();
  std::vector<test::TCalcDocumentView> documents = calc.Documents();
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(documents[0].Sheets.size(), 1u);
  const std::string sheet = documents[0].Sheets[0].Name;
  EXPECT_EQ(sheet, grid.PasteID());
  const std::vector<std::vector<std::string>>& rows = documents[0].Sheets[0].Rows;
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(grid.RecordCount()) + 2);  // the name, the headings, the buses
  EXPECT_EQ(rows[2].at(0), "n:" + std::to_string(std::stoi(TrimCopy(grid.CellText(1, 1)))) + ".0");
  QString caption;
  std::vector<std::string> offered;
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmSendToSpreadsheetDlg*>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    caption = dialog->windowTitle();
    for (QRadioButton* button : dialog->WorkbookButtons) offered.push_back(button->text().toStdString());
    dialog->WorkbookButtons[0]->click();  // Calc's document, a new sheet
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GE(dialog->eWSName->height(), dialog->eWSName->sizeHint().height()) << "the new sheet's name is squeezed";
    Picture(*dialog, "SendToOpenOfficeCalc");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  send->Command();
  QApplication::processEvents();
  EXPECT_EQ(caption, QStringLiteral("Send To Open Office Calc"));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1], "Create New Workbook...");
  EXPECT_EQ(offered[0] + " - ", documents[0].Title.substr(0, offered[0].size() + 3));
  documents = calc.Documents();
  ASSERT_EQ(documents.size(), 1u);
  std::vector<std::string> names;
  for (const test::TCalcSheetView& s : documents[0].Sheets) names.push_back(s.Name);
  EXPECT_EQ(names, (std::vector<std::string>{sheet + "1", sheet}));
  calc.CloseAll();
}

}  // namespace grids_dialogs_journey
}  // namespace ky
