// Grids and their dialogs reached from the window: the branch grid's "Tap Transmission
// Line" taps the line chosen in its dialog's chooser as a near bus and one of its lines; the model conditions
// grid's Insert opens the condition dialog over the case's chooser; "Islands..." lists the
// case's islands, whose Show Dialog opens the island's information window in Edit mode.
#include "journeys/JourneyTestCase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/branches/forms/AutoTapLineDialog.h"
#include "grids/BranchGrids.h"
#include "grids/forms/IslandRunOptionsForm.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/forms/ModelConditionDialog.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace grids_dialogs_journey {

namespace fs = std::filesystem;

class GridsAndDialogsJourney : public test::JourneyTestCase {
 protected:
  static void Picture(QWidget& widget, const char* name) {
    const fs::path picture = fs::path(::testing::TempDir()) / "journeys" / (std::string(name) + ".png");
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
  static std::vector<TIslandRunOptions*> IslandWindows() {
    std::vector<TIslandRunOptions*> open;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TIslandRunOptions*>(widget); form && form->isVisible()) open.push_back(form);
    return open;
  }
};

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
  int total = 0;
  for (int col = 1; col < grid.ColCount(); ++col)
    if (grid.CellText(0, col) == "Total Bus") total = col;
  ASSERT_GT(total, 0);
  EXPECT_EQ(TrimCopy(grid.CellText(1, total)), "14");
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

}  // namespace grids_dialogs_journey
}  // namespace ky
